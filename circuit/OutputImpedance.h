// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TwoPort.h"

#include <complex>
#include <vector>

// The output impedance of the two-port z (z11, z12, z21, z22, ohm) with a
// purely reactive generator Ze = jX at port 1:
//   Zout(X) = z22 - z12 z21 / (z11 + jX).
// Where z11 + jX = 0 and z12 z21 != 0 it is infinite (both parts +inf).
std::complex<double> OutputImpedance(const ZMatrix& z, double reactance);

struct OutputImpedanceSample
{
    double reactance = 0.0; // X, ohm
    std::complex<double> impedance;
};

// Zout over X from first to last (either order), in increasing X: evenly
// in X, and evenly in the angle that Zout turns through about the circle it
// traces, X = -Im(z11) + Re(z11) tan(t), so that the fast part near
// X = -Im(z11) keeps its shape. About `count` samples, both ends included.
std::vector<OutputImpedanceSample> OutputImpedanceCurve(const ZMatrix& z, double first, double last,
                                                        int count);
