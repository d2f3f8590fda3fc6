// SPDX-License-Identifier: GPL-3.0-or-later
#include "Analysis.h"
#include "CircuitState.h"
#include "DesignEvaluation.h"
#include "FrequencyAnalysis.h"
#include "ImportMessages.h"
#include "Matching.h"
#include "MatchingCommand.h"
#include "MatchingDialog.h"
#include "StartUpTwoPort.h"
#include "TwoPortFields.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

// The power with a design's parts over many frequencies, against the
// analysis alone on the same two-ports in the same run; and the parts
// dialog opened on a file's worth of frequencies, with ideal parts and
// with parts as bought.

namespace {

// A two-port that changes with frequency as a FET stage does: n points
// from 0.5 to 18 GHz, the start-up z scaled and turned a little per point.
std::vector<FrequencyAnalysis> frequencies(std::int64_t n)
{
    std::vector<FrequencyAnalysis> rows(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(rows.size());
        FrequencyAnalysis& row = rows[i];
        row.frequencyHz = 0.5e9 + 17.5e9 * t;
        const std::complex<double> turn = std::polar(1.0 - 0.3 * t, -1.5 * t);
        row.conversion.z = {
            std::complex<double>(8.71, 19.06) * turn, std::complex<double>(2.95, 6.82) * turn,
            std::complex<double>(130.7, 734) * turn, std::complex<double>(80, -5.19) * turn};
    }
    return rows;
}

PartSet designParts()
{
    const MatchingDesign design = DesignMatching(StartUpTwoPort(), 1e9, 50.0);
    return RoundedParts(PartsOf(design, design.networks.front()), PreferredSeries::E24);
}

// Per frequency: the parts' Ze and ZL at f, then the analysis.
void powerWithParts(benchmark::State& state)
{
    const std::vector<FrequencyAnalysis> rows = frequencies(state.range(0));
    const PartSet parts = designParts();
    CircuitState s;
    s.E = 1;
    for (auto _ : state) {
        double sum = 0;
        for (const FrequencyAnalysis& row : rows) {
            SetTwoPortZ(s, row.conversion.z);
            sum += LoadPowerWithParts(s, parts, row.frequencyHz);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_frequency"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The analysis alone, with the Ze and ZL fixed: the floor of the above.
void analysisAlone(benchmark::State& state)
{
    const std::vector<FrequencyAnalysis> rows = frequencies(state.range(0));
    CircuitState s;
    s.E = 1;
    s.ImZe = 37.7;
    s.ReZL = 38.8;
    s.ImZL = 265.9;
    for (auto _ : state) {
        double sum = 0;
        for (const FrequencyAnalysis& row : rows) {
            SetTwoPortZ(s, row.conversion.z);
            s.ReZe = 0;
            AnalyzeCircuit(s);
            ComputeLoadPower(s);
            sum += s.P;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_frequency"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The dialog's curve on all cores: parts and Pmax at every frequency.
void curveOverFrequency(benchmark::State& state)
{
    const std::vector<FrequencyAnalysis> rows = frequencies(state.range(0));
    const PartSet parts = designParts();
    for (auto _ : state) {
        PowerOverFrequency curve = EvaluateOverFrequency(1.0, rows, parts);
        benchmark::DoNotOptimize(curve.power.data());
    }
}

// What the window gives the dialog for a file of n frequencies, at one of
// them near 1 GHz, where the dialog starts.
MatchingSource fileSource(std::int64_t n)
{
    auto rows = std::make_shared<const std::vector<FrequencyAnalysis>>(frequencies(n));
    const double hz = (*rows)[rows->size() / 35].frequencyHz;
    const QString name = QStringLiteral("banco.s2p");
    const QString kind = QStringLiteral("S, 50 Ω");
    return MatchingSource{ZSourceText(name, hz, kind), hz, 50.0, rows, name, kind};
}

// Shown and painted once.
void show(benchmark::State& state, MatchingDialog& dialog)
{
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        state.SkipWithError("the dialog was not shown");
    QApplication::processEvents();
}

// From the click's end to the dialog on screen: built, shown, painted once.
void dialogOpens(benchmark::State& state)
{
    const MatchingSource source = fileSource(state.range(0));
    const TwoPort s = StartUpTwoPort();
    for (auto _ : state) {
        MatchingDialog dialog(s, source);
        show(state, dialog);
        if (dialog.evaluation().networks.empty())
            state.SkipWithError("the dialog shows no parts");
        benchmark::DoNotOptimize(dialog.evaluation().networks.size());
    }
}

// The same with parts as bought: E24 values, QL = 40, QC = 200 and the Pi
// and T networks of Q 10 beside the L ones (twelve rows, each with its best
// values and its band), each field set as a user types it, then shown and
// painted once.
void dialogWithLossyPartsOpens(benchmark::State& state)
{
    const MatchingSource source = fileSource(state.range(0));
    const TwoPort s = StartUpTwoPort();
    for (auto _ : state) {
        MatchingDialog dialog(s, source);
        auto* series = dialog.findChild<QComboBox*>(QStringLiteral("MatchingSeries"));
        series->setCurrentIndex(series->findText(QStringLiteral("E24")));
        for (const auto& [field, text] :
             {std::pair{"MatchingInductorQ", "40"}, std::pair{"MatchingCapacitorQ", "200"},
              std::pair{"MatchingNetworkQ", "10"}})
            dialog.findChild<QLineEdit*>(QString::fromLatin1(field))
                ->setText(QString::fromLatin1(text));
        show(state, dialog);
        if (dialog.evaluation().networks.size() != 12)
            state.SkipWithError("the dialog does not show twelve networks");
        benchmark::DoNotOptimize(dialog.evaluation().networks.size());
    }
}

} // namespace

BENCHMARK(powerWithParts)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(analysisAlone)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(curveOverFrequency)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(dialogOpens)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(dialogWithLossyPartsOpens)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    // Offscreen at 96 DPI, as the tests; a display is not needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_FONT_DPI", "96", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
