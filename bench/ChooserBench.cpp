// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyserFile.h"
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

// The rows of one size, kept across repetitions (10^6 take a few seconds).
const std::vector<FrequencyAnalysis>& analyzed(std::int64_t n)
{
    static std::map<std::int64_t, std::vector<FrequencyAnalysis>> rows;
    auto found = rows.find(n);
    if (found == rows.end()) {
        rows.clear(); // one size at a time
        const TouchstoneTwoPort file = ParseTouchstone(AnalyserFile(n), "bench.s2p");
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
