// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <complex>
#include <cstdint>
#include <string>
#include <string_view>

// How the program writes the numbers a user reads: the regional decimal
// separator, U+2212 for every minus (exponents too), "E" before an exponent,
// and SI prefixes from f to G, a step per three decades, 1 to 3 digits
// before the separator. What is copied or checked is the exact figure
// instead: the shortest text that reads back to the same double, "." and
// "-", in plain units ("4.787e-10 H").

// The minus a user reads.
inline constexpr std::string_view kMinusSign = "\u2212";

// value in unit, rounded once to digits significant digits, trailing zeros
// kept ("50,00 Ω" at 4 digits, "4,7 pF" at 2). Zero (either sign) is
// "0 <unit>". Beyond the prefixes, an exponent: "1,234E−18 H". Empty for a
// value that is not finite.
QString FormatSi(double value, std::string_view unit, int digits = 4);
std::string FormatSi(double value, std::string_view unit, int digits,
                     std::string_view decimalSeparator);

// An impedance, each part after FormatSi. Where neither part needs a prefix
// one "Ω" closes both ("71,23 + j94,28 Ω", "71,23 − j94,28 Ω"); otherwise
// each part carries its own ("500,0 mΩ + j1,500 kΩ"). A zero imaginary
// part (either sign) is left out: "75,00 Ω". Empty for a part that is not
// finite.
QString FormatImpedance(std::complex<double> z, int digits = 4);

// A plain number to four significant digits, trailing zeros dropped, with an
// exponent from 10^4 up or below 10^-4: "1,976", "0,001235", "1,235E+04".
// Zero (either sign) is "0", an infinity "∞" or "−∞"; NaN gives "".
QString FormatPlain(double value);

// FormatPlain with as many more significant digits, up to 17, as it takes
// for a value that is not `apart` not to read as it: K = 1.000001 is
// "1,000001" beside 1, not "1".
QString FormatPlainApartFrom(double value, double apart);

// A power ratio in dB: one decimal from 1 dB up ("−3,2 dB"), two significant
// digits below it so that a loss never reads as none ("−0,37 dB",
// "−0,04 dB"); a ratio of exactly 1 is "0,0 dB". Empty for a ratio whose dB
// are not finite.
QString FormatDecibels(double ratio);

// A figure already in dB, written as FormatDecibels writes one but without
// the unit, for a column headed "[dB]": "12,3", "−0,37"; "∞" and "−∞" for
// the infinities, empty for NaN.
QString FormatDecibelFigure(double decibels);

// A reflection coefficient: magnitude with three decimals and angle in
// degrees with one, "0,953 ∠ 19,4°". A Γ whose magnitude reads 0,000 has
// the angle 0,0°, whatever the signs of its zeros. Empty when not finite.
QString FormatReflection(std::complex<double> gamma);

// The VSWR (1 + |Γ|) / (1 − |Γ|) after FormatPlain; "∞" on the rim, and
// empty beyond it, where a VSWR has no meaning.
QString FormatVswr(double reflectionMagnitude);

// The exact figures: the shortest round-trip double, "." as the point,
// "-" as the minus ("0.5 + j1500 Ω", "75 - j0 Ω").
QString ExactFigure(double value, std::string_view unit);
QString ExactImpedance(std::complex<double> z);
// A reflection coefficient's: magnitude and angle in degrees, "0.213 ∠ 54.1°";
// a Γ of zero has the angle 0, as in FormatReflection.
QString ExactReflection(std::complex<double> gamma);

// The shortest text that reads back to the same double, for reading: the
// regional separator, U+2212, "E" ("75,5", "1,5E−07").
QString ShortestRegionalText(double value);

// Bytes in MB, or in GB from 1000 MB up, with one decimal and the Italian
// decimal comma whatever the regional settings: "512,0 MB", "64,0 GB".
QString MemorySizeText(std::uint64_t bytes);

// 1, 2 or 5 times a power of ten, the nearest at or above step: the step
// between an axis's labels.
double RoundStep(double step);
