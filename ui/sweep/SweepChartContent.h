// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QChart;
struct SweepPlot;

// How large the chart is drawn: in the window's corner, or on its own.
enum class ChartScale { Compact, Large };

// Replaces what the chart shows by the plot: the kept samples, the chosen
// one, the exact curve and the line at X* when bounded, and the two axes
// with their Italian titles and units. Numbers follow the regional settings.
// A chart is drawn at one scale all its life; a zoom is undone.
void FillSweepChart(QChart& chart, const SweepPlot& plot, ChartScale scale);
