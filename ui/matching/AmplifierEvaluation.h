// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AmplifierDesign.h"
#include "PreferredValues.h"
#include "TwoPort.h"

#include <cstddef>
#include <optional>
#include <vector>

// The amplifier between a real generator E, Rg and the load R0 as the
// parts dialog shows it: the design, and for each input and each load
// network its parts, exact and, with a series of preferred values,
// rounded. The parts are lossless, as the design's.
struct AmplifierNetworkRow
{
    MatchingNetwork network; // from the design: exact parts, Q, path
    bool exactRealizable = false;
    Part roundedSeries; // with a series only
    Part roundedShunt;
    bool roundedRealizable = false;
};

struct AmplifierEvaluation
{
    AmplifierDesign design;
    std::optional<PreferredSeries> series;
    std::vector<AmplifierNetworkRow> inputRows; // from port 1 towards Rg
    std::vector<AmplifierNetworkRow> loadRows;  // from port 2 towards R0
};

AmplifierEvaluation EvaluateAmplifier(const TwoPort& twoPort, double frequencyHz, double r0,
                                      double rg, std::optional<PreferredSeries> series);

// The parts of a row as they would be bought: rounded with a series, exact
// without. Empty for a row out of range or a part that cannot be built.
std::optional<InputParts> BuiltInputParts(const AmplifierEvaluation& evaluation, std::size_t row);
std::optional<PartSet> BuiltLoadParts(const AmplifierEvaluation& evaluation, std::size_t row);

// The load power from E and Rg through one input and one load network's
// built parts at f, and with a series the lowest over the tolerance
// corners of all their parts together. Empty where the analysis cannot
// give it (a fault) or there are no such parts.
struct AmplifierPowers
{
    std::optional<double> power;      // W
    std::optional<double> worstPower; // W, with a series only
};
AmplifierPowers EvaluateAmplifierPowers(const TwoPort& twoPort,
                                        const AmplifierEvaluation& evaluation, std::size_t inputRow,
                                        std::size_t loadRow);
