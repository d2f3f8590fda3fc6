// SPDX-License-Identifier: GPL-3.0-or-later
// The parts dialog with parts as they are bought: the parts' Q, the Pi and
// T networks of a Q, the best preferred values and the -1 dB band.
#include "DesignEvaluation.h"
#include "ExactOptimum.h"
#include "Form1.h"
#include "Ladder.h"
#include "LocaleGuard.h"
#include "LossyParts.h"
#include "Matching.h"
#include "MatchingDialog.h"
#include "MatchingFormat.h"
#include "MatchingLookup.h"
#include "MatchingPowerPlot.h"
#include "MatchingTableModel.h"
#include "ModalBoxWatcher.h"
#include "NgspiceDeck.h"
#include "NumberFormat.h"
#include "NumericField.h"
#include "PartsInputs.h"
#include "PiTNetworks.h"
#include "PreferredValues.h"
#include "RecordingMessageBox.h"
#include "ResultFormat.h"
#include "SmithChart.h"
#include "SmithGeometry.h"
#include "StartUpTwoPort.h"
#include "UnderThreadSanitizer.h"
#include "WindowTyping.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <vector>

namespace {

using Complex = std::complex<double>;
using Column = MatchingTableModel::Column;

constexpr double kF = 1e9;

// The dialog for the window's start-up two-port at 1 GHz, R0 = 50 ohm,
// with a series of values and the new fields typed.
struct Dialog
{
    explicit Dialog(const QString& series = QStringLiteral("esatti"), const QString& ql = {},
                    const QString& qc = {}, const QString& networkQ = {})
        : dialog(StartUpTwoPort(), std::nullopt)
    {
        TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1GHz"));
        auto* combo = in<QComboBox>(&dialog, "MatchingSeries");
        combo->setCurrentIndex(combo->findText(series));
        if (!ql.isEmpty())
            TypeInto(in<QLineEdit>(&dialog, "MatchingInductorQ"), ql);
        if (!qc.isEmpty())
            TypeInto(in<QLineEdit>(&dialog, "MatchingCapacitorQ"), qc);
        if (!networkQ.isEmpty())
            TypeInto(in<QLineEdit>(&dialog, "MatchingNetworkQ"), networkQ);
    }
    QTableView* table() const { return in<QTableView>(&dialog, "NetworkTable"); }
    const MatchingTableModel* model() const
    {
        return qobject_cast<const MatchingTableModel*>(table()->model());
    }
    int rows() const { return model()->rowCount(); }
    QModelIndex index(int row, Column column) const
    {
        return model()->index(row, model()->sectionOf(column));
    }
    QString text(int row, Column column) const { return index(row, column).data().toString(); }
    QString exact(int row, Column column) const
    {
        return index(row, column).data(Qt::AccessibleDescriptionRole).toString();
    }
    QString message() const { return in<QLabel>(&dialog, "MatchingMessage")->text(); }

