// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchingDialog.h"
#include "DialogLookup.h"
#include "FileSizeLimit.h"
#include "Form1.h"
#include "LocaleGuard.h"
#include "MatchingFormat.h"
#include "MatchingLookup.h"
#include "MatchingPowerPlot.h"
#include "MatchingSmithPath.h"
#include "MatchingTableModel.h"
#include "ModalBoxWatcher.h"
#include "NgspiceDeck.h"
#include "NumberFormat.h"
#include "NumericField.h"
#include "RecordingMessageBox.h"
#include "ResultFormat.h"
#include "SmithChart.h"
#include "SmithGeometry.h"
#include "SpiceNetlist.h"
#include "StartUpTwoPort.h"
#include "TwoPort.h"
#include "UnderThreadSanitizer.h"
#include "When.h"
#include "WindowTyping.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <complex>
#include <optional>

namespace {

using Complex = std::complex<double>;

// Three frequencies, port 2 referenced to 75 ohm so that R0 shows where it
// came from.
const char* const kAmplifier = "! measured amplifier\n"
                               "# GHz S MA R 75\n"
                               "1.0 0.60 -60 4.0 120 0.05 40 0.50 -40\n"
                               "1.5 0.55 -80 3.5 100 0.06 35 0.45 -55\n"
                               "2.0 0.50 -100 3.0 80 0.07 30 0.40 -70\n";

TwoPort startUpTwoPort()
{
    return StartUpTwoPort();
}

// Closes a modal window still up after ten seconds, so that one the test
// does not expect (a message box instead of the dialog) fails the test
// instead of hanging it.
class Watchdog
{
public:
    // The timer still fires while a modal dialog is up, because the dialog's own event loop
    // delivers it. It is single-shot, so one window at most is closed.
    Watchdog()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // The title is kept before the window is closed, so that the test's last
                // comparison names the window that had to be closed.
                fired = modal->windowTitle();
                modal->close();
            }
        });
        m_timer.start(10000);
    }
    // Empty as long as nothing had to be closed. Tests compare it with an empty string once their
    // dialog is gone.
    QString fired;

private:
    QTimer m_timer;
};

// Equal to a relative 1e-12, or both below 1e-12 ohm.
bool near(Complex a, Complex b)
{
    // The scale is at least 1 ohm: around 50 ohm the two may differ by 5e-11, around 0.001 ohm
    // still by 1e-12. This lets a value that should be zero match a tiny rounding error.
    return std::abs(a - b) <= 1e-12 * std::max({std::abs(a), std::abs(b), 1.0});
}

} // namespace

class MatchingDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void the_button_and_ctrl_m_open_it_for_typed_z_with_no_frequency_and_r0_50_data();
    void the_button_and_ctrl_m_open_it_for_typed_z_with_no_frequency_and_r0_50();
    void the_shortcut_is_no_standard_key();
    void a_file_starts_it_at_its_frequency_and_port_2_reference_with_the_power_plot();
    void a_z_box_edited_by_hand_drops_the_file();
    void a_frequency_the_file_lists_takes_its_z_there_and_says_so();
    void a_frequency_the_file_does_not_list_is_refused_as_the_command_line_does_data();
    void a_frequency_the_file_does_not_list_is_refused_as_the_command_line_does();
    void a_refused_box_gets_its_own_message_and_no_dialog_opens_data();
    void a_refused_box_gets_its_own_message_and_no_dialog_opens();
    void by_keyboard_the_parts_follow_every_input();
    void a_bad_frequency_or_r0_is_named_and_shows_no_parts_data();
    void a_bad_frequency_or_r0_is_named_and_shows_no_parts();
    void no_finite_optimum_says_why_in_the_readouts_words();
    void k_reads_as_above_or_below_1_infinite_or_undefined_data();
    void k_reads_as_above_or_below_1_infinite_or_undefined();
    void parts_beyond_the_doubles_are_said_to_be_unrealizable();
    void a_load_equal_to_r0_needs_no_network();
    void every_number_gives_its_exact_figure_to_screen_readers();
    void each_value_follows_its_caption_and_each_message_is_its_fields();
    void the_series_box_says_its_series();
    void the_plot_shows_the_selected_rows_parts_as_the_table();
    void copy_puts_the_parts_list_on_the_clipboard();
    void the_smith_path_runs_from_r0_along_each_elements_circle_to_the_load_data();
    void the_smith_path_runs_from_r0_along_each_elements_circle_to_the_load();
    void the_smith_tab_follows_the_selected_row_and_marks_zl_and_zout();
    void a_load_reads_as_its_value_in_the_dialog_copy_and_hover();
    void a_zero_reflection_has_one_angle_on_every_row();
    void ngspice_reads_the_netlist_as_zl_at_carico_and_jx_across_generatore_data();
    void ngspice_reads_the_netlist_as_zl_at_carico_and_jx_across_generatore();
    void a_file_name_cannot_break_a_netlist_line();
    void export_asks_for_a_netlist_file_and_a_failed_write_leaves_no_file();

private:
    // The boxes that opening the sample at that frequency showed.
    QStringList openSample(Form1& window, const QString& frequency) const;

    QTemporaryDir m_dir;
    // The three-frequency file, written once in initTestCase() and then just read.
    QString m_path;
};

QStringList MatchingDialogTest::openSample(Form1& window, const QString& frequency) const
{
    ModalBoxWatcher watcher;
    window.openFile(m_path, frequency);
    return watcher.texts();
}

// Runs once before the tests. The QFile closes when it goes out of scope at the end, so the data
// is on disk before the first test opens the file.
void MatchingDialogTest::initTestCase()
{
    verifyExpectedDecimalPoint();
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("amplificatore.s2p"));
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kAmplifier);
}

void MatchingDialogTest::
    the_button_and_ctrl_m_open_it_for_typed_z_with_no_frequency_and_r0_50_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("button") << false;
    QTest::newRow("Ctrl+M") << true;
}

