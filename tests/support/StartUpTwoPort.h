// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CircuitState.h"
#include "TwoPortFields.h"

// The two-port and generator of the window's start-up texts:
// E = 1, z11 = 8.71 + j19.06, z12 = 2.95 + j6.82, z21 = 130.7 + j734,
// z22 = 80 - j5.19.
inline void SetStartUpTwoPort(CircuitState& s)
{
    s.E = 1;
    s.ReZ11 = 8.71;
    s.ImZ11 = 19.06;
    s.ReZ12 = 2.95;
    s.ImZ12 = 6.82;
    s.ReZ21 = 130.7;
    s.ImZ21 = 734;
    s.ReZ22 = 80;
    s.ImZ22 = -5.19;
}

inline TwoPort StartUpTwoPort()
{
    CircuitState s;
    SetStartUpTwoPort(s);
    return TwoPortOf(s);
}
