// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmplifierFile.h"
#include "CircuitState.h"
#include "DialogLookup.h"
#include "ExactOptimum.h"
#include "Form1.h"
#include "FrequencyChooser.h"
#include "FrequencyPlot.h"
#include "LocaleGuard.h"
#include "ModalBoxWatcher.h"
#include "RecordingMessageBox.h"
#include "ResultFormat.h"
#include "SearchProgress.h"
#include "SmithChart.h"
#include "TouchstoneFile.h"
#include "TwoPortConversion.h"
#include "TwoPortFields.h"
#include "When.h"
#include "WindowTyping.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Real and imaginary part of z11, z12, z21 and z22 in turn. expectedZTexts builds its list in the
// same order, so the two can be compared directly.
const QStringList kZBoxes = {"Text1", "Text2", "Text3", "Text4",
                             "Text5", "Text6", "Text7", "Text8"};
// E, the two impedances, k and N: inputs that an import must leave as they are.
const QStringList kOtherBoxes = {"Text13", "Text9",  "Text10", "Text11",
                                 "Text12", "Text14", "Text18"};

// Reads the boxes in the order given, so two lists taken with the same names can be compared item
// by item. Each name must exist in the window.
QStringList texts(const Form1& window, const QStringList& boxes)
{
    QStringList result;
    for (const QString& name : boxes)
        result << window.findChild<QLineEdit*>(name)->text();
    return result;
}

// The z boxes' texts for row `row` of the amplifier, as the import must write them.
QStringList expectedZTexts(std::size_t row)
{
    // The file is read and converted with the program's own functions, so a comparison with this
    // list checks that the right row reaches the right boxes, not the conversion arithmetic. Rows
    // count from 0, and the amplifier has three: 1, 1.5 and 2 GHz.
    const TouchstoneTwoPort file = ParseTouchstone(kAmplifier, "amplificatore.s2p");
    const ZConversion z =
        ConvertToZ(TwoPortParameter::S, file.points[row].values, file.referenceOhm,
                   RelativePrecisionOfDigits(file.significantDigits));
    QStringList result;
    for (const auto& element : z.z)
        result << ShortestFieldText(element.real()) << ShortestFieldText(element.imag());
    return result;
}

QLabel* zSource(const Form1& window)
{
    return window.findChild<QLabel*>(QStringLiteral("ZSourceLabel"));
}

// The optimal load at row `row` of the amplifier, worked out apart from the
// chooser: conj(z22 - z12 z21 / (z11 + jX*)).
std::complex<double> expectedLoad(std::size_t row)
{
    const TouchstoneTwoPort file = ParseTouchstone(kAmplifier, "amplificatore.s2p");
    const ZConversion z =
        ConvertToZ(TwoPortParameter::S, file.points[row].values, file.referenceOhm,
                   RelativePrecisionOfDigits(file.significantDigits));
    CircuitState state;
    // Any nonzero E will do: the power grows with E^2 at every reactance alike, so the place of
    // the maximum does not move.
    state.E = 1.0;
    SetTwoPortZ(state, z.z);
    const double x = ComputeExactOptimum(state).reactance;
    // The generator impedance is purely reactive, jX*, so the fraction is what the input side
    // contributes to the output impedance. The load that takes the most power is the conjugate of
    // that output impedance.
    return std::conj(z.z[3] - z.z[1] * z.z[2] / (z.z[0] + std::complex<double>(0, x)));
}

// The entries of the menu a right click on the widget opens.
QStringList menuEntries(QWidget* widget)
{
    QStringList entries;
    // Armed before the event is sent, because the menu runs its own event loop and sendEvent does
    // not return until it closes. The timer fires inside that loop, notes the entries and closes
    // the menu.
    QTimer::singleShot(0, [&entries] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions())
                if (!action->isSeparator())
                    entries << action->text();
            menu->close();
        }
    });
    // A fallback for a popup that the first timer did not find: after three seconds it is closed,
    // so that the test cannot hang on it.
    QTimer::singleShot(3000, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    return entries;
}

} // namespace

