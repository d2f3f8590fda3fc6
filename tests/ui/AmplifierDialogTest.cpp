// SPDX-License-Identifier: GPL-3.0-or-later
// The parts dialog with a real generator: "Rg [Ω]" and the amplifier panel.
#include "AmplifierNetworksModel.h"
#include "AmplifierPanel.h"
#include "Form1.h"
#include "LocaleGuard.h"
#include "MatchingDialog.h"
#include "MatchingLookup.h"
#include "MatchingPowerPlot.h"
#include "MatchingTableModel.h"
#include "ModalBoxWatcher.h"
#include "NgspiceDeck.h"
#include "NumberFormat.h"
#include "NumericField.h"
#include "RecordingMessageBox.h"
#include "ResultFormat.h"
#include "Scattering.h"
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
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>

namespace {

using Complex = std::complex<double>;

// Two rows of docs/amplificatore.s2p (GHz, S in MA on 50 ohm, the version 1
// order S11 S21 S12 S22): unconditionally stable at 1 GHz, potentially
// unstable at 3 GHz. The test checks that the file still holds them.
const char* const kStableRow =
    "1\t0.902835\t-12.2248\t3.1717\t171.345\t0.0130728\t83.174\t0.331914\t-8.79527";
const char* const kUnstableRow =
    "3\t0.889004\t-35.5915\t3.01179\t154.725\t0.0372358\t70.2073\t0.329163\t-25.5524";

double parse(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    double value = std::nan("");
    std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    return value;
}

// S11, S12, S21, S22 of a row.
std::array<Complex, 4> scatteringOfRow(const char* row)
{
    double v[9] = {};
    const QStringList fields = QString::fromLatin1(row).split(u'\t');
    for (int k = 0; k < 9; ++k)
        v[k] = parse(fields[k]);
    const auto polar = [](double m, double degrees) {
        return std::polar(m, degrees * std::numbers::pi / 180.0);
    };
    return {polar(v[1], v[2]), polar(v[5], v[6]), polar(v[3], v[4]), polar(v[7], v[8])};
}

// The textbook's factors of an S, written out here.
struct Factors
{
    double k, mu, delta, msg;
};
Factors factorsOf(const std::array<Complex, 4>& s)
{
    const Complex delta = s[0] * s[3] - s[1] * s[2];
    const double k =
        (1 - std::norm(s[0]) - std::norm(s[3]) + std::norm(delta)) / (2 * std::abs(s[1] * s[2]));
    const double mu =
        (1 - std::norm(s[0])) / (std::abs(s[3] - delta * std::conj(s[0])) + std::abs(s[1] * s[2]));
    return {k, mu, std::abs(delta), std::abs(s[2] / s[1])};
}

double exactOf(const QLabel* label)
{
    return parse(label->toolTip().section(u' ', 0, 0));
}

Complex impedanceOf(const QLabel* label)
{
    // "145.03 + j377.2 Ω"
    const QStringList parts = label->toolTip().split(u' ');
    const auto number = [](QString text) { return parse(text.remove(u'j')); };
    const double imag = number(parts[2]);
    return {number(parts[0]), parts[1] == QStringLiteral("-") ? -imag : imag};
}

double relative(Complex a, Complex b)
{
    return std::abs(a - b) / std::max(std::abs(a), std::abs(b));
}

const char* const kPanelValues[] = {
    "AmplifierStability",     "AmplifierRollettK",       "AmplifierMu",
    "AmplifierDelta",         "AmplifierGain",           "AmplifierSourceImpedance",
    "AmplifierLoadImpedance", "AmplifierAvailablePower", "AmplifierMatchedPower",
    "AmplifierPartsPower",    "AmplifierWorstPower",
};

// v(p) with 1 A into INGRESSO's port side, g to ground through Rg, and
// v(q) with 1 A into CARICO.
struct Reading
{
    Complex input;
    Complex load;
};

std::optional<Reading> runNgspice(const QString& netlist, double hz, double rg, QString& log)
{
    const auto voltages = NgspiceVoltages(
        netlist,
        QStringLiteral("XI g p INGRESSO\nRG g 0 %1\nIP 0 p AC 1\nXL q CARICO\nIL 0 q AC 1\n")
            .arg(ShortestRoundTrip(rg)),
        hz, {QStringLiteral("p"), QStringLiteral("q")}, log);
    if (!voltages)
        return std::nullopt;
    return Reading{(*voltages)[0], (*voltages)[1]};
}

} // namespace

class AmplifierDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rg_empty_is_todays_design_and_rg_set_is_the_amplifiers();
    void a_bad_rg_is_named_at_its_field_and_shows_no_parts_data();
    void a_bad_rg_is_named_at_its_field_and_shows_no_parts();
    void a_stable_frequency_gives_the_match_as_the_window_analyses_it();
    void a_potentially_unstable_frequency_says_why_and_gives_msg();
    void the_charts_show_both_paths_and_the_stable_part_of_each_circle();
    void a_stability_boundary_that_is_a_line_is_drawn_and_bounds_the_gain_circles();
    void every_new_number_is_labelled_by_its_caption_and_reached_by_tab();
    void copy_puts_the_amplifier_and_both_networks_on_the_clipboard();
    void ngspice_reads_zs_at_ingresso_with_rg_and_zl_at_carico_data();
    void ngspice_reads_zs_at_ingresso_with_rg_and_zl_at_carico();

