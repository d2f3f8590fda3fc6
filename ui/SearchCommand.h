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
