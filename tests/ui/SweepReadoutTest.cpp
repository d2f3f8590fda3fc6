// SPDX-License-Identifier: GPL-3.0-or-later
#include "SweepReadout.h"
#include "CircuitState.h"
#include "LocaleGuard.h"
#include "Search.h"
#include "StartUpTwoPort.h"
#include "SweepPlot.h"

#include <QLocale>
#include <QTest>

#include <algorithm>
#include <limits>

namespace {

// "#" stands for the regional decimal separator.
QString regional(QString text)
{
    // Expected texts below use # only where a number has its separator, so every # can be replaced
    // blindly: 44#21E-03 becomes 44,21E-03 or 44.21E-03 according to the system locale.
    return text.replace(u'#', QLocale::system().decimalPoint());
}

// In plain numbers X* = 0.04421 Ω, Pmax = 8.119 W and K = 1.086. The exact optimum does not depend
// on N, so the row that only thins the grid reuses this text and appends its hint.
const QString kDefaultOptimum =
    QStringLiteral("Ottimo esatto: Im(Ze) = 44#21E-03 Ω, Pmax = 81#19E-01 W, K = 10#86E-01");

// A search of the start-up two-port with up to two inputs changed, as the
// window runs it.
struct Change
{
    // A null member pointer leaves the start-up value alone, so a default Change{} means the
    // unmodified two-port. There are two slots because z12 = 0 needs both its real and its
    // imaginary part set.
    double CircuitState::*field = nullptr;
    double value = 0.0;
    double CircuitState::*otherField = nullptr;
    double otherValue = 0.0;
};

// The order matters: the start-up values go in first so that the changes are applied on top of
// them, N and K are set before the arrays are reset and the sweep runs, and the search for the
// maximum comes last because it works on the swept samples.
CircuitState searched(Change change, std::int32_t n, std::int16_t k)
{
    CircuitState s;
    SetStartUpTwoPort(s);
    if (change.field)
        s.*change.field = change.value;
    if (change.otherField)
        s.*change.otherField = change.otherValue;
    s.SampleCount = n;
    s.K = k;
    ResetSampleArrays(s);
    SweepGeneratorReactance(s);
    FindMaximumPower(s);
    return s;
}

} // namespace

// QTest carries each data column in a QVariant, so Change has to be a metatype. The macro
// specializes a Qt template and must therefore stand at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(Change)

// The text beside the plot, on the cases each of its sentences is for,
// through the real sweep.
class SweepReadoutTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this once before the other slots and skips them all if it fails.
    void initTestCase() { verifyExpectedDecimalPoint(); }
    void readout_gives_the_optimum_or_the_reason_there_is_none_data();
    void readout_gives_the_optimum_or_the_reason_there_is_none();
    void readout_of_values_past_the_double_range_says_so();
    void plot_keeps_the_best_sample_and_two_points_a_column_at_most_data();
    void plot_keeps_the_best_sample_and_two_points_a_column_at_most();
};

void SweepReadoutTest::readout_gives_the_optimum_or_the_reason_there_is_none_data()
{
    // The types given here must be exactly those named in the QFETCH lines of the test, which is
    // why k is an int in the table and narrowed later.
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("expected");

    // With Im z11 = 19.06 and k = 10 the sweep covers ±190.6 Ω, so 10000 steps are about 0.038 Ω
    // wide and one sample falls close to X* = 0.044 Ω. With N = 5 the nearest samples are at
    // ±38.12 Ω, far down the slopes of the peak.
    QTest::newRow("defaults: the sampled peak is within 99.9 %")
        << Change{} << 10000 << 10 << kDefaultOptimum;
    // X* = -Im z11, Pmax = E^2 |z21|^2 / (4 r11^2 r22), no K.
    QTest::newRow("z12 = 0: K left out")
        << Change{&CircuitState::ReZ12, 0.0, &CircuitState::ImZ12, 0.0} << 10000 << 10
        << QStringLiteral("Ottimo esatto: Im(Ze) = -19#06E+00 Ω, Pmax = 22#90E+00 W");
    // Thinly sampled: 1.044 W at best against 8.119 W.
    QTest::newRow("N = 5: the grid misses the peak")
        << Change{} << 5 << 10
        << kDefaultOptimum +
               QStringLiteral("\nIl campione migliore resta sotto il massimo esatto: aumentare N.");
    // X* = -1 + 19.10 lies beyond the sweep's +-1 ohm; the N hint stays out.
    QTest::newRow("Im z11 = 1, k = 1: X* outside the sweep")
        << Change{&CircuitState::ImZ11, 1.0} << 10000 << 1
        << QStringLiteral("Ottimo esatto: Im(Ze) = 18#10E+00 Ω, Pmax = 81#19E-01 W, K = 10#86E-01"
                          "\nL'ottimo esatto è fuori dall'intervallo esplorato: aumentare k.");
    // Only Im z12 changes, so both resistances keep their positive start-up values and the reason
    // given has to be K.
    QTest::newRow("Im z12 = -6.82: K < 1")
        << Change{&CircuitState::ImZ12, -6.82} << 10000 << 10
        << QStringLiteral("Nessun massimo finito: il quadripolo è potenzialmente instabile (K ≤ 1) "
                          "e il massimo campionato dipende da N.");
    QTest::newRow("Re z11 < 0") << Change{&CircuitState::ReZ11, -1.0} << 10000 << 10
                                << QStringLiteral("Nessun massimo finito: la parte reale di z11 "
                                                  "non è positiva (Re(z11) ≤ 0) e il massimo "
                                                  "campionato dipende da N.");
    QTest::newRow("Re z22 < 0") << Change{&CircuitState::ReZ22, -1.0} << 10000 << 10
                                << QStringLiteral("Nessun massimo finito: la parte reale di z22 "
                                                  "non è positiva (Re(z22) ≤ 0) e il massimo "
                                                  "campionato dipende da N.");
    // The boundary itself: zero must give the same sentence as -1, since the condition is Re(z22)
    // ≤ 0 and not a strict inequality.
    QTest::newRow("Re z22 = 0") << Change{&CircuitState::ReZ22, 0.0} << 10000 << 10
                                << QStringLiteral("Nessun massimo finito: la parte reale di z22 "
                                                  "non è positiva (Re(z22) ≤ 0) e il massimo "
                                                  "campionato dipende da N.");
}

