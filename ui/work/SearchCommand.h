// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

struct CircuitState;
class FormAccess;
class MessageBox;

// The click of Command2: check Text13, Text1..Text8, Text14 (k) and Text18
// (N) in that order, read them (N before k), make the four sample arrays,
// run the maximum-power search and write Pmax, Im(Ze), Re(ZL) and Im(ZL)
// into Label46, Label43, Label44 and Label48 with the regional decimal
// separator. A refused input, an N or k out of range, too little memory or
// a fault of the sweep shows one message and leaves the captions as they were.
void RunSearchCommand(FormAccess& form, CircuitState& state, MessageBox& box);

// The same, with the memory the system has available given by the caller.
void RunSearchCommand(FormAccess& form, CircuitState& state, MessageBox& box,
                      const std::function<std::uint64_t()>& availableMemory);

// Runs the sweep and the scan on the state and returns when they have ended,
// rethrowing on the calling thread what they threw.
using SearchExecutor = std::function<void(CircuitState&)>;

// The same, with the sweep and the scan run by the executor. The check, the
// read, the memory check and the arrays come before it on the calling
// thread, the captions after it. An executor that throws SearchCancelled
// ends the command with no message and the captions as they were.
void RunSearchCommand(FormAccess& form, CircuitState& state, MessageBox& box,
                      const std::function<std::uint64_t()>& availableMemory,
                      const SearchExecutor& execute);
