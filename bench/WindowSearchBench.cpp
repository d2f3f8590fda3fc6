// SPDX-License-Identifier: GPL-3.0-or-later
#include "CircuitState.h"
#include "CpuCount.h"
#include "Form1.h"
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

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// A warm click of "Trova le impedenze per cui la potenza risulta massima" as
// the window takes it: the shown window's Command2 clicked, from the press
// until the click returns with the four captions written and the plot
// updated; what the event loop does next (the paint, the chart's old items
// deleted) is timed apart. Beside it the floor of its stores, the four
// arrays rewritten on all cores, and the click's own work without the window.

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

// The click's own work without the window, and the floor of its stores, on
// a state of its own: the arrays made anew, the sweep with its scan and the
// plot's columns, as the runner's worker runs them; and the four arrays
// rewritten on all cores with plain or with streaming stores.
class Beside
{
public:
    explicit Beside(std::int64_t n)
    {
        SetStartUpTwoPort(m_state);
        m_state.K = 10;
        m_state.SampleCount = static_cast<std::int32_t>(n);
        m_columns.requested = SweepChart::estimatedPlotColumns(316);
        search();
    }

    double search()
    {
        const auto start = std::chrono::steady_clock::now();
        ResetSampleArrays(m_state);
        SweepScanAndFindColumns(m_state, m_progress, m_columns);
        benchmark::DoNotOptimize(m_state.MaxIndex);
        return milliseconds(std::chrono::steady_clock::now() - start);
    }

    double stores(bool streaming)
    {
        double* const out[] = {m_state.ImZeSamples.data(), m_state.ReZLSamples.data(),
                               m_state.ImZLSamples.data(), m_state.PowerSamples.data()};
        const auto start = std::chrono::steady_clock::now();
        StoreFloorArrays(out, m_state.SampleCount, UsableCpuCount(), streaming);
        benchmark::DoNotOptimize(out[0]);
        benchmark::ClobberMemory();
        return milliseconds(std::chrono::steady_clock::now() - start);
    }

private:
    CircuitState m_state;
    SearchProgress m_progress;
    ScannedColumns m_columns;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t m = values.size() / 2;
    return values.size() % 2 ? values[m] : (values[m - 1] + values[m]) / 2;
}

// Each click of a large N comes beside the stores and the search alone, so
// that all three see the machine alike; their medians are counters.
void windowClick(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    Form1& form = window(n);
    std::unique_ptr<Beside> beside;
    if (n > 1)
        beside = std::make_unique<Beside>(n);
    auto* command = form.findChild<QAbstractButton*>(QStringLiteral("Command2"));
    auto* power = form.findChild<QLabel*>(QStringLiteral("Label46"));
    std::vector<double> after, plain, streaming, alone;
    const auto measureBeside = [&] {
        if (!beside)
            return;
        plain.push_back(beside->stores(false));
        streaming.push_back(beside->stores(true));
        alone.push_back(beside->search());
    };
    bool besideFirst = true;
    for (auto _ : state) {
        // Before the click and after it by turns, so that neither gains.
        if (besideFirst)
            measureBeside();
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(command, Qt::LeftButton);
        const auto shown = std::chrono::steady_clock::now();
        // What the program's event loop does next: the paint, and the
        // chart's old items deleted (Qt Charts defers that).
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        after.push_back(milliseconds(std::chrono::steady_clock::now() - shown));
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
        if (!besideFirst)
            measureBeside();
        besideFirst = !besideFirst;
    }
    if (form.state().SampleCount != n || power->text().isEmpty())
        state.SkipWithError("the click did not search");
    state.counters["after_ms"] = median(after);
    if (beside) {
        state.counters["plain_stores_ms"] = median(plain);
        state.counters["streaming_stores_ms"] = median(streaming);
        state.counters["search_alone_ms"] = median(alone);
    }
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
    // The window's arrays and those beside its clicks, both mapped at once.
    const std::uint64_t needed = 2 * SampleArrayBytes(100000000) + (std::uint64_t{1} << 30);
    std::int64_t big = 100000000;
    if (AvailableBytes() < needed) {
        std::fprintf(stderr, "N = 10^8 skipped: %llu MB available, %llu MB needed\n",
                     static_cast<unsigned long long>(AvailableBytes() >> 20),
                     static_cast<unsigned long long>(needed >> 20));
        big = 10000000;
    }
    // Grouped by N, so that the window's arrays are made once for each.
    for (const std::int64_t n : {std::int64_t{1}, big}) {
        benchmark::RegisterBenchmark("windowClick", windowClick)
            ->Arg(n)
            ->Iterations(n > 1000 ? 20 : 50)
            ->UseManualTime()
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
