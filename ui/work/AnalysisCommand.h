// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct CircuitState;
class FormAccess;
class MessageBox;

// The click of Command1: check Text13, Text1..Text12 in that order, read
// them, compute Zi, Zout, P, V2, V1 and write the nine captions with "."
// as the decimal separator. A refused input or a computation fault shows
// one message and leaves every caption as it was.
void RunAnalysisCommand(FormAccess& form, CircuitState& state, MessageBox& box);
