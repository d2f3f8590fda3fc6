// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloseProbeRun.h"
#include "Form1.h"
#include "HeldSearch.h"
#include "LocaleGuard.h"
#include "ModalBoxWatcher.h"
#include "When.h"
#include "WindowTyping.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

namespace {

// The labels an analysis fills. They must number nine, as the input test compares their texts with
// nine empty strings.
const QStringList kAnalysisLabels = {"Label11", "Label12", "Label19", "Label27", "Label35",
                                     "Label61", "Label65", "Label63", "Label67"};
// The order is tied to defaultCaptions(): the first label, Label46, goes with the text that begins
// with 81, and so on. toolTips() follows the same order.
const QStringList kSearchLabels = {"Label46", "Label43", "Label44", "Label48"};

// The decimal sign comes from the system locale, so where it is a comma the first caption expected
// is "81,19E-01" and where it is a point "81.19E-01".
QStringList defaultCaptions()
{
    const QString separator = QLocale::system().decimalPoint();
    return {"81" + separator + "19E-01", "38" + separator + "12E-03", "38" + separator + "84E+00",
            "26" + separator + "59E+01"};
}

// Keeps the order of the names, and needs each of them to be a QLabel of the window.
QStringList captions(const Form1& window, const QStringList& labels)
{
    QStringList result;
    for (const QString& name : labels)
        result << window.findChild<QLabel*>(name)->text();
    return result;
}

// A cancelled search must leave the tooltips alone as well as the captions, so the cancel test
// compares both.
QStringList toolTips(const Form1& window)
{
    QStringList result;
    for (const QString& name : kSearchLabels)
        result << window.findChild<QLabel*>(name)->toolTip();
    return result;
}

QPushButton* button(const Form1& window, const char* name)
{
    return window.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Null when the window has no such dialog, which the tests use after a search to see that it is
// gone and not merely hidden.
QProgressDialog* progressDialog(const Form1& window)
{
    return window.findChild<QProgressDialog*>(QStringLiteral("SearchProgressDialog"));
}

// Tests for existence and visibility separately, because a dialog can exist while it is still
// hidden.
bool dialogShown(const Form1& window)
{
    const QProgressDialog* dialog = progressDialog(window);
    return dialog && dialog->isVisible();
}

// Whether a search runs in the phase a test asks for. Before the dialog
// means as soon as the search runs: a busy machine may already show it then.
bool inPhase(const Form1& window, const HeldSearch& held, bool withDialog)
{
    // Running is required in both phases, so a dialog on screen without a search at work does not
    // count.
    return held.running && (!withDialog || dialogShown(window));
}

// The title bar's close button reaches the window through the window system,
// where Qt drops the close of a window that a modal one blocks; the program's
// own QWindow::close() does not go that way.
void closeWindow(Form1& window, bool byWindowSystem)
{
    // The queued close is flushed at once, so that a caller can read the window's visibility right
    // after this function and learn whether the close was taken.
    if (byWindowSystem) {
        QWindowSystemInterface::handleCloseEvent(window.windowHandle());
        QWindowSystemInterface::flushWindowSystemEvents();
    } else {
        window.windowHandle()->close();
    }
}

} // namespace

// The search runs off the window's thread: the window stays painted, takes no
// input meanwhile, shows its progress after a while and can be stopped.
class WindowSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { verifyExpectedDecimalPoint(); }
    void init();
    void cleanup();
    void search_shows_the_default_captions_data();
    void search_shows_the_default_captions();
    void progress_dialog_is_modal_to_the_window_and_counts_the_samples_data();
    void progress_dialog_is_modal_to_the_window_and_counts_the_samples();
    void cancel_keeps_the_captions_and_the_next_search_works_data();
    void cancel_keeps_the_captions_and_the_next_search_works();
    void input_during_a_search_changes_nothing_data();
    void input_during_a_search_changes_nothing();
    void activating_the_window_gives_the_keyboard_back_to_the_dialog();
    void closing_the_window_stops_the_search_data();
    void closing_the_window_stops_the_search();
    void closing_the_window_ends_the_program_with_status_0_data();
    void closing_the_window_ends_the_program_with_status_0();

private:
    void search(); // a click on Command2 that returns when the search has ended

    // Both objects are made by init() and deleted by cleanup() for each data row, so no captions,
    // counters or flags pass from one row to the next.
    Form1* m_window = nullptr;
    HeldSearch* m_held = nullptr;
};

