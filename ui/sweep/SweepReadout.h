// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExactOptimum.h"

#include <QString>

// What the readout beside the plot needs of a search: the closed form, the
// best sample and the ends of the sweep.
struct SweepSummary
{
    ExactOptimum optimum;
    double sampledMaxPower = 0.0; // PowerSamples[MaxIndex], W
    double firstReactance = 0.0;  // ImZeSamples[0], ohm
    double lastReactance = 0.0;   // ImZeSamples[N], ohm
};

// Whether X* lies within the reactances the sweep covered (either direction).
bool OptimumInsideSweep(const SweepSummary& summary);

// The readout's text, one sentence a line: the exact optimum and a hint
// when bounded, otherwise the reason there is no finite maximum. Numbers
// after FormatResult with the regional decimal separator.
QString SweepReadoutText(const SweepSummary& summary);
