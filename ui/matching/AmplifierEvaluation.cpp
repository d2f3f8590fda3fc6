// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmplifierEvaluation.h"

#include "AmplifierTolerance.h"
#include "ArithmeticFault.h"
#include "CircuitState.h"

#include <cmath>

namespace {

std::vector<AmplifierNetworkRow> rowsOf(const std::vector<MatchingNetwork>& networks,
                                        double resistance, std::optional<PreferredSeries> series)
{
    std::vector<AmplifierNetworkRow> rows;
    for (const MatchingNetwork& network : networks) {
        AmplifierNetworkRow row;
        row.network = network;
        row.exactRealizable = IsRealizable(network.series) && IsRealizable(network.shunt);
        if (series && row.exactRealizable) {
            const PartSet rounded = RoundedParts(
                {{}, network.orientation, network.series, network.shunt, resistance}, *series);
            row.roundedSeries = rounded.series;
            row.roundedShunt = rounded.shunt;
            row.roundedRealizable = IsRealizable(rounded.series) && IsRealizable(rounded.shunt);
        }
        rows.push_back(row);
    }
    return rows;
}

// The parts of a row as bought, or none.
std::optional<std::pair<Part, Part>> builtParts(const AmplifierEvaluation& evaluation,
                                                const std::vector<AmplifierNetworkRow>& rows,
                                                std::size_t row)
{
    if (row >= rows.size())
        return std::nullopt;
    const AmplifierNetworkRow& r = rows[row];
    if (evaluation.series) {
        if (!r.roundedRealizable)
            return std::nullopt;
        return std::pair{r.roundedSeries, r.roundedShunt};
    }
    if (!r.exactRealizable)
        return std::nullopt;
    return std::pair{r.network.series, r.network.shunt};
}

} // namespace

AmplifierEvaluation EvaluateAmplifier(const TwoPort& twoPort, double frequencyHz, double r0,
                                      double rg, std::optional<PreferredSeries> series)
{
    AmplifierEvaluation evaluation;
    evaluation.design = DesignAmplifier(twoPort, frequencyHz, r0, rg);
    evaluation.series = series;
    evaluation.inputRows = rowsOf(evaluation.design.inputNetworks, rg, series);
    evaluation.loadRows = rowsOf(evaluation.design.loadNetworks, r0, series);
    return evaluation;
}

std::optional<InputParts> BuiltInputParts(const AmplifierEvaluation& evaluation, std::size_t row)
{
    const auto parts = builtParts(evaluation, evaluation.inputRows, row);
    if (!parts)
        return std::nullopt;
    return InputParts{evaluation.inputRows[row].network.orientation, parts->first, parts->second,
                      evaluation.design.rg};
}

std::optional<PartSet> BuiltLoadParts(const AmplifierEvaluation& evaluation, std::size_t row)
{
    const auto parts = builtParts(evaluation, evaluation.loadRows, row);
    if (!parts)
        return std::nullopt;
    return PartSet{{},
                   evaluation.loadRows[row].network.orientation,
                   parts->first,
                   parts->second,
                   evaluation.design.r0};
}

AmplifierPowers EvaluateAmplifierPowers(const TwoPort& twoPort,
                                        const AmplifierEvaluation& evaluation, std::size_t inputRow,
                                        std::size_t loadRow)
{
    AmplifierPowers powers;
    const std::optional<InputParts> input = BuiltInputParts(evaluation, inputRow);
    const std::optional<PartSet> load = BuiltLoadParts(evaluation, loadRow);
    if (!input || !load)
        return powers;
    const double f = evaluation.design.frequencyHz;
    // The analysis's record, for the powers alone.
    CircuitState scratch;
    try {
        const double p = AmplifierLoadPower(scratch, twoPort, *input, *load, f);
        if (std::isfinite(p))
            powers.power = p;
        if (evaluation.series) {
            const double worst = WorstCaseAmplifierPower(scratch, twoPort, *input, *load, f,
                                                         SeriesTolerance(*evaluation.series));
            if (std::isfinite(worst))
                powers.worstPower = worst;
        }
    } catch (const ArithmeticFault&) {
        // Shown as a power that cannot be worked out.
    }
    return powers;
}
