// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The complex arithmetic of the analysis and the search: pairs of doubles
// (file conversions, the parts and the Smith chart use std::complex).
// Both store the real part first, then the imaginary part, each read again
// through the references. A step that fails throws ArithmeticFault before
// its result is stored.

// re, im <- (a + jb)(c + jd)
void ComplexMultiply(double& a, double& b, double& c, double& d, double& re, double& im);

// re, im <- (a + jb)/(c + jd), with c^2 + d^2 formed directly (no scaling):
// a divisor whose parts are both below about 1.5e-162 counts as zero.
void ComplexDivide(double& a, double& b, double& c, double& d, double& re, double& im);