    MatchingDialog dialog;
};

// The number an exact figure starts with: "1.25e-05 W" is 1.25e-05.
double leading(const QString& figure, qsizetype from = 0)
{
    const QByteArray text = figure.mid(from).section(u' ', 0, 0).toLatin1();
    double value = std::nan("");
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The number after a word of an exact figure: "da 9.9e8 Hz" after "da ".
double after(const QString& figure, const QString& word)
{
    const qsizetype at = figure.indexOf(word);
    return at < 0 ? std::nan("") : leading(figure, at + word.size());
}

PartQuality qualityOf(const QString& ql, const QString& qc)
{
    PartQuality quality;
    if (!ql.isEmpty())
        quality.inductor = ReadNumericField(ql.toStdString());
    if (!qc.isEmpty())
        quality.capacitor = ReadNumericField(qc.toStdString());
    return quality;
}

std::optional<PreferredSeries> seriesOf(const QString& name)
{
    for (const PreferredSeries s : kAllPreferredSeries)
        if (QStringLiteral("E%1").arg(SeriesMantissas(s).size()) == name)
            return s;
    return std::nullopt;
}

QString description(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

} // namespace

class MatchingPartsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void with_the_new_fields_empty_the_rows_are_todays_to_the_bit_data();
    void with_the_new_fields_empty_the_rows_are_todays_to_the_bit();
    void lossy_parts_give_the_cores_power_ratio_and_loss_data();
    void lossy_parts_give_the_cores_power_ratio_and_loss();
    void a_network_q_lists_pi_then_t_networks_after_the_l_ones();
    void a_network_q_below_a_kinds_smallest_says_so_with_that_q();
    void the_heading_names_the_networks_listed_and_whether_losses_count_data();
    void the_heading_names_the_networks_listed_and_whether_losses_count();
    void the_band_edges_are_1_db_below_the_power_at_f_data();
    void the_band_edges_are_1_db_below_the_power_at_f();
    void the_best_values_are_the_neighbours_of_most_power_marked_and_exported();
    void ngspice_reads_lossy_and_three_element_netlists_data();
    void ngspice_reads_lossy_and_three_element_netlists();
    void a_bad_q_is_named_in_the_dialog_and_shows_no_parts_data();
    void a_bad_q_is_named_in_the_dialog_and_shows_no_parts();
    void the_plot_draws_the_lossy_power_beside_the_ideal();
    void the_parts_list_gives_each_exact_parts_loss();
    void a_three_element_path_passes_both_middle_points_to_the_lossy_load_data();
    void a_three_element_path_passes_both_middle_points_to_the_lossy_load();
    void the_new_numbers_and_fields_speak_to_screen_readers();
    void with_an_input_missing_the_design_rounds_and_loses_nothing();

private:
    QTemporaryDir m_dir;
};

void MatchingPartsTest::initTestCase()
{
    verifyExpectedDecimalPoint();
    QVERIFY(m_dir.isValid());
}

void MatchingPartsTest::with_the_new_fields_empty_the_rows_are_todays_to_the_bit_data()
{
    QTest::addColumn<QString>("series");
    for (const char* series : {"E6", "E24", "E192"})
        QTest::newRow(series) << QString::fromLatin1(series);
}

// Through the L networks' own functions (RoundedParts, LoadPowerWithParts,
// WorstCaseLoadPower): the power columns and the rounded values as they
// were, no column of losses or of a third element.
void MatchingPartsTest::with_the_new_fields_empty_the_rows_are_todays_to_the_bit()
{
    QFETCH(QString, series);
    const Dialog d(series);
    const PreferredSeries s = *seriesOf(series);
    const TwoPort twoPort = StartUpTwoPort();
    const MatchingDesign design = DesignMatching(twoPort, kF, 50.0);
    QCOMPARE(d.rows(), static_cast<int>(design.networks.size()));
    QCOMPARE(d.model()->sectionOf(MatchingTableModel::Loss), -1);
    QCOMPARE(d.model()->sectionOf(MatchingTableModel::ThirdElement), -1);
    QCOMPARE(d.model()->sectionOf(MatchingTableModel::RoundedPower), 4);
    CircuitState scratch;
    SetTwoPort(scratch, twoPort);
    for (int row = 0; row < d.rows(); ++row) {
        const PartSet rounded =
            RoundedParts(PartsOf(design, design.networks[static_cast<std::size_t>(row)]), s);
        const double p = LoadPowerWithParts(twoPort, rounded, kF);
        const double worst = WorstCaseLoadPower(scratch, rounded, kF, SeriesTolerance(s));
        QCOMPARE(d.text(row, MatchingTableModel::RoundedPower), FormatSi(p, "W"));
        QCOMPARE(d.exact(row, MatchingTableModel::RoundedPower), ExactFigure(p, "W"));
        QCOMPARE(d.exact(row, MatchingTableModel::PowerRatio),
                 ShortestRoundTrip(p / design.optimum.maxPower));
        QCOMPARE(d.exact(row, MatchingTableModel::WorstPower), ExactFigure(worst, "W"));
        const auto [first, second] = ElementsFromPort2(rounded);
        QVERIFY(
            d.text(row, MatchingTableModel::FirstElement)
                .endsWith(QStringLiteral(" → ") +
                          FormatSi(first.part.value, PartUnit(first.part.kind), SeriesDigits(s))));
        QVERIFY(d.text(row, MatchingTableModel::SecondElement)
                    .endsWith(
                        FormatSi(second.part.value, PartUnit(second.part.kind), SeriesDigits(s))));
    }
}

void MatchingPartsTest::lossy_parts_give_the_cores_power_ratio_and_loss_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("ql");
    QTest::addColumn<QString>("qc");
    QTest::newRow("E24, QL 40, QC 200") << "E24"
                                        << "40"
                                        << "200";
    QTest::newRow("exact parts, QL 40, QC 200") << "esatti"
                                                << "40"
                                                << "200";
    QTest::newRow("E12, inductors alone") << "E12"
                                          << "40"
                                          << "";
    QTest::newRow("E96, capacitors alone") << "E96"
                                           << ""
                                           << "2.5E1";
}

// The same parts (the nearest values, or the exact ones), the generator's
// with them, with the resistances their Q gives at f: the table's P, P /
// Pmax and loss are the core's LoadPowerInR0 for them, and a loss is a loss.
void MatchingPartsTest::lossy_parts_give_the_cores_power_ratio_and_loss()
{
    QFETCH(QString, series);
    QFETCH(QString, ql);
    QFETCH(QString, qc);
    const Dialog d(series, ql, qc);
    const std::optional<PreferredSeries> s = seriesOf(series);
    const PartQuality quality = qualityOf(ql, qc);
    const TwoPort twoPort = StartUpTwoPort();
    const MatchingDesign design = DesignMatching(twoPort, kF, 50.0);
    QCOMPARE(d.message(), QString());
    QCOMPARE(d.rows(), static_cast<int>(design.networks.size()));
    QCOMPARE(
        d.model()
            ->headerData(d.model()->sectionOf(MatchingTableModel::RoundedPower), Qt::Horizontal)
            .toString(),
        QStringLiteral("P con i valori ") + series);
    QCOMPARE(d.model()
                 ->headerData(d.model()->sectionOf(MatchingTableModel::Loss), Qt::Horizontal)
                 .toString(),
             QStringLiteral("Perdite [dB]"));
    for (int row = 0; row < d.rows(); ++row) {
        PartSet parts = PartsOf(design, design.networks[static_cast<std::size_t>(row)]);
        if (s)
            parts = RoundedParts(parts, *s);
        const PartNetwork ideal = NetworkOf(parts);
        const PartNetwork lossy = WithLosses(ideal, quality, kF);
        QVERIFY(lossy.generator.resistance > 0.0 || !quality.inductor);
        const double p = LoadPowerInR0(twoPort, lossy, kF);
        const double pIdeal = LoadPowerInR0(twoPort, ideal, kF);
        QCOMPARE(leading(d.exact(row, MatchingTableModel::RoundedPower)), p);
        QCOMPARE(d.exact(row, MatchingTableModel::PowerRatio),
                 ShortestRoundTrip(p / design.optimum.maxPower));
        const double loss = leading(d.exact(row, MatchingTableModel::Loss));
        QVERIFY2(std::fabs(loss - 10.0 * std::log10(pIdeal / p)) <= 1e-12 * loss,
                 qPrintable(d.exact(row, MatchingTableModel::Loss)));
        // None where no part has a loss (an L network of inductors, the
        // generator's one too, with lossy capacitors only).
        QVERIFY(IsLossless(lossy) ? loss == 0.0 : loss > 0.0);
        QCOMPARE(d.text(row, MatchingTableModel::Loss), FormatDecibels(pIdeal / p));
    }
}