// The held search goes in before the window is shown and starts unreleased. A test that calls
// search() must therefore set released first, or arm when() with an action that releases or stops
// the search.
void WindowSearchTest::init()
{
    m_window = new Form1;
    m_held = new HeldSearch;
    m_window->workRunner().setSearchWork(m_held->work());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// The window is deleted before the held search, because its runner was given the work function
// made by that object.
void WindowSearchTest::cleanup()
{
    m_held->released = true; // a failed test must not leave a search running
    delete m_window;
    delete m_held;
}

// The click comes back only when the search is over, so whatever has to happen during it is armed
// with when() beforehand and runs inside this call.
void WindowSearchTest::search()
{
    QTest::mouseClick(button(*m_window, "Command2"), Qt::LeftButton);
}

// The first row is released from the start. The second waits until the dialog is on screen, so it
// is sure to outlast the delay whatever the speed of the machine.
void WindowSearchTest::search_shows_the_default_captions_data()
{
    QTest::addColumn<bool>("pastTheDialog");
    QTest::newRow("a quick search") << false;
    QTest::newRow("a search that outlasts the dialog's delay") << true;
}

// In the slow row the action on the dialog is what lets the search end. In the quick row the same
// action is armed but not needed, and does no harm if a slow machine shows the dialog after all.
void WindowSearchTest::search_shows_the_default_captions()
{
    QFETCH(bool, pastTheDialog);
    ModalBoxWatcher watcher(ModalBoxWatcher::ProgressDialogs::Leave);
    m_held->released = !pastTheDialog;
    bool sawDialog = false;
    when(
        m_window, [this] { return dialogShown(*m_window); },
        [this, &sawDialog] {
            sawDialog = true;
            m_held->released = true;
        });
    search();
    QCOMPARE(watcher.texts(), QStringList{});
    QCOMPARE(captions(*m_window, kSearchLabels), defaultCaptions());
    // The captions carry four digits, so neighbouring samples could read alike; the index pins
    // down the one that was found.
    QCOMPARE(m_window->state().MaxIndex, 5001);
    QCOMPARE(m_held->runs.load(), 1);
    // Checked for the slow row alone, since the quick one may or may not show the dialog.
    if (pastTheDialog)
        QVERIFY(sawDialog);
    QVERIFY(!progressDialog(*m_window)); // gone with the search
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!QApplication::activeModalWidget());
}

// A count of 10000 gives a bar of 10001 steps, one for each sample. With 1000000 the expected
// maximum stays at 100000, so there a step stands for about ten samples.
void WindowSearchTest::progress_dialog_is_modal_to_the_window_and_counts_the_samples_data()
{
    QTest::addColumn<QString>("n");
    QTest::addColumn<int>("maximum");
    QTest::newRow("one step a sample") << "10000" << 10001;
    QTest::newRow("more samples than steps") << "1000000" << 100000;
}

