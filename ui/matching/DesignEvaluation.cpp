// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignEvaluation.h"

#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "ExactOptimum.h"
#include "FrequencyAnalysis.h"
#include "TwoPortFields.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool realizable(const PartSet& parts)
{
    return IsRealizable(parts.generator) && IsRealizable(parts.series) && IsRealizable(parts.shunt);
}

NetworkEvaluation lRow(const MatchingDesign& design, const MatchingNetwork& network)
{
    NetworkEvaluation row;
    row.kind = NetworkKind::L;
    row.network = network;
    row.q = network.q;
    row.exact = PartsOf(design, network);
    row.exactParts = NetworkOf(row.exact);
    row.exactRealizable = realizable(row.exact);
    return row;
}

NetworkEvaluation threeElementRow(const MatchingDesign& design, const ThreeElementNetwork& network)
{
    NetworkEvaluation row;
    row.kind = network.kind == ThreeElementKind::Pi ? NetworkKind::Pi : NetworkKind::T;
    row.threeElement = network;
    row.q = network.q;
    row.exactParts = NetworkOf(design.generator, network, design.r0);
    row.exactRealizable = IsRealizable(row.exactParts);
    return row;
}

// The powers and the band of a row's parts at f.
void evaluateParts(NetworkEvaluation& row, DesignEvaluation& evaluation, const TwoPort& twoPort,
                   CircuitState& scratch, bool band)
{
    const double f = evaluation.design.frequencyHz;
    const bool lossy = HasLosses(evaluation.quality);
    if (evaluation.series && row.exactRealizable) {
        row.choice = ChoosePreferredValues(twoPort, row.exactParts, *evaluation.series,
                                           evaluation.quality, f);
        const ValueSet& nearest = row.choice->nearest;
        row.shownParts = nearest.parts;
        row.shownRealizable = nearest.realizable;
        row.power = nearest.power;
        row.worstPower = nearest.worstPower;
    } else if (!evaluation.series) {
        row.shownParts = WithLosses(row.exactParts, evaluation.quality, f);
        row.shownRealizable = row.exactRealizable && IsRealizable(row.shownParts);
        // Empty after a fault: shown as a power that cannot be worked out.
        if (lossy && row.shownRealizable)
            row.power = LoadPowerInR0OrNone(scratch, row.shownParts, f);
    }
    if (lossy && row.power)
        row.idealPower = LoadPowerInR0OrNone(scratch, WithoutLosses(row.shownParts), f);
    if (lossy && row.choice && row.choice->best.power)
        row.bestIdealPower = LoadPowerInR0OrNone(scratch, WithoutLosses(row.choice->best.parts), f);
    if (band && ChosenRealizable(evaluation, row)) {
        try {
            row.band = MinusOneDbBand(twoPort, ChosenParts(evaluation, row), f);
        } catch (const ArithmeticFault&) {
            // Shown as a band that cannot be worked out.
        }
    }
}

} // namespace

DesignEvaluation EvaluateDesign(const TwoPort& twoPort, double frequencyHz, double r0,
                                const DesignOptions& options)
{
    DesignEvaluation evaluation;
    evaluation.design = DesignMatching(twoPort, frequencyHz, r0);
    evaluation.series = options.series;
    evaluation.quality = options.quality;
    evaluation.networkQ = options.networkQ;
    evaluation.bestValues = options.bestValues;
    const MatchingDesign& design = evaluation.design;
    if (options.series)
        evaluation.roundedGenerator =
            RoundedParts(PartSet{design.generator, {}, {}, {}, r0}, *options.series).generator;
    for (const MatchingNetwork& network : design.networks)
        evaluation.networks.push_back(lRow(design, network));
    if (options.networkQ && design.optimum.verdict == OptimumVerdict::Bounded) {
        evaluation.smallestPiQ = SmallestPiQ(design.load, r0);
        evaluation.smallestTQ = SmallestTQ(design.load, r0);
        for (const auto& networks : {PiNetworks(design.load, r0, frequencyHz, *options.networkQ),
                                     TNetworks(design.load, r0, frequencyHz, *options.networkQ)})
            for (const ThreeElementNetwork& network : networks)
                evaluation.networks.push_back(threeElementRow(design, network));
    }
    // The analysis's record, for the powers alone.
    CircuitState scratch;
    SetTwoPort(scratch, twoPort);
    for (NetworkEvaluation& row : evaluation.networks)
        evaluateParts(row, evaluation, twoPort, scratch, options.band);
    return evaluation;
}

