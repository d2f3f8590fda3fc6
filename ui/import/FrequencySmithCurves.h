// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FrequencyAnalysis.h"
#include "SmithItems.h"

#include <vector>

struct TouchstoneTwoPort;

// The curves of the chooser's Smith chart, one point a row, each point's
// parameter its frequency:
// - "ZL ottimo", the optimal load conj(Zout(X*)), Zout(X*) = z22 - z12 z21 /
//   (z11 + jX*), where the optimum is finite (elsewhere the curve breaks);
//   none when it is finite nowhere;
// - for S data, "S22" as Γ on port 2's reference, which the chart is
//   normalized to, and "S11" likewise when port 1's reference is the same;
//   where it is not, S11 is drawn as the impedance it stands for,
//   R1 (1 + S11) / (1 - S11), named "S11 come impedanza".
// Without a file, or with one whose points are not the rows', only ZL.
std::vector<SmithCurve> FrequencySmithCurves(const std::vector<FrequencyAnalysis>& rows,
                                             const TouchstoneTwoPort* file);