// The button and the shortcut have to lead to the same dialog in the same state, so both rows run
// the same checks.
void MatchingDialogTest::the_button_and_ctrl_m_open_it_for_typed_z_with_no_frequency_and_r0_50()
{
    QFETCH(bool, byKey);
    Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* button = in<QPushButton>(&window, "MatchingButton");
    QVERIFY(button && button->isVisible());
    // A button that takes no focus leaves it in the box being edited and stays out of the Tab
    // order.
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QString title, frequency, r0, series, message;
    // The starting values are the opposite of what is expected (-1 against 0 rows, a plot against
    // none), so a callback that did not run fails the checks instead of passing them.
    int rows = -1;
    bool hasPlot = true, copyEnabled = true, frequencyFocused = false;
    // Made before the dialog is opened, because the ten seconds run from here.
    const Watchdog watchdog;
    // Once it is the active window: where its focus starts is known then.
    when(
        &window,
        [] {
            const MatchingDialog* dialog = activeModal<MatchingDialog>();
            return dialog && dialog->isActiveWindow();
        },
        [&] {
            // Values are just copied here and compared after the dialog has closed. A failed
            // QCOMPARE inside the lambda would return from the lambda alone and leave the dialog
            // up.
            MatchingDialog* dialog = activeModal<MatchingDialog>();
            title = dialog->windowTitle();
            frequency = in<QLineEdit>(dialog, "MatchingFrequency")->text();
            r0 = in<QLineEdit>(dialog, "MatchingR0")->text();
            series = in<QComboBox>(dialog, "MatchingSeries")->currentText();
            message = in<QLabel>(dialog, "MatchingMessage")->text();
            rows = in<QTableView>(dialog, "NetworkTable")->model()->rowCount();
            hasPlot = dialog->powerPlot() != nullptr;
            copyEnabled = in<QPushButton>(dialog, "CopyPartsButton")->isEnabled();
            frequencyFocused = QApplication::focusWidget() == in(dialog, "MatchingFrequency");
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    // Either call comes back once the dialog is closed, so the callback above has filled the
    // values by the time they are compared.
    if (byKey)
        QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    else
        QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(watchdog.fired, QString());
    QCOMPARE(title, QStringLiteral("Rete di adattamento"));
    QCOMPARE(frequency, QString());
    QCOMPARE(r0, QStringLiteral("50"));
    QCOMPARE(series, QStringLiteral("esatti"));
    QCOMPARE(message,
             QStringLiteral("Scrivi la frequenza a cui realizzare l'ottimo, ad es. 1.5GHz."));
    QCOMPARE(rows, 0);
    // With typed z there is no source, hence no other frequencies to draw a power curve over.
    QVERIFY(!hasPlot);
    QVERIFY(!copyEnabled);
    QVERIFY(frequencyFocused);
    QVERIFY(!QApplication::activeModalWidget());
}

void MatchingDialogTest::the_shortcut_is_no_standard_key()
{
    const QKeySequence ours(Qt::CTRL | Qt::Key_M);
    for (int key = QKeySequence::HelpContents; key <= QKeySequence::Cancel; ++key) {
        const auto bindings =
            QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(key));
        QVERIFY2(!bindings.contains(ours), qPrintable(QString::number(key)));
    }
    Form1 window;
    const auto* action = in<QAction>(&window, "MatchingAction");
    QVERIFY(action);
    QCOMPARE(action->shortcut(), ours);
}

void MatchingDialogTest::
    a_file_starts_it_at_its_frequency_and_port_2_reference_with_the_power_plot()
{
    Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(openSample(window, QStringLiteral("1.5GHz")), QStringList{});
    const Watchdog watchdog;
    QString frequency, r0;
    int rows = -1, selected = -1;
    qsizetype points = -1;
    double marker = 0;
    bool logarithmic = true;
    when(
        &window, [] { return activeModal<MatchingDialog>() != nullptr; },
        [&] {
            MatchingDialog* dialog = activeModal<MatchingDialog>();
            frequency = in<QLineEdit>(dialog, "MatchingFrequency")->text();
            r0 = in<QLineEdit>(dialog, "MatchingR0")->text();
            auto* table = in<QTableView>(dialog, "NetworkTable");
            rows = table->model()->rowCount();
            selected =
                dialog->selectedNetwork() ? static_cast<int>(*dialog->selectedNetwork()) : -1;
            points = dialog->powerPlot()->powerPointCount();
            marker = dialog->powerPlot()->markerFrequencyHz();
            logarithmic = dialog->powerPlot()->isLogarithmic();
            dialog->reject();
        });
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(frequency, QStringLiteral("1.5 GHz"));
    QCOMPARE(r0, QStringLiteral("75"));
    QVERIFY(rows >= 2);
    QCOMPARE(selected, 0);
    QCOMPARE(points, 3);
    QCOMPARE(marker, 1.5e9);
    QVERIFY(!logarithmic); // 1 to 2 GHz: less than a decade
    QCOMPARE(watchdog.fired, QString());
}

void MatchingDialogTest::a_z_box_edited_by_hand_drops_the_file()
{
    Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(openSample(window, QStringLiteral("1GHz")), QStringList{});
    QVERIFY(window.matchingSource());
    type(window, "Text7", window.findChild<QLineEdit*>("Text7")->text() + "1");
    const Watchdog watchdog;
    QVERIFY(!window.matchingSource());
    QString frequency, r0;
    bool hasPlot = true;
    when(
        &window, [] { return activeModal<MatchingDialog>() != nullptr; },
        [&] {
            MatchingDialog* dialog = activeModal<MatchingDialog>();
            frequency = in<QLineEdit>(dialog, "MatchingFrequency")->text();
            r0 = in<QLineEdit>(dialog, "MatchingR0")->text();
            hasPlot = dialog->powerPlot() != nullptr;
            dialog->reject();
        });
    QTest::mouseClick(in<QPushButton>(&window, "MatchingButton"), Qt::LeftButton);
    QCOMPARE(frequency, QString());
    QCOMPARE(r0, QStringLiteral("50"));
    QVERIFY(!hasPlot);
    QCOMPARE(watchdog.fired, QString());
}

// The texts of the window's z boxes and its source label.
QStringList windowTexts(const Form1& window)
{
    QStringList texts;
    for (const char* name :
         {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8", "Text13"})
        texts << window.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    texts << window.findChild<QLabel*>(QStringLiteral("ZSourceLabel"))->text();
    return texts;
}

// Opened at 1.5 GHz, typed 2 GHz: the design is the one a window that
// imported the file at 2 GHz gets, to the bit, and the dialog says where
// its z come from; the window is left as it was.
void MatchingDialogTest::a_frequency_the_file_lists_takes_its_z_there_and_says_so()
{
    Form1 window;
    Form1 at2GHz;
    {
        ModalBoxWatcher watcher;
        window.openFile(m_path, QStringLiteral("1.5GHz"));
        at2GHz.openFile(m_path, QStringLiteral("2GHz"));
        QCOMPARE(watcher.texts(), QStringList{});
    }
    const QStringList before = windowTexts(window);
    MatchingDialog dialog(windowTwoPort(window), window.matchingSource());
    MatchingDialog reference(windowTwoPort(at2GHz), at2GHz.matchingSource());
    const MatchingDesign& expected = reference.evaluation().design;
    QCOMPARE(in<QLabel>(&dialog, "MatchingSource")->text(),
             QStringLiteral("Parametri z: ") + window.matchingSource()->description);
    // 2 GHz, and a hair from it: the file's 2 GHz.
    for (const char* typed : {"2GHz", "2.000000001 GHz"}) {
        TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QString::fromLatin1(typed));
        const MatchingDesign& design = dialog.evaluation().design;
        QCOMPARE(design.frequencyHz, 2e9);
        QVERIFY(design.optimum.reactance == expected.optimum.reactance);
        QVERIFY(design.optimum.maxPower == expected.optimum.maxPower);
        QVERIFY(design.load == expected.load);
        QCOMPARE(dialog.evaluation().networks.size(), reference.evaluation().networks.size());
        for (std::size_t k = 0; k < design.networks.size(); ++k)
            QVERIFY(design.networks[k].series.value == expected.networks[k].series.value &&
                    design.networks[k].shunt.value == expected.networks[k].shunt.value);
        QCOMPARE(in<QLabel>(&dialog, "OptimumPower")->text(),
                 in<QLabel>(&reference, "OptimumPower")->text());
        QCOMPARE(in<QLabel>(&dialog, "OptimumRollettK")->text(),
                 in<QLabel>(&reference, "OptimumRollettK")->text());
        QCOMPARE(in<QLabel>(&dialog, "MatchingMessage")->text(), QString());
        QCOMPARE(in<QLabel>(&dialog, "MatchingSource")->text(),
                 QStringLiteral("Parametri z: Da amplificatore.s2p a 2 GHz (S, 75 Ω)"));
        QCOMPARE(dialog.powerPlot()->markerFrequencyHz(), 2e9);
        QCOMPARE(dialog.partsListText().split(u'\n')[1],
                 QStringLiteral("Parametri z: ") + at2GHz.matchingSource()->description);
    }
    QCOMPARE(windowTexts(window), before);
}

void MatchingDialogTest::
    a_frequency_the_file_does_not_list_is_refused_as_the_command_line_does_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // with "." for the decimal separator
    QTest::newRow("between two") << "1.7GHz"
                                 << "Il file «amplificatore.s2p» non contiene la frequenza 1.7 "
                                    "GHz. Le frequenze più vicine sono 1.5 GHz e 2 GHz.";
    QTest::newRow("above them all") << "3e9"
                                    << "Il file «amplificatore.s2p» non contiene la frequenza 3 "
                                       "GHz. La frequenza più vicina è 2.0001 GHz.";
    QTest::newRow("1e-5 off") << "2.00002GHz"
                              << "Il file «amplificatore.s2p» non contiene la frequenza "
                                 "2.00002 GHz. Le frequenze più vicine sono 2 GHz e 2.0001 GHz.";
    QTest::newRow("listed without z") << "1.2GHz"
                                      << "A 1.2 GHz il file «amplificatore.s2p» non dà parametri "
                                         "z: la matrice da invertire è singolare.";
}

void MatchingDialogTest::a_frequency_the_file_does_not_list_is_refused_as_the_command_line_does()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // The amplifier with a point that has no z (S11 = 1, I - S singular)
    // and one just above 2 GHz.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("amplificatore.s2p"));
    {
        QFile file(path);
        QString text = QString::fromLatin1(kAmplifier);
        text.insert(text.indexOf(QStringLiteral("1.5 ")), QStringLiteral("1.2 1 0 0 0 0 0 0 0\n"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toLatin1() + "2.0001 0.50 -100 3.0 80 0.07 30 0.40 -70\n");
    }
    Form1 window;
    QStringList commandLine;
    {
        ModalBoxWatcher watcher;
        window.openFile(path, QStringLiteral("1.5GHz"));
        QCOMPARE(watcher.texts(), QStringList{});
        Form1 other;
        other.openFile(path, typed);
        commandLine = watcher.texts();
    }
    const QStringList before = windowTexts(window);
    MatchingDialog dialog(windowTwoPort(window), window.matchingSource());
    QVERIFY(dialog.evaluation().networks.size() > 0);
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), typed);
    const QString shown = in<QLabel>(&dialog, "MatchingMessage")->text();
    QCOMPARE(QStringList{shown}, commandLine);
    // The decimal points of the numbers are the region's.
    message.replace(QRegularExpression(QStringLiteral("(\\d)\\.(\\d)")),
                    QStringLiteral("\\1") + QLocale::system().decimalPoint() +
                        QStringLiteral("\\2"));
    QCOMPARE(shown, message);
    QCOMPARE(in<QTableView>(&dialog, "NetworkTable")->model()->rowCount(), 0);
    for (const char* value : {"OptimumReactance", "OptimumLoad", "OptimumPower", "OptimumRollettK"})
        QCOMPARE(in<QLabel>(&dialog, value)->text(), QStringLiteral("—"));
    QVERIFY(!in<QPushButton>(&dialog, "CopyPartsButton")->isEnabled());
    QVERIFY(!in<QPushButton>(&dialog, "ExportNetlistButton")->isEnabled());
    QVERIFY(dialog.smithChart()->points().empty());
    QCOMPARE(windowTexts(window), before);
    // Back to a listed one, the parts are back.
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1GHz"));
    QCOMPARE(in<QLabel>(&dialog, "MatchingMessage")->text(), QString());
    QVERIFY(in<QTableView>(&dialog, "NetworkTable")->model()->rowCount() > 0);
}

