// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <string_view>

// A frequency in engineering units, Hz, kHz, MHz or GHz (THz above), with
// the mantissa from 1 to below 1000 written with at most 12 significant
// digits, trailing zeros dropped, the given decimal separator and a blank
// before the unit: "1,5 GHz", "750 MHz", "0 Hz".
std::string FormatFrequency(double hz, std::string_view decimalSeparator);

// The same with the user's regional decimal separator.
QString FrequencyText(double hz);

// Every digit of the frequency in Hz, for its tooltip: "1500000000,5 Hz"
// (an exponent from 10^15 Hz up).
QString ExactFrequencyText(double hz, std::string_view decimalSeparator);
