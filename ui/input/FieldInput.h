// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CircuitState.h"

#include <array>
#include <span>

class FormAccess;
class MessageBox;

// A box of the field table and the CircuitState field it is read into.
struct FieldInput
{
    int row;
    double CircuitState::*field;
};

// E and the z-parameters, which both commands read first (rows 1 to 9).
inline constexpr std::array<FieldInput, 9> kTwoPortInputs{{
    {1, &CircuitState::E},
    {2, &CircuitState::ReZ11},
    {3, &CircuitState::ImZ11},
    {4, &CircuitState::ReZ12},
    {5, &CircuitState::ImZ12},
    {6, &CircuitState::ReZ21},
    {7, &CircuitState::ImZ21},
    {8, &CircuitState::ReZ22},
    {9, &CircuitState::ImZ22},
}};

// The check phase of a command: each row's box through CheckNumericField,
// in the given order. False, after its message, at the first faulty box.
bool CheckFields(FormAccess& form, CircuitState& state, MessageBox& box, std::span<const int> rows);

// The value of a row's box. A text beyond the double range (1E400) has no
// double: it is refused with the row's BadInputMessage, like a character
// outside the alphabet, and false is returned.
bool ReadField(FormAccess& form, CircuitState& state, MessageBox& box, int row, double& value);