private:
    // The window with docs/amplificatore.s2p imported at f.
    void openSample(Form1& window, const QString& frequency);
    QTemporaryDir m_dir;
};

void AmplifierDialogTest::initTestCase()
{
    verifyExpectedDecimalPoint();
    QVERIFY(m_dir.isValid());
    QFile sample(QStringLiteral(TREVALO1_SAMPLE_S2P));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QByteArray text = sample.readAll();
    QVERIFY(text.contains(kStableRow));
    QVERIFY(text.contains(kUnstableRow));
}

void AmplifierDialogTest::openSample(Form1& window, const QString& frequency)
{
    ModalBoxWatcher watcher;
    window.openFile(QStringLiteral(TREVALO1_SAMPLE_S2P), frequency);
    QCOMPARE(watcher.texts(), QStringList{});
    QVERIFY(window.matchingSource());
}

// The field sits after R0, empty; typed, the panel stands in place of the
// reactive generator's values and table, with its own heading and a second
// chart; emptied, every text of the reactive design is back as it was.
void AmplifierDialogTest::rg_empty_is_todays_design_and_rg_set_is_the_amplifiers()
{
    Form1 window;
    openSample(window, QStringLiteral("1GHz"));
    MatchingDialog dialog(windowTwoPort(window), window.matchingSource());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* rg = in<QLineEdit>(&dialog, "MatchingRg");
    QVERIFY(rg);
    QCOMPARE(rg->text(), QString());
    QCOMPARE(rg->placeholderText(), QString());
    QCOMPARE(rg->accessibleName(), QStringLiteral("Rg [Ω]"));
    QCOMPARE(labelNames(rg), QStringList{QStringLiteral("Rg [Ω]")});
    QCOMPARE(in<QLabel>(&dialog, "MatchingRgLabel")->text(), QStringLiteral("Rg [Ω]"));
    const auto* panel = dialog.amplifierPanel();
    QVERIFY(!panel->isVisible());
    QVERIFY(!dialog.sourceSmithChart()->isVisible());
    auto* tabs = in<QTabWidget>(&dialog, "MatchingViews");
    QVERIFY(tabs->isTabEnabled(0));

    const auto reactiveTexts = [&] {
        QStringList texts{in<QLabel>(&dialog, "MatchingHeading")->text(),
                          in<QLabel>(&dialog, "MatchingMessage")->text(), dialog.partsListText()};
        for (const char* name : {"OptimumReactance", "OptimumLoad", "OptimumPower",
                                 "OptimumRollettK", "GeneratorElement"})
            texts << in<QLabel>(&dialog, name)->text() << in<QLabel>(&dialog, name)->toolTip();
        const QAbstractItemModel* model = in<QTableView>(&dialog, "NetworkTable")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                texts << model->index(row, column).data().toString();
        texts << QAccessible::queryAccessibleInterface(dialog.smithChart())
                     ->text(QAccessible::Description);
        texts << QString::number(dialog.powerPlot()->powerPointCount());
        return texts;
    };
    auto* combo = in<QComboBox>(&dialog, "MatchingSeries");
    combo->setCurrentIndex(combo->findText(QStringLiteral("E24")));
    const QStringList before = reactiveTexts();

    TypeInto(rg, QStringLiteral("50"));
    QVERIFY(panel->isVisible());
    QVERIFY(dialog.sourceSmithChart()->isVisible());
    // The window's Pmax is not the real generator's: neither it nor the
    // plot against it is shown.
    for (const char* name : {"OptimumPower", "NetworkTable", "OptimumLoad"})
        QVERIFY2(!in(&dialog, name)->isVisible(), name);
    QVERIFY(!tabs->isTabEnabled(0));
    QVERIFY(tabs->tabToolTip(0).contains(QStringLiteral("Pmax del generatore puramente reattivo")));
    QCOMPARE(dialog.powerPlot()->powerPointCount(), 0);
    const QString heading = in<QLabel>(&dialog, "MatchingHeading")->text();
    QVERIFY2(heading.startsWith(
                 QStringLiteral("Generatore reale E con Rg: adattamento coniugato simultaneo")),
             qPrintable(heading));
    QVERIFY(heading.contains(QStringLiteral("generatore puramente reattivo della ricerca")));
    QVERIFY(dialog.partsListText().startsWith(QStringLiteral("Amplificatore a 1 GHz")));
    // The amplifier's parts are ideal: the fields of real parts stand aside
    // and say why, rather than seem to act.
    const char* const partsFields[] = {"MatchingInductorQ", "MatchingCapacitorQ",
                                       "MatchingNetworkQ", "MatchingChoice"};
    for (const char* name : partsFields) {
        QVERIFY2(!in<QWidget>(&dialog, name)->isEnabled(), name);
        QVERIFY2(in<QWidget>(&dialog, name)->toolTip().contains(QStringLiteral("ideali")), name);
        // A screen reader skips a disabled field's tooltip.
        QVERIFY2(QAccessible::queryAccessibleInterface(in<QWidget>(&dialog, name))
                     ->text(QAccessible::Description)
                     .endsWith(QStringLiteral("svuota Rg per i componenti reali.")),
                 name);
    }

    TypeInto(rg, QString());
    for (const char* name : partsFields) {
        QVERIFY2(in<QWidget>(&dialog, name)->isEnabled(), name);
        QVERIFY2(!QAccessible::queryAccessibleInterface(in<QWidget>(&dialog, name))
                      ->text(QAccessible::Description)
                      .contains(QStringLiteral("svuota Rg")),
                 name);
    }
    QVERIFY(!panel->isVisible());
    QVERIFY(!dialog.sourceSmithChart()->isVisible());
    QVERIFY(tabs->isTabEnabled(0));
    QCOMPARE(tabs->tabToolTip(0), QString());
    QVERIFY(dialog.smithChart()->circles().empty());
    QVERIFY(!in(&dialog, "LoadChartCaption")->isVisible());
    QVERIFY(labelNames(dialog.smithChart()).isEmpty());
    QCOMPARE(reactiveTexts(), before);
    QCOMPARE(rg->accessibleDescription(),
             QStringLiteral("La resistenza del generatore reale in ohm: con Rg l'amplificatore "
                            "con adattamento coniugato simultaneo; vuoto, il generatore "
                            "puramente reattivo della ricerca."));
}

