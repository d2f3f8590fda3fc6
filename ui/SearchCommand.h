#pragma once

struct CircuitState;
class FormAccess;
class MessageBox;

// The click of Command2: the maximum-power search.
void RunSearchCommand(FormAccess& form, CircuitState& state, MessageBox& box);
