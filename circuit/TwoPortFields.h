// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CircuitState.h"

#include <array>
#include <complex>

// The two-port's eight z fields of a record from a matrix z11, z12, z21, z22.
inline void SetTwoPortZ(CircuitState& s, const std::array<std::complex<double>, 4>& z)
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

// E and the z of one record into another, and nothing else: a record of
// its own for work that must not touch the window's.
inline void CopyTwoPort(const CircuitState& from, CircuitState& to)
{
    to.E = from.E;
    SetTwoPortZ(to, {{{from.ReZ11, from.ImZ11},
                      {from.ReZ12, from.ImZ12},
                      {from.ReZ21, from.ImZ21},
                      {from.ReZ22, from.ImZ22}}});
}