void AmplifierDialogTest::a_bad_rg_is_named_at_its_field_and_shows_no_parts_data()
{
    QTest::addColumn<QString>("rg");
    QTest::addColumn<QString>("message");
    const QString bad =
        QStringLiteral("Rg «%1» non è valida. Scrivi un numero di ohm con il punto come "
                       "separatore decimale, anche in forma esponenziale: 50, 75, 1.2E3; lascia "
                       "vuoto per il generatore puramente reattivo.");
    const QString positive = QStringLiteral(
        "Rg deve essere maggiore di zero; lascia vuoto per il generatore puramente reattivo.");
    QTest::newRow("zero") << "0" << positive;
    QTest::newRow("minus zero") << "-0" << positive;
    QTest::newRow("negative") << "-50" << positive;
    QTest::newRow("infinite") << "inf" << bad.arg("inf");
    QTest::newRow("not a number, nan") << "nan" << bad.arg("nan");
    QTest::newRow("beyond the doubles") << "1e400" << bad.arg("1e400");
    QTest::newRow("with a comma") << "50,5" << bad.arg("50,5");
    QTest::newRow("a word") << "cinquanta" << bad.arg("cinquanta");
    QTest::newRow("with a unit") << "50ohm" << bad.arg("50ohm");
}

void AmplifierDialogTest::a_bad_rg_is_named_at_its_field_and_shows_no_parts()
{
    QFETCH(QString, rg);
    QFETCH(QString, message);
    MatchingDialog dialog(StartUpTwoPort(), std::nullopt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* frequency = in<QLineEdit>(&dialog, "MatchingFrequency");
    auto* r0 = in<QLineEdit>(&dialog, "MatchingR0");
    auto* field = in<QLineEdit>(&dialog, "MatchingRg");
    TypeInto(frequency, QStringLiteral("1GHz"));
    TypeInto(field, QStringLiteral("50"));
    const AmplifierPanel* panel = dialog.amplifierPanel();
    QVERIFY(panel->hasParts());
    const QString frequencyDescription = frequency->accessibleDescription();

    TypeInto(field, rg);
    auto* shown = in<QLabel>(&dialog, "MatchingMessage");
    QCOMPARE(shown->text(), message);
    // The message is the field's: it labels it and describes it, no other.
    QCOMPARE(field->accessibleDescription(), message);
    QVERIFY(labelNames(field).contains(message));
    QVERIFY(!labelNames(r0).contains(message));
    QCOMPARE(r0->accessibleDescription(), QString());
    QCOMPARE(frequency->accessibleDescription(), frequencyDescription);
    // Nothing shown that the bad Rg would have corrupted.
    QVERIFY(panel->isVisible());
    for (const char* value : kPanelValues)
        QCOMPARE(in<QLabel>(panel, value)->text(), QStringLiteral("—"));
    QCOMPARE(in<QTableView>(panel, "InputNetworkTable")->model()->rowCount(), 0);
    QCOMPARE(in<QTableView>(panel, "LoadNetworkTable")->model()->rowCount(), 0);
    QVERIFY(!in<QPushButton>(&dialog, "CopyPartsButton")->isEnabled());
    QVERIFY(!in<QPushButton>(&dialog, "ExportNetlistButton")->isEnabled());
    QCOMPARE(dialog.partsListText(), QString());
    QVERIFY(dialog.smithChart()->points().empty() && dialog.smithChart()->circles().empty());
    QCOMPARE(frequency->text(), QStringLiteral("1GHz"));
    QCOMPARE(r0->text(), QStringLiteral("50"));

    // Mended, the design is back.
    TypeInto(field, QStringLiteral("50"));
    QCOMPARE(shown->text(), QString());
    QVERIFY(panel->hasParts());
    QVERIFY(in<QPushButton>(&dialog, "ExportNetlistButton")->isEnabled());
}

// docs/amplificatore.s2p at 1 GHz, Rg = 50: the factors are the textbook's
// of the file's own S; the window's analysis with Ze = ZS and ZL gives
// Pavs·MAG with Pavs for Re ZS; the parts with exact values give the same.
void AmplifierDialogTest::a_stable_frequency_gives_the_match_as_the_window_analyses_it()
{
    Form1 window;
    openSample(window, QStringLiteral("1GHz"));
    const TwoPort twoPort = windowTwoPort(window);
    MatchingDialog dialog(twoPort, window.matchingSource());
    auto* rgField = in<QLineEdit>(&dialog, "MatchingRg");
    TypeInto(rgField, QStringLiteral("50"));
    const AmplifierPanel* panel = dialog.amplifierPanel();
    // Each recompute works the parts' powers out once, with both rows chosen.
    QSignalSpy told(panel, &AmplifierPanel::partsChanged);
    QTest::keyClick(rgField, Qt::Key_0);
    QCOMPARE(told.count(), 1);
    QTest::keyClick(rgField, Qt::Key_Backspace);
    QCOMPARE(told.count(), 2);
    QCOMPARE(rgField->text(), QStringLiteral("50"));
    const auto value = [&](const char* name) { return in<QLabel>(panel, name); };
    QCOMPARE(in<QLabel>(&dialog, "MatchingMessage")->text(), QString());
    QCOMPARE(value("AmplifierStability")->text(),
             QStringLiteral("incondizionatamente stabile (μ > 1)"));

    const Factors file = factorsOf(scatteringOfRow(kStableRow));
    QVERIFY(file.k > 1 && file.mu > 1);
    // The file's S carry six digits; through z and back they stay theirs.
    QVERIFY(std::fabs(exactOf(value("AmplifierRollettK")) / file.k - 1) < 1e-9);
    QVERIFY(std::fabs(exactOf(value("AmplifierMu")) / file.mu - 1) < 1e-9);
    QVERIFY(std::fabs(exactOf(value("AmplifierDelta")) / file.delta - 1) < 1e-9);
    const double mag = file.msg * (file.k - std::sqrt(file.k * file.k - 1));
    QVERIFY(value("AmplifierGain")->text().startsWith(QStringLiteral("MAG = ")));
    QCOMPARE(value("AmplifierGain")->text(), QStringLiteral("MAG = ") + FormatDecibels(mag));
    const QString gainExact = value("AmplifierGain")->toolTip();
    QVERIFY(std::fabs(parse(gainExact.section(u' ', 2, 2)) / mag - 1) < 1e-9);

    const double rg = 50.0;
    const double pavs = twoPort.e * twoPort.e / (4 * rg);
    QCOMPARE(exactOf(value("AmplifierAvailablePower")), pavs);
    const Complex zs = impedanceOf(value("AmplifierSourceImpedance"));
    const Complex zl = impedanceOf(value("AmplifierLoadImpedance"));
    const double ideal = exactOf(value("AmplifierMatchedPower"));
    QVERIFY(std::fabs(ideal / (pavs * mag) - 1) < 1e-9);
    QCOMPARE(ideal, pavs * panel->evaluation().design.gain.ratio);

    // The window's own analysis, with ZS and ZL typed into Ze and ZL.
    type(window, "Text9", ShortestFieldText(zs.real()));
    type(window, "Text10", ShortestFieldText(zs.imag()));
    type(window, "Text11", ShortestFieldText(zl.real()));
    type(window, "Text12", ShortestFieldText(zl.imag()));
    {
        ModalBoxWatcher watcher;
        QTest::mouseClick(in(&window, "Command1"), Qt::LeftButton);
        QCOMPARE(watcher.texts(), QStringList{});
    }
    const CircuitState& s = window.state();
    QVERIFY(relative({s.ReZi, s.ImZi}, std::conj(zs)) < 1e-12);
    QVERIFY(relative({s.ReZout, s.ImZout}, std::conj(zl)) < 1e-12);
    const double p =
        twoPort.e * twoPort.e / (4 * zs.real()) * panel->evaluation().design.gain.ratio;
    QVERIFY(std::fabs(s.P / p - 1) < 1e-12);

    // Every pair of networks with its exact parts gives Pavs·MAG.
    auto* inputs = in<QTableView>(panel, "InputNetworkTable");
    auto* loads = in<QTableView>(panel, "LoadNetworkTable");
    QVERIFY(inputs->model()->rowCount() >= 2 && loads->model()->rowCount() >= 2);
    for (int i = 0; i < inputs->model()->rowCount(); ++i)
        for (int l = 0; l < loads->model()->rowCount(); ++l) {
            inputs->selectRow(i);
            loads->selectRow(l);
            QVERIFY(panel->powers().power);
            QVERIFY(std::fabs(*panel->powers().power / ideal - 1) < 1e-12);
            QVERIFY(std::fabs(exactOf(value("AmplifierPartsPower")) / ideal - 1) < 1e-12);
            QVERIFY(!value("AmplifierWorstPower")->isVisibleTo(&dialog));
        }
    // Rounded, less, and the worst corner less again.
    auto* combo = in<QComboBox>(&dialog, "MatchingSeries");
    combo->setCurrentIndex(combo->findText(QStringLiteral("E12")));
    QCOMPARE(inputs->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Dalla porta 1"));
    QCOMPARE(loads->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Dalla porta 2"));
    QVERIFY(inputs->model()->index(0, 1).data().toString().contains(u'→'));
    const std::optional<double> rounded = panel->powers().power;
    const std::optional<double> worst = panel->powers().worstPower;
    QVERIFY(rounded && worst);
    QVERIFY(*worst < *rounded && *rounded < ideal);
    QCOMPARE(
        value("AmplifierPartsPower")->text(),
        QStringLiteral("%1 (%2)").arg(FormatSi(*rounded, "W"), FormatDecibels(*rounded / ideal)));
    QVERIFY(value("AmplifierWorstPower")->isVisibleTo(&dialog));
    QCOMPARE(in<QLabel>(panel, "AmplifierWorstPower")->text(),
             QStringLiteral("%1 (%2)").arg(FormatSi(*worst, "W"), FormatDecibels(*worst / ideal)));
}

// At 3 GHz no simultaneous match exists: why, in words, and MSG, which is
// |S21| / |S12| of the file's own row.
void AmplifierDialogTest::a_potentially_unstable_frequency_says_why_and_gives_msg()
{
    Form1 window;
    openSample(window, QStringLiteral("3GHz"));
    MatchingDialog dialog(windowTwoPort(window), window.matchingSource());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TypeInto(in<QLineEdit>(&dialog, "MatchingRg"), QStringLiteral("50"));
    const AmplifierPanel* panel = dialog.amplifierPanel();
    const auto value = [&](const char* name) { return in<QLabel>(panel, name); };
    const Factors file = factorsOf(scatteringOfRow(kUnstableRow));
    QVERIFY(file.mu < 1 && file.k < 1);
    const double msg = 3.01179 / 0.0372358;
    QCOMPARE(value("AmplifierStability")->text(),
             QStringLiteral("potenzialmente instabile (μ ≤ 1)"));
    QCOMPARE(value("AmplifierGain")->text(), QStringLiteral("MSG = ") + FormatDecibels(msg));
    QVERIFY(std::fabs(parse(value("AmplifierGain")->toolTip().section(u' ', 2, 2)) / msg - 1) <
            1e-9);
    QVERIFY(std::fabs(exactOf(value("AmplifierMu")) / file.mu - 1) < 1e-9);
    QCOMPARE(in<QLabel>(&dialog, "MatchingMessage")->text(),
             QStringLiteral("Nessun adattamento coniugato simultaneo: il quadripolo è "
                            "potenzialmente instabile (μ ≤ 1): non ci sono reti da realizzare con "
                            "i componenti. Il guadagno massimo stabile è MSG = ") +
                 FormatDecibels(msg) + QStringLiteral("."));
    for (const char* name :
         {"AmplifierSourceImpedance", "AmplifierLoadImpedance", "AmplifierAvailablePower",
          "AmplifierMatchedPower", "AmplifierPartsPower"})
        QCOMPARE(value(name)->text(), QStringLiteral("—"));
    QCOMPARE(in<QTableView>(panel, "InputNetworkTable")->model()->rowCount(), 0);
    QCOMPARE(in<QTableView>(panel, "LoadNetworkTable")->model()->rowCount(), 0);
    QVERIFY(!in<QPushButton>(&dialog, "CopyPartsButton")->isEnabled());
    QVERIFY(!in<QPushButton>(&dialog, "ExportNetlistButton")->isEnabled());
    QCOMPARE(dialog.partsListText(), QString());
    // No path, only where the two-port is stable and what the gain is there.
    const SmithChart* load = dialog.smithChart();
    QVERIFY(load->points().empty() && load->arcs().empty());
    QCOMPARE(load->circles().size(), std::size_t(4));
    for (std::size_t k = 1; k < 4; ++k) {
        QCOMPARE(load->circles()[k].name, QStringLiteral("GP = MSG − %1 dB").arg(k));
        QVERIFY(load->circles()[k].within);
        QVERIFY(load->circles()[k].words.endsWith(QStringLiteral(", solo la parte stabile")));
    }
    QCOMPARE(dialog.sourceSmithChart()->circles().size(), std::size_t(1));
    // Back to a stable frequency, the parts are back.
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1GHz"));
    QVERIFY(panel->hasParts());
    QCOMPARE(in<QLabel>(&dialog, "MatchingMessage")->text(), QString());
}

// The start-up two-port at 1 GHz with Rg = 30 ohm: the input network's
// chart is on Rg, its path ends on ZS there; the source stability circle
// holds the ZS for which Re Zout = 0; each gain circle's points have the
// operating gain it names; the load stability circle's words give its
// centre and radius.
void AmplifierDialogTest::the_charts_show_both_paths_and_the_stable_part_of_each_circle()
{
    const TwoPort twoPort = StartUpTwoPort();
    MatchingDialog dialog(twoPort, std::nullopt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1GHz"));
    TypeInto(in<QLineEdit>(&dialog, "MatchingRg"), QStringLiteral("30"));
    const AmplifierDesign& design = dialog.amplifierPanel()->evaluation().design;
    QCOMPARE(design.verdict, AmplifierVerdict::UnconditionallyStable);
    SmithChart* source = dialog.sourceSmithChart();
    SmithChart* load = dialog.smithChart();
    QCOMPARE(source->caption(), QStringLiteral("Carta di Smith normalizzata a 30 Ω"));
    // Which side each chart is, for a screen reader too.
    QCOMPARE(
        labelNames(source),
        QStringList{QStringLiteral("Ingresso: la rete da Rg a ZS e la stabilità della sorgente")});
    QCOMPARE(labelNames(load),
             QStringList{QStringLiteral("Carico: la rete da R0 a ZL, la stabilità del carico e il "
                                        "guadagno")});
    QCOMPARE(load->caption(), QStringLiteral("Carta di Smith normalizzata a 50 Ω"));
    const Complex zs = design.sourceImpedance;
    QVERIFY(!source->arcs().empty());
    QVERIFY(std::abs(source->arcs().front().arc.from) < 1e-12); // Rg at the centre
    QVERIFY(std::abs(source->arcs().back().arc.to - (zs - 30.0) / (zs + 30.0)) < 1e-12);
    QVERIFY(std::abs(load->arcs().back().arc.to -
                     *ReflectionOfImpedance(design.loadImpedance, 50.0)) < 1e-12);
    QStringList points;
    for (const SmithPoint& point : source->points())
        points << point.name;
    QVERIFY2(points.startsWith(QStringLiteral("Rg")) && points.contains(QStringLiteral("ZS")),
             qPrintable(points.join(u',')));

    QCOMPARE(source->circles().size(), std::size_t(1));
    const SmithCircle& sourceCircle = source->circles().front();
    QCOMPARE(sourceCircle.name, QStringLiteral("stabilità della sorgente"));
    for (const double angle : {0.3, 1.9, 4.0}) {
        const Complex gamma = sourceCircle.centre + std::polar(sourceCircle.radius, angle);
        const Complex z = 30.0 * (1.0 + gamma) / (1.0 - gamma);
        const ZMatrix& m = twoPort.z;
        const Complex zout = m[3] - m[1] * m[2] / (m[0] + z);
        QVERIFY2(std::fabs(zout.real()) < 1e-9 * std::abs(zout),
                 qPrintable(ShortestRoundTrip(zout.real())));
    }

    const SMatrix s = design.s;
    int gains = 0;
    for (const SmithCircle& circle : load->circles()) {
        if (!circle.name.startsWith(QStringLiteral("GP = MAG − ")))
            continue;
        const int below = circle.name.mid(11, 1).toInt();
        const double expected = design.gain.ratio * std::pow(10.0, -below / 10.0);
        for (const double angle : {0.0, 2.0, 4.5}) {
            const Complex gammaL = circle.centre + std::polar(circle.radius, angle);
            QVERIFY(std::fabs(OperatingGain(s, gammaL) / expected - 1) < 1e-9);
        }
        ++gains;
    }
    QCOMPARE(gains, 3);
    const QString words =
        QAccessible::queryAccessibleInterface(load)->text(QAccessible::Description);
    const SmithCircle& stability = load->circles().front();
    QCOMPARE(stability.name, QStringLiteral("stabilità del carico"));
    const QString expectedWords =
        QStringLiteral("stabilità del carico a 1 GHz: centro Γ = %1, raggio %2, stabile "
                       "all'%3")
            .arg(FormatReflection(stability.centre), FormatPlain(stability.radius),
                 stability.shade == SmithShade::Inside ? QStringLiteral("esterno")
                                                       : QStringLiteral("interno"));
    QVERIFY2(words.contains(expectedWords), qPrintable(words));
}

// With S11 = 0 and |S22| = |S12 S21| = |Δ| the load stability boundary is
// the line Re(ΓL) = 1 / (2 |S22|) (|Γin| = |S12 S21 ΓL| / |1 - S22 ΓL| = 1
// halfway between ΓL = 0 and 1 / S22), here 0.8333; K = 1 / (2 |S12 S21|) =
// 0.833 makes the two-port potentially unstable.
void AmplifierDialogTest::a_stability_boundary_that_is_a_line_is_drawn_and_bounds_the_gain_circles()
{
    const std::optional<ZMatrix> z = ZOfScattering(SMatrix{0.0, 0.3, 2.0, 0.6}, 50.0);
    QVERIFY(z);
    MatchingDialog dialog(TwoPort{1.0, *z}, std::nullopt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1GHz"));
    TypeInto(in<QLineEdit>(&dialog, "MatchingRg"), QStringLiteral("50"));

    const std::vector<SmithCircle>& circles = dialog.smithChart()->circles();
    const auto stability =
        std::find_if(circles.begin(), circles.end(), [](const SmithCircle& circle) {
            return circle.name == QStringLiteral("stabilità del carico");
        });
    QVERIFY(stability != circles.end());
    QVERIFY(stability->words.startsWith(QStringLiteral("quasi una retta")));
    // Its points within the view lie on the line, and Γ = 0 (|Γin| = 0) is
    // on the stable, unshaded side.
    for (const double y : {-1.0, 0.0, 1.0}) {
        const double x = stability->centre.real() +
                         std::sqrt(stability->radius * stability->radius -
                                   std::norm(Complex(0, y) - Complex(0, stability->centre.imag())));
        QVERIFY2(std::fabs(x - 1.0 / 1.2) < 1e-5, qPrintable(QString::number(x, 'g', 17)));
    }
    QCOMPARE(stability->shade, SmithShade::Outside);
    QVERIFY(std::abs(stability->centre) > stability->radius - 1.0);
    // The gain circles keep only the stable side of that line.
    int gains = 0;
    for (const SmithCircle& circle : circles) {
        if (!circle.name.startsWith(QStringLiteral("GP = MSG")))
            continue;
        ++gains;
        QVERIFY(circle.within);
        QCOMPARE(circle.within->centre, stability->centre);
        QCOMPARE(circle.within->side, SmithSide::Inside);
    }
    QCOMPARE(gains, 3);
}

void AmplifierDialogTest::every_new_number_is_labelled_by_its_caption_and_reached_by_tab()
{
    MatchingDialog dialog(StartUpTwoPort(), std::nullopt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1GHz"));
    TypeInto(in<QLineEdit>(&dialog, "MatchingRg"), QStringLiteral("50"));
    auto* combo = in<QComboBox>(&dialog, "MatchingSeries");
    combo->setCurrentIndex(combo->findText(QStringLiteral("E24")));
    const AmplifierPanel* panel = dialog.amplifierPanel();
    QAccessibleInterface* tree =
        QAccessible::queryAccessibleInterface(const_cast<AmplifierPanel*>(panel));
    combo->setFocus();
    for (const char* name : kPanelValues) {
        auto* value = in<QLabel>(panel, name);
        QVERIFY2(value->text() != QStringLiteral("—"), name);
        QVERIFY2(!value->toolTip().isEmpty(), name);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(value);
        QCOMPARE(accessible->text(QAccessible::Description), value->toolTip());
        QCOMPARE(accessible->text(QAccessible::Name), value->text());
        QVERIFY(!value->toolTip().contains(u','));
        const QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> labels =
            accessible->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        // Its caption, then it, in the order they are seen.
        QCOMPARE(tree->indexOfChild(labels.front().first) + 1, tree->indexOfChild(accessible));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), value);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), in(panel, "InputNetworkTable"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), in(panel, "LoadNetworkTable"));
    for (const auto& [table, name] :
         {std::pair{"InputNetworkTable", "Reti di adattamento dell'ingresso, da Rg a ZS"},
          std::pair{"LoadNetworkTable", "Reti di adattamento del carico, da R0 a ZL"}}) {
        auto* view = in<QTableView>(panel, table);
        QCOMPARE(QAccessible::queryAccessibleInterface(view)->text(QAccessible::Name),
                 QString::fromUtf8(name));
        QAccessibleTableInterface* cells =
            QAccessible::queryAccessibleInterface(view)->tableInterface();
        QVERIFY(cells->rowCount() > 0);
        for (int column = 1; column < 4; ++column) {
            const QString description = cells->cellAt(0, column)->text(QAccessible::Description);
            QVERIFY(!description.isEmpty() && !description.contains(u','));
        }
        QVERIFY(cells->cellAt(0, 1)->text(QAccessible::Description).contains("; E24: "));
    }
    // The captions say what they are for.
    QCOMPARE(labelNames(in(panel, "AmplifierGain")),
             QStringList{QStringLiteral("Guadagno massimo")});
    QCOMPARE(labelNames(in(panel, "AmplifierAvailablePower")),
             QStringList{QStringLiteral("Pavs = E²/(4·Rg)")});
    QCOMPARE(labelNames(in(panel, "AmplifierWorstPower")),
             QStringList{QStringLiteral("P peggiore (±5 %)")});
}

void AmplifierDialogTest::copy_puts_the_amplifier_and_both_networks_on_the_clipboard()
{
    Form1 window;
    openSample(window, QStringLiteral("1GHz"));
    MatchingDialog dialog(windowTwoPort(window), window.matchingSource());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TypeInto(in<QLineEdit>(&dialog, "MatchingRg"), QStringLiteral("50"));
    auto* combo = in<QComboBox>(&dialog, "MatchingSeries");
    combo->setCurrentIndex(combo->findText(QStringLiteral("E24")));
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(in<QPushButton>(&dialog, "CopyPartsButton"), Qt::LeftButton);
    const QString text = QGuiApplication::clipboard()->text();
    QCOMPARE(text, dialog.partsListText());
    const QString point = QLocale::system().decimalPoint();
    const QStringList lines = text.split(u'\n');
    QCOMPARE(lines[0], QStringLiteral("Amplificatore a 1 GHz, R0 = 50#00 Ω, Rg = 50#00 Ω (valori "
                                      "E24)")
                           .replace(u'#', point));
    QCOMPARE(lines[1], QStringLiteral("Parametri z: Da amplificatore.s2p a 1 GHz (S, 50 Ω)"));
    QCOMPARE(lines[2],
             QStringLiteral("Generatore reale E con Rg: adattamento coniugato simultaneo"));
    QVERIFY(lines[3].startsWith(QStringLiteral("Stabilità: incondizionatamente stabile")));
    QVERIFY(lines[4].startsWith(QStringLiteral("MAG = ")));
    QVERIFY(lines[5].startsWith(QStringLiteral("Pavs = E²/(4·Rg) = ")));
    QVERIFY(lines[6].startsWith(QStringLiteral("Rete d'ingresso dalla porta 1: ")));
    QVERIFY(lines[7].startsWith(QStringLiteral("  1. ")) &&
            lines[7].contains(QStringLiteral("(E24: ")));
    const qsizetype load =
        lines.indexOf(QRegularExpression(QStringLiteral("^Rete del carico dalla porta 2: .*")));
    QVERIFY(load > 7);
    QCOMPARE(lines[load - 1], QStringLiteral("  Rg = 50#00 Ω").replace(u'#', point));
    QVERIFY(lines.contains(QStringLiteral("  R0 = 50#00 Ω").replace(u'#', point)));
    QVERIFY(text.contains(QStringLiteral("P con i valori E24 a 1 GHz: ")));
    QVERIFY(text.contains(QStringLiteral("; peggiore entro le tolleranze: ")));
    // The window's Pmax is not the amplifier's.
    QVERIFY(!text.contains(QStringLiteral("Pmax")));
}

void AmplifierDialogTest::ngspice_reads_zs_at_ingresso_with_rg_and_zl_at_carico_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<bool>("file"); // docs/amplificatore.s2p at 1 GHz, else the start-up z
    QTest::addColumn<QString>("r0");
    QTest::addColumn<QString>("rg");
    // The file's ZS and ZL take shunt-first networks; the start-up two-port's
    // ZS = 14.6 ohm series-first ones from Rg = 30, and ZL from R0 = 200 both.
    for (const char* series : {"esatti", "E24"})
        QTest::addRow("file, %s", series) << QString::fromLatin1(series) << true << "50"
                                          << "50";
    for (const char* series : {"esatti", "E12"})
        QTest::addRow("typed, R0 200, Rg 30, %s", series)
            << QString::fromLatin1(series) << false << "200"
            << "30";
}

// Every pair of networks: INGRESSO fed through Rg presents at port 1 what
// its parts do (ZS itself with exact values), CARICO what the load's parts do.
void AmplifierDialogTest::ngspice_reads_zs_at_ingresso_with_rg_and_zl_at_carico()
{
    QFETCH(QString, series);
    QFETCH(bool, file);
    QFETCH(QString, r0);
    QFETCH(QString, rg);
    if (kUnderThreadSanitizer)
        QSKIP("ngspice is another program, which the thread sanitizer cannot follow");
    std::optional<MatchingSource> source;
    TwoPort twoPort = StartUpTwoPort();
    Form1 window;
    if (file) {
        openSample(window, QStringLiteral("1GHz"));
        twoPort = windowTwoPort(window);
        source = window.matchingSource();
    }
    MatchingDialog dialog(twoPort, source);
    const QString path = m_dir.filePath(QStringLiteral("amplificatore.cir"));
    dialog.setNetlistFileChooser([&](QWidget*) { return path; });
    RecordingMessageBox box;
    dialog.setMessageBox(&box);
    const double hz = file ? 1e9 : 1.3e9;
    if (!file)
        TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1.3GHz"));
    TypeInto(in<QLineEdit>(&dialog, "MatchingR0"), r0);
    TypeInto(in<QLineEdit>(&dialog, "MatchingRg"), rg);
    auto* combo = in<QComboBox>(&dialog, "MatchingSeries");
    combo->setCurrentIndex(combo->findText(series));
    const AmplifierPanel* panel = dialog.amplifierPanel();
    const AmplifierDesign& design = panel->evaluation().design;
    auto* inputs = in<QTableView>(panel, "InputNetworkTable");
    auto* loads = in<QTableView>(panel, "LoadNetworkTable");
    QVERIFY(inputs->model()->rowCount() >= 2 && loads->model()->rowCount() >= 2);
    QSet<int> orientations;
    for (int input = 0; input < inputs->model()->rowCount(); ++input) {
        for (int load = 0; load < loads->model()->rowCount(); ++load) {
            inputs->selectRow(input);
            loads->selectRow(load);
            const InputParts parts = *panel->selectedInputParts();
            const PartSet loadParts = *panel->selectedLoadParts();
            orientations << static_cast<int>(parts.orientation)
                         << 10 + static_cast<int>(loadParts.orientation);
            QFile::remove(path);
            QTest::mouseClick(in<QPushButton>(&dialog, "ExportNetlistButton"), Qt::LeftButton);
            QCOMPARE(box.messages, QStringList{});
            QFile written(path);
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QString netlist = QString::fromUtf8(written.readAll());
            QVERIFY(netlist.contains(QStringLiteral("\n.subckt INGRESSO g p\n")));
            QVERIFY(netlist.contains(QStringLiteral("\n.subckt CARICO p\n")));
            QVERIFY(!netlist.contains(QStringLiteral("GENERATORE")));
            QVERIFY2(netlist.contains(QStringLiteral("\n* Rg = %1 Ohm").arg(rg)),
                     qPrintable(netlist));

            QString log;
            const std::optional<Reading> reading = runNgspice(path, hz, parse(rg), log);
            QVERIFY2(reading, qPrintable(log));
            QVERIFY2(relative(reading->input, InputThevenin(parts, 1.0, hz).impedance) < 1e-9,
                     qPrintable(log));
            QVERIFY2(relative(reading->load, PresentedLoad(loadParts, hz)) < 1e-9, qPrintable(log));
            if (series == QStringLiteral("esatti")) {
                QVERIFY2(relative(reading->input, design.sourceImpedance) < 1e-9, qPrintable(log));
                QVERIFY2(relative(reading->load, design.loadImpedance) < 1e-9, qPrintable(log));
            }
        }
    }
    // Shunt-first from the file, series-first from the typed z; both at the load.
    const QSet<int> covered = file ? QSet<int>{0, 10} : QSet<int>{1, 10, 11};
    QCOMPARE(orientations, covered);
}

QTEST_MAIN(AmplifierDialogTest)
#include "AmplifierDialogTest.moc"