// The dialog is gone by the time search() returns, so the action copies what it shows into a
// record that is compared afterwards. The two pointers kept are meant to be the window and its
// platform window, which outlive the dialog.
void WindowSearchTest::progress_dialog_is_modal_to_the_window_and_counts_the_samples()
{
    QFETCH(QString, n);
    QFETCH(int, maximum);
    ModalBoxWatcher watcher(ModalBoxWatcher::ProgressDialogs::Leave);
    type(*m_window, "Text18", n);

    // The starting values differ from the expected ones, such as window modal against non-modal,
    // -1 against 0 and the arrow against the wait cursor. A record that was not filled in thus
    // fails the checks.
    struct Seen
    {
        QString title, label;
        QStringList buttons;
        Qt::WindowModality modality = Qt::WindowModal;
        QWidget* parent = nullptr;
        Qt::WindowType type = Qt::Widget;
        QWindow* transientParent = nullptr;
        int minimum = -1, maximum = -1, value = -1;
        Qt::CursorShape cursor = Qt::ArrowCursor;
    } seen;
    // Waits for a value above 0 as well as for the dialog, because a bar that has just appeared
    // may still stand at its start and would not show that samples are counted.
    when(
        m_window,
        [this] {
            const QProgressDialog* dialog = progressDialog(*m_window);
            const QProgressBar* bar = dialog ? dialog->findChild<QProgressBar*>() : nullptr;
            return dialog && dialog->isVisible() && bar && bar->value() > 0;
        },
        [this, &seen] {
            QProgressDialog* dialog = progressDialog(*m_window);
            seen.title = dialog->windowTitle();
            seen.label = dialog->labelText();
            for (const QPushButton* b : dialog->findChildren<QPushButton*>())
                seen.buttons << b->text();
            seen.modality = dialog->windowModality();
            seen.parent = dialog->parentWidget();
            seen.type = dialog->windowType();
            // The dialog is visible here, so its platform window exists and can be asked for its
            // parent.
            seen.transientParent = dialog->windowHandle()->transientParent();
            const QProgressBar* bar = dialog->findChild<QProgressBar*>();
            seen.minimum = bar->minimum();
            seen.maximum = bar->maximum();
            seen.value = bar->value();
            // With no override cursor set the record keeps the arrow, and the comparison below
            // fails instead of a null pointer being read.
            if (const QCursor* cursor = QApplication::overrideCursor())
                seen.cursor = cursor->shape();
            m_held->released = true;
        });
    search();
    QCOMPARE(seen.title, QStringLiteral("Trevalo1"));
    QCOMPARE(seen.label, QStringLiteral("Ricerca della potenza massima in corso…"));
    // Comparing the whole list also checks that there is just one button, which the cancel test
    // relies on when it clicks the first one it finds.
    QCOMPARE(seen.buttons, QStringList{"Annulla"});
    // Modal to the window through the runner, which keeps the window's input
    // out, not through Qt, which would also keep out the window's close.
    QCOMPARE(seen.modality, Qt::NonModal);
    QCOMPARE(seen.parent, m_window);
    QCOMPARE(seen.type, Qt::Dialog);
    QCOMPARE(seen.transientParent, m_window->windowHandle()); // kept above the window
    QCOMPARE(seen.minimum, 0);
    QCOMPARE(seen.maximum, maximum);
    // The lower bound follows from the condition above; the upper one checks that the count does
    // not run past the bar.
    QVERIFY(seen.value > 0 && seen.value <= maximum);
    QCOMPARE(seen.cursor, Qt::WaitCursor); // the wait cursor stays during the search
    QCOMPARE(watcher.texts(), QStringList{});
    QVERIFY(!progressDialog(*m_window));
    QVERIFY(!QApplication::overrideCursor());
}

// The first row cancels with the window's initial captions in place, the others with those of a
// finished search, so both kinds of earlier content are covered.
void WindowSearchTest::cancel_keeps_the_captions_and_the_next_search_works_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("searchedBefore");
    QTest::newRow("Annulla, first search") << "Annulla" << false;
    QTest::newRow("Annulla, after a search") << "Annulla" << true;
    QTest::newRow("Esc") << "Esc" << true;
    QTest::newRow("closing the dialog") << "close" << true;
}

// Runs up to three searches in one window: an optional one to fill the captions, one that is
// cancelled, and one that must succeed after it.
void WindowSearchTest::cancel_keeps_the_captions_and_the_next_search_works()
{
    QFETCH(QString, how);
    QFETCH(bool, searchedBefore);
    ModalBoxWatcher watcher(ModalBoxWatcher::ProgressDialogs::Leave);
    if (searchedBefore) {
        m_held->released = true;
        search();
        // Held again for the search to be cancelled. No search runs at this point, so changing the
        // flag affects just the next one.
        m_held->released = false;
        QCOMPARE(captions(*m_window, kSearchLabels), defaultCaptions());
    }
    // Taken after the optional search, so the same comparison serves rows with and without one.
    const QStringList captionsBefore = captions(*m_window, kSearchLabels);
    const QStringList toolTipsBefore = toolTips(*m_window);

    // 32 MB of arrays, more than the next search needs.
    type(*m_window, "Text18", "1000000");
    // Not valid until started, and only the action starts it, so the check after the search also
    // proves that the cancel took place.
    QElapsedTimer sinceCancel;
    when(
        m_window, [this] { return dialogShown(*m_window) && m_held->running; },
        [this, how, &sinceCancel] {
            QProgressDialog* dialog = progressDialog(*m_window);
            sinceCancel.start();
            if (how == "Annulla")
                QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
            else if (how == "Esc")
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->close();
        });
    search();
    QVERIFY(sinceCancel.isValid());
    // The time is reported and not checked, so a slow machine does not fail the test.
    qInfo("from the cancel to the end of the click: %lld ms", sinceCancel.elapsed());
    QCOMPARE(watcher.texts(), QStringList{});
    QCOMPARE(captions(*m_window, kSearchLabels), captionsBefore);
    QCOMPARE(toolTips(*m_window), toolTipsBefore);
    QVERIFY(!progressDialog(*m_window));
    QVERIFY(!QApplication::overrideCursor());

    // Released in advance, as no action is armed for this search. The smaller count has to go back
    // into Text18 too, because the default captions are expected from it.
    m_held->released = true;
    type(*m_window, "Text18", "10000");
    search();
    QCOMPARE(watcher.texts(), QStringList{});
    QCOMPARE(captions(*m_window, kSearchLabels), defaultCaptions());
    // The 32 MB of the cancelled search are not kept.
    QVERIFY(HeldSampleArrayBytes(m_window->state()) < SampleArrayBytes(1000000) / 2);
}

