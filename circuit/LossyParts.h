// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Ladder.h"
#include "TwoPort.h"

#include <optional>

struct CircuitState;

// Parts as they are bought: each has a Q at the design frequency, modelled
// by a resistance in series that gives that Q at f and stays fixed at every
// other frequency. No Q means an ideal part.
struct PartQuality
{
    std::optional<double> inductor;  // QL > 0
    std::optional<double> capacitor; // QC > 0
};

// True when either Q is given.
inline bool HasLosses(const PartQuality& quality)
{
    return quality.inductor.has_value() || quality.capacitor.has_value();
}

// The series resistance of a part of Q q at f: omega L / q for an inductor,
// 1 / (omega C q) for a capacitor; 0 for None or without a Q.
double LossResistance(const Part& part, const PartQuality& quality, double frequencyHz);

// The network with every part's resistance set from its value and Q at f,
// the generator's too.
PartNetwork WithLosses(PartNetwork network, const PartQuality& quality, double frequencyHz);

// The power in R0 itself with these parts at f', the two-port's E and z
// held: the generator's branch is Ze and the ladder's impedance ZL for the
// analysis (AnalyzeCircuit and ComputeLoadPower), then the ladder is walked
// from port 2 to R0 with the node voltage and current, and P = |V|^2 / R0 at
// its node. A lossless network passes all the power into ZL to R0, so
// without a resistance the walk is skipped and P is the analysis's, to the
// bit LoadPowerWithParts gives for the same L network. Throws
// ArithmeticFault where the analysis does, and OutOfRange for a load or a
// walk that leaves the double range.
double LoadPowerInR0(const TwoPort& twoPort, const PartNetwork& network, double frequencyHz);

// The same on a record whose E and z are the two-port's (SetTwoPort); its
// Ze, ZL and results are overwritten. For many calls on one two-port.
double LoadPowerInR0(CircuitState& scratch, const PartNetwork& network, double frequencyHz);
// The same, empty where it throws ArithmeticFault.
std::optional<double> LoadPowerInR0OrNone(CircuitState& scratch, const PartNetwork& network,
                                          double frequencyHz);

// The lowest power in R0 over the 2^n corners of the n parts that are not
// None (the generator's included, R0 exact), each at value * (1 - tolerance)
// or value * (1 + tolerance); the resistances stay as they are, as a part's
// losses do not follow its tolerance. For an ideal L network it is
// WorstCaseLoadPower's value, to the bit.
double WorstCaseLoadPowerInR0(const TwoPort& twoPort, const PartNetwork& network,
                              double frequencyHz, double tolerance);
double WorstCaseLoadPowerInR0(CircuitState& scratch, const PartNetwork& network, double frequencyHz,
                              double tolerance);