void SweepReadoutTest::readout_gives_the_optimum_or_the_reason_there_is_none()
{
    QFETCH(Change, change);
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(QString, expected);
    const CircuitState s = searched(change, n, static_cast<std::int16_t>(k));
    // The readout is taken from the finished plot, so the text, the exact curve and the optimum
    // line are all checked against one and the same search.
    const SweepPlot plot = BuildSweepPlot(s, 300, 2);
    QCOMPARE(plot.readout, regional(expected));
    // The exact curve and the line at X* only for a finite maximum, the
    // line only where the sweep reaches it.
    QCOMPARE(!plot.exact.isEmpty(), expected.startsWith(u"Ottimo esatto"));
    // The expected sentence serves as the oracle. In the row with Im z11 = 1 and k = 1 it asks for
    // a larger k, so the curve must be there without the line; in the N = 5 row both must be
    // there.
    QCOMPARE(plot.showsOptimumLine, !plot.exact.isEmpty() && !expected.contains(u"aumentare k"));
}

void SweepReadoutTest::readout_of_values_past_the_double_range_says_so()
{
    // The summary is filled by hand, without a sweep, and for this first case the verdict alone
    // has to settle the text.
    SweepSummary summary;
    summary.optimum.verdict = OptimumVerdict::OutOfRange;
    QCOMPARE(SweepReadoutText(summary),
             QStringLiteral("Ottimo esatto non calcolabile: i valori in gioco escono dal campo dei "
                            "numeri in virgola mobile."));
    // An infinite K says nothing the line does not, and FormatResult has no text for it.
    summary.optimum = {
        OptimumVerdict::Bounded, 1.0, 2.0, 0.5, true, std::numeric_limits<double>::infinity()};
    // A sampled maximum equal to Pmax and a sweep from -10 to 10 Ω around X* = 1 Ω rule out both
    // the N hint and the k hint, so the missing K is the only thing the comparison can turn on.
    summary.sampledMaxPower = 2.0;
    summary.firstReactance = -10.0;
    summary.lastReactance = 10.0;
    QCOMPARE(SweepReadoutText(summary),
             regional("Ottimo esatto: Im(Ze) = 10#00E-01 Ω, Pmax = 20#00E-01 W"));
}

void SweepReadoutTest::plot_keeps_the_best_sample_and_two_points_a_column_at_most_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("columns");
    QTest::newRow("defaults, 300 columns") << 10000 << 10 << 300;
    QTest::newRow("sweep downwards (k < 0)") << 10000 << -10 << 300;
    // N = 50 gives 51 samples for 300 columns, so the lower bound in the test becomes 51 instead
    // of 300.
    QTest::newRow("fewer samples than columns") << 50 << 10 << 300;
    QTest::newRow("a sample per column and more") << 1000000 << 10 << 257;
}

void SweepReadoutTest::plot_keeps_the_best_sample_and_two_points_a_column_at_most()
{
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(int, columns);
    const CircuitState s = searched({}, n, static_cast<std::int16_t>(k));
    const SweepPlot plot = BuildSweepPlot(s, columns, 4);
    QVERIFY(plot.samples.size() <= 2 * columns);
    // A sweep of N steps has N + 1 samples, numbered 0 to N. Each column should contribute at
    // least one point, unless there are fewer samples than columns.
    QVERIFY(plot.samples.size() >= std::min(n + 1, columns));
    const auto best = static_cast<std::size_t>(s.MaxIndex);
    QCOMPARE(plot.chosen, QPointF(s.ImZeSamples[best], s.PowerSamples[best]));
    QVERIFY(plot.samples.contains(plot.chosen));
    // In the sweep's own order, within the axes.
    for (qsizetype i = 1; i < plot.samples.size(); ++i)
        QVERIFY(k > 0 ? plot.samples[i].x() > plot.samples[i - 1].x()
                      : plot.samples[i].x() < plot.samples[i - 1].x());
    // For k < 0 the first sample is the rightmost one, so the axis ends are the smaller and the
    // larger of the two outer samples, not simply first and last.
    QCOMPARE(plot.xMin, std::min(s.ImZeSamples[0], s.ImZeSamples[static_cast<std::size_t>(n)]));
    QCOMPARE(plot.xMax, std::max(s.ImZeSamples[0], s.ImZeSamples[static_cast<std::size_t>(n)]));
    // The exact peak can lie between two samples and above both, so the axis has to cover the best
    // sample here and the whole exact curve in the loop below.
    QVERIFY(plot.yMax >= plot.chosen.y());
    for (const QPointF& p : plot.exact)
        QVERIFY(p.x() >= plot.xMin && p.x() <= plot.xMax && p.y() <= plot.yMax);
}

// Readout and plot are plain data here and no widget is created, so a QCoreApplication is enough
// and no display is needed.
QTEST_GUILESS_MAIN(SweepReadoutTest)
#include "SweepReadoutTest.moc"
