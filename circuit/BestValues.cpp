// SPDX-License-Identifier: GPL-3.0-or-later
#include "BestValues.h"

#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "TwoPortFields.h"

#include <cmath>
#include <cstddef>

namespace {

ValueSet evaluated(CircuitState& scratch, const PartNetwork& ideal, const PartQuality& quality,
                   double frequencyHz, double tolerance)
{
    ValueSet set;
    set.parts = WithLosses(ideal, quality, frequencyHz);
    set.realizable = IsRealizable(set.parts);
    if (!set.realizable)
        return set;
    set.power = LoadPowerInR0OrNone(scratch, set.parts, frequencyHz);
    if (set.power) {
        try {
            set.worstPower = WorstCaseLoadPowerInR0(scratch, set.parts, frequencyHz, tolerance);
        } catch (const ArithmeticFault&) {
            // A corner without a power leaves the worst case unknown.
        }
    }
    return set;
}

// A part left without a value (NaN) is the same on both sides.
bool differs(const Part& a, const Part& b)
{
    return a.value != b.value && !(std::isnan(a.value) && std::isnan(b.value));
}

bool morePower(const std::optional<double>& candidate, const std::optional<double>& best)
{
    return candidate && (!best || *candidate > *best);
}

} // namespace

PreferredChoice ChoosePreferredValues(const TwoPort& twoPort, const PartNetwork& exact,
                                      PreferredSeries series, const PartQuality& quality,
                                      double frequencyHz)
{
    CircuitState scratch;
    SetTwoPort(scratch, twoPort);
    const double tolerance = SeriesTolerance(series);

    // Every set below is evaluated through WithLosses, which sets every
    // resistance: those of exact are never read.
    PartNetwork ideal = exact;

    PartNetwork nearest = ideal;
    for (Part* part : PartsToVary(nearest))
        part->value = NearestPreferredValue(part->value, series);

    PreferredChoice choice;
    choice.nearest = evaluated(scratch, nearest, quality, frequencyHz, tolerance);

    // Every set of neighbours; the nearest set is one of them, and it stays
    // unless another gives strictly more power.
    PartNetwork candidate = ideal;
    const std::vector<Part*> varied = PartsToVary(candidate);
    std::vector<PreferredNeighbours> neighbours;
    for (const Part* part : PartsToVary(ideal))
        neighbours.push_back(NeighbouringPreferredValues(part->value, series));
    PartNetwork best = nearest;
    std::optional<double> bestPower = choice.nearest.power;
    for (std::size_t mask = 0; mask < (std::size_t{1} << varied.size()); ++mask) {
        bool repeated = false;
        for (std::size_t k = 0; k < varied.size(); ++k) {
            const bool above = ((mask >> k) & 1U) != 0;
            // One value where the exact one is in the series: its mask is tried once.
            repeated = repeated || (above && neighbours[k].above == neighbours[k].below);
            varied[k]->value = above ? neighbours[k].above : neighbours[k].below;
        }
        if (repeated)
            continue;
        const PartNetwork lossy = WithLosses(candidate, quality, frequencyHz);
        if (!IsRealizable(lossy))
            continue;
        const std::optional<double> power = LoadPowerInR0OrNone(scratch, lossy, frequencyHz);
        if (morePower(power, bestPower)) {
            bestPower = power;
            best = candidate;
        }
    }

    choice.best = evaluated(scratch, best, quality, frequencyHz, tolerance);
    choice.generatorDiffers = differs(best.generator.part, nearest.generator.part);
    for (std::size_t k = 0; k < best.ladder.size(); ++k)
        choice.elementDiffers.push_back(differs(best.ladder[k].part, nearest.ladder[k].part));
    return choice;
}
