// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CircuitState.h"
#include "ExactOptimum.h"
#include "Matching.h"
#include "TwoPort.h"
#include "TwoPortFields.h"

// Two-ports for the parts' tests.

// The window's start-up two-port, E = 1, taken at 1 GHz.
inline constexpr double kStartUpHz = 1e9;
inline TwoPort StartUpAt1GHz()
{
    return {1.0, {{{8.71, 19.06}, {2.95, 6.82}, {130.7, 734}, {80, -5.19}}}};
}

// The sample FET stage (scripts/make-sample-s2p.py's model, which writes
// docs/amplificatore.s2p) at 1.93 GHz, E = 1: stable, with a load of Q 11
// to match, where the parts' values matter.
inline constexpr double kStageHz = 1.93e9;
inline TwoPort StageAt193GHz()
{
    return {1.0,
            {{{44.85520535027042, -172.9366206317555},
              {7.017906027854262, 0.9571176549936843},
              {-65.79989453196764, 887.9904471475362},
              {62.93400853238542, -10.864536565573209}}}};
}

// The L design of a two-port, the one place the tests call DesignMatching.
inline MatchingDesign DesignFor(const TwoPort& twoPort, double frequencyHz, double r0)
{
    return DesignMatching(twoPort, frequencyHz, r0);
}

// Pmax of the closed form for the two-port.
inline double MaxPowerOf(const TwoPort& twoPort)
{
    return ComputeExactOptimum(twoPort).maxPower;
}