// Two phases and five inputs make ten rows. The first three inputs go straight to a widget, the
// last two through the platform window.
void WindowSearchTest::input_during_a_search_changes_nothing_data()
{
    QTest::addColumn<bool>("withDialog");
    QTest::addColumn<QString>("input");
    for (const bool withDialog : {false, true}) {
        const char* phase = withDialog ? "with the dialog" : "before the dialog";
        for (const char* input : {"click Command1", "click Command2", "type into Text13",
                                  "click Command1 through the platform window",
                                  "type into the focused box through the platform window"})
            QTest::addRow("%s, %s", input, phase) << withDialog << QString::fromLatin1(input);
    }
}

void WindowSearchTest::input_during_a_search_changes_nothing()
{
    QFETCH(bool, withDialog);
    QFETCH(QString, input);
    ModalBoxWatcher watcher(ModalBoxWatcher::ProgressDialogs::Leave);
    // A matched load, so that an analysis that ran would fill its nine labels.
    type(*m_window, "Text9", "50");
    type(*m_window, "Text10", "0");
    type(*m_window, "Text11", "50");
    type(*m_window, "Text12", "0");
    // The box holds "1" with the cursor after it, so a 9 that was let in would make it "19". Focus
    // is needed for the key sent to the platform window, which goes to the focused widget.
    auto* generator = m_window->findChild<QLineEdit*>(QStringLiteral("Text13"));
    generator->setFocus();
    generator->setCursorPosition(1);

    bool acted = false;
    bool dialogAtInput = false;
    when(
        m_window, [this, withDialog] { return inPhase(*m_window, *m_held, withDialog); },
        [this, input, &acted, &dialogAtInput, generator] {
            // The condition for a row before the dialog also accepts one already on screen, so the
            // phase actually met is noted before the input is sent.
            dialogAtInput = dialogShown(*m_window);
            QPushButton* command1 = button(*m_window, "Command1");
            if (input == "click Command1") {
                QTest::mouseClick(command1, Qt::LeftButton);
            } else if (input == "click Command2") {
                QTest::mouseClick(button(*m_window, "Command2"), Qt::LeftButton);
            } else if (input == "type into Text13") {
                // Sent to the box itself, whatever has the focus.
                QTest::keyClicks(generator, "9");
            } else if (input == "click Command1 through the platform window") {
                // The platform window knows nothing of widgets, so the button's centre is given in
                // the window's coordinates and Qt finds the button under it.
                QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                                  command1->mapTo(m_window, command1->rect().center()));
            } else {
                QTest::keyClick(m_window->windowHandle(), Qt::Key_9);
            }
            acted = true;
            // Released after the input, so the search is still held while the input arrives.
            m_held->released = true;
        });
    search();
    QVERIFY(acted);
    if (dialogAtInput != withDialog)
        QSKIP("the machine was too busy to act before the dialog showed");
    QCOMPARE(watcher.texts(), QStringList{});
    QCOMPARE(generator->text(), QStringLiteral("1"));
    QCOMPARE(captions(*m_window, kAnalysisLabels), QStringList(9, QString()));
    // The search ends as usual with its own captions, so the input neither stopped it nor spoiled
    // its result.
    QCOMPARE(captions(*m_window, kSearchLabels), defaultCaptions());
    // A click on Command2 that got through would make this 2.
    QCOMPARE(m_held->runs.load(), 1);

    // Input works again once the search has ended.
    QTest::mouseClick(button(*m_window, "Command1"), Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{});
    QVERIFY(!captions(*m_window, kAnalysisLabels).first().isEmpty());
}