// The way in from files: Ctrl+O, the button and a drop open a file; the
// chooser takes a frequency and the z boxes fill; the window is otherwise
// untouched.
class WindowImportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QTest runs init before and cleanup after each test function, so every test starts with a new
    // window and empty source label.
    void init();
    void cleanup();
    void the_button_and_the_source_label_lie_in_free_areas();
    void ctrl_o_opens_the_chooser_and_return_fills_the_z_boxes();
    void a_given_frequency_fills_the_boxes_without_the_chooser();
    void the_button_asks_for_the_file_with_its_caption_and_filters();
    void editing_a_z_box_by_hand_clears_the_source_label();
    void a_refused_file_shows_one_message_and_changes_nothing();
    void a_dropped_file_opens_the_chooser_and_annulla_changes_nothing();
    void a_slow_read_shows_progress_and_annulla_leaves_everything();
    void the_chooser_s_smith_tab_marks_each_curve_at_the_selected_frequency();

private:
    // QTest runs the private slots as tests. This one stands in a plain private section because it
    // needs an open chooser and is called from the Smith tab test.
    void inspectSmithTab(FrequencyChooser& chooser);

    // The amplifier's file is written once and shared by the tests, which only read it. It lies in
    // m_dir, whose destructor removes the directory with everything in it.
    QString m_path;
    QTemporaryDir m_dir;
    Form1* m_window = nullptr;
};

void WindowImportTest::initTestCase()
{
    verifyExpectedDecimalPoint();
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("amplificatore.s2p"));
    // The QFile closes at the end of this function and flushes what was written, so the tests find
    // the complete file.
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kAmplifier);
}

