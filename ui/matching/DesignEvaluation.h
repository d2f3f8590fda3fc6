// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BestValues.h"
#include "Ladder.h"
#include "LossyParts.h"
#include "Matching.h"
#include "NetworkBand.h"
#include "PiTNetworks.h"
#include "PreferredValues.h"
#include "TwoPort.h"

#include <cstdint>
#include <optional>
#include <vector>

struct FrequencyAnalysis;

// The kinds of network the table lists, in its order.
enum class NetworkKind : std::uint8_t { L, Pi, T };

// What a design takes beyond f and R0: the series of preferred values, the
// parts' Q, the Q of the Pi and T networks, and which set of preferred
// values stands for a row (the best one, or the nearest).
struct DesignOptions
{
    std::optional<PreferredSeries> series;
    PartQuality quality;            // no Q: ideal parts
    std::optional<double> networkQ; // none: the L networks alone
    bool bestValues = true;         // with a series
    bool band = true;               // the -1 dB band of each row
};

// One network of a design as the dialog's table shows it: its exact parts
// and, with a series of preferred values or a Q, the power its parts give
// at f; with a series, the nearest values (the generator's too) with their
// worst tolerance corner, and the best set of neighbouring values.
struct NetworkEvaluation
{
    NetworkKind kind = NetworkKind::L;
    // An L network's elements, path and Q (L only).
    MatchingNetwork network;
    // A Pi or T network's (those only).
    ThreeElementNetwork threeElement;
    double q = 0.0; // the nodal Q, of every kind
    // The exact parts, ideal, the generator's first; an L network's as a
    // PartSet too.
    PartNetwork exactParts;
    PartSet exact;
    bool exactRealizable = false; // every exact part can be built
    // The parts of the power columns: the nearest values with a series,
    // the exact parts otherwise; with their losses when a Q is given.
    PartNetwork shownParts;
    bool shownRealizable = false;
    std::optional<double> power;      // W in R0 at f; with a series or a Q
    std::optional<double> worstPower; // W, the lowest over the corners; with a series
    std::optional<double> idealPower; // W, the same parts without losses; with a Q
    // With a series: the nearest set and the one of most power, and with a
    // Q the best set's power without its losses.
    std::optional<PreferredChoice> choice;
    std::optional<double> bestIdealPower;
    // The -1 dB band of the chosen parts (ChosenParts); empty where it
    // cannot be worked out.
    std::optional<NetworkBand> band;
};

struct DesignEvaluation
{
    MatchingDesign design;
    std::optional<PreferredSeries> series;
    PartQuality quality;
    std::optional<double> networkQ;
    bool bestValues = true;
    Part roundedGenerator; // with a series only
    // The L networks, then with a network Q the Pi and then the T ones.
    std::vector<NetworkEvaluation> networks;
    // With a network Q: the smallest Q a Pi and a T network can have for
    // this load (NaN where there is none).
    double smallestPiQ = 0.0;
    double smallestTQ = 0.0;
};

// The design for E and the z of twoPort at f with load resistance r0, every
// network's powers and band. A power the analysis cannot give (a fault)
// stays empty. Without a Q or a network Q, the L rows are those of the
// ideal parts, to the bit.
DesignEvaluation EvaluateDesign(const TwoPort& twoPort, double frequencyHz, double r0,
                                const DesignOptions& options);

// The parts a row stands for, for its band, the plot, the chart, the parts
// list and the netlist: with a series the best set or the nearest one as
// the evaluation chose, else the exact parts; with their losses.
const PartNetwork& ChosenParts(const DesignEvaluation& evaluation, const NetworkEvaluation& row);
bool ChosenRealizable(const DesignEvaluation& evaluation, const NetworkEvaluation& row);

// An L network's ladder as a PartSet of the orientation given.
PartSet PartSetOf(const PartNetwork& network, NetworkOrientation orientation);

// The load power over a file's frequencies: with the given parts, and the
// exact optimum's Pmax for generator voltage e. NaN where there is none (no
// z, a fault, no finite optimum). In file order, one entry a row.
struct PowerOverFrequency
{
    std::vector<double> frequencyHz;
    std::vector<double> power;
    std::vector<double> maxPower;
    // With lossy parts: the same parts without their losses; else empty.
    std::vector<double> idealPower;
};
PowerOverFrequency EvaluateOverFrequency(double e, const std::vector<FrequencyAnalysis>& rows,
                                         const PartSet& parts);
// The power in R0 with any ladder of parts, lossy or not.
PowerOverFrequency EvaluateOverFrequency(double e, const std::vector<FrequencyAnalysis>& rows,
                                         const PartNetwork& parts);
