// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Matching.h"
#include "PreferredValues.h"
#include "TwoPort.h"

#include <optional>
#include <vector>

struct FrequencyAnalysis;

// One network of a design as the dialog's table shows it: its exact parts
// and, with a series of preferred values, the rounded parts (the
// generator's too) with the load power they give at f and its worst case
// over the parts' tolerance corners.
struct NetworkEvaluation
{
    MatchingNetwork network;
    PartSet exact;
    bool exactRealizable = false; // every exact part can be built
    PartSet rounded;              // with a series only
    bool roundedRealizable = false;
    std::optional<double> power;      // W, with the rounded parts at f
    std::optional<double> worstPower; // W, the lowest over the corners
};

struct DesignEvaluation
{
    MatchingDesign design;
    std::optional<PreferredSeries> series;
    Part roundedGenerator; // with a series only
    std::vector<NetworkEvaluation> networks;
};

// The design for E and the z of twoPort at f with load resistance r0, and
// with a series, every network's rounded parts and powers. A power the
// analysis cannot give (a fault) stays empty.
DesignEvaluation EvaluateDesign(const TwoPort& twoPort, double frequencyHz, double r0,
                                std::optional<PreferredSeries> series);

// The load power over a file's frequencies: with the given parts, and the
// exact optimum's Pmax for generator voltage e. NaN where there is none (no
// z, a fault, no finite optimum). In file order, one entry a row.
struct PowerOverFrequency
{
    std::vector<double> frequencyHz;
    std::vector<double> power;
    std::vector<double> maxPower;
};
PowerOverFrequency EvaluateOverFrequency(double e, const std::vector<FrequencyAnalysis>& rows,
                                         const PartSet& parts);