void MatchingDialogTest::a_refused_box_gets_its_own_message_and_no_dialog_opens_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Shared by the boxes that hold something unreadable. An empty box gets a message of its own
    // without it.
    const QString tail = QStringLiteral(
        ". Puoi scrivere soltanto numeri razionali con il punto come separatore decimale, anche "
        "in forma esponenziale. Ad es: 1.23 , 1E-5 , 5E3");
    QTest::newRow("E empty") << "Text13"
                             << ""
                             << "Hai dimenticato di scrivere la tensione del generatore E in Veff";
    // The comma is refused in every locale: the boxes are read with a point.
    QTest::newRow("Re(z21) with a comma")
        << "Text5"
        << "130,7"
        << "Errore di inserimento dati per la parte reale di z21 in ohm" + tail;
    // The largest double is about 1.8E308, so this well-formed number has no value to store.
    QTest::newRow("Im(z22) beyond the doubles")
        << "Text8"
        << "1E400"
        << "Errore di inserimento dati per la parte immaginaria di z22 in ohm" + tail;
}

// The two-port is read before the dialog is made: one refused box among E and the z stops the
// command with that box's message.
void MatchingDialogTest::a_refused_box_gets_its_own_message_and_no_dialog_opens()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    type(window, box, text);
    // Ze and ZL, k and N are not the dialog's: refused, they change nothing.
    type(window, "Text9", "x");
    type(window, "Text18", "");
    ModalBoxWatcher watcher; // a dialog would be recorded as unexpected
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    // One message and no more: Text9 and Text18 hold refused texts too, and neither may add its
    // own.
    QCOMPARE(watcher.texts(), QStringList{message});
    QCOMPARE(watcher.boxes.front().title, QStringLiteral("Trevalo1"));
    // The refused text stays in its box, where it can be corrected.
    QCOMPARE(window.findChild<QLineEdit*>(box)->text(), text);
}

void MatchingDialogTest::by_keyboard_the_parts_follow_every_input()
{
    MatchingDialog dialog(startUpTwoPort(), std::nullopt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* table = in<QTableView>(&dialog, "NetworkTable");
    QCOMPARE(QApplication::focusWidget(), in(&dialog, "MatchingFrequency"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1GHz"));
    // RL < R0 and GL < 1/R0: four networks, the first selected.
    QCOMPARE(table->model()->rowCount(), 4);
    QCOMPARE(dialog.selectedNetwork(), std::optional<std::size_t>(0));
    // The exact parts' columns, and their band.
    QCOMPARE(table->model()->columnCount(), 5);
    QVERIFY(in<QLabel>(&dialog, "GeneratorElement")->text().startsWith("induttore in serie: "));
    QVERIFY(in<QPushButton>(&dialog, "ExportNetlistButton")->isEnabled());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), in(&dialog, "MatchingR0"));
    QWidget* r0 = QApplication::focusWidget();
    r0->setProperty("text", QString());
    QTest::keyClicks(r0, QStringLiteral("75"));
    QCOMPARE(dialog.evaluation().design.r0, 75.0);

    QTest::keyClick(r0, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), in(&dialog, "MatchingRg"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), in(&dialog, "MatchingSeries"));
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(in<QComboBox>(&dialog, "MatchingSeries")->currentText(), QStringLiteral("E24"));
    // Today's seven, then the best values' three and the band.
    QCOMPARE(table->model()->columnCount(), 11);
    QCOMPARE(table->model()->headerData(4, Qt::Horizontal).toString(),
             QStringLiteral("P con i valori E24"));
    QCOMPARE(table->model()->headerData(6, Qt::Horizontal).toString(),
             QStringLiteral("P peggiore (±5 %)"));
    QVERIFY(in<QLabel>(&dialog, "GeneratorElement")->text().contains(" (E24: "));

    // The second row, then the values, each after its caption, then the table.
    for (const char* field :
         {"MatchingInductorQ", "MatchingCapacitorQ", "MatchingNetworkQ", "MatchingChoice"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), in(&dialog, field));
    }
    for (const char* value : {"OptimumReactance", "OptimumLoad", "OptimumPower", "OptimumRollettK",
                              "GeneratorElement"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), in(&dialog, value));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(dialog.selectedNetwork(), std::optional<std::size_t>(1));
    // A change of series keeps the row.
    auto* combo = in<QComboBox>(&dialog, "MatchingSeries");
    combo->setCurrentIndex(combo->findText(QStringLiteral("E96")));
    QCOMPARE(dialog.selectedNetwork(), std::optional<std::size_t>(1));
    QCOMPARE(table->model()->data(table->model()->index(1, 1)).toString().count(u'→'), 1);
}