// Activates the window during a search, then waits with a second when() for the dialog to become
// active again. The search stays held until that wait is over, so the dialog cannot vanish in
// between.
void WindowSearchTest::activating_the_window_gives_the_keyboard_back_to_the_dialog()
{
    ModalBoxWatcher watcher(ModalBoxWatcher::ProgressDialogs::Leave);
    // By name: the dialog is gone when they are compared.
    const auto activeWindow = [] {
        const QWidget* active = QApplication::activeWindow();
        return active ? active->objectName() : QStringLiteral("none");
    };
    // Filled at two moments: right after the activation, and when the window is no longer the
    // active one or the wait has run out.
    QString activated, activeAfter;
    when(
        m_window, [this] { return inPhase(*m_window, *m_held, true); },
        [this, activeWindow, &activated, &activeAfter] {
            // As a click on the window does.
            QWindowSystemInterface::handleWindowActivated(m_window->windowHandle());
            QWindowSystemInterface::flushWindowSystemEvents();
            activated = activeWindow();
            // The copy of this timer in the condition below keeps the same starting point. After
            // 2000 ms the wait ends anyway; activeAfter is then "Form1" and the comparison fails,
            // while the search is still released.
            QElapsedTimer waited;
            waited.start();
            when(
                m_window,
                [this, waited] {
                    return QApplication::activeWindow() != m_window || waited.elapsed() > 2000;
                },
                [this, activeWindow, &activeAfter] {
                    activeAfter = activeWindow();
                    m_held->released = true;
                });
        });
    search();
    // Shows that the window really was activated. Without this the next check could pass because
    // the dialog had kept the keyboard all along.
    QCOMPARE(activated, QStringLiteral("Form1"));
    QCOMPARE(activeAfter, QStringLiteral("SearchProgressDialog"));
    QCOMPARE(watcher.texts(), QStringList{});
}

void WindowSearchTest::closing_the_window_stops_the_search_data()
{
    QTest::addColumn<bool>("withDialog");
    QTest::addColumn<bool>("byWindowSystem");
    for (const bool byWindowSystem : {true, false}) {
        const char* how = byWindowSystem ? "through the window system" : "by QWindow::close";
        QTest::addRow("before the dialog, %s", how) << false << byWindowSystem;
        QTest::addRow("with the dialog, %s", how) << true << byWindowSystem;
    }
}

// A first search runs to its end and fills the captions, then the window is closed during a second
// one. Captions that are still the default ones afterwards show that the stopped search wrote
// nothing over them.
void WindowSearchTest::closing_the_window_stops_the_search()
{
    QFETCH(bool, withDialog);
    QFETCH(bool, byWindowSystem);
    ModalBoxWatcher watcher(ModalBoxWatcher::ProgressDialogs::Leave);
    m_held->released = true;
    search();
    // Set back so that the second search is held and can end early only through the close, or
    // through the fallback in the action.
    m_held->released = false;
    bool dialogAtClose = false;
    when(
        m_window, [this, withDialog] { return inPhase(*m_window, *m_held, withDialog); },
        [this, byWindowSystem, &dialogAtClose] {
            dialogAtClose = dialogShown(*m_window);
            closeWindow(*m_window, byWindowSystem);
            // A dropped close would leave the search running for a minute.
            if (m_window->isVisible())
                m_held->released = true;
        });
    search(); // returns only once the search has stopped
    // A dialog that was already up in a row meant to come before it leaves that phase untested, so
    // the row is skipped.
    if (dialogAtClose != withDialog)
        QSKIP("the machine was too busy to close before the dialog showed");
    QVERIFY(!m_window->isVisible());
    QVERIFY(!m_held->running);
    // The fallback was not used, so it was the close that ended the search.
    QVERIFY(!m_held->released);
    QCOMPARE(watcher.texts(), QStringList{});
    QCOMPARE(captions(*m_window, kSearchLabels), defaultCaptions());
    // The wait cursor belongs to the whole application, so one left behind would outlast the
    // closed window.
    QVERIFY(!QApplication::overrideCursor());
}

// Four rows, from two phases and two ways to close. The words are passed on as they are, so they
// must match what verifyClosingEndsTheProgram() takes.
void WindowSearchTest::closing_the_window_ends_the_program_with_status_0_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("how");
    for (const char* how : {"window-system", "program"}) {
        QTest::addRow("before the dialog, %s", how) << "before-dialog" << how;
        QTest::addRow("with the dialog, %s", how) << "with-dialog" << how;
    }
}

// The local variable named when hides the function when() in this body. Neither m_window nor
// m_held is used here, although init() makes them for these rows too.
void WindowSearchTest::closing_the_window_ends_the_program_with_status_0()
{
    QFETCH(QString, when);
    QFETCH(QString, how);
    verifyClosingEndsTheProgram(QStringLiteral("search"), when, how);
}

// Provides main() and the application object. The moc file has to follow, since the class with
// Q_OBJECT is defined in this source file.
QTEST_MAIN(WindowSearchTest)
#include "WindowSearchTest.moc"