// Q = 10 for a load of Q 3.4 between RL < R0 and Rp > R0: four Pi and four
// T networks, in that order after the L ones, each the core's.
void MatchingPartsTest::a_network_q_lists_pi_then_t_networks_after_the_l_ones()
{
    const Dialog d(QStringLiteral("esatti"), {}, {}, QStringLiteral("10"));
    const MatchingDesign design = DesignMatching(StartUpTwoPort(), kF, 50.0);
    const std::vector<ThreeElementNetwork> pi = PiNetworks(design.load, 50.0, kF, 10.0);
    const std::vector<ThreeElementNetwork> t = TNetworks(design.load, 50.0, kF, 10.0);
    QVERIFY(!pi.empty() && !t.empty());
    const int l = static_cast<int>(design.networks.size());
    QCOMPARE(d.rows(), l + static_cast<int>(pi.size() + t.size()));
    QCOMPARE(d.message(), QString());
    QCOMPARE(
        d.model()
            ->headerData(d.model()->sectionOf(MatchingTableModel::ThirdElement), Qt::Horizontal)
            .toString(),
        QStringLiteral("Terzo elemento"));
    for (int row = 0; row < d.rows(); ++row) {
        const QString kind = d.text(row, MatchingTableModel::Orientation);
        if (row < l) {
            QVERIFY2(kind.endsWith(QStringLiteral(", poi serie")) ||
                         kind.endsWith(QStringLiteral(", poi parallelo")),
                     qPrintable(kind));
            QCOMPARE(d.text(row, MatchingTableModel::ThirdElement), QString());
            continue;
        }
        const bool isPi = row < l + static_cast<int>(pi.size());
        QCOMPARE(kind, isPi ? QStringLiteral("Pi: parallelo, serie, parallelo")
                            : QStringLiteral("T: serie, parallelo, serie"));
        const ThreeElementNetwork& n =
            isPi ? pi[static_cast<std::size_t>(row - l)]
                 : t[static_cast<std::size_t>(row - l - static_cast<int>(pi.size()))];
        QCOMPARE(d.text(row, MatchingTableModel::Q), FormatPlain(10.0));
        const Column columns[] = {MatchingTableModel::FirstElement,
                                  MatchingTableModel::SecondElement,
                                  MatchingTableModel::ThirdElement};
        for (std::size_t k = 0; k < 3; ++k)
            QCOMPARE(
                d.text(row, columns[k]),
                ElementText({n.parts[k], ElementPlacement(n.kind, k) == Placement::Series}, 4));
    }
}

// The smallest Q of each kind from the load alone: the Q of Rv at its
// bound, sqrt(high / low - 1) with Rp = |ZL|^2 / RL (Pi) or RL (T) against
// R0, never below the load's own |XL| / RL. The start-up load, 38.8 +
// j265.8 ohm, has Q 6.85, which both kinds start from with R0 = 50 ohm;
// with R0 = 1 ohm the Pi networks start from Q 43.
void MatchingPartsTest::the_heading_names_the_networks_listed_and_whether_losses_count_data()
{
    const QString before =
        QStringLiteral("L'ottimo con i componenti: Ze = jX* in serie al generatore, e una rete ");
    const QString after =
        QStringLiteral(" senza perdite che fa vedere ZL alla porta 2 a partire dal carico R0.");
    const QString losses =
        QStringLiteral(" Le potenze tengono conto delle perdite dei componenti, dal loro Q.");
    QTest::addColumn<QString>("ql");
    QTest::addColumn<QString>("qc");
    QTest::addColumn<QString>("networkQ");
    QTest::addColumn<QString>("heading");
    QTest::newRow("fields empty") << ""
                                  << ""
                                  << "" << before + "a L" + after;
    QTest::newRow("Q della rete") << ""
                                  << ""
                                  << "5" << before + "a L, a Pi o a T" + after;
    QTest::newRow("QL") << "40"
                        << ""
                        << "" << before + "a L" + after + losses;
    QTest::newRow("QC") << ""
                        << "200"
                        << "" << before + "a L" + after + losses;
    QTest::newRow("all three") << "40"
                               << "200"
                               << "5" << before + "a L, a Pi o a T" + after + losses;
    // A refused Q lists no parts: nothing to count losses on.
    QTest::newRow("QL refused") << "0"
                                << ""
                                << "" << before + "a L" + after;
}

// With losses the table's powers are no longer the ideal network's, and with
// a network Q it lists more than L networks: the heading says so, and
// emptied fields give back the heading the dialog always had.
void MatchingPartsTest::the_heading_names_the_networks_listed_and_whether_losses_count()
{
    QFETCH(QString, ql);
    QFETCH(QString, qc);
    QFETCH(QString, networkQ);
    QFETCH(QString, heading);
    Dialog d(QStringLiteral("E24"), ql, qc, networkQ);
    auto* label = in<QLabel>(&d.dialog, "MatchingHeading");
    QCOMPARE(label->text(), heading);
    for (const char* name : {"MatchingInductorQ", "MatchingCapacitorQ", "MatchingNetworkQ"})
        TypeInto(in<QLineEdit>(&d.dialog, name), QString());
    QCOMPARE(label->text(), QStringLiteral("L'ottimo con i componenti: Ze = jX* in serie al "
                                           "generatore, e una rete a L senza perdite che fa "
                                           "vedere ZL alla porta 2 a partire dal carico R0."));
}