// One input is bad in each row and the other is good, so the message can be traced to a single
// box.
void MatchingDialogTest::a_bad_frequency_or_r0_is_named_and_shows_no_parts_data()
{
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("r0");
    QTest::addColumn<QString>("message");
    // The %1 takes the refused text, so that the message quotes what was typed.
    const QString badFrequency =
        QStringLiteral("La frequenza «%1» non è valida. Scrivila in hertz, con il punto come "
                       "separatore decimale, anche con l'unità: 1.5GHz, 750MHz, 1e9.");
    const QString badR0 =
        QStringLiteral("R0 «%1» non è valida. Scrivi un numero di ohm con il punto come "
                       "separatore decimale, anche in forma esponenziale: 50, 75, 1.2E3.");
    const QString positiveFrequency = QStringLiteral("La frequenza deve essere maggiore di zero.");
    QTest::newRow("frequency empty") << ""
                                     << "50"
                                     << "Scrivi la frequenza a cui realizzare l'ottimo, ad es. "
                                        "1.5GHz.";
    QTest::newRow("frequency not a number") << "abc"
                                            << "50" << badFrequency.arg("abc");
    QTest::newRow("frequency with a comma") << "1,5GHz"
                                            << "50" << badFrequency.arg("1,5GHz");
    // Zero and negative values are readable numbers, so they get the message about the sign
    // instead of the one about the format.
    QTest::newRow("frequency zero") << "0"
                                    << "50" << positiveFrequency;
    QTest::newRow("frequency negative") << "-1GHz"
                                        << "50" << positiveFrequency;
    // Beyond the range of a double, 1e400 counts as unreadable, not as infinite.
    QTest::newRow("frequency beyond the doubles") << "1e400"
                                                  << "50" << badFrequency.arg("1e400");
    // Number parsers such as std::from_chars accept "inf" and "nan", so a successful parse is not
    // enough to accept the text: it has to be refused like a word.
    QTest::newRow("frequency infinite") << "inf"
                                        << "50" << badFrequency.arg("inf");
    QTest::newRow("R0 empty") << "1GHz"
                              << ""
                              << "Scrivi la resistenza di carico R0 in ohm, ad es. 50.";
    QTest::newRow("R0 not a number") << "1GHz"
                                     << "cinquanta" << badR0.arg("cinquanta");
    // A unit is accepted after a frequency but not after R0, which is a plain number of ohms.
    QTest::newRow("R0 with a unit") << "1GHz"
                                    << "50ohm" << badR0.arg("50ohm");
    QTest::newRow("R0 zero") << "1GHz"
                             << "0"
                             << "R0 deve essere maggiore di zero.";
    QTest::newRow("R0 negative") << "1GHz"
                                 << "-50"
                                 << "R0 deve essere maggiore di zero.";
    QTest::newRow("R0 infinite") << "1GHz"
                                 << "inf" << badR0.arg("inf");
    QTest::newRow("R0 not a number, nan") << "1GHz"
                                          << "nan" << badR0.arg("nan");
    QTest::newRow("R0 beyond the doubles") << "1GHz"
                                           << "1e400" << badR0.arg("1e400");
}

// Starts from a good design, spoils one input, then mends it. This shows that old parts are
// cleared and not merely absent, and that the dialog recovers.
void MatchingDialogTest::a_bad_frequency_or_r0_is_named_and_shows_no_parts()
{
    QFETCH(QString, frequency);
    QFETCH(QString, r0);
    QFETCH(QString, message);
    MatchingDialog dialog(startUpTwoPort(), std::nullopt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // With 1 GHz and the default R0 the parts are there, so the later checks for an empty table
    // have something to clear.
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1GHz"));
    // Kept for comparison: the optimum load comes from the two-port alone, so a bad frequency or
    // R0 must not change it.
    const QString load = in<QLabel>(&dialog, "OptimumLoad")->text();
    QCOMPARE(in<QTableView>(&dialog, "NetworkTable")->model()->rowCount(), 4);
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), frequency);
    TypeInto(in<QLineEdit>(&dialog, "MatchingR0"), r0);
    QCOMPARE(in<QLabel>(&dialog, "MatchingMessage")->text(), message);
    QCOMPARE(in<QTableView>(&dialog, "NetworkTable")->model()->rowCount(), 0);
    // The generator's part needs a frequency too, and it goes together with the networks.
    QCOMPARE(in<QLabel>(&dialog, "GeneratorElement")->text(), QString());
    QVERIFY(!in<QPushButton>(&dialog, "CopyPartsButton")->isEnabled());
    QVERIFY(!in<QPushButton>(&dialog, "ExportNetlistButton")->isEnabled());
    // The optimum needs neither: it stays.
    QCOMPARE(in<QLabel>(&dialog, "OptimumLoad")->text(), load);
    // Mended, the parts are back.
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1GHz"));
    // Both boxes are typed again, since the row may have spoiled either.
    TypeInto(in<QLineEdit>(&dialog, "MatchingR0"), QStringLiteral("50"));
    QCOMPARE(in<QLabel>(&dialog, "MatchingMessage")->text(), QString());
    QCOMPARE(in<QTableView>(&dialog, "NetworkTable")->model()->rowCount(), 4);
}

void MatchingDialogTest::no_finite_optimum_says_why_in_the_readouts_words()
{
    TwoPort unstable = startUpTwoPort();
    unstable.z[1].imag(-6.82);
    MatchingDialog dialog(unstable, std::nullopt);
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1GHz"));
    QCOMPARE(in<QLabel>(&dialog, "MatchingMessage")->text(),
             QStringLiteral("Nessun massimo finito: il quadripolo è potenzialmente instabile "
                            "(K ≤ 1): non c'è un ottimo da realizzare con i componenti."));
    QCOMPARE(in<QTableView>(&dialog, "NetworkTable")->model()->rowCount(), 0);
    QCOMPARE(in<QLabel>(&dialog, "OptimumReactance")->text(), QStringLiteral("—"));
    QVERIFY(!in<QPushButton>(&dialog, "ExportNetlistButton")->isEnabled());
    // K itself is known, and below 1.
    QVERIFY(!in<QLabel>(&dialog, "OptimumRollettK")->text().startsWith(u'—'));
}

void MatchingDialogTest::k_reads_as_above_or_below_1_infinite_or_undefined_data()
{
    QTest::addColumn<int>("twoPort");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("exact");
    QTest::addColumn<bool>("parts");
    // K = (2 r11 r22 - Re(z12 z21)) / |z12 z21|: (2 + 2e6) / 2e6, and
    // (2 - 1.0000001) / 1.0000001 = 0.99999980000002.
    QTest::newRow("just above 1") << 0 << "1.000001"
                                  << "1.000001" << true;
    QTest::newRow("just below 1") << 1 << "0.9999998"
                                  << "0.9999998" << false;
    QTest::newRow("no feedback") << 2 << "∞"
                                 << "K è infinito: z12·z21 è nullo o trascurabile rispetto a "
                                    "2·Re(z11)·Re(z22)."
                                 << true;
    QTest::newRow("no feedback, lossless port 1")
        << 3 << "—"
        << "K non è definito: z12·z21 = 0 e Re(z11)·Re(z22) = 0." << false;
}

void MatchingDialogTest::k_reads_as_above_or_below_1_infinite_or_undefined()
{
    QFETCH(int, twoPort);
    QFETCH(QString, text);
    QFETCH(QString, exact);
    QFETCH(bool, parts);
    const TwoPort twoPorts[] = {
        {1, {{{1, 0}, {1, 0}, {-2e6, 0}, {1, 0}}}},
        {1, {{{1, 0}, {1, 0}, {1.0000001, 0}, {1, 0}}}},
        {1, {{{10, 5}, {0, 0}, {100, 0}, {60, 20}}}},
        {1, {{{0, 5}, {0, 0}, {100, 0}, {60, 20}}}},
    };
    MatchingDialog dialog(twoPorts[twoPort], std::nullopt);
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1GHz"));
    auto* k = in<QLabel>(&dialog, "OptimumRollettK");
    QCOMPARE(k->text(), QString(text).replace(u'.', QLocale::system().decimalPoint()));
    QVERIFY2(k->accessibleDescription().startsWith(exact), qPrintable(k->accessibleDescription()));
    QCOMPARE(in<QTableView>(&dialog, "NetworkTable")->model()->rowCount() > 0, parts);
}

