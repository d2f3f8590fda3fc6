// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <string_view>

// A finite double after the mask "00.00E+00": [-]dd<sep>ddE(+|-)xx, the
// mantissa from 10.00 to 99.99 rounded to four significant digits (exact
// halves away from zero), at least two exponent digits. Zero (either sign)
// is "00<sep>00E+00". Non-finite values never reach it; they give "".
std::string FormatResult(double value, std::string_view decimalSeparator);

// The same with the user's regional decimal separator.
QString FormatResult(double value);

// The shortest text that reads back to the same double, with "." as the point.
QString ShortestRoundTrip(double value);

// The shortest text that the field check accepts and reads back to the same
// double: "." as the point, "E" before an exponent ("1.5", "-2E-07").
// Non-finite values give "".
QString ShortestFieldText(double value);