void MatchingPartsTest::a_network_q_below_a_kinds_smallest_says_so_with_that_q()
{
    const MatchingDesign design = DesignMatching(StartUpTwoPort(), kF, 50.0);
    const Complex zl = design.load;
    const double rl = zl.real();
    const double rp = std::norm(zl) / rl;
    const auto bound = [](double a, double b) {
        return std::sqrt(std::max(a, b) / std::min(a, b) - 1.0);
    };
    const double loadQ = std::fabs(zl.imag()) / rl;
    for (const auto& [r0, q] : {std::pair{50.0, 1.0}, std::pair{1.0, 1.0}, std::pair{1.0, 20.0}}) {
        const double piQ = std::max(bound(r0, rp), loadQ);
        const double tQ = std::max(bound(r0, rl), loadQ);
        Dialog d(QStringLiteral("esatti"), {}, {}, ShortestRoundTrip(q));
        TypeInto(in<QLineEdit>(&d.dialog, "MatchingR0"), ShortestRoundTrip(r0));
        const auto sentence = [&](const char* kinds, double smallest) {
            return QStringLiteral("Nessuna rete %1 con Q = %2: il Q più piccolo è %3.")
                .arg(QString::fromUtf8(kinds), FormatPlain(q), FormatPlainApartFrom(smallest, q));
        };
        QString expected;
        int listed = 0;
        if (q < piQ && q < tQ && FormatPlainApartFrom(piQ, q) == FormatPlainApartFrom(tQ, q))
            expected = sentence("a Pi né a T", piQ);
        else if (q < piQ && q < tQ)
            expected = sentence("a Pi", piQ) + u' ' + sentence("a T", tQ);
        else if (q < piQ)
            expected = sentence("a Pi", piQ);
        if (q >= tQ)
            listed = static_cast<int>(TNetworks(zl, r0, kF, q).size());
        QVERIFY(q < piQ);
        QCOMPARE(d.message(), expected);
        const int l = static_cast<int>(DesignMatching(StartUpTwoPort(), kF, r0).networks.size());
        QCOMPARE(d.rows(), l + listed);
        for (int row = l; row < d.rows(); ++row)
            QVERIFY(d.text(row, MatchingTableModel::Orientation).startsWith(QStringLiteral("T: ")));
        // It is the field's message, for a screen reader too.
        auto* field = in<QLineEdit>(&d.dialog, "MatchingNetworkQ");
        QCOMPARE(description(field), d.message());
        QVERIFY(labelNames(field).contains(d.message()));
    }
    // Both kinds of a load with XL = 0 and RL = R0 begin at Q = 0, and the
    // message says only that no network is needed.
    const TwoPort matched{1, {{{10, 5}, {0, 0}, {100, 0}, {50, 0}}}};
    MatchingDialog dialog(matched, std::nullopt);
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("100MHz"));
    TypeInto(in<QLineEdit>(&dialog, "MatchingNetworkQ"), QStringLiteral("2"));
    QCOMPARE(in<QLabel>(&dialog, "MatchingMessage")->text(),
             QStringLiteral("ZL coincide con R0: non serve una rete di adattamento, basta il "
                            "carico R0."));
    QVERIFY(dialog.evaluation().networks.size() > 1);
}

void MatchingPartsTest::the_band_edges_are_1_db_below_the_power_at_f_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("ql");
    QTest::addColumn<QString>("qc");
    QTest::addColumn<QString>("networkQ");
    QTest::newRow("exact parts, ideal, L, Pi and T") << "esatti"
                                                     << ""
                                                     << ""
                                                     << "10";
    QTest::newRow("E24, lossy, L, Pi and T") << "E24"
                                             << "40"
                                             << "200"
                                             << "10";
}

// Every row's edges, read back from its exact figures: the chosen parts'
// power in R0 there is 10^(-1/10) of its value at f, the core's power.
void MatchingPartsTest::the_band_edges_are_1_db_below_the_power_at_f()
{
    QFETCH(QString, series);
    QFETCH(QString, ql);
    QFETCH(QString, qc);
    QFETCH(QString, networkQ);
    const Dialog d(series, ql, qc, networkQ);
    const TwoPort twoPort = StartUpTwoPort();
    const double oneDb = std::pow(10.0, -0.1);
    QVERIFY(d.rows() > 8);
    for (int row = 0; row < d.rows(); ++row) {
        d.table()->selectRow(row);
        const std::optional<PartNetwork> parts = d.dialog.selectedLadder();
        QVERIFY(parts);
        const QString figure = d.exact(row, MatchingTableModel::Band);
        const double lower = after(figure, QStringLiteral("da "));
        const double upper = after(figure, QStringLiteral(" a "));
        QVERIFY2(lower < kF && kF < upper, qPrintable(figure));
        QCOMPARE(after(figure, QStringLiteral("larghezza ")), upper - lower);
        const double atF = LoadPowerInR0(twoPort, *parts, kF);
        for (const double edge : {lower, upper})
            QVERIFY2(std::fabs(LoadPowerInR0(twoPort, *parts, edge) / atF / oneDb - 1.0) < 1e-9,
                     qPrintable(figure));
        QCOMPARE(
            d.text(row, MatchingTableModel::Band),
            QStringLiteral("%1 (%2 – %3)")
                .arg(FormatSi(upper - lower, "Hz"), FormatSi(lower, "Hz"), FormatSi(upper, "Hz")));
    }
}

