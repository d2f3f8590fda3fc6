// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloseProbeRun.h"
#include "Form1.h"
#include "HeldExport.h"
#include "HeldSearch.h"
#include "LocaleGuard.h"
#include "ModalBoxWatcher.h"
#include "SweepChart.h"
#include "TouchstoneFile.h"
#include "When.h"
#include "WindowTyping.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// One option line and two data rows, each a frequency followed by four pairs of numbers.
// initTestCase() writes this text to disk, while HeldRead parses the constant itself, so what a
// held read gives does not depend on the file's content.
const char* const kAmplifier = "# GHz S MA R 50\n"
                               "1.0 0.60 -60 4.0 120 0.05 40 0.50 -40\n"
                               "1.5 0.55 -80 3.5 100 0.06 35 0.45 -55\n";

// Nine names, matching the nine empty strings the input test compares with. The first one,
// Label11, is also the label that test looks at to see that a later analysis did run.
const QStringList kAnalysisLabels = {"Label11", "Label12", "Label19", "Label27", "Label35",
                                     "Label61", "Label65", "Label63", "Label67"};

// The texts come back in the order of the names given, so a result can be compared with a fixed
// list. Each name must belong to a QLabel of the window, since the pointer found is used at once.
QStringList captions(const Form1& window, const QStringList& labels)
{
    QStringList result;
    for (const QString& name : labels)
        result << window.findChild<QLabel*>(name)->text();
    return result;
}

// A file that cannot be opened gives the same empty array as an empty file. The caller compares
// with text that is not empty, so both cases fail its check.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file read that waits until the test releases it or it is cancelled,
// then gives the amplifier; it gives up after a minute so a broken test
// cannot hang.
class HeldRead
{
public:
    // Set by the test while the reader polls it from its loop, hence atomic.
    std::atomic<bool> released{false};
    std::atomic<bool> running{false};
    // Counts starts, so a read that is cancelled later still counts.
    std::atomic<int> runs{0};

    // The returned function keeps a pointer to this object, which must therefore outlive any read
    // that uses it. It ignores the path and the number it is passed and looks only at the cancel
    // flag in the progress argument.
    TouchstoneReader reader()
    {
        return [this](const std::string&, std::uint64_t,
                      TouchstoneReadProgress progress) -> TouchstoneTwoPort {
            // Counted before running is set, so whoever sees the read running also sees it
            // counted.
            runs.fetch_add(1);
            running.store(true);
            // A steady clock, so a change of the system time cannot stretch or cut the wait.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!released.load() && !progress.cancelRequested->load() &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Cleared before the cancel check, so that it is false whether the read throws or
            // returns.
            running.store(false);
            // Checked again after the loop, which has three ways out. A cancel wins even when the
            // test has released the read too; a release or the deadline alone goes on to parse.
            if (progress.cancelRequested->load())
                throw TouchstoneReadCancelled{};
            return ParseTouchstone(kAmplifier, "amplificatore.s2p");
        };
    }
};

} // namespace

// Every kind of long work (a search, an export, a file read) runs through
// the window's one runner: input to the window meanwhile is dropped, never
// kept for after the work, and a close of the window ends the work without
// leaving anything half done.
class WindowLongWorkTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void input_during_long_work_runs_nothing_after_it_data();
    void input_during_long_work_runs_nothing_after_it();
    void closing_the_window_during_an_export_leaves_the_file_as_it_was_data();
    void closing_the_window_during_an_export_leaves_the_file_as_it_was();
    void closing_the_window_during_an_export_ends_the_program_with_status_0_data();
    void closing_the_window_during_an_export_ends_the_program_with_status_0();

private:
    // Starts the work and returns when it has ended.
    void runWork(const QString& kind);
    bool running(const QString& kind) const;
    void release();
    QProgressDialog* progressDialog(const QString& kind) const;

    // One directory serves all the rows, so what a row leaves in it would be seen by the next.
    // init() removes the CSV file for that reason.
    QTemporaryDir m_dir;
    QString m_touchstonePath;
    QString m_csvPath;
    // The window and the three held objects are made anew by init() and deleted by cleanup()
    // around each data row, so counters and flags start fresh.
    Form1* m_window = nullptr;
    HeldSearch* m_search = nullptr;
    HeldExport* m_export = nullptr;
    HeldRead* m_read = nullptr;
    int m_openFileAsked = 0;
};

