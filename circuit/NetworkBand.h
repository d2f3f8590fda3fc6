// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Ladder.h"
#include "TwoPort.h"

#include <optional>

// The -1 dB band of a set of parts: with the two-port's E and z held at
// their values at f, the interval around f where the power in R0 stays
// within 1 dB of its value at f.
struct NetworkBand
{
    double referencePower = 0.0; // W, the power in R0 at f
    // The edges, Hz. None below: the power stays within 1 dB down to 0 Hz
    // (searched down to f / kBandReach). None above: it does so up to
    // f * kBandReach.
    std::optional<double> lowerHz;
    std::optional<double> upperHz;

    // upper - lower, when both edges exist.
    std::optional<double> widthHz() const;
};

// How far from f, as a ratio, an edge is looked for.
inline constexpr double kBandReach = 1e9;

// The relative accuracy of an edge: the root finder stops within it.
inline constexpr double kBandEdgeTolerance = 1e-12;

// The edges are the first points on either side of f where the power falls
// to 10^(-1/10) of its value at f: bracketed by steps out from f that grow
// geometrically in log f, by a quarter of the offset (at most 1 % of f
// while within a factor e of it), then found by TOMS 748 to
// kBandEdgeTolerance. A dip narrower than a step can be stepped over. Throws ArithmeticFault where
// the power with the parts cannot be worked out on the way, or when it is
// not positive at f.
NetworkBand MinusOneDbBand(const TwoPort& twoPort, const PartNetwork& network, double frequencyHz);