// At 1 GHz with E24 the best set of the first network is not the nearest:
// every set of neighbours, tried here through LoadPowerWithParts, gives no
// more than the one the table offers, whose parts that differ are marked;
// Copia and the netlist take it, and the nearest set one choice away.
void MatchingPartsTest::the_best_values_are_the_neighbours_of_most_power_marked_and_exported()
{
    Dialog d(QStringLiteral("E24"));
    const TwoPort twoPort = StartUpTwoPort();
    const MatchingDesign design = DesignMatching(twoPort, kF, 50.0);
    const PartSet exact = PartsOf(design, design.networks.front());
    // By hand: every choice of the value below or above for the three parts.
    std::optional<PartSet> most;
    double mostPower = 0.0;
    for (int mask = 0; mask < 8; ++mask) {
        PartSet candidate = exact;
        Part* parts[] = {&candidate.generator, &candidate.series, &candidate.shunt};
        for (int k = 0; k < 3; ++k) {
            const PreferredNeighbours n =
                NeighbouringPreferredValues(parts[k]->value, PreferredSeries::E24);
            parts[k]->value = (mask >> k) & 1 ? n.above : n.below;
        }
        const double p = LoadPowerWithParts(twoPort, candidate, kF);
        if (p > mostPower) {
            mostPower = p;
            most = candidate;
        }
    }
    const PartSet nearest = RoundedParts(exact, PreferredSeries::E24);
    QVERIFY(most->generator.value != nearest.generator.value ||
            most->series.value != nearest.series.value || most->shunt.value != nearest.shunt.value);
    QCOMPARE(leading(d.exact(0, MatchingTableModel::BestPower)), mostPower);
    QVERIFY(mostPower > leading(d.exact(0, MatchingTableModel::RoundedPower)));

    // The marks: "*" after each value that is not the nearest one.
    const QString values = d.text(0, MatchingTableModel::BestValues);
    const auto valueText = [](const Part& part) {
        return FormatSi(part.value, PartUnit(part.kind), 2);
    };
    const auto [first, second] = ElementsFromPort2(*most);
    const auto [nearFirst, nearSecond] = ElementsFromPort2(nearest);
    const auto mark = [](bool differs) { return differs ? QStringLiteral("*") : QString(); };
    QCOMPARE(values,
             QStringLiteral("Ze %1%2; %3%4; %5%6")
                 .arg(valueText(most->generator),
                      mark(most->generator.value != nearest.generator.value), valueText(first.part),
                      mark(first.part.value != nearFirst.part.value), valueText(second.part),
                      mark(second.part.value != nearSecond.part.value)));
    QVERIFY(
        d.exact(0, MatchingTableModel::BestValues).contains(QStringLiteral("non il più vicino")));

    // Copia and the netlist: the best set.
    d.table()->selectRow(0);
    QCOMPARE(d.dialog.selectedParts()->series.value, most->series.value);
    QCOMPARE(d.dialog.selectedParts()->generator.value, most->generator.value);
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(in<QPushButton>(&d.dialog, "CopyPartsButton"), Qt::LeftButton);
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY2(
        copied.contains(QStringLiteral("Generatore: ") + GeneratorPartName(exact.generator.kind)),
        qPrintable(copied));
    QVERIFY2(copied.contains(QStringLiteral("(E24: %1%2)")
                                 .arg(valueText(most->generator),
                                      mark(most->generator.value != nearest.generator.value))),
             qPrintable(copied));
    QVERIFY(copied.contains(
        QStringLiteral("P con i valori E24 a 1 GHz: %1 ").arg(FormatSi(mostPower, "W"))));
    QVERIFY(copied.contains(QStringLiteral("Valori E24 scelti: i migliori per la potenza")));
    const QString path = m_dir.filePath(QStringLiteral("migliori.cir"));
    d.dialog.setNetlistFileChooser([&](QWidget*) { return path; });
    RecordingMessageBox box;
    d.dialog.setMessageBox(&box);
    QTest::mouseClick(in<QPushButton>(&d.dialog, "ExportNetlistButton"), Qt::LeftButton);
    QCOMPARE(box.messages, QStringList{});
    // ngspice is another program, which the thread sanitizer cannot follow.
    if (!kUnderThreadSanitizer) {
        QString log;
        const std::optional<NgspiceReading> reading = ReadWithNgspice(path, kF, log);
        QVERIFY2(reading, qPrintable(log));
        const auto near = [](Complex a, Complex b) {
            return std::abs(a - b) <= 1e-12 * std::abs(b);
        };
        QVERIFY2(near(reading->load, PresentedLoad(*most, kF)), qPrintable(log));
        QVERIFY2(near(reading->generator, SeriesImpedance(most->generator, kF)), qPrintable(log));
    }

    // One choice away, the nearest set, and no marks.
    auto* choice = in<QComboBox>(&d.dialog, "MatchingChoice");
    QVERIFY(choice->isEnabled());
    choice->setCurrentIndex(choice->findText(QStringLiteral("più vicini")));
    QCOMPARE(d.dialog.selectedNetwork(), std::optional<std::size_t>(0));
    QCOMPARE(d.dialog.selectedParts()->series.value, nearest.series.value);
    QCOMPARE(d.dialog.selectedParts()->generator.value, nearest.generator.value);
    QVERIFY(!d.dialog.partsListText().contains(QStringLiteral("*)")));
    QVERIFY(d.dialog.partsListText().contains(QStringLiteral("Valori E24 scelti: i più vicini")));
    // Without a series there is no choice to make.
    auto* series = in<QComboBox>(&d.dialog, "MatchingSeries");
    series->setCurrentIndex(series->findText(QStringLiteral("esatti")));
    QVERIFY(!choice->isEnabled());
}