// At 3e-308 Hz, L = X* / omega of X* near 1 kohm leaves the doubles: no
// number is shown for it.
void MatchingDialogTest::parts_beyond_the_doubles_are_said_to_be_unrealizable()
{
    TwoPort s = startUpTwoPort();
    s.z[0].imag(-1000);
    MatchingDialog dialog(s, std::nullopt);
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("3e-308"));
    QCOMPARE(in<QLabel>(&dialog, "GeneratorElement")->text(),
             QStringLiteral("induttore in serie: non realizzabile"));
    QCOMPARE(in<QLabel>(&dialog, "GeneratorElement")->accessibleDescription(), QString());
    auto* model = in<QTableView>(&dialog, "NetworkTable")->model();
    QVERIFY(model->rowCount() > 0);
    bool anyUnrealizable = false;
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 1; column <= 2; ++column) {
            const QString text = model->data(model->index(row, column)).toString();
            QVERIFY2(!text.contains(u"inf") && !text.contains(u"nan"), qPrintable(text));
            anyUnrealizable =
                anyUnrealizable || text.endsWith(QStringLiteral(": non realizzabile"));
        }
    QVERIFY(anyUnrealizable);
    // Nothing to buy, nothing to export.
    QVERIFY(!in<QPushButton>(&dialog, "ExportNetlistButton")->isEnabled());
    QVERIFY(!in<QPushButton>(&dialog, "CopyPartsButton")->isEnabled());
}

void MatchingDialogTest::a_load_equal_to_r0_needs_no_network()
{
    // No feedback: Zout = z22 whatever Ze, so ZL = conj(z22) = 50 ohm.
    const TwoPort s{1, {{{10, 5}, {0, 0}, {100, 0}, {50, 0}}}};
    MatchingDialog dialog(s, std::nullopt);
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("100MHz"));
    auto* model = in<QTableView>(&dialog, "NetworkTable")->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("nessuna rete: ZL = R0"));
    QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("nessuno"));
    QCOMPARE(in<QLabel>(&dialog, "MatchingMessage")->text(),
             QStringLiteral("ZL coincide con R0: non serve una rete di adattamento, basta il "
                            "carico R0."));
    // Ze = -j5: the generator still has its part, and the netlist can be written.
    QVERIFY(in<QLabel>(&dialog, "GeneratorElement")->text().startsWith("condensatore in serie: "));
    QVERIFY(in<QPushButton>(&dialog, "ExportNetlistButton")->isEnabled());
}

void MatchingDialogTest::every_number_gives_its_exact_figure_to_screen_readers()
{
    MatchingDialog dialog(startUpTwoPort(), std::nullopt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1GHz"));
    auto* combo = in<QComboBox>(&dialog, "MatchingSeries");
    combo->setCurrentIndex(combo->findText(QStringLiteral("E12")));
    const MatchingDesign& design = dialog.evaluation().design;
    const QString reactance = ShortestRoundTrip(design.optimum.reactance) + " Ω";
    const QString power = ShortestRoundTrip(design.optimum.maxPower) + " W";
    for (const auto& [name, exact] :
         {std::pair{"OptimumReactance", reactance}, std::pair{"OptimumPower", power}}) {
        QLabel* label = in<QLabel>(&dialog, name);
        QCOMPARE(label->toolTip(), exact);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
        QCOMPARE(accessible->text(QAccessible::Description), exact);
        QCOMPARE(accessible->text(QAccessible::Name), label->text());
    }
    QCOMPARE(in<QLabel>(&dialog, "OptimumLoad")->accessibleDescription(),
             ExactImpedance(design.load));
    QVERIFY(in<QLabel>(&dialog, "GeneratorElement")->accessibleDescription().contains("; E12: "));

    auto* table = in<QTableView>(&dialog, "NetworkTable");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(table);
    QAccessibleTableInterface* cells = accessible->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), 4);
    QCOMPARE(cells->columnCount(), 11);
    for (int row = 0; row < 4; ++row) {
        for (int column = 1; column < 11; ++column) {
            QAccessibleInterface* cell = cells->cellAt(row, column);
            const QString description = cell->text(QAccessible::Description);
            QVERIFY2(!description.isEmpty(),
                     qPrintable(QStringLiteral("%1,%2").arg(row).arg(column)));
            QCOMPARE(description,
                     table->model()
                         ->data(table->model()->index(row, column), Qt::AccessibleDescriptionRole)
                         .toString());
            QVERIFY(!description.contains(u','));
        }
    }
    // The Q cell reads back to the network's own Q.
    QCOMPARE(cells->cellAt(0, 3)->text(QAccessible::Description),
             ShortestRoundTrip(dialog.evaluation().networks[0].network.q));
}

// The interfaces labelling an object.
QList<QAccessibleInterface*> labelsOf(QObject* object)
{
    QList<QAccessibleInterface*> labels;
    for (const auto& [label, relation] :
         QAccessible::queryAccessibleInterface(object)->relations(QAccessible::Label))
        labels << label;
    return labels;
}

QStringList namesOf(const QList<QAccessibleInterface*>& interfaces)
{
    QStringList names;
    for (QAccessibleInterface* interface : interfaces)
        names << interface->text(QAccessible::Name);
    return names;
}

void MatchingDialogTest::each_value_follows_its_caption_and_each_message_is_its_fields()
{
    Form1 window;
    QCOMPARE(openSample(window, QStringLiteral("1.5GHz")), QStringList{});
    MatchingDialog dialog(windowTwoPort(window), window.matchingSource());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&dialog);
    const std::pair<const char*, const char*> values[] = {
        {"OptimumReactance", "X* (Ze = jX*)"},
        {"OptimumLoad", "ZL = conj(Zout)"},
        {"OptimumPower", "Pmax"},
        {"OptimumRollettK", "K"},
        {"GeneratorElement", "Generatore"},
    };
    for (const auto& [name, caption] : values) {
        QWidget* value = in(&dialog, name);
        const QList<QAccessibleInterface*> labels = labelsOf(value);
        QCOMPARE(namesOf(labels), QStringList{QString::fromUtf8(caption)});
        // Read in the order they are seen: the caption, then its value.
        QCOMPARE(tree->indexOfChild(labels.front()) + 1,
                 tree->indexOfChild(QAccessible::queryAccessibleInterface(value)));
        QVERIFY(value->focusPolicy() & Qt::TabFocus);
    }
    for (const char* field : {"MatchingFrequency", "MatchingR0", "MatchingRg", "MatchingSeries"}) {
        QAccessibleInterface* label = labelsOf(in(&dialog, field)).front();
        QCOMPARE(tree->indexOfChild(label) + 1,
                 tree->indexOfChild(QAccessible::queryAccessibleInterface(in(&dialog, field))));
    }

    auto* frequency = in<QLineEdit>(&dialog, "MatchingFrequency");
    auto* r0 = in<QLineEdit>(&dialog, "MatchingR0");
    const auto description = [](QWidget* field) {
        return QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description);
    };
    // Whatever the field holds, its description says what it holds.
    QCOMPARE(description(frequency),
             QStringLiteral("Parametri z: ") + window.matchingSource()->description);
    TypeInto(frequency, QStringLiteral("2GHz"));
    QCOMPARE(description(frequency),
             QStringLiteral("Parametri z: Da amplificatore.s2p a 2 GHz (S, 75 Ω)"));
    QCOMPARE(namesOf(labelsOf(frequency)), QStringList{QStringLiteral("Frequenza")});
    // A message is its field's: it labels the field and describes it.
    const QString message = in<QLabel>(&dialog, "MatchingMessage")->text();
    for (const auto& [field, text] :
         {std::pair{frequency, QStringLiteral("1,5GHz")}, std::pair{r0, QStringLiteral("x")}}) {
        TypeInto(frequency, QStringLiteral("2GHz"));
        TypeInto(r0, QStringLiteral("75"));
        TypeInto(field, text);
        const QString shown = in<QLabel>(&dialog, "MatchingMessage")->text();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(description(field), shown);
        QVERIFY(namesOf(labelsOf(field)).contains(shown));
        QLineEdit* other = field == frequency ? r0 : frequency;
        QVERIFY(!namesOf(labelsOf(other)).contains(shown));
        QVERIFY(description(other) != shown);
    }
    TypeInto(r0, QStringLiteral("75"));
    QCOMPARE(in<QLabel>(&dialog, "MatchingMessage")->text(), message);
    QCOMPARE(namesOf(labelsOf(r0)), QStringList{QStringLiteral("R0 [Ω]")});
    QCOMPARE(description(r0), QString());
}

