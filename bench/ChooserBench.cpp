// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyAnalysis.h"
#include "FrequencyChooser.h"
#include "TouchstoneFile.h"

#include <QApplication>
#include <QChartView>
#include <QDeadlineTimer>
#include <QEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What the user waits for after a read: the chooser built, shown and
// painted once, from the rows AnalyzeFrequencies gave. Target: at most
// 0.5 s at 10^6 frequencies.

namespace {

// The analyser export of the Touchstone benchmark: a version 1 S file in MA
// from 10 MHz to 18 GHz, stable at the low end and not at the high one.
std::string analyserFile(std::int64_t n)
{
    std::string text = "! generated\n# GHz S MA R 50\n";
    char row[256];
    for (std::int64_t i = 0; i < n; ++i) {
        const double f = 0.01 + 18.0 * static_cast<double>(i) / static_cast<double>(n);
        std::snprintf(row, sizeof row, "%.9g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\n", f,
                      0.9 - 0.3 * f / 18.0, -10.0 * f, 3.2 - f / 10.0, 175.0 - 8.0 * f,
                      0.006 + f / 1000.0, 86.0 - 3.0 * f, 0.33, -4.4 * f);
        text += row;
    }
    return text;
}

// The rows of one size, kept across repetitions (10^6 take a few seconds).
const std::vector<FrequencyAnalysis>& analyzed(std::int64_t n)
{
    static std::map<std::int64_t, std::vector<FrequencyAnalysis>> rows;
    auto found = rows.find(n);
    if (found == rows.end()) {
        rows.clear(); // one size at a time
        const TouchstoneTwoPort file = ParseTouchstone(analyserFile(n), "bench.s2p");
        found = rows.emplace(n, AnalyzeFrequencies(file, 1.0)).first;
    }
    return found->second;
}

// Sees the chart's first paint go by.
class PaintWatch final : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

void chooserShown(benchmark::State& state)
{
    const std::vector<FrequencyAnalysis>& rows = analyzed(state.range(0));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto chooser =
            std::make_unique<FrequencyChooser>(rows, 1.0, true, QStringLiteral("bench.s2p"));
        PaintWatch watch;
        auto* view = chooser->findChild<QChartView*>(QStringLiteral("FrequencyPlotView"));
        if (!view) {
            state.SkipWithError("no chart view");
            break;
        }
        view->viewport()->installEventFilter(&watch);
        chooser->show();
        // The paint event is handled within the call that delivers it, so
        // once it has been seen and the call returns, the chart is drawn.
        const QDeadlineTimer deadline(30000);
        while (
            !(watch.painted && chooser->windowHandle() && chooser->windowHandle()->isExposed()) &&
            !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto end = std::chrono::steady_clock::now();
        if (!watch.painted) {
            state.SkipWithError("the chooser was not painted");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        view->viewport()->removeEventFilter(&watch);
        chooser.reset();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}

} // namespace

int main(int argc, char** argv)
{
    // Headless, and the fonts of the tests.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_FONT_DPI", "96", 0);
    QApplication app(argc, argv);
    for (const std::int64_t n : {10000, 1000000, 1500000})
        benchmark::RegisterBenchmark("chooserShown", chooserShown)
            ->Arg(n)
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