void MatchingPartsTest::ngspice_reads_lossy_and_three_element_netlists_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("ql");
    QTest::addColumn<QString>("qc");
    QTest::addColumn<QString>("networkQ");
    QTest::addColumn<QString>("kind"); // the row's: "L", "Pi" or "T"
    QTest::addColumn<int>("nth");      // of that kind
    QTest::newRow("L, E24, lossy") << "E24"
                                   << "40"
                                   << "200"
                                   << ""
                                   << "L" << 0;
    QTest::newRow("L, exact, lossy inductors") << "esatti"
                                               << "40"
                                               << ""
                                               << ""
                                               << "L" << 2;
    QTest::newRow("Pi, exact, lossy") << "esatti"
                                      << "40"
                                      << "200"
                                      << "10"
                                      << "Pi" << 0;
    QTest::newRow("Pi, E12, lossy") << "E12"
                                    << "40"
                                    << "200"
                                    << "10"
                                    << "Pi" << 3;
    QTest::newRow("T, E24, lossy") << "E24"
                                   << "40"
                                   << "200"
                                   << "10"
                                   << "T" << 1;
    QTest::newRow("T, exact, ideal") << "esatti"
                                     << ""
                                     << ""
                                     << "10"
                                     << "T" << 3;
}

// CARICO presents the load of the lossy parts and GENERATORE the lossy
// part, as the ladder's own impedances give them, to 1e-9.
void MatchingPartsTest::ngspice_reads_lossy_and_three_element_netlists()
{
    QFETCH(QString, series);
    QFETCH(QString, ql);
    QFETCH(QString, qc);
    QFETCH(QString, networkQ);
    QFETCH(QString, kind);
    QFETCH(int, nth);
    if (kUnderThreadSanitizer)
        QSKIP("ngspice is another program, which the thread sanitizer cannot follow");
    Dialog d(series, ql, qc, networkQ);
    int row = -1;
    for (int k = 0, seen = 0; k < d.rows() && row < 0; ++k) {
        const QString text = d.text(k, MatchingTableModel::Orientation);
        const bool ofKind =
            kind == QStringLiteral("L") ? !text.contains(u':') : text.startsWith(kind + u':');
        if (ofKind && seen++ == nth)
            row = k;
    }
    QVERIFY(row >= 0);
    d.table()->selectRow(row);
    const std::optional<PartNetwork> parts = d.dialog.selectedLadder();
    QVERIFY(parts);
    QCOMPARE(parts->ladder.size(), kind == QStringLiteral("L") ? 2U : 3U);
    const bool lossy = !ql.isEmpty() || !qc.isEmpty();
    QCOMPARE(!IsLossless(*parts), lossy);
    const QString path = m_dir.filePath(QStringLiteral("rete.cir"));
    QFile::remove(path);
    d.dialog.setNetlistFileChooser([&](QWidget*) { return path; });
    RecordingMessageBox box;
    d.dialog.setMessageBox(&box);
    QTest::mouseClick(in<QPushButton>(&d.dialog, "ExportNetlistButton"), Qt::LeftButton);
    QCOMPARE(box.messages, QStringList{});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The header gives the parts' Q and the network's.
    const PartQuality quality = qualityOf(ql, qc);
    const auto qText = [](const std::optional<double>& q) {
        return q ? ShortestRoundTrip(*q) : QStringLiteral("ideali");
    };
    QVERIFY2(text.contains(QStringLiteral("\n* QL = %1, QC = %2 a f")
                               .arg(qText(quality.inductor), qText(quality.capacitor))),
             qPrintable(text));
    QVERIFY(text.contains(
        QStringLiteral("\n* Q della rete = ") +
        ShortestRoundTrip(d.dialog.evaluation().networks[static_cast<std::size_t>(row)].q) +
        u'\n'));
    QString log;
    const std::optional<NgspiceReading> reading = ReadWithNgspice(path, kF, log);
    QVERIFY2(reading, qPrintable(log));
    const Complex load = LadderImpedance(*parts, kF);
    const Complex generator = ElementImpedance(parts->generator, kF);
    QVERIFY2(std::abs(reading->load - load) <= 1e-9 * std::abs(load), qPrintable(log));
    QVERIFY2(std::abs(reading->generator - generator) <= 1e-9 * std::abs(generator),
             qPrintable(log));
    if (lossy)
        QVERIFY(reading->generator.real() > 0.0);
}

void MatchingPartsTest::a_bad_q_is_named_in_the_dialog_and_shows_no_parts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const struct
    {
        const char* field;
        const char* name;
        const char* example;
        const char* empty;
    } fields[] = {
        {"MatchingInductorQ", "Q induttori", "40", "induttori ideali"},
        {"MatchingCapacitorQ", "Q condensatori", "200", "condensatori ideali"},
        {"MatchingNetworkQ", "Q della rete", "5", "le sole reti a L"},
    };
    for (const auto& f : fields) {
        const QString notPositive =
            QStringLiteral("%1 deve essere maggiore di zero; lascia vuoto per %2.")
                .arg(QLatin1String(f.name), QLatin1String(f.empty));
        const auto unreadable = [&](const char* text) {
            return QStringLiteral("%1 «%2» non è valido. Scrivi un numero maggiore di zero con il "
                                  "punto come separatore decimale, anche in forma esponenziale "
                                  "(ad es. %3), o lascia vuoto per %4.")
                .arg(QLatin1String(f.name), QLatin1String(text), QLatin1String(f.example),
                     QLatin1String(f.empty));
        };
        const char* texts[] = {"0", "-40", "inf", "nan", "40,5", "alto"};
        for (const char* text : texts) {
            const bool number = QByteArray(text) == "0" || QByteArray(text) == "-40";
            QTest::addRow("%s: %s", f.name, text)
                << QString::fromLatin1(f.field) << QString::fromUtf8(text)
                << (number ? notPositive : unreadable(text));
        }
    }
}

