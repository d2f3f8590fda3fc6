// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Matching.h"

#include <QString>

#include <complex>
#include <string>
#include <string_view>

// How the parts dialog writes numbers: SI prefixes (f p n µ m, none, k M G),
// the given significant digits and the regional decimal separator for what
// is read ("478,7 pH"); the exact double in plain units with "." for what
// is copied or checked ("4.787e-10 H").

// value in unit, rounded to digits significant digits; trailing zeros kept
// ("50,00 Ω" at 4 digits, "4,7 pF" at 2). Zero is "0 <unit>"; the minus is
// U+2212. Beyond the prefixes, an exponent: "1,234E-18 H". Empty for a
// value that is not finite.
QString FormatSi(double value, std::string_view unit, int digits = 4);
std::string FormatSi(double value, std::string_view unit, int digits,
                     std::string_view decimalSeparator);

// "71,23 + j94,28 Ω", "71,23 − j94,28 Ω", each part after FormatSi.
QString FormatImpedance(std::complex<double> z, int digits = 4);

// A plain number to four significant digits (Q, K): "1,976".
QString FormatPlain(double value);

// A power ratio in dB with one decimal: "−0,3 dB"; 0 when it rounds to 0.
QString FormatDecibels(double ratio);

// The exact figures: the shortest round-trip double, "." as the point.
QString ExactFigure(double value, std::string_view unit);
QString ExactImpedance(std::complex<double> z);

// What a part is, as the dialog names it: "induttore in serie",
// "condensatore in parallelo", "nessuno".
QString SeriesPartName(PartKind kind);
QString ShuntPartName(PartKind kind);
// The generator's element: "induttore in serie", "condensatore in serie" or
// "collegamento diretto".
QString GeneratorPartName(PartKind kind);
// "H" or "F"; empty for none.
std::string_view PartUnit(PartKind kind);
