// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The words of a Touchstone text: its numbers, counts, letters and names.

// A number as the files write it: decimal, with an optional sign ('+' too)
// and exponent, the whole token and nothing more. Read the same whatever
// the locale. A value too small for a double reads as a zero of its sign;
// one too large, "inf" and "nan" are no number.
std::optional<double> ParseTouchstoneNumber(std::string_view token);

// The significant digits a number token carries: from its first non-zero
// digit to its last written one, the exponent left out ("0.000" has 0,
// "50" has 2, "1.500" has 4).
int CountSignificantDigits(std::string_view token);

// A count: decimal digits with an optional '+'.
std::optional<std::uint64_t> ParseTouchstoneCount(std::string_view token);

// ASCII letters compared without case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// magnitude at an angle in degrees; exact on the axes (multiples of 90).
std::complex<double> PolarDegrees(double magnitude, double degrees);

// The N of a name ending in .sNp, .yNp, .zNp, .hNp or .gNp (any case).
std::optional<std::uint64_t> PortsOfExtension(std::string_view fileName);

// A word as an error quotes it: at most 64 bytes, not cut inside a UTF-8
// character.
std::string QuotedWord(std::string_view word);
