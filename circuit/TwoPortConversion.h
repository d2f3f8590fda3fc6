// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <complex>
#include <cstdint>

// What a two-port's matrix holds.
enum class TwoPortParameter : std::uint8_t { S, Y, Z, H, G };

// Whether a frequency has a z, and if not, why.
enum class ZVerdict : std::uint8_t {
    Available,       // z holds the impedance matrix
    Singular,        // the matrix to invert is singular: no z at all
    BeyondPrecision, // singular within the precision of the given numbers:
                     // the z would keep fewer than three correct digits
    NotFinite,       // a given value, or the z, is not a finite number
};

struct ZConversion
{
    ZVerdict verdict = ZVerdict::Available;
    // z11, z12, z21, z22 in ohm; meaningful only when Available.
    std::array<std::complex<double>, 4> z{};
    // Correct significant digits of the z (of its largest element) that the
    // given numbers' precision leaves; an inversion counts the doubles'
    // own rounding too, so +inf only for exact Z data (or all-zero values).
    // Set for Available and BeyondPrecision.
    double correctDigits = 0.0;
};

// Fewer correct digits than this and a z is refused.
inline constexpr double kMinCorrectDigits = 3.0;

// The relative rounding of numbers written with this many significant
// digits, 0.5 * 10^(1 - digits). Fewer than six count as six: a writer that
// drops trailing zeros (%g) writes 0.5 for 0.500000.
double RelativePrecisionOfDigits(int significantDigits);

// The z of a two-port from its matrix values n11, n12, n21, n22 (row order),
// S referenced to the real resistances referenceOhm of ports 1 and 2, Y, H
// and G in siemens and ohm as their elements are. relativePrecision is the
// relative rounding of every given value (0 for exact values).
//   S: z = sqrt(R) (I - S)^-1 (I + S) sqrt(R);  Y: z = Y^-1;
//   H: z11 = det H / h22, z12 = h12 / h22, z21 = -h21 / h22, z22 = 1 / h22;
//   G: z11 = 1 / g11, z12 = -g12 / g11, z21 = g21 / g11, z22 = det G / g11.
ZConversion ConvertToZ(TwoPortParameter parameter,
                       const std::array<std::complex<double>, 4>& values,
                       const std::array<double, 2>& referenceOhm, double relativePrecision);