void MatchingPartsTest::a_bad_q_is_named_in_the_dialog_and_shows_no_parts()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Dialog d(QStringLiteral("E24"));
    d.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.dialog));
    const QString load = in<QLabel>(&d.dialog, "OptimumLoad")->text();
    auto* box = d.dialog.findChild<QLineEdit*>(field);
    QTest::keyClicks(box, text);
    QCOMPARE(d.message(), message);
    QCOMPARE(d.rows(), 0);
    QVERIFY(!in<QPushButton>(&d.dialog, "CopyPartsButton")->isEnabled());
    QVERIFY(!in<QPushButton>(&d.dialog, "ExportNetlistButton")->isEnabled());
    QVERIFY(d.dialog.smithChart()->points().empty());
    // The field's message, for a screen reader too, and no other field's.
    QCOMPARE(description(box), message);
    QVERIFY(labelNames(box).contains(message));
    for (const char* other : {"MatchingInductorQ", "MatchingCapacitorQ", "MatchingNetworkQ"})
        if (QString::fromLatin1(other) != field)
            QVERIFY(description(in<QLineEdit>(&d.dialog, other)) != message);
    // The optimum stands; emptied, the field means ideal parts or L alone.
    QCOMPARE(in<QLabel>(&d.dialog, "OptimumLoad")->text(), load);
    TypeInto(box, QString());
    QCOMPARE(d.message(), QString());
    QCOMPARE(d.rows(), 4);
    QVERIFY(description(box) != message && !description(box).isEmpty());
}

// From a file: the power with the lossy parts beside the same parts ideal,
// both at f the table's.
void MatchingPartsTest::the_plot_draws_the_lossy_power_beside_the_ideal()
{
    const QString s2p = m_dir.filePath(QStringLiteral("amplificatore.s2p"));
    {
        QFile file(s2p);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# GHz S MA R 75\n"
                   "1.0 0.60 -60 4.0 120 0.05 40 0.50 -40\n"
                   "1.5 0.55 -80 3.5 100 0.06 35 0.45 -55\n"
                   "2.0 0.50 -100 3.0 80 0.07 30 0.40 -70\n");
    }
    Form1 window;
    ModalBoxWatcher watcher;
    window.openFile(s2p, QStringLiteral("1GHz"));
    QVERIFY(window.matchingSource());
    const TwoPort twoPort = windowTwoPort(window);
    MatchingDialog dialog(twoPort, window.matchingSource());
    auto* combo = in<QComboBox>(&dialog, "MatchingSeries");
    combo->setCurrentIndex(combo->findText(QStringLiteral("E24")));
    TypeInto(in<QLineEdit>(&dialog, "MatchingInductorQ"), QStringLiteral("40"));
    TypeInto(in<QLineEdit>(&dialog, "MatchingCapacitorQ"), QStringLiteral("200"));
    const MatchingPowerPlot* plot = dialog.powerPlot();
    const NetworkEvaluation& row = dialog.evaluation().networks.front();
    const PowerOverFrequency& curves = plot->curves();
    QCOMPARE(curves.idealPower.size(), curves.power.size());
    QCOMPARE(plot->idealPowerPointCount(), 3);
    QCOMPARE(curves.power.front(), *row.choice->best.power);
    PartNetwork ideal = row.choice->best.parts;
    ideal.generator.resistance = 0.0;
    for (LadderElement& e : ideal.ladder)
        e.resistance = 0.0;
    QCOMPARE(curves.idealPower.front(), LoadPowerInR0(twoPort, ideal, 1e9));
    QVERIFY(curves.idealPower.front() > curves.power.front());
    // The parts list tells the same parts' loss.
    QVERIFY(dialog.partsListText().contains(
        QStringLiteral("\nPerdite: %1 rispetto agli stessi componenti ideali\n")
            .arg(FormatDecibels(curves.idealPower.front() / curves.power.front()))));
    QVERIFY2(plot->accessibleDescription().startsWith(
                 QStringLiteral("P con i valori E24 migliori e le perdite, P con i valori E24 "
                                "migliori senza perdite e Pmax su 3 frequenze")),
             qPrintable(plot->accessibleDescription()));
    QCOMPARE(watcher.texts(), QStringList{});
}

// Exact parts with a Q: each part's line, the generator's too, ends in the
// resistance of its loss at f, omega L / QL or 1 / (omega C QC), with no
// series named.
void MatchingPartsTest::the_parts_list_gives_each_exact_parts_loss()
{
    const Dialog d(QStringLiteral("esatti"), QStringLiteral("40"), QStringLiteral("200"));
    QVERIFY(d.rows() > 0);
    QCOMPARE(d.dialog.selectedNetwork(), std::optional<std::size_t>(0));
    const PartSet& exact = d.dialog.evaluation().networks.front().exact;
    const double omega = 2 * std::numbers::pi * kF;
    const auto line = [&](const Part& part) {
        const double loss = part.kind == PartKind::Inductor ? omega * part.value / 40.0
                                                            : 1.0 / (omega * part.value * 200.0);
        return QStringLiteral(": %1 (in serie a %2)\n")
            .arg(FormatSi(part.value, PartUnit(part.kind), 4), FormatSi(loss, "Ω"));
    };
    const QString list = d.dialog.partsListText();
    int parts = 0;
    for (const Part& part : {exact.generator, exact.series, exact.shunt}) {
        if (part.kind == PartKind::None)
            continue;
        QVERIFY2(list.contains(line(part)), qPrintable(list + line(part)));
        ++parts;
    }
    QCOMPARE(parts, 3);
    QCOMPARE(list.count(QStringLiteral(" (in serie a ")), parts);
    QVERIFY(!list.contains(QStringLiteral("(esatti")));
}

void MatchingPartsTest::a_three_element_path_passes_both_middle_points_to_the_lossy_load_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("Pi") << "Pi";
    QTest::newRow("T") << "T";
}

