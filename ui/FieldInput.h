#pragma once

#include <span>

struct CircuitState;
class FormAccess;
class MessageBox;

// A box of the field table and the CircuitState field it is read into.
struct FieldInput
{
    int row;
    double CircuitState::*field;
};

// The check phase of a command: each row's box through CheckNumericField,
// in the given order. False, after its message, at the first faulty box.
bool CheckFields(FormAccess& form, CircuitState& state, MessageBox& box, std::span<const int> rows);

// The value of a row's box. A text beyond the double range (1E400) has no
// double: it is refused with the row's BadInputMessage, like a character
// outside the alphabet, and false is returned.
bool ReadField(FormAccess& form, CircuitState& state, MessageBox& box, int row, double& value);
