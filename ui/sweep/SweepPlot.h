// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SweepReadout.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <array>
#include <complex>
#include <span>

struct CircuitState;
struct SweepColumn;

// What the chart draws of one search, in (Im(Ze) [ohm], P [W]): small
// enough to copy into every view of it, whatever N was.
struct SweepPlot
{
    // The extremes of the samples under each column, in sample order.
    QList<QPointF> samples;
    QPointF chosen; // sample MaxIndex
    // The closed form over the sweep, when bounded; else empty.
    QList<QPointF> exact;
    bool showsOptimumLine = false; // X* bounded and inside the sweep
    double optimumReactance = 0.0;
    double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
    QString readout;
    // For the Smith chart: the two-port, the sweep's ends, the load at the
    // chosen sample as the search stored it, and whether X* is finite
    // (optimumReactance then holds it, inside the sweep or not).
    std::array<std::complex<double>, 4> z{};
    double firstReactance = 0.0, lastReactance = 0.0;
    std::complex<double> chosenLoad;
    bool hasExactOptimum = false;
};

// From the state of a search that succeeded (samples 0 .. SampleCount,
// MaxIndex). Reads the power array once, through DecimateSweep into at
// most `columns` columns, and then only the samples it keeps.
SweepPlot BuildSweepPlot(const CircuitState& state, int columns, int threads);

// The same from columns already found over the whole sweep for `columns`
// pixel columns; reads only the samples they keep.
SweepPlot BuildSweepPlot(const CircuitState& state, std::span<const SweepColumn> kept, int columns);
