// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Matching.h"

#include <functional>
#include <vector>

// The lowest of power() over the 2^n corners of the n parts given that are
// not None, each at value * (1 - tolerance) or value * (1 + tolerance): the
// k-th of them is high in the corners whose bit k is set, from all low up
// to all high. The parts are the caller's copy, set to each corner before
// power() reads them and left at the last one. A NaN power is passed over
// (+inf when every corner's is NaN); what power() throws passes through.
double LowestOverCorners(const std::vector<Part*>& parts, double tolerance,
                         const std::function<double()>& power);