const PartNetwork& ChosenParts(const DesignEvaluation& evaluation, const NetworkEvaluation& row)
{
    if (evaluation.series && row.choice)
        return evaluation.bestValues ? row.choice->best.parts : row.choice->nearest.parts;
    return row.shownParts;
}

bool ChosenRealizable(const DesignEvaluation& evaluation, const NetworkEvaluation& row)
{
    if (evaluation.series) {
        if (!row.choice)
            return false;
        return evaluation.bestValues ? row.choice->best.realizable : row.choice->nearest.realizable;
    }
    return row.shownRealizable;
}

PartSet PartSetOf(const PartNetwork& network, NetworkOrientation orientation)
{
    PartSet parts;
    parts.generator = network.generator.part;
    parts.orientation = orientation;
    parts.r0 = network.r0;
    for (const LadderElement& e : network.ladder)
        (e.placement == Placement::Series ? parts.series : parts.shunt) = e.part;
    return parts;
}

namespace {

// A power at f', NaN after a fault or where it is not finite.
template <typename Power> double powerOrNaN(Power power)
{
    try {
        const double p = power();
        return std::isfinite(p) ? p : kNaN;
    } catch (const ArithmeticFault&) {
        return kNaN;
    }
}

// The curve's frequencies and the exact optimum's Pmax at each row, with
// the powers fill(curve, state, i, hz) writes at the rows with a z; in
// parallel, one analysis record a range.
template <typename Fill>
PowerOverFrequency overFrequency(double e, const std::vector<FrequencyAnalysis>& rows,
                                 bool withIdeal, Fill fill)
{
    PowerOverFrequency curve;
    curve.frequencyHz.resize(rows.size());
    curve.power.assign(rows.size(), kNaN);
    curve.maxPower.assign(rows.size(), kNaN);
    if (withIdeal)
        curve.idealPower.assign(rows.size(), kNaN);
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, rows.size(), 4096),
        [&](const tbb::blocked_range<std::size_t>& range) {
            // The analysis's record, for the powers alone.
            CircuitState state;
            state.E = e;
            for (std::size_t i = range.begin(); i != range.end(); ++i) {
                const FrequencyAnalysis& row = rows[i];
                curve.frequencyHz[i] = row.frequencyHz;
                if (row.conversion.verdict != ZVerdict::Available)
                    continue;
                SetTwoPortZ(state, row.conversion.z);
                const ExactOptimum optimum = ComputeExactOptimum(TwoPort{e, row.conversion.z});
                if (optimum.verdict == OptimumVerdict::Bounded)
                    curve.maxPower[i] = optimum.maxPower;
                fill(curve, state, i, row.frequencyHz);
            }
        });
    return curve;
}

} // namespace

PowerOverFrequency EvaluateOverFrequency(double e, const std::vector<FrequencyAnalysis>& rows,
                                         const PartSet& parts)
{
    return overFrequency(
        e, rows, false,
        [&](PowerOverFrequency& curve, CircuitState& state, std::size_t i, double hz) {
            curve.power[i] = powerOrNaN([&] { return LoadPowerWithParts(state, parts, hz); });
        });
}

PowerOverFrequency EvaluateOverFrequency(double e, const std::vector<FrequencyAnalysis>& rows,
                                         const PartNetwork& parts)
{
    const bool lossy = !IsLossless(parts);
    const PartNetwork ideal = WithoutLosses(parts);
    return overFrequency(
        e, rows, lossy,
        [&](PowerOverFrequency& curve, CircuitState& state, std::size_t i, double hz) {
            curve.power[i] = powerOrNaN([&] { return LoadPowerInR0(state, parts, hz); });
            if (lossy)
                curve.idealPower[i] = powerOrNaN([&] { return LoadPowerInR0(state, ideal, hz); });
        });
}