// Runs once, before the first init(). If a check fails here, Qt Test runs none of the test
// functions. The local QFile closes at the end of the function, which puts the text on disk before
// a test opens it.
void WindowLongWorkTest::initTestCase()
{
    verifyExpectedDecimalPoint();
    QVERIFY(m_dir.isValid());
    m_touchstonePath = m_dir.filePath(QStringLiteral("amplificatore.s2p"));
    QFile file(m_touchstonePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kAmplifier);
    m_csvPath = m_dir.filePath(QStringLiteral("campioni.csv"));
}

// Only the held reader is installed here. The held search and the held writer are put in by
// runWork() for the kinds that need them, so that the search made before an export is not held.
void WindowLongWorkTest::init()
{
    m_window = new Form1;
    m_search = new HeldSearch;
    m_export = new HeldExport;
    m_read = new HeldRead;
    m_openFileAsked = 0;
    m_window->setOpenFileChooser([this](QWidget*) {
        ++m_openFileAsked;
        return QString(); // as a cancel: a second piece of work must not start
    });
    m_window->setTouchstoneReader(m_read->reader());
    m_window->show();
    // The tests send events to the platform window, so it has to exist and be shown before they
    // start.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QFile::remove(m_csvPath);
}

// The window goes first because it was given functions made by the held objects, which must stay
// alive as long as it may call them.
void WindowLongWorkTest::cleanup()
{
    release(); // a failed test must not leave work running
    delete m_window;
    delete m_search;
    delete m_export;
    delete m_read;
}

// Releases all three without asking which one runs. For the idle ones it has no effect on the
// current row, and init() replaces them before the next.
void WindowLongWorkTest::release()
{
    m_search->released = true;
    m_export->released = true;
    m_read->released = true;
}

// Null when the window has no such dialog, so callers test the pointer before its visibility. Any
// kind other than search and export is taken as a read, as in running() and runWork().
QProgressDialog* WindowLongWorkTest::progressDialog(const QString& kind) const
{
    const QString name = kind == "search"   ? QStringLiteral("SearchProgressDialog")
                         : kind == "export" ? QStringLiteral("CsvProgressDialog")
                                            : QStringLiteral("ReadProgressDialog");
    return m_window->findChild<QProgressDialog*>(name);
}

bool WindowLongWorkTest::running(const QString& kind) const
{
    return kind == "search"   ? m_search->running.load()
           : kind == "export" ? m_export->running.load()
                              : m_read->running.load();
}

// Since this comes back only after the work, a test arms when() before calling it. The armed
// action then runs while this call is still on the stack, and its captured locals are still alive.
void WindowLongWorkTest::runWork(const QString& kind)
{
    if (kind == "search") {
        // Set for this kind alone. In the export rows the preliminary search is an ordinary one
        // that needs no release and leaves m_search->runs at 0.
        m_window->workRunner().setSearchWork(m_search->work());
        QTest::mouseClick(m_window->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    } else if (kind == "export") {
        // A search to export first, run to its end.
        QTest::mouseClick(m_window->findChild<QPushButton*>("Command2"), Qt::LeftButton);
        auto* chart = m_window->findChild<SweepChart*>(QStringLiteral("SweepChart"));
        QVERIFY(chart);
        // A fixed path in place of a file dialog, which would wait for an answer.
        chart->setCsvFileChooser([this](QWidget*) { return m_csvPath; });
        chart->setCsvWriter(m_export->writer());
        chart->findChild<QAction*>(QStringLiteral("ExportSamples"))->trigger();
    } else {
        // The path is passed directly, so the file chooser is not asked and m_openFileAsked stays
        // 0 for the read itself.
        m_window->openFile(m_touchstonePath, QStringLiteral("1.5GHz"));
    }
}

// Three kinds, two phases and six inputs make 36 rows.
void WindowLongWorkTest::input_during_long_work_runs_nothing_after_it_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("withDialog");
    QTest::addColumn<QString>("input");
    for (const char* kind : {"search", "export", "read"}) {
        for (const bool withDialog : {false, true}) {
            const char* phase = withDialog ? "with the dialog" : "before the dialog";
            for (const char* input :
                 {"click Command1", "type into the focused box", "press Ctrl+O",
                  "click the file button", "press Ctrl+M", "click the matching button"})
                QTest::addRow("%s, %s, %s", kind, input, phase)
                    << QString::fromLatin1(kind) << withDialog << QString::fromLatin1(input);
        }
    }
}

