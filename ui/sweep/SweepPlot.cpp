// SPDX-License-Identifier: GPL-3.0-or-later
#include "SweepPlot.h"

#include "CircuitState.h"
#include "SweepDecimation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>

namespace {

// Points of the exact curve: evenly over the sweep, and denser where the
// peak is, so that a peak narrower than a column keeps its shape.
constexpr int kPeakPoints = 96;

// Joins two sets of abscissas, an even grid over [low, high] and one crowded around X*, then sorts
// them into one line. With columns = 400 the grid gives 801 points and the peak at most 97, so 898
// places are reserved.
QList<QPointF> exactCurve(const ExactOptimum& o, double low, double high, int columns)
{
    QList<QPointF> points;
    // Two steps a column, and at least two in all, so the division by `even` below holds for a
    // column count of zero or less too.
    const int even = 2 * std::max(columns, 1);
    points.reserve(even + 1 + kPeakPoints + 1);
    for (int k = 0; k <= even; ++k) {
        const double x = low + (high - low) * k / even;
        points.append({x, ExactSweepPower(o, x)});
    }
    // X* + R tan(t) for t across (-pi/2, pi/2): even steps in the power's
    // own angle, P = Pmax cos^2 t.
    for (int k = 0; k <= kPeakPoints; ++k) {
        // The half step keeps t strictly inside the open interval, where the tangent stays finite.
        // At k = 0 the fraction is 0.5/97, just above the lower end; at k = 48 it is 48.5/97 =
        // 0.5, so t = 0 and the point falls on X* itself.
        const double t = std::numbers::pi * ((k + 0.5) / (kPeakPoints + 1) - 0.5);
        const double x = o.reactance + o.halfWidth * std::tan(t);
        // Far out on the tangent x leaves the sweep, and those points are dropped. The ends are
        // excluded because the even grid already holds them.
        if (x > low && x < high)
            points.append({x, ExactSweepPower(o, x)});
    }
    // The two sets overlap in x. Without the sort, a line through the points in this order would
    // run back from the end of the sweep to the peak.
    std::sort(points.begin(), points.end(),
              [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    return points;
}

// Filters the samples before they reach the plot, so that no NaN or infinity among them gets into
// the power axis limits.
bool finite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

SweepPlot BuildSweepPlot(const CircuitState& state, int columns, int threads)
{
    const auto n = static_cast<std::size_t>(state.SampleCount);
    // SampleCount is the index of the last sample, not their number: the span covers 0 .. n, which
    // is n + 1 values.
    const std::vector<SweepColumn> kept =
        DecimateSweep(std::span<const double>(state.PowerSamples.data(), n + 1), columns, threads);
    return BuildSweepPlot(state, kept, columns);
}

SweepPlot BuildSweepPlot(const CircuitState& state, std::span<const SweepColumn> kept, int columns)
{
    SweepPlot plot;
    const auto n = static_cast<std::size_t>(state.SampleCount);
    const auto at = [&state](std::int64_t i) {
        const auto k = static_cast<std::size_t>(i);
        return QPointF(state.ImZeSamples[k], state.PowerSamples[k]);
    };

    plot.samples.reserve(static_cast<qsizetype>(2 * kept.size()));
    for (const SweepColumn& column : kept) {
        // The line has to follow the sweep, so the lower index goes first whichever extreme it is:
        // minIndex 7 and maxIndex 3 give sample 3, then 7. A column whose extremes are the same
        // sample adds it once.
        const std::int64_t first = std::min(column.minIndex, column.maxIndex);
        const std::int64_t second = std::max(column.minIndex, column.maxIndex);
        const QPointF low = at(first);
        if (finite(low))
            plot.samples.append(low);
        if (second != first) {
            const QPointF high = at(second);
            if (finite(high))
                plot.samples.append(high);
        }
    }
    plot.chosen = at(state.MaxIndex);
    plot.z = {std::complex<double>(state.ReZ11, state.ImZ11),
              std::complex<double>(state.ReZ12, state.ImZ12),
              std::complex<double>(state.ReZ21, state.ImZ21),
              std::complex<double>(state.ReZ22, state.ImZ22)};
    const auto chosen = static_cast<std::size_t>(state.MaxIndex);
    plot.chosenLoad = {state.ReZLSamples[chosen], state.ImZLSamples[chosen]};

    SweepSummary summary;
    summary.optimum = ComputeExactOptimum(state);
    summary.sampledMaxPower = state.PowerSamples[static_cast<std::size_t>(state.MaxIndex)];
    summary.firstReactance = state.ImZeSamples[0];
    summary.lastReactance = state.ImZeSamples[n];
    plot.readout = SweepReadoutText(summary);

    plot.firstReactance = summary.firstReactance;
    plot.lastReactance = summary.lastReactance;
    // A sweep may run downwards. From 10 to -10 the axis gets xMin = -10 and xMax = 10, while
    // firstReactance and lastReactance keep the direction.
    plot.xMin = std::min(summary.firstReactance, summary.lastReactance);
    plot.xMax = std::max(summary.firstReactance, summary.lastReactance);
    const ExactOptimum& o = summary.optimum;
    // With any other verdict `exact` stays empty and both flags stay false, so optimumReactance
    // has no meaning then.
    if (o.verdict == OptimumVerdict::Bounded) {
        plot.exact = exactCurve(o, plot.xMin, plot.xMax, columns);
        plot.showsOptimumLine = OptimumInsideSweep(summary);
        plot.optimumReactance = o.reactance;
        plot.hasExactOptimum = true;
    }

    // The power axis holds zero, every kept sample and the exact curve.
    double low = 0.0;
    double high = 0.0;
    for (const QList<QPointF>* series : {&plot.samples, &plot.exact}) {
        for (const QPointF& p : *series) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
    }
    // When every power is zero both limits are still 0, and the axis becomes 0 .. 1 instead of
    // having no height.
    if (!(high > low))
        high = low + 1.0;
    plot.yMin = low;
    plot.yMax = high;
    // A sweep with a single reactance gets one ohm of width: 5 becomes 4.5 .. 5.5. This comes
    // after exactCurve, which works on the true ends.
    if (!(plot.xMax > plot.xMin)) {
        plot.xMin -= 0.5;
        plot.xMax += 0.5;
    }
    return plot;
}