// The chart's path of the first Pi or T network with lossy exact parts:
// three arcs from R0 that join at the two marked points and end on the
// load the lossy parts present, beside the ring of the exact ZL.
void MatchingPartsTest::a_three_element_path_passes_both_middle_points_to_the_lossy_load()
{
    QFETCH(QString, kind);
    Dialog d(QStringLiteral("esatti"), QStringLiteral("40"), QStringLiteral("200"),
             QStringLiteral("10"));
    int row = 0;
    while (row < d.rows() && !d.text(row, MatchingTableModel::Orientation).startsWith(kind))
        ++row;
    QVERIFY(row < d.rows());
    d.table()->selectRow(row);
    const PartNetwork parts = *d.dialog.selectedLadder();
    const SmithChart* chart = d.dialog.smithChart();
    QCOMPARE(chart->arcs().size(), 3U);
    QStringList names;
    for (const SmithPoint& point : chart->points())
        names << point.name;
    QCOMPARE(names, (QStringList{"R0", "punto tra il 2° e il 3° elemento",
                                 "punto tra il 1° e il 2° elemento", "Zout", "ZL",
                                 "ZL con i valori esatti e le perdite"}));
    const std::vector<Complex> path = LadderPath(parts, kF);
    for (std::size_t k = 0; k < 3; ++k) {
        const Complex end = *ReflectionOfImpedance(path[k + 1], 50.0);
        QVERIFY(std::abs(chart->arcs()[k].arc.to - end) < 1e-12);
        if (k < 2)
            QCOMPARE(chart->points()[k + 1].value, path[k + 1]);
    }
    QCOMPARE(chart->points().back().value, LadderImpedance(parts, kF));
    QCOMPARE(chart->points()[4].marker, SmithMarker::Ring);
    // The losses move the load away from ZL.
    QVERIFY(std::abs(LadderImpedance(parts, kF) - d.dialog.evaluation().design.load) > 1e-3);
}

void MatchingPartsTest::the_new_numbers_and_fields_speak_to_screen_readers()
{
    Dialog d(QStringLiteral("E12"), QStringLiteral("40"), QStringLiteral("200"),
             QStringLiteral("10"));
    d.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.dialog));
    QAccessibleTableInterface* cells =
        QAccessible::queryAccessibleInterface(d.table())->tableInterface();
    QVERIFY(cells && cells->rowCount() > 8);
    const struct
    {
        Column column;
        const char* unit;
    } numbers[] = {{MatchingTableModel::Loss, " dB"},
                   {MatchingTableModel::BestPower, " W; "},
                   {MatchingTableModel::BestWorstPower, " W; "},
                   {MatchingTableModel::Band, " Hz; da "}};
    for (int row = 0; row < cells->rowCount(); ++row) {
        for (const auto& [column, unit] : numbers) {
            const QString exact =
                cells->cellAt(row, d.model()->sectionOf(column))->text(QAccessible::Description);
            QVERIFY2(exact.contains(QLatin1String(unit)), qPrintable(exact));
            QVERIFY(!exact.contains(u','));
            QCOMPARE(d.index(row, column).data(Qt::ToolTipRole).toString(), exact);
        }
    }
    // The fields by their labels, each label before its field.
    const QAccessibleInterface* inputs = QAccessible::queryAccessibleInterface(&d.dialog);
    for (const auto& [name, label] : {std::pair{"MatchingInductorQ", "Q induttori"},
                                      std::pair{"MatchingCapacitorQ", "Q condensatori"},
                                      std::pair{"MatchingNetworkQ", "Q della rete"},
                                      std::pair{"MatchingChoice", "Valori scelti"}}) {
        QWidget* field = in(&d.dialog, name);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible->text(QAccessible::Name).startsWith(QString::fromUtf8(label)));
        QCOMPARE(labelNames(field), QStringList{QString::fromUtf8(label)});
        QVERIFY(!description(field).isEmpty());
        const QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(field)
                                                  ->relations(QAccessible::Label)
                                                  .front()
                                                  .first;
        QCOMPARE(inputs->indexOfChild(caption) + 1, inputs->indexOfChild(accessible));
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(in(&d.dialog, "MatchingChoice"))
                 ->text(QAccessible::Name),
             QStringLiteral("Valori scelti: migliori"));
    // Typical values are hints, not values.
    QCOMPARE(in<QLineEdit>(&d.dialog, "MatchingInductorQ")->placeholderText(),
             QStringLiteral("40"));
    QCOMPARE(in<QLineEdit>(&d.dialog, "MatchingCapacitorQ")->placeholderText(),
             QStringLiteral("200"));
}

// With f, R0 or a Q refused no row is shown: the design is the optimum's
// alone, with no preferred values chosen for rows nobody reads.
void MatchingPartsTest::with_an_input_missing_the_design_rounds_and_loses_nothing()
{
    PartsInputs::Reading reading;
    reading.quality = PartQuality{40.0, 200.0};
    reading.networkQ = 3.0;
    const DesignOptions complete = DesignOptionsOf(PreferredSeries::E24, reading, true);
    QCOMPARE(complete.series, std::optional(PreferredSeries::E24));
    QCOMPARE(complete.quality.inductor, std::optional(40.0));
    QCOMPARE(complete.networkQ, std::optional(3.0));
    QVERIFY(complete.band);
    const DesignOptions incomplete = DesignOptionsOf(PreferredSeries::E24, reading, false);
    QVERIFY(!incomplete.series);
    QVERIFY(!HasLosses(incomplete.quality));
    QVERIFY(!incomplete.networkQ);
    QVERIFY(!incomplete.band);

    const TwoPort twoPort = StartUpTwoPort();
    const DesignEvaluation evaluation = EvaluateDesign(twoPort, kF, 50.0, incomplete);
    QCOMPARE(evaluation.design.optimum.maxPower, ComputeExactOptimum(twoPort).maxPower);
    for (const NetworkEvaluation& row : evaluation.networks)
        QVERIFY(!row.choice);
}

QTEST_MAIN(MatchingPartsTest)
#include "MatchingPartsTest.moc"
