// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithChart.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <complex>
#include <cstdlib>
#include <numbers>
#include <vector>

// The Smith chart's paint of a long curve: decimated to the pixels it
// covers, so that 10^6 points cost about what the grid and a few thousand
// vertices do. Each run paints the chart at its default size into an image.

namespace {

// Ten turns of a spiral from |Γ| = 0.2 to 0.9, as a measured S11 of many
// points winds round the chart.
SmithCurve spiral(std::int64_t count, SmithValues values)
{
    SmithCurve curve;
    curve.name = QStringLiteral("S11");
    curve.colour = QColor(30, 90, 200);
    curve.values = values;
    curve.points.reserve(static_cast<std::size_t>(count));
    for (std::int64_t k = 0; k < count; ++k) {
        const double t = count > 1 ? static_cast<double>(k) / static_cast<double>(count - 1) : 0.0;
        const std::complex<double> gamma = std::polar(0.2 + 0.7 * t, 20 * std::numbers::pi * t);
        curve.points.push_back(
            values == SmithValues::Reflection ? gamma : 50.0 * (1.0 + gamma) / (1.0 - gamma));
    }
    return curve;
}

struct Painted
{
    SmithChart chart;
    QImage image;

    explicit Painted(std::int64_t count)
    {
        chart.resize(chart.sizeHint());
        image = QImage(chart.size(), QImage::Format_ARGB32_Premultiplied);
        if (count > 0)
            chart.setCurves({spiral(count, SmithValues::Reflection)});
    }
    void paint() { chart.render(&image); }
};

// A paint after the curve or the size changed: the decimation, then the drawing.
void paintAfterChange(benchmark::State& state)
{
    Painted p(state.range(0));
    const QSize size = p.chart.size();
    bool other = false;
    for (auto _ : state) {
        // One pixel wider or back: the layout, and so the decimation, is done anew.
        p.chart.resize(size + QSize(other ? 1 : 0, 0));
        other = !other;
        p.paint();
        benchmark::DoNotOptimize(p.image.constBits());
    }
    state.counters["vertices"] = static_cast<double>(p.chart.drawnVertexCount());
}

// A paint with nothing changed (an expose, the tooltip): the kept vertices only.
void repaint(benchmark::State& state)
{
    Painted p(state.range(0));
    p.paint();
    for (auto _ : state) {
        p.paint();
        benchmark::DoNotOptimize(p.image.constBits());
    }
}

// Handing the chart 10^6 impedances: their Γ and the view's radius.
void setImpedanceCurve(benchmark::State& state)
{
    SmithChart chart;
    const SmithCurve curve = spiral(state.range(0), SmithValues::Impedance);
    for (auto _ : state) {
        chart.setCurves({curve});
        benchmark::DoNotOptimize(chart.viewRadius());
    }
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    for (const std::int64_t n : {0, 1000, 1000000}) {
        benchmark::RegisterBenchmark("paintAfterChange", paintAfterChange)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("repaint", repaint)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("setImpedanceCurve", setImpedanceCurve)
        ->Arg(1000000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