void MatchingDialogTest::the_series_box_says_its_series()
{
    MatchingDialog dialog(startUpTwoPort(), std::nullopt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QWidget* series = in(&dialog, "MatchingSeries");
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(series);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Valori: esatti"));
    series->setFocus();
    QTest::keyClick(series, Qt::Key_Down);
    QTest::keyClick(series, Qt::Key_Down);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Valori: E12"));
    QCOMPARE(box->text(QAccessible::Value), QStringLiteral("E12"));
}

void MatchingDialogTest::the_plot_shows_the_selected_rows_parts_as_the_table()
{
    Form1 window;
    ModalBoxWatcher watcher;
    window.openFile(m_path, QStringLiteral("1GHz"));
    QVERIFY(window.matchingSource());
    MatchingDialog dialog(windowTwoPort(window), window.matchingSource());
    auto* combo = in<QComboBox>(&dialog, "MatchingSeries");
    combo->setCurrentIndex(combo->findText(QStringLiteral("E24")));
    auto* table = in<QTableView>(&dialog, "NetworkTable");
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        table->selectRow(row);
        const NetworkEvaluation& network =
            dialog.evaluation().networks[static_cast<std::size_t>(row)];
        const PowerOverFrequency& curves = dialog.powerPlot()->curves();
        QCOMPARE(curves.frequencyHz.front(), 1e9);
        // At f the plot's power is the table's, rounded parts and all: the
        // best set's, as chosen; the nearest one's one choice away.
        QVERIFY(network.choice && network.choice->best.power && network.power);
        QCOMPARE(curves.power.front(), *network.choice->best.power);
        const double nearest = *network.power; // the choice makes the design anew
        auto* choice = in<QComboBox>(&dialog, "MatchingChoice");
        choice->setCurrentIndex(1);
        QCOMPARE(dialog.powerPlot()->curves().power.front(), nearest);
        choice->setCurrentIndex(0);
        QCOMPARE(curves.maxPower.front(), dialog.evaluation().design.optimum.maxPower);
        QVERIFY(dialog.powerPlot()->accessibleDescription().startsWith("P con i valori E24"));
    }
    QCOMPARE(watcher.texts(), QStringList{});
}

void MatchingDialogTest::copy_puts_the_parts_list_on_the_clipboard()
{
    MatchingDialog dialog(startUpTwoPort(), std::nullopt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1GHz"));
    auto* combo = in<QComboBox>(&dialog, "MatchingSeries");
    combo->setCurrentIndex(combo->findText(QStringLiteral("E24")));
    // Emptied first, so that the text read back can come from nothing but the click.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(in<QPushButton>(&dialog, "CopyPartsButton"), Qt::LeftButton);
    const QString text = QGuiApplication::clipboard()->text();
    QCOMPARE(text, dialog.partsListText());
    const QStringList lines = text.split(u'\n');
    // R0 is shown with two decimals and the system's separator: "50,00" or "50.00". The frequency
    // is whole and has none.
    QCOMPARE(lines.front(), QStringLiteral("Rete di adattamento a 1 GHz, R0 = 50") +
                                QLocale::system().decimalPoint() +
                                QStringLiteral("00 Ω (valori E24)"));
    // The lines have fixed places: the generator's part is the third, the network the fourth, and
    // its numbered elements follow.
    QVERIFY(lines[2].startsWith(QStringLiteral("Generatore: induttore in serie: ")));
    QVERIFY(lines[3].startsWith(QStringLiteral("Rete dalla porta 2: ")));
    QVERIFY(lines[4].startsWith(QStringLiteral("  1. ")));
    QVERIFY(text.contains(QStringLiteral("(E24: ")));
    QVERIFY(text.contains(QStringLiteral("P con i valori E24 a 1 GHz: ")));
}

// Four rows: exact and rounded parts, each with R0 at 50 and at 20 ohm, so that the path is
// checked for more than one normalization.
void MatchingDialogTest::the_smith_path_runs_from_r0_along_each_elements_circle_to_the_load_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<double>("r0");
    for (const char* series : {"esatti", "E12"})
        for (const double r0 : {50.0, 20.0})
            QTest::addRow("%s, R0 = %g", series, r0) << QString::fromLatin1(series) << r0;
}

// Every network of the start-up two-port: the arcs join, start at the
// centre and end on the load the parts present; a series element keeps its
// resistance along its arc, a shunt one its conductance.
void MatchingDialogTest::the_smith_path_runs_from_r0_along_each_elements_circle_to_the_load()
{
    QFETCH(QString, series);
    QFETCH(double, r0);
    const TwoPort s = startUpTwoPort();
    const bool rounded = series != QStringLiteral("esatti");
    const MatchingDesign design = DesignMatching(s, 1e9, r0);
    QVERIFY(design.networks.size() >= 2);
    for (const MatchingNetwork& network : design.networks) {
        PartSet parts = PartsOf(design, network);
        if (rounded)
            parts = RoundedParts(parts, PreferredSeries::E12);
        const MatchingSmithPath path = SmithPathOf(design, parts, series, rounded);
        const int elements =
            (parts.series.kind != PartKind::None) + (parts.shunt.kind != PartKind::None);
        QCOMPARE(static_cast<int>(path.arcs.size()), elements);
        QVERIFY(std::abs(path.arcs.front().arc.from) < 1e-12);
        for (std::size_t k = 1; k < path.arcs.size(); ++k)
            QVERIFY(std::abs(path.arcs[k].arc.from - path.arcs[k - 1].arc.to) < 1e-12);
        const Complex end = *ReflectionOfImpedance(PresentedLoad(parts, 1e9), r0);
        QVERIFY2(std::abs(path.arcs.back().arc.to - end) < 1e-12, qPrintable(series));
        const Complex target = *ReflectionOfImpedance(design.load, r0);
        if (!rounded)
            QVERIFY(std::abs(end - target) < 1e-12);
        for (const SmithPathArc& arc : path.arcs) {
            const bool seriesArc = arc.name.endsWith(QStringLiteral("in serie"));
            const auto kept = [&](double t) {
                const Complex z = *ImpedanceOfReflection(PointOnArc(arc.arc, t), r0);
                return seriesArc ? z.real() : (1.0 / z).real();
            };
            for (const double t : {0.25, 0.5, 0.75, 1.0})
                QVERIFY(std::fabs(kept(t) / kept(0.0) - 1) < 1e-9);
        }
        // The design's loads are marked; the rounded parts' too, where the path ends.
        QStringList names;
        for (const SmithPoint& point : path.points)
            names << point.name;
        QStringList expected{"R0"};
        if (elements == 2)
            expected << QStringLiteral("punto intermedio");
        expected << QStringLiteral("Zout") << QStringLiteral("ZL");
        if (rounded)
            expected << QStringLiteral("ZL con i valori E12");
        QCOMPARE(names, expected);
        const std::size_t zout = elements == 2 ? 2 : 1;
        QCOMPARE(path.points[zout].value, design.outputImpedance);
        QCOMPARE(path.points[zout + 1].value, design.load);
        // The point between the elements is where the first arc ends.
        if (elements == 2)
            QVERIFY(std::abs(*ReflectionOfImpedance(path.points[1].value, r0) -
                             path.arcs.front().arc.to) < 1e-12);
    }
}

