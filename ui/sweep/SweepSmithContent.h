// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class SmithChart;
struct SweepPlot;

// Replaces what the Smith chart shows by the sweep, normalized to 50 Ω:
// the curve Zout(X) over the sweep's range (an arc of a circle), and as
// points the load conj(Zout) at the chosen sample (the captions' optimum)
// and, when it is finite, at X* (the readout's exact optimum).
void FillSweepSmithChart(SmithChart& chart, const SweepPlot& plot);
