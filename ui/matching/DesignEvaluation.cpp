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

} // namespace

DesignEvaluation EvaluateDesign(const TwoPort& twoPort, double frequencyHz, double r0,
                                std::optional<PreferredSeries> series)
{
    DesignEvaluation evaluation;
    evaluation.design = DesignMatching(twoPort, frequencyHz, r0);
    evaluation.series = series;
    if (series)
        evaluation.roundedGenerator =
            RoundedParts(PartSet{evaluation.design.generator, {}, {}, {}, r0}, *series).generator;
    // The analysis's record, for the powers alone.
    CircuitState scratch;
    SetTwoPort(scratch, twoPort);
    for (const MatchingNetwork& network : evaluation.design.networks) {
        NetworkEvaluation row;
        row.network = network;
        row.exact = PartsOf(evaluation.design, network);
        row.exactRealizable = realizable(row.exact);
        if (series && row.exactRealizable) {
            row.rounded = RoundedParts(row.exact, *series);
            row.roundedRealizable = realizable(row.rounded);
            if (row.roundedRealizable) {
                try {
                    row.power = LoadPowerWithParts(scratch, row.rounded, frequencyHz);
                    row.worstPower = WorstCaseLoadPower(scratch, row.rounded, frequencyHz,
                                                        SeriesTolerance(*series));
                } catch (const ArithmeticFault&) {
                    // Shown as a power that cannot be worked out.
                }
            }
        }
        evaluation.networks.push_back(row);
    }
    return evaluation;
}

PowerOverFrequency EvaluateOverFrequency(double e, const std::vector<FrequencyAnalysis>& rows,
                                         const PartSet& parts)
{
    PowerOverFrequency curve;
    curve.frequencyHz.resize(rows.size());
    curve.power.assign(rows.size(), kNaN);
    curve.maxPower.assign(rows.size(), kNaN);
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
                try {
                    const double p = LoadPowerWithParts(state, parts, row.frequencyHz);
                    if (std::isfinite(p))
                        curve.power[i] = p;
                } catch (const ArithmeticFault&) {
                    // No power at this frequency: a break in the curve.
                }
            }
        });
    return curve;
}
