// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AmplifierPower.h"
#include "Matching.h"
#include "TwoPort.h"

struct CircuitState;

// The lowest load power from E and Rg over the 2^n corners of the n parts
// of both networks together (the input network's and the load's; Rg and R0
// exact), each part at value * (1 - tolerance) or value * (1 + tolerance),
// as AmplifierLoadPower gives it at f. Throws where AmplifierLoadPower does.
double WorstCaseAmplifierPower(CircuitState& scratch, const TwoPort& twoPort,
                               const InputParts& input, const PartSet& load, double frequencyHz,
                               double tolerance);
