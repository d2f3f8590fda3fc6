// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The search's steps as the program defines them, one sample at a time and
// checked at every step: what the fast sweep is held to, and what names the
// sample and the divisor of a fault. Internal to circuit/; the public steps
// (MatchLoadToOutput, ComputeSweepLoadCurrent,
// SweepGeneratorReactanceReference) are declared in Search.h.

#include <cstdint>

struct CircuitState;

namespace reference {

// Indexing in the sweep is unchecked, so a short array is refused up front:
// throws std::length_error unless the four arrays hold SampleCount + 1.
void requireSamples(const CircuitState& s);

// N / 2, the divisor of every X.
double halfSampleCount(const CircuitState& s);

// Sample i: X into ImZe and its array, then the matched load, the load
// current and the power. A fault names sample i.
void sample(CircuitState& s, std::int64_t i, double half);

} // namespace reference