// Through the platform window, as a user's input comes: Qt queues it, so a
// runner that only held it back would deliver it once the work ended.
void WindowLongWorkTest::input_during_long_work_runs_nothing_after_it()
{
    QFETCH(QString, kind);
    QFETCH(bool, withDialog);
    QFETCH(QString, input);
    ModalBoxWatcher watcher(ModalBoxWatcher::ProgressDialogs::Leave);
    // A matched load, so that an analysis that ran would fill its nine labels.
    type(*m_window, "Text9", "50");
    type(*m_window, "Text10", "0");
    type(*m_window, "Text11", "50");
    type(*m_window, "Text12", "0");
    // The box holds "1" and the cursor goes after it, so a 9 that got through would give "19". The
    // focus matters because a key sent to the platform window goes to the focused widget.
    auto* generator = m_window->findChild<QLineEdit*>(QStringLiteral("Text13"));
    generator->setFocus();
    generator->setCursorPosition(1);

    bool acted = false;
    bool dialogAtInput = false;
    // For a row before the dialog the condition holds as soon as the work runs, even if the dialog
    // is already up. The action therefore notes the dialog's real state in dialogAtInput.
    when(
        m_window,
        [this, kind, withDialog] {
            const QProgressDialog* dialog = progressDialog(kind);
            return running(kind) && (!withDialog || (dialog && dialog->isVisible()));
        },
        [this, kind, input, &acted, &dialogAtInput] {
            const QProgressDialog* dialog = progressDialog(kind);
            dialogAtInput = dialog && dialog->isVisible();
            QWindow* platform = m_window->windowHandle();
            // The button's centre is mapped to window coordinates for the local position and from
            // there to the screen for the global one. Press and release are both needed to make a
            // click.
            const auto clickOn = [this, platform](const char* name) {
                auto* target = m_window->findChild<QPushButton*>(QString::fromLatin1(name));
                // Asynchronous delivery puts the event in Qt's queue and returns, so it is still
                // waiting when this action ends.
                QWindowSystemInterface::handleMouseEvent<
                    QWindowSystemInterface::AsynchronousDelivery>(
                    platform, target->mapTo(m_window, target->rect().center()),
                    platform->mapToGlobal(target->mapTo(m_window, target->rect().center())),
                    Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
                // The held buttons are those after the event, so a release reports none, where the
                // press reported the left one.
                QWindowSystemInterface::handleMouseEvent<
                    QWindowSystemInterface::AsynchronousDelivery>(
                    platform, target->mapTo(m_window, target->rect().center()),
                    platform->mapToGlobal(target->mapTo(m_window, target->rect().center())),
                    Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
            };
            const auto press = [platform](int key, Qt::KeyboardModifiers modifiers,
                                          const QString& text) {
                QWindowSystemInterface::handleKeyEvent<
                    QWindowSystemInterface::AsynchronousDelivery>(platform, QEvent::KeyPress, key,
                                                                  modifiers, text);
                QWindowSystemInterface::handleKeyEvent<
                    QWindowSystemInterface::AsynchronousDelivery>(platform, QEvent::KeyRelease, key,
                                                                  modifiers, text);
            };
            if (input == "click Command1")
                clickOn("Command1");
            else if (input == "click the file button")
                clickOn("OpenFileButton");
            else if (input == "press Ctrl+O")
                press(Qt::Key_O, Qt::ControlModifier, QString());
            else if (input == "click the matching button")
                clickOn("MatchingButton");
            else if (input == "press Ctrl+M")
                press(Qt::Key_M, Qt::ControlModifier, QString());
            else
                press(Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
            acted = true;
            // The input reaches the queue first, then the work may end.
            QTimer::singleShot(50, m_window, [this] { release(); });
        });
    runWork(kind);
    // Without this, a condition that never came true would let the checks below pass with no input
    // sent.
    QVERIFY(acted);
    // Whatever was kept back would run now.
    QTest::qWait(100);
    // A row meant for the time before the dialog that found it already up has not tested its
    // phase, so it is skipped instead of counted as passed.
    if (dialogAtInput != withDialog)
        QSKIP("the machine was too busy to act before the dialog showed");
    QCOMPARE(watcher.texts(), QStringList{});
    QCOMPARE(generator->text(), QStringLiteral("1"));
    QCOMPARE(captions(*m_window, kAnalysisLabels), QStringList(9, QString()));
    QCOMPARE(m_openFileAsked, 0);
    // The one run is the work itself. In an export row the sum is 0 + 1 + 0, because the search
    // before it was not a held one.
    QCOMPARE(m_search->runs.load() + m_export->runs.load() + m_read->runs.load(), 1);

    // Input works again once the work has ended.
    QTest::mouseClick(m_window->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{});
    QVERIFY(!captions(*m_window, kAnalysisLabels).first().isEmpty());
}

// Two file states, two phases and two ways to close make eight rows.
void WindowLongWorkTest::closing_the_window_during_an_export_leaves_the_file_as_it_was_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("withDialog");
    QTest::addColumn<bool>("byWindowSystem");
    for (const bool existing : {true, false}) {
        for (const bool withDialog : {false, true}) {
            for (const bool byWindowSystem : {true, false}) {
                QTest::addRow("%s, %s, %s", existing ? "over a file" : "new file",
                              withDialog ? "with the dialog" : "before the dialog",
                              byWindowSystem ? "through the window system" : "by QWindow::close")
                    << existing << withDialog << byWindowSystem;
            }
        }
    }
}

// The directory listing and the old bytes are taken before the export and compared after it, so
// both a changed target and a leftover file beside it are noticed.
void WindowLongWorkTest::closing_the_window_during_an_export_leaves_the_file_as_it_was()
{
    QFETCH(bool, existing);
    QFETCH(bool, withDialog);
    QFETCH(bool, byWindowSystem);
    ModalBoxWatcher watcher(ModalBoxWatcher::ProgressDialogs::Leave);
    const QByteArray old = "vecchio\n";
    // The block ends the QFile's life, so the old text is on disk before the listing is taken and
    // the export starts.
    if (existing) {
        QFile file(m_csvPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    // Hidden files are included so that a temporary file with a hidden name would show up in the
    // comparison.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);

    bool dialogAtClose = false;
    when(
        m_window,
        [this, withDialog] {
            const QProgressDialog* dialog = progressDialog("export");
            return running("export") && (!withDialog || (dialog && dialog->isVisible()));
        },
        [this, byWindowSystem, &dialogAtClose] {
            const QProgressDialog* dialog = progressDialog("export");
            dialogAtClose = dialog && dialog->isVisible();
            // The flush delivers the close before the window's visibility is tested below; an
            // event still in the queue would look like a dropped close.
            if (byWindowSystem) {
                QWindowSystemInterface::handleCloseEvent(m_window->windowHandle());
                QWindowSystemInterface::flushWindowSystemEvents();
            } else {
                m_window->windowHandle()->close();
            }
            // A dropped close would leave the export to write its file.
            if (m_window->isVisible())
                release();
        });
    runWork("export"); // returns once the export has stopped
    if (dialogAtClose != withDialog)
        QSKIP("the machine was too busy to close before the dialog showed");
    QVERIFY(!m_window->isVisible());
    QVERIFY(!m_export->running);
    // Still false, so the export ended because of the close and not because the fallback in the
    // action released it.
    QVERIFY(!m_export->released);
    QCOMPARE(watcher.texts(), QStringList{});
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(QFile::exists(m_csvPath), existing);
    if (existing)
        QCOMPARE(contents(m_csvPath), old);
}

// Two ways to close in two phases make four rows. The strings are handed on unchanged to
// verifyClosingEndsTheProgram(), so they have to be the words it accepts.
void WindowLongWorkTest::closing_the_window_during_an_export_ends_the_program_with_status_0_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("how");
    for (const char* how : {"window-system", "program"}) {
        QTest::addRow("before the dialog, %s", how) << "before-dialog" << how;
        QTest::addRow("with the dialog, %s", how) << "with-dialog" << how;
    }
}

// The fetched variable named when hides the function when() inside this body, which therefore
// cannot arm an action of its own.
void WindowLongWorkTest::closing_the_window_during_an_export_ends_the_program_with_status_0()
{
    QFETCH(QString, when);
    QFETCH(QString, how);
    verifyClosingEndsTheProgram(QStringLiteral("export"), when, how);
}

// Supplies main() with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WindowLongWorkTest)
#include "WindowLongWorkTest.moc"
