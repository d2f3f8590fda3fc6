// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CircuitState.h"
#include "TwoPort.h"

// The two-port's eight z fields of a record from a matrix z11, z12, z21, z22.
inline void SetTwoPortZ(CircuitState& s, const ZMatrix& z)
{
    s.ReZ11 = z[0].real();
    s.ImZ11 = z[0].imag();
    s.ReZ12 = z[1].real();
    s.ImZ12 = z[1].imag();
    s.ReZ21 = z[2].real();
    s.ImZ21 = z[2].imag();
    s.ReZ22 = z[3].real();
    s.ImZ22 = z[3].imag();
}

// E and the z of a record, and nothing else.
inline TwoPort TwoPortOf(const CircuitState& s)
{
    return {s.E,
            {{{s.ReZ11, s.ImZ11}, {s.ReZ12, s.ImZ12}, {s.ReZ21, s.ImZ21}, {s.ReZ22, s.ImZ22}}}};
}

// E and the z into a record, its other fields untouched.
inline void SetTwoPort(CircuitState& s, const TwoPort& twoPort)
{
    s.E = twoPort.e;
    SetTwoPortZ(s, twoPort.z);
}

// E and the z of one record into another, and nothing else: a record of
// its own for work that must not touch the window's.
inline void CopyTwoPort(const CircuitState& from, CircuitState& to)
{
    SetTwoPort(to, TwoPortOf(from));
}
