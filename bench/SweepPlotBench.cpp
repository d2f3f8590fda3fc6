// SPDX-License-Identifier: GPL-3.0-or-later
#include "CircuitState.h"
#include "CpuCount.h"
#include "MessageBox.h"
#include "Search.h"
#include "StartUpTwoPort.h"
#include "SweepChart.h"
#include "SweepDecimation.h"
#include "SweepPlot.h"
#include "WorkRunner.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

// The plot's share of a search: what a successful click adds for the plot
// (the scan's columns beyond the scan alone, then the exact curve, readout
// and the chart's series), against the click's arrays, sweep and scan, at
// the same N.

namespace {

// One searched state per N, kept across the benchmarks (10^8 samples take 3.2 GB).
CircuitState& searched(std::int32_t n)
{
    static std::unique_ptr<CircuitState> s;
    if (!s || s->SampleCount != n) {
        s.reset(); // one at a time
        s = std::make_unique<CircuitState>();
        SetStartUpTwoPort(*s);
        s->K = 10;
        s->SampleCount = n;
        ResetSampleArrays(*s);
        SweepGeneratorReactance(*s);
        FindMaximumPower(*s);
    }
    return *s;
}

int threads()
{
    return UsableCpuCount();
}

class NoBox final : public MessageBox
{
public:
    void show(const QString& /*text*/) override {}
};

void sweepAndScan(benchmark::State& state)
{
    CircuitState& s = searched(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        SweepGeneratorReactance(s);
        FindMaximumPower(s);
        benchmark::DoNotOptimize(s.MaxIndex);
    }
}

// What a click runs before the plot: the arrays made anew, the sweep, the scan.
void searchClick(benchmark::State& state)
{
    CircuitState& s = searched(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        ResetSampleArrays(s);
        SweepGeneratorReactance(s);
        FindMaximumPower(s);
        benchmark::DoNotOptimize(s.MaxIndex);
    }
}

// The scan alone (FindMaximumPower), and the window's scan that also
// finds the plot's columns in the same pass.
void scanAlone(benchmark::State& state)
{
    CircuitState& s = searched(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        FindMaximumPower(s);
        benchmark::DoNotOptimize(s.MaxIndex);
    }
}

constexpr int kPlotColumns = 249; // the default search's plot width

void scanWithColumns(benchmark::State& state)
{
    CircuitState& s = searched(static_cast<std::int32_t>(state.range(0)));
    std::vector<SweepColumn> columns;
    for (auto _ : state) {
        FindMaximumPowerAndColumns(s, kPlotColumns, columns);
        benchmark::DoNotOptimize(columns.data());
    }
}

// The part that reads the arrays: decimation into 260 columns, the kept
// samples, the exact curve and the readout.
void buildSweepPlot(benchmark::State& state)
{
    const CircuitState& s = searched(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        SweepPlot plot = BuildSweepPlot(s, 260, threads());
        benchmark::DoNotOptimize(plot.samples.data());
    }
}

// The window's whole update after a search: the plot built from the
// columns the scan found, the chart's series and axes, laid out and drawn
// offscreen.
void chartUpdate(benchmark::State& state)
{
    CircuitState& s = searched(static_cast<std::int32_t>(state.range(0)));
    NoBox box;
    WorkRunner runner(nullptr);
    SweepChart chart(s, box, runner);
    chart.resize(316, 232);
    chart.showSweep();
    chart.show();
    QApplication::processEvents();
    ScannedColumns scanned;
    scanned.requested = chart.plotColumns();
    FindMaximumPowerAndColumns(s, scanned.requested, scanned.columns);
    for (auto _ : state) {
        chart.showSweep(&scanned);
        chart.repaint();
    }
}

// The same when the chart reads the powers again itself, as it does for
// columns that do not suit it.
void chartUpdateDecimating(benchmark::State& state)
{
    const CircuitState& s = searched(static_cast<std::int32_t>(state.range(0)));
    NoBox box;
    WorkRunner runner(nullptr);
    SweepChart chart(s, box, runner);
    chart.resize(316, 232);
    chart.showSweep();
    chart.show();
    QApplication::processEvents();
    for (auto _ : state) {
        chart.showSweep();
        chart.repaint();
    }
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The offscreen platform's notes on window hints are not results.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    // Grouped by N, so that each N's arrays are made and swept once.
    for (const std::int64_t n : {10000000, 100000000}) {
        // A few passes over 3.2 GB at 10^8; the script repeats them.
        const auto iterations = n >= 100000000 ? 5 : 20;
        benchmark::RegisterBenchmark("sweepAndScan", sweepAndScan)
            ->Arg(n)
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("searchClick", searchClick)
            ->Arg(n)
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        using Run = void (*)(benchmark::State&);
        for (const auto& [name, run] :
             {std::pair<const char*, Run>{"scanAlone", scanAlone},
              std::pair<const char*, Run>{"scanWithColumns", scanWithColumns},
              std::pair<const char*, Run>{"buildSweepPlot", buildSweepPlot},
              std::pair<const char*, Run>{"chartUpdate", chartUpdate},
              std::pair<const char*, Run>{"chartUpdateDecimating", chartUpdateDecimating}})
            benchmark::RegisterBenchmark(name, run)
                ->Arg(n)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
