// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <complex>

// Both parts finite: neither infinite nor NaN.
inline bool IsFinite(std::complex<double> v)
{
    return std::isfinite(v.real()) && std::isfinite(v.imag());
}
