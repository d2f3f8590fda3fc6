// SPDX-License-Identifier: GPL-3.0-or-later
#include "CircuitState.h"
#include "CpuCount.h"
#include "Form1.h"
#include "SampleStorage.h"
#include "Search.h"
#include "StartUpTwoPort.h"
#include "StoreFloor.h"
#include "SweepChart.h"
#include "SweepDecimation.h"
#include "WorkRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

// A warm click of "Trova le impedenze per cui la potenza risulta massima" as
// the window takes it: the shown window's Command2 clicked, from the press
// until the click returns with the four captions written and the plot
// updated; what the event loop does next (the paint, the chart's old items
// deleted) is timed apart. Beside it the floor of its stores: the four
// arrays rewritten on all cores, with plain and with streaming stores; and
// the click's own work on its own, without the window.

namespace {

// Made at the first click, gone before the application.
std::unique_ptr<Form1> theWindow;

Form1& window(std::int64_t n)
{
    static std::int64_t searched = -1;
    if (!theWindow) {
        theWindow = std::make_unique<Form1>();
        theWindow->show();
        if (!QTest::qWaitForWindowExposed(theWindow.get()))
            std::fprintf(stderr, "the window was not exposed\n");
    }
    if (searched != n) {
        theWindow->findChild<QLineEdit*>(QStringLiteral("Text18"))->setText(QString::number(n));
        // The first click maps the arrays and makes the chart.
        QTest::mouseClick(theWindow->findChild<QAbstractButton*>(QStringLiteral("Command2")),
                          Qt::LeftButton);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        searched = n;
    }
    return *theWindow;
}

double milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void windowClick(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    Form1& form = window(n);
    auto* command = form.findChild<QAbstractButton*>(QStringLiteral("Command2"));
    auto* power = form.findChild<QLabel*>(QStringLiteral("Label46"));
    double after = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(command, Qt::LeftButton);
        const auto shown = std::chrono::steady_clock::now();
        // What the program's event loop does next: the paint, and the
        // chart's old items deleted (Qt Charts defers that).
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        after += milliseconds(std::chrono::steady_clock::now() - shown);
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    }
    if (form.state().SampleCount != n || power->text().isEmpty())
        state.SkipWithError("the click did not search");
    state.counters["after_ms"] = after / static_cast<double>(state.iterations());
}

// The click's own work without the window: the arrays made anew, the sweep
// with its scan and the plot's columns, as the runner's worker runs them.
void searchAlone(benchmark::State& state)
{
    CircuitState s;
    SetStartUpTwoPort(s);
    s.K = 10;
    s.SampleCount = static_cast<std::int32_t>(state.range(0));
    ResetSampleArrays(s);
    SearchProgress progress;
    ScannedColumns columns;
    columns.requested = SweepChart::estimatedPlotColumns(316);
    SweepScanAndFindColumns(s, progress, columns);
    for (auto _ : state) {
        ResetSampleArrays(s);
        SweepScanAndFindColumns(s, progress, columns);
        benchmark::DoNotOptimize(s.MaxIndex);
    }
}

// The four arrays rewritten on all cores, with plain (0) or streaming (1) stores.
void storeFloor(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    const bool streaming = state.range(1) != 0;
    SampleArray arrays[4];
    for (SampleArray& array : arrays)
        array.resize(static_cast<std::size_t>(n + 2), 0);
    const int threads = UsableCpuCount();
    StoreFloorArrays(arrays, n, threads, false);
    for (auto _ : state) {
        StoreFloorArrays(arrays, n, threads, streaming);
        benchmark::DoNotOptimize(arrays[0].data());
        benchmark::ClobberMemory();
    }
}

std::uint64_t availableBytes()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kibibytes = 0;
    std::string unit;
    while (meminfo >> key >> kibibytes >> unit) {
        if (key == "MemAvailable:")
            return kibibytes << 10;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Headless, and the fonts of the tests.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_FONT_DPI", "96", 0);
    // The offscreen platform's notes on window hints are not results.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    // The window's arrays and the floor's, both mapped at once.
    const std::uint64_t needed = 2 * SampleArrayBytes(100000000) + (std::uint64_t{1} << 30);
    std::int64_t big = 100000000;
    if (availableBytes() < needed) {
        std::fprintf(stderr, "N = 10^8 skipped: %llu MB available, %llu MB needed\n",
                     static_cast<unsigned long long>(availableBytes() >> 20),
                     static_cast<unsigned long long>(needed >> 20));
        big = 10000000;
    }
    // Grouped by N, so that the window's arrays are made once for each.
    for (const std::int64_t n : {std::int64_t{1}, big}) {
        benchmark::RegisterBenchmark("windowClick", windowClick)
            ->Arg(n)
            ->Iterations(n > 1000 ? 10 : 50)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        if (n == 1)
            continue;
        benchmark::RegisterBenchmark("searchAlone", searchAlone)
            ->Arg(n)
            ->Iterations(10)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        for (const std::int64_t streaming : {0, 1})
            benchmark::RegisterBenchmark("storeFloor", storeFloor)
                ->Args({n, streaming})
                ->Iterations(10)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theWindow.reset();
    return 0;
}
