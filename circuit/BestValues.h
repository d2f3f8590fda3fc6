// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Ladder.h"
#include "LossyParts.h"
#include "PreferredValues.h"
#include "TwoPort.h"

#include <optional>
#include <vector>

// Preferred values for a network's parts. The parts act together, so each
// one's nearest value can be far from the best set: for each part, the
// generator's included, the value of the series just below its exact value
// and the one just above are tried together (2^n sets for n parts; one
// value when the exact one is in the series), and the set that gives the
// most power in R0 at f is offered beside the nearest one.

// One set of bought parts and what it gives at f.
struct ValueSet
{
    PartNetwork parts; // with their resistances when a Q is given
    bool realizable = false;
    std::optional<double> power;      // W in R0 at f; empty after a fault
    std::optional<double> worstPower; // W, the lowest over the tolerance corners
};

struct PreferredChoice
{
    ValueSet nearest; // every part at its nearest value
    ValueSet best;    // the most power; the nearest set when none gives more
    // Where best's value is not nearest's: the generator's part, and each
    // of the ladder's elements in order.
    bool generatorDiffers = false;
    std::vector<bool> elementDiffers;
};

// From the exact parts (ideal: their resistances are not read), at f, for
// the series and its usual tolerance, with the parts' Q (ideal without
// one). Ideal, the nearest set's power and worst corner are those of
// LoadPowerWithParts and WorstCaseLoadPower with RoundedParts, to the bit.
PreferredChoice ChoosePreferredValues(const TwoPort& twoPort, const PartNetwork& exact,
                                      PreferredSeries series, const PartQuality& quality,
                                      double frequencyHz);
