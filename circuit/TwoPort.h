// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <complex>

// A two-port as the design rooms take it: the generator's E and the z
// matrix, and nothing of the window's record (its scratch cells, captions
// and samples).
using ZMatrix = std::array<std::complex<double>, 4>; // z11, z12, z21, z22, ohm

struct TwoPort
{
    double e = 0.0; // E, RMS volts
    ZMatrix z{};
};