void WindowImportTest::init()
{
    m_window = new Form1;
    // Stands in for the system's file dialog, so Ctrl+O goes straight on to reading the amplifier.
    // The test of the dialog itself takes this out again.
    m_window->setOpenFileChooser([this](QWidget*) { return m_path; });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Shortcuts and keyboard focus work only in the active window; being visible is not enough for
    // Ctrl+O.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void WindowImportTest::cleanup()
{
    // The window is also the context of the polls set up with when(), so a poll whose condition
    // never came true is deleted here and cannot fire in the next test.
    delete m_window;
}

void WindowImportTest::the_button_and_the_source_label_lie_in_free_areas()
{
    for (const char* name : {"OpenFileButton", "ZSourceLabel", "MatchingButton"}) {
        const QWidget* added = m_window->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY(added);
        // geometry() is relative to the parent, so this comparison and those with the other
        // controls hold for direct children of the window.
        QVERIFY(m_window->rect().contains(added->geometry()));
        // Only direct children share the window's coordinates; widgets nested in a container have
        // positions relative to that container.
        for (const QWidget* control :
             m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A dialog owned by the window is its child too, but its geometry is in screen
            // coordinates, so top-level widgets are left out.
            if (control != added && !control->isWindow())
                QVERIFY2(!control->geometry().intersects(added->geometry()),
                         qPrintable(QStringLiteral("%1 over %2").arg(name, control->objectName())));
        }
    }
}

void WindowImportTest::ctrl_o_opens_the_chooser_and_return_fills_the_z_boxes()
{
    const QStringList others = texts(*m_window, kOtherBoxes);
    QString title;
    int selected = -1;
    // Set up before the key press, which returns only when the chooser has closed. The lambda
    // notes what it sees in locals, and the comparisons follow once the window is back.
    when(
        m_window, [] { return activeModal<FrequencyChooser>() != nullptr; },
        [&] {
            FrequencyChooser* chooser = activeModal<FrequencyChooser>();
            title = chooser->windowTitle();
            selected = chooser->table()->currentIndex().row();
            // Down to 1.5 GHz, then Return takes it.
            QTest::keyClick(chooser->table(), Qt::Key_Down);
            // Return accepts the current row and closes the chooser, which lets the Ctrl+O key
            // click below return.
            QTest::keyClick(chooser->table(), Qt::Key_Return);
        });
    QTest::keyClick(m_window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(title, QStringLiteral("Scegli la frequenza"));
    QCOMPARE(selected, 0);
    // The selection started on row 0 and moved down once, so the boxes must hold row 1, the 1.5
    // GHz point.
    QCOMPARE(texts(*m_window, kZBoxes), expectedZTexts(1));
    QCOMPARE(texts(*m_window, kOtherBoxes), others);
    QCOMPARE(zSource(*m_window)->text(), QStringLiteral("Da amplificatore.s2p a 1") +
                                             QLocale::system().decimalPoint() +
                                             QStringLiteral("5 GHz (S, 50 Ω)"));
    // A screen reader hears the text, and what the label is for after it.
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(zSource(*m_window));
    QVERIFY(heard);
    QCOMPARE(heard->text(QAccessible::Name), zSource(*m_window)->text());
    QCOMPARE(heard->text(QAccessible::Description), QStringLiteral("Origine dei parametri z"));
    QVERIFY(!QApplication::activeModalWidget());
}

void WindowImportTest::a_given_frequency_fills_the_boxes_without_the_chooser()
{
    ModalBoxWatcher watcher;
    // With a frequency given the import has to finish within this call: nothing here would answer
    // a chooser. 2 GHz is the amplifier's third point, row 2.
    m_window->openFile(m_path, QStringLiteral("2GHz"));
    QCOMPARE(watcher.texts(), QStringList{});
    QCOMPARE(texts(*m_window, kZBoxes), expectedZTexts(2));
    // What was filled is taken by both commands at once.
    type(*m_window, "Text9", "50");
    type(*m_window, "Text10", "0");
    type(*m_window, "Text11", "50");
    type(*m_window, "Text12", "0");
    QTest::mouseClick(m_window->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QTest::mouseClick(m_window->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{});
    // One caption from each command: Label35 is filled by the analysis and Label46 by the search.
    QVERIFY(!m_window->findChild<QLabel*>("Label35")->text().isEmpty());
    QVERIFY(!m_window->findChild<QLabel*>("Label46")->text().isEmpty());
}

void WindowImportTest::the_button_asks_for_the_file_with_its_caption_and_filters()
{
    m_window->setOpenFileChooser({}); // the real dialog
    auto* open = m_window->findChild<QPushButton*>(QStringLiteral("OpenFileButton"));
    QVERIFY(open && open->isVisible());
    // NoFocus keeps the button out of the Tab order, so moving through the boxes by keyboard is
    // unaffected by it.
    QCOMPARE(open->focusPolicy(), Qt::NoFocus);
    QString title;
    QStringList filters;
    when(
        m_window, [] { return activeModal<QFileDialog>() != nullptr; },
        [&] {
            QFileDialog* dialog = activeModal<QFileDialog>();
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            // Rejecting ends the dialog's event loop; the mouse click below returns only after
            // that, with no file chosen.
            dialog->reject();
        });
    const QStringList before = texts(*m_window, kZBoxes);
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Apri file Touchstone"));
    QCOMPARE(filters,
             (QStringList{QStringLiteral("File Touchstone (*.s2p *.z2p *.y2p *.h2p *.g2p *.ts)"),
                          QStringLiteral("Tutti i file (*)")}));
    QCOMPARE(texts(*m_window, kZBoxes), before);
}

void WindowImportTest::editing_a_z_box_by_hand_clears_the_source_label()
{
    m_window->openFile(m_path, QStringLiteral("1GHz"));
    QVERIFY(!zSource(*m_window)->text().isEmpty());
    type(*m_window, "Text13", "2"); // E is no z box
    QVERIFY(!zSource(*m_window)->text().isEmpty());
    // Text6 is the imaginary part of z21. Once one of the eight values is typed by hand, the label
    // could no longer vouch for the whole set.
    type(*m_window, "Text6", "7");
    QCOMPARE(zSource(*m_window)->text(), QString());
}

void WindowImportTest::a_refused_file_shows_one_message_and_changes_nothing()
{
    const QString path = m_dir.filePath(QStringLiteral("rotto.s2p"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The data line is one number short: a two-port point needs a frequency and four complex
    // values, nine numbers in all, and this line has eight. It is the file's second line, hence
    // "Riga 2" in the message.
    file.write("# GHz S RI R 50\n1 0.5 0 0 0 0 0 0.5\n");
    file.close();
    // A good import comes first, so that there are filled boxes and a source label for the refused
    // file to leave alone.
    m_window->openFile(m_path, QStringLiteral("1GHz"));
    const QStringList before = texts(*m_window, kZBoxes + kOtherBoxes);
    const QString source = zSource(*m_window)->text();
    ModalBoxWatcher watcher;
    // No frequency is given, yet the single box expected is the error message: the file must be
    // refused before any frequency is asked for.
    m_window->openFile(path);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes[0].title, QStringLiteral("Trevalo1"));
    QVERIFY2(watcher.boxes[0].text.contains(QStringLiteral("Riga 2")),
             qPrintable(watcher.boxes[0].text));
    QCOMPARE(texts(*m_window, kZBoxes + kOtherBoxes), before);
    QCOMPARE(zSource(*m_window)->text(), source);
}

void WindowImportTest::a_dropped_file_opens_the_chooser_and_annulla_changes_nothing()
{
    const QStringList before = texts(*m_window, kZBoxes);
    bool chooserSeen = false;
    // Waits for the chooser that the drop brings up and cancels it through its own button rather
    // than with reject(), so the button's wiring is tested too.
    when(
        m_window, [] { return activeModal<FrequencyChooser>() != nullptr; },
        [&] {
            chooserSeen = true;
            auto* cancel = activeModal<FrequencyChooser>()->findChild<QPushButton*>(
                QStringLiteral("CancelButton"));
            QVERIFY(cancel);
            QCOMPARE(cancel->text(), QStringLiteral("Annulla"));
            cancel->click();
        });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(m_path)});
    const QPoint at(480, 660);
    // A real drag delivers a drop only after its enter event was accepted. Both events are sent by
    // hand here, so each acceptance is checked separately.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window, &drop);
    QVERIFY(drop.isAccepted());
    // The chooser may open only after the drop event has been handled, so the test keeps the event
    // loop running until it has been seen, and then until it has closed.
    QTRY_VERIFY(chooserSeen);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(texts(*m_window, kZBoxes), before);
    QCOMPARE(zSource(*m_window)->text(), QString());
}

void WindowImportTest::a_slow_read_shows_progress_and_annulla_leaves_everything()
{
    // A read that goes on until it is cancelled, counting bytes as it goes;
    // it gives up by itself after a minute so that a broken test cannot hang.
    m_window->setTouchstoneReader([](const std::string&, std::uint64_t,
                                     TouchstoneReadProgress progress) -> TouchstoneTwoPort {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        // The loop blocks its thread, while the click on Annulla needs a running event loop, so
        // the reader has to be called away from the window's thread. The cancel flag and the byte
        // count are shared atomics for that reason.
        while (!progress.cancelRequested->load() && std::chrono::steady_clock::now() < deadline) {
            progress.bytesDone->fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        throw TouchstoneReadCancelled{};
    });
    const QStringList before = texts(*m_window, kZBoxes + kOtherBoxes);
    // The watcher is told to leave progress dialogs alone; otherwise it could deal with this one
    // before the poll below reads and cancels it.
    ModalBoxWatcher watcher(ModalBoxWatcher::ProgressDialogs::Leave);
    QString label;
    QString cancelText;
    when(
        m_window,
        [this] {
            auto* dialog =
                m_window->findChild<QProgressDialog*>(QStringLiteral("ReadProgressDialog"));
            // A QProgressDialog can exist for a while before it shows itself, so finding the
            // object is not enough: the click has to wait until it is visible.
            return dialog && dialog->isVisible();
        },
        [&] {
            auto* dialog =
                m_window->findChild<QProgressDialog*>(QStringLiteral("ReadProgressDialog"));
            label = dialog->labelText();
            auto* cancel = dialog->findChild<QPushButton*>();
            QVERIFY(cancel);
            cancelText = cancel->text();
            // The click sets the flag the reader is polling; the reader then throws and openFile
            // returns. Without it openFile would block until the reader's one-minute limit.
            cancel->click();
        });
    m_window->openFile(m_path);
    QCOMPARE(label, QStringLiteral("Lettura di «amplificatore.s2p» in corso…"));
    QCOMPARE(cancelText, QStringLiteral("Annulla"));
    // Cancelling is the user's choice and not an error, so no message may follow.
    QCOMPARE(watcher.texts(), QStringList{});
    QCOMPARE(texts(*m_window, kZBoxes + kOtherBoxes), before);
    QCOMPARE(zSource(*m_window)->text(), QString());
}

// Opened as the window opens it: the tab beside the plot, normalized to the
// file's 50 Ω, its curves marked at the selection, its menu, copy and save.
void WindowImportTest::the_chooser_s_smith_tab_marks_each_curve_at_the_selected_frequency()
{
    bool inspected = false;
    when(
        m_window, [] { return activeModal<FrequencyChooser>() != nullptr; },
        [&] {
            FrequencyChooser* chooser = activeModal<FrequencyChooser>();
            // The checks live in a function of their own because a failing QVERIFY returns from
            // the function it stands in. Control then still gets to reject(), and openFile can
            // return.
            inspectSmithTab(*chooser);
            inspected = true;
            chooser->reject(); // whatever was found
        });
    m_window->openFile(m_path);
    // False if the chooser never opened, in which case none of the checks would have run and the
    // test would otherwise pass.
    QVERIFY(inspected);
    QVERIFY(!QApplication::activeModalWidget());
}

void WindowImportTest::inspectSmithTab(FrequencyChooser& chooser)
{
    QTabWidget* tabs = chooser.plotTabs();
    QVERIFY(tabs);
    QCOMPARE(tabs->objectName(), QStringLiteral("FrequencyPlotTabs"));
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Pmax e K"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Carta di Smith"));
    QCOMPARE(tabs->widget(0), static_cast<const QWidget*>(chooser.plot()));
    QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("FrequencyPlot"));
    QCOMPARE(tabs->currentIndex(), 0);

    // Tab from the table to the tabs, Right to the chart, Tab into it, Tab
    // on to the button.
    QVERIFY(QTest::qWaitForWindowActive(&chooser));
    QTRY_COMPARE(QApplication::focusWidget(), chooser.table());
    QTest::keyClick(chooser.table(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), tabs->tabBar());
    QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
    QCOMPARE(tabs->currentIndex(), 1);
    SmithChart* smith = chooser.smithChart();
    QVERIFY(smith && smith->isVisible());
    QTest::keyClick(tabs->tabBar(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), smith);
    QTest::keyClick(smith, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("UseFrequencyButton"));
    chooser.table()->setFocus();

    QCOMPARE(smith->reference(), 50.0);
    QCOMPARE(QAccessible::queryAccessibleInterface(smith)->text(QAccessible::Name),
             QStringLiteral("Carta di Smith normalizzata a 50 Ω"));
    QStringList names;
    for (const SmithCurve& curve : smith->curves()) {
        names << curve.name;
        QCOMPARE(curve.points.size(), std::size_t{3});
        QCOMPARE(curve.parameters, (std::vector<double>{1e9, 1.5e9, 2e9}));
    }
    QCOMPARE(names, (QStringList{"ZL ottimo", "S11", "S22"}));
    const TouchstoneTwoPort file = ParseTouchstone(kAmplifier, "amplificatore.s2p");

    // At the first row, then at the next: each curve's point there.
    for (std::size_t row : {std::size_t{0}, std::size_t{1}}) {
        if (row == 1)
            QTest::keyClick(chooser.table(), Qt::Key_Down);
        const std::vector<SmithPoint>& points = smith->points();
        QCOMPARE(points.size(), std::size_t{3});
        for (const SmithPoint& point : points)
            QCOMPARE(point.parameterValue, file.points[row].frequencyHz);
        QCOMPARE(points[0].name, QStringLiteral("ZL ottimo"));
        QVERIFY(std::abs(points[0].value - expectedLoad(row)) <=
                1e-9 * std::abs(expectedLoad(row)));
        QCOMPARE(points[1].value, file.points[row].values[0]); // S11 as it is: one reference
        QCOMPARE(points[2].value, file.points[row].values[3]);
        const QString description = smith->accessibleDescription();
        const QString at = row == 0 ? QStringLiteral(" a 1 GHz: Γ = ")
                                    : QStringLiteral(" a 1") + QLocale::system().decimalPoint() +
                                          QStringLiteral("5 GHz: Γ = ");
        for (const char* name : {"ZL ottimo", "S11", "S22"})
            QVERIFY2(description.contains(QString::fromLatin1(name) + at), qPrintable(description));
    }
    chooser.table()->clearSelection();
    QVERIFY(smith->points().empty());
    QTest::keyClick(chooser.table(), Qt::Key_Up);
    QCOMPARE(smith->points().size(), std::size_t{3});

    // The menu, and what its entries do.
    QCOMPARE(menuEntries(smith),
             (QStringList{"Griglia delle ammettenze", "Copia immagine", "Salva immagine…"}));
    QApplication::clipboard()->clear();
    smith->findChild<QAction*>(QStringLiteral("SmithCopyImage"))->trigger();
    const QImage copied = QApplication::clipboard()->image();
    QCOMPARE(copied.size(), smith->size() * smith->devicePixelRatio());
    const QPoint left = (smith->pixelOf({-1, 0}) * smith->devicePixelRatio()).toPoint();
    QVERIFY(qGray(copied.pixel(left)) < 150); // the rim's ink

    RecordingMessageBox box;
    smith->setMessageBox(&box);
    QWidget* dialogParent = nullptr;
    QString chosen = m_dir.filePath(QStringLiteral("carta"));
    smith->setImageFileChooser([&](QWidget* parent) {
        dialogParent = parent;
        return chosen;
    });
    QAction* save = smith->findChild<QAction*>(QStringLiteral("SmithSaveImage"));
    save->trigger();
    QCOMPARE(dialogParent, static_cast<QWidget*>(&chooser));
    QCOMPARE(box.messages, QStringList{});
    QCOMPARE(QImage(m_dir.filePath(QStringLiteral("carta.png")), "PNG").size(), copied.size());
    chosen = m_dir.filePath(QStringLiteral("mancante/carta.png"));
    QSaveFile unopened(chosen); // the cause in the system's own words
    QVERIFY(!unopened.open(QIODevice::WriteOnly));
    save->trigger();
    QCOMPARE(box.messages,
             QStringList{QStringLiteral("L'immagine non è stata salvata: impossibile creare il "
                                        "file «%1»: %2.")
                             .arg(QDir::toNativeSeparators(chosen), unopened.errorString())});
    smith->setMessageBox(nullptr);
}

// These tests need real widgets, focus and a clipboard, hence a full QApplication.
QTEST_MAIN(WindowImportTest)
#include "WindowImportTest.moc"