void MatchingDialogTest::the_smith_tab_follows_the_selected_row_and_marks_zl_and_zout()
{
    Form1 window;
    QCOMPARE(openSample(window, QStringLiteral("1.5GHz")), QStringList{});
    MatchingDialog dialog(windowTwoPort(window), window.matchingSource());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* tabs = in<QTabWidget>(&dialog, "MatchingViews");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(1), QStringLiteral("Carta di Smith"));
    tabs->setCurrentIndex(1);
    SmithChart* chart = dialog.smithChart();
    QCOMPARE(chart->reference(), 75.0);
    QCOMPARE(chart->caption(), QStringLiteral("Carta di Smith normalizzata a 75 Ω"));
    const MatchingDesign& design = dialog.evaluation().design;
    const auto markerOf = [&](const QString& name) {
        for (const SmithPoint& point : chart->points())
            if (point.name == name)
                return chart->reflectionOf(point);
        return std::optional<Complex>();
    };
    QCOMPARE(markerOf(QStringLiteral("ZL")), ReflectionOfImpedance(design.load, 75.0));
    QCOMPARE(markerOf(QStringLiteral("Zout")), ReflectionOfImpedance(design.outputImpedance, 75.0));
    QVERIFY(!chart->arcs().empty());
    const Complex firstEnd = chart->arcs().back().arc.to;
    in<QTableView>(&dialog, "NetworkTable")->selectRow(1);
    QVERIFY(!chart->arcs().empty());
    // Another network, another path to the same load.
    QVERIFY(std::abs(chart->arcs().front().arc.to - chart->arcs().front().arc.from) > 1e-6);
    QVERIFY(std::abs(chart->arcs().back().arc.to - firstEnd) < 1e-12);
    // A screen reader hears the points in words.
    QVERIFY(QAccessible::queryAccessibleInterface(chart)
                ->text(QAccessible::Description)
                .contains(QStringLiteral("ZL a 1") + QLocale::system().decimalPoint() +
                          QStringLiteral("5 GHz: Γ = ")));
    // No parts, no path.
    TypeInto(in<QLineEdit>(&dialog, "MatchingR0"), QStringLiteral("0"));
    QVERIFY(chart->arcs().empty() && chart->points().empty());
}

// With z12 = 0, Zout = z22 whatever X: ZL = conj(z22) = 0.5 + j1500 ohm,
// parts three decades apart that need a prefix each.
void MatchingDialogTest::a_load_reads_as_its_value_in_the_dialog_copy_and_hover()
{
    Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    type(window, "Text3", "0");
    type(window, "Text4", "0");
    type(window, "Text7", "0.5");
    type(window, "Text8", "-1500");
    const Watchdog watchdog;
    QString load, exact, copied, hover;
    when(
        &window, [] { return activeModal<MatchingDialog>() != nullptr; },
        [&] {
            MatchingDialog* dialog = activeModal<MatchingDialog>();
            TypeInto(in<QLineEdit>(dialog, "MatchingFrequency"), QStringLiteral("1GHz"));
            load = in<QLabel>(dialog, "OptimumLoad")->text();
            exact = in<QLabel>(dialog, "OptimumLoad")->toolTip();
            QGuiApplication::clipboard()->clear();
            QTest::mouseClick(in<QPushButton>(dialog, "CopyPartsButton"), Qt::LeftButton);
            copied = QGuiApplication::clipboard()->text();
            const SmithChart* chart = dialog->smithChart();
            for (const SmithPoint& point : chart->points())
                if (point.name == QStringLiteral("ZL"))
                    hover = chart->hoverText(chart->pixelOf(*chart->reflectionOf(point)));
            dialog->reject();
        });
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(watchdog.fired, QString());
    const QString expected =
        QStringLiteral("500#0 mΩ + j1#500 kΩ").replace(u'#', QLocale::system().decimalPoint());
    QCOMPARE(load, expected);
    QCOMPARE(exact, QStringLiteral("0.5 + j1500 Ω"));
    QVERIFY2(copied.contains(QStringLiteral(", ZL = ") + expected + QStringLiteral(", ")),
             qPrintable(copied));
    QCOMPARE(hover.section(u'\n', 0, 1), QStringLiteral("ZL a 1 GHz\nZ = ") + expected);
}

// R0 lies at the centre, Γ = 0, where each path starts: one angle for it
// on every row, the series-first ones' shunt arc too.
void MatchingDialogTest::a_zero_reflection_has_one_angle_on_every_row()
{
    MatchingDialog dialog(startUpTwoPort(), std::nullopt);
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1GHz"));
    auto* table = in<QTableView>(&dialog, "NetworkTable");
    const auto regional = [](QString text) {
        return text.replace(u'#', QLocale::system().decimalPoint());
    };
    const QString zero = regional(QStringLiteral("Γ = 0#000 ∠ "));
    const QString angle = regional(QStringLiteral("0#0°"));
    bool seriesFirst = false;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        table->selectRow(row);
        seriesFirst = seriesFirst || table->model()->index(row, 0).data().toString() ==
                                         QStringLiteral("serie, poi parallelo");
        const QString words = QAccessible::queryAccessibleInterface(dialog.smithChart())
                                  ->text(QAccessible::Description);
        // The R0 point and the first arc's start.
        QVERIFY2(words.count(zero) >= 2, qPrintable(words));
        for (qsizetype at = words.indexOf(zero); at >= 0; at = words.indexOf(zero, at + 1))
            QVERIFY2(words.mid(at + zero.size(), angle.size()) == angle, qPrintable(words));
    }
    QVERIFY(seriesFirst);
}

// Fourteen rows: the four networks of the start-up two-port, exact and E24, the two cases where a
// part of the netlist falls away, and two networks from the file, exact and E12.
void MatchingDialogTest::ngspice_reads_the_netlist_as_zl_at_carico_and_jx_across_generatore_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("twoPort"); // 0 start-up, 1 X* = 0, 2 ZL = R0, 3 from the file
    for (int row = 0; row < 4; ++row) {
        QTest::addRow("exact, network %d", row) << "esatti" << row << 0;
        QTest::addRow("E24, network %d", row) << "E24" << row << 0;
    }
    // Here the optimum reactance is zero, so the generator's subcircuit has no element to hold.
    QTest::newRow("direct connection") << "esatti" << 0 << 1;
    // Here the load is R0 itself, so the subcircuit for port 2 has no network before it.
    QTest::newRow("no network, E96") << "E96" << 0 << 2;
    for (int row = 0; row < 2; ++row) {
        QTest::addRow("imported at 1.5 GHz, exact, network %d", row) << "esatti" << row << 3;
        QTest::addRow("imported at 1.5 GHz, E12, network %d", row) << "E12" << row << 3;
    }
}

