// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

struct CircuitState;
class MessageBox;

// True when the text is made only of "0".."9", "e", "E", ".", "-", "+".
// Order and count are not looked at: "e", "+", "1.2.3" all pass.
bool IsNumericText(std::string_view text);

// The field check: InputError = 0, or 1 after showing MissingMessage (empty
// text) or BadInputMessage (a character outside the numeric alphabet).
void CheckNumericField(CircuitState& state, const std::string& fieldText, MessageBox& box);

// The value of the longest prefix of the form [sign] digits [. digits]
// [(e|E) [sign] digits], rounded to the nearest double; 0 when the mantissa
// has no digit. Never depends on the process locale. A value beyond the
// double range reads as an infinity with its sign; one below it as 0 or a
// subnormal.
double ReadNumericField(std::string_view text);