void MatchingDialogTest::ngspice_reads_the_netlist_as_zl_at_carico_and_jx_across_generatore()
{
    QFETCH(QString, series);
    QFETCH(int, row);
    QFETCH(int, twoPort);
    if (kUnderThreadSanitizer)
        QSKIP("ngspice is another program, which the thread sanitizer cannot follow");
    TwoPort s = startUpTwoPort();
    if (twoPort == 1) // Im z11 = 0 and z12 z21 real: X* = 0
        s = {1, {{{10, 0}, {1, 0}, {20, 0}, {30, 40}}}};
    else if (twoPort == 2) // no feedback, z22 = 50: ZL = R0
        s = {1, {{{10, 5}, {0, 0}, {100, 0}, {50, 0}}}};
    // From the file, as the window takes it: its frequency and R0 = 75 ohm.
    std::optional<MatchingSource> source;
    if (twoPort == 3) {
        Form1 window;
        ModalBoxWatcher watcher;
        window.openFile(m_path, QStringLiteral("1.5GHz"));
        QCOMPARE(watcher.texts(), QStringList{});
        s = windowTwoPort(window);
        source = window.matchingSource();
        QVERIFY(source);
    }
    MatchingDialog dialog(s, source);
    const QString path = m_dir.filePath(QStringLiteral("rete.cir"));
    dialog.setNetlistFileChooser([&](QWidget*) { return path; });
    RecordingMessageBox box;
    dialog.setMessageBox(&box);
    const double hz = twoPort == 3 ? 1.5e9 : 1.3e9;
    if (twoPort == 3)
        QCOMPARE(in<QLineEdit>(&dialog, "MatchingR0")->text(), QStringLiteral("75"));
    else
        TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1.3GHz"));
    auto* combo = in<QComboBox>(&dialog, "MatchingSeries");
    combo->setCurrentIndex(combo->findText(series));
    in<QTableView>(&dialog, "NetworkTable")->selectRow(row);
    QCOMPARE(dialog.selectedNetwork(), std::optional<std::size_t>(static_cast<std::size_t>(row)));
    QFile::remove(path);
    QTest::mouseClick(in<QPushButton>(&dialog, "ExportNetlistButton"), Qt::LeftButton);
    QCOMPARE(box.messages, QStringList{});
    QVERIFY(QFile::exists(path));

    QString log;
    const std::optional<NgspiceReading> reading = ReadWithNgspice(path, hz, log);
    QVERIFY2(reading, qPrintable(log));
    const MatchingDesign& design = dialog.evaluation().design;
    const PartSet parts = *dialog.selectedParts();
    QVERIFY2(near(reading->load, PresentedLoad(parts, hz)), qPrintable(log));
    QVERIFY2(near(reading->generator, SeriesImpedance(parts.generator, hz)), qPrintable(log));
    if (series == QStringLiteral("esatti")) {
        // The exact parts are the optimum itself.
        QVERIFY2(near(reading->load, design.load), qPrintable(log));
        QVERIFY2(near(reading->generator, Complex(0.0, design.optimum.reactance)), qPrintable(log));
    }
    if (twoPort == 1)
        QCOMPARE(reading->generator, Complex(0.0, 0.0));
}

// Notes go into comment lines of the netlist. A line break in a file name would end the comment
// and make the rest a line that SPICE runs.
void MatchingDialogTest::a_file_name_cannot_break_a_netlist_line()
{
    NetlistNotes notes;
    // Holds both kinds of line break, each followed by something SPICE would take as a command.
    notes.source = QStringLiteral("Da a\n.include /etc/passwd\r\n.end.s2p a 1 GHz");
    notes.network = QStringLiteral("serie, poi parallelo");
    notes.values = QStringLiteral("esatti");
    // The generator's inductor of 1 nH, then a series capacitor of 2 pF, a shunt inductor of 3 nH
    // and R0 = 50 ohm. The last three come back below as the CS, LP and R0 lines.
    const PartSet parts{{PartKind::Inductor, 1e-9},
                        NetworkOrientation::SeriesFirst,
                        {PartKind::Capacitor, 2e-12},
                        {PartKind::Inductor, 3e-9},
                        50.0};
    const QString text = QString::fromStdString(SpiceNetlistText(parts, notes));
    // A line of the netlist may start with '*' for a comment, '.' for a directive or a letter for
    // an element. Whatever else starts a line came out of a broken one.
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        QVERIFY2(line.startsWith(u'*') || line.startsWith(u'.') || line.front().isLetter(),
                 qPrintable(line));
        // The whole line is compared with ".end", so the ".ends" that closes a subcircuit is still
        // allowed.
        QVERIFY(!line.startsWith(QStringLiteral(".include")) && line != QStringLiteral(".end"));
    }
    // Each break character becomes a space: "\n" leaves one and "\r\n" two, hence the double space
    // before ".end.s2p".
    QVERIFY(text.contains(QStringLiteral("* Parametri z: Da a .include /etc/passwd  .end.s2p")));
    // Values in exponent form only: "m" and "meg" cannot be misread.
    QVERIFY(text.contains(QStringLiteral("\nCS p n1 2.0000000000000000e-12\n")));
    // The nodes show the order of the network: the series part runs from p to n1, while the shunt
    // part and R0 go from n1 to ground.
    QVERIFY(text.contains(QStringLiteral("\nLP n1 0 3.0000000000000000e-09\n")));
    QVERIFY(text.contains(QStringLiteral("\nR0 n1 0 5.0000000000000000e+01\n")));
}

// Three exports in turn: one cancelled in the real file dialog, one into a folder that does not
// exist, one cut short over an existing file.
void MatchingDialogTest::export_asks_for_a_netlist_file_and_a_failed_write_leaves_no_file()
{
    MatchingDialog dialog(startUpTwoPort(), std::nullopt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TypeInto(in<QLineEdit>(&dialog, "MatchingFrequency"), QStringLiteral("1GHz"));
    RecordingMessageBox box;
    dialog.setMessageBox(&box);
    // The real file dialog: its caption and its filter.
    QString title;
    QStringList filters;
    // Has to be in place before the click, which does not return while the file dialog is open.
    when(
        &dialog, [] { return activeModal<QFileDialog>() != nullptr; },
        [&] {
            QFileDialog* files = activeModal<QFileDialog>();
            title = files->windowTitle();
            filters = files->nameFilters();
            // Cancelling is not an error, so no message may follow.
            files->reject();
        });
    QTest::mouseClick(in<QPushButton>(&dialog, "ExportNetlistButton"), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Esporta netlist SPICE"));
    QCOMPARE(filters, QStringList{QStringLiteral("Netlist SPICE (*.cir *.sp *.net)")});
    QCOMPARE(box.messages, QStringList{});

    // A folder that does not exist, and a full disk over an older file.
    const QString missing = m_dir.filePath(QStringLiteral("manca/rete.cir"));
    // From here on the real file dialog is out of the way and the path is given directly.
    dialog.setNetlistFileChooser([&](QWidget*) { return missing; });
    QTest::mouseClick(in<QPushButton>(&dialog, "ExportNetlistButton"), Qt::LeftButton);
    QCOMPARE(box.messages.size(), 1);
    // The path is quoted with the platform's own separators. What follows the colon is the
    // system's reason, which varies and is not compared.
    QVERIFY2(box.messages.front().startsWith(QStringLiteral("Impossibile creare il file «%1»: ")
                                                 .arg(QDir::toNativeSeparators(missing))),
             qPrintable(box.messages.front()));
    // The end of the message is fixed: it tells the user that nothing was saved and that an older
    // file is untouched, which the rest of the test then checks.
    QVERIFY(box.messages.front().endsWith(
        QStringLiteral(" La netlist non è stata salvata; un file già esistente con lo stesso "
                       "nome non è stato modificato.")));
    QVERIFY(!QFile::exists(missing));

    const QString full = m_dir.filePath(QStringLiteral("piena.cir"));
    {
        // In a block of its own, so that the old content is written and the file closed before the
        // export tries to replace it.
        QFile old(full);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("vecchia\n");
    }
    dialog.setNetlistFileChooser([&](QWidget*) { return full; });
    // Drops the first failure's message, so that the count of one below belongs to the second.
    box.messages.clear();
    {
        // Stands in for the full disk: the netlist is longer than this limit. The block keeps the
        // limit to the click alone.
        const FileSizeLimit limit(64);
        QTest::mouseClick(in<QPushButton>(&dialog, "ExportNetlistButton"), Qt::LeftButton);
    }
    QCOMPARE(box.messages.size(), 1);
    // The words differ from the first failure: there the file could not be created, here it could
    // not be written.
    QVERIFY2(box.messages.front().startsWith(QStringLiteral("Impossibile scrivere il file «%1»: ")
                                                 .arg(QDir::toNativeSeparators(full))),
             qPrintable(box.messages.front()));
    QFile old(full);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The older netlist must come through the failed export byte for byte, neither emptied nor cut
    // short.
    QCOMPARE(old.readAll(), QByteArray("vecchia\n"));
    // Hidden files are listed too, so a temporary file left beside the old one would show up here.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("piena*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("piena.cir")});
}

QTEST_MAIN(MatchingDialogTest)
#include "MatchingDialogTest.moc"
