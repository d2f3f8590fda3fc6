// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmplifierFile.h"
#include "DialogLookup.h"
#include "Form1.h"
#include "FrequencyChooser.h"
#include "LocaleGuard.h"
#include "ModalBoxWatcher.h"
#include "TouchstoneFile.h"
#include "When.h"
#include "WindowTyping.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

// Every label whose text the program writes while it runs, read as a screen
// reader reads it, through Qt's accessibility interface, once the real window
// or dialog has written it: the text on screen reaches the reader as the name
// (and as the text interface, where there is one), never hidden by another.

namespace {

// Where the label is read: the window after a step, or a dialog while it is up.
enum class Scene {
    // Nothing is done: the label is read as a new window shows it.
    Start,
    FileAtAFrequency,
    FileNamedWithAmpersand,
    ZTypedByHand,
    Search,
    // The two chooser scenes share one branch of play() and differ in what E's box holds when the
    // file is opened.
    Chooser,
    ChooserWithERefused,
    // The one scene that replaces the window's file reader, so that its dialog stays up long
    // enough to be heard.
    SlowRead,
    RefusedFrequency,
};

// What hear() took from one label. The defaults stand for a label that was not found, or that gave
// no accessible interface, so the test's checks tell these cases apart.
struct Heard
{
    // Set before the interface is asked for: false means the lookup gave no label, not that Qt has
    // no interface for it.
    bool found = false;
    QString shown;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    std::optional<QString> text; // only where the label offers a text interface
};

// By its name; unnamed, the one label of a dialog that holds its text.
QLabel* findLabel(QWidget* in, const QString& name)
{
    // No parent gives no label, which hear() turns into found == false.
    if (!in)
        return nullptr;
    if (!name.isEmpty())
        return in->findChild<QLabel*>(name);
    QLabel* found = nullptr;
    for (QLabel* label : in->findChildren<QLabel*>()) {
        // Labels without text, such as the one that carries a message box's icon, do not count.
        if (label->text().isEmpty())
            continue;
        // Two labels with text leave no way to tell which is meant: null makes the test fail
        // rather than read the wrong one.
        if (found)
            return nullptr;
        found = label;
    }
    return found;
}

// Copies the strings out at once, because play() closes a dialog as soon as it has been heard and
// the test compares later.
Heard hear(QLabel* label)
{
    Heard heard;
    if (!label)
        return heard;
    heard.found = true;
    heard.shown = label->text();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
    if (!accessible)
        return heard;
    heard.role = accessible->role();
    heard.name = accessible->text(QAccessible::Name);
    heard.description = accessible->text(QAccessible::Description);
    if (QAccessibleTextInterface* text = accessible->textInterface())
        heard.text = text->text(0, text->characterCount());
    return heard;
}

// Expected texts are written with a point: where the system's separator is a comma, "1.5" becomes
// "1,5" and "44.21E-03" becomes "44,21E-03".
QString regional(QString number)
{
    return number.replace(u'.', QLocale::system().decimalPoint());
}

} // namespace

// Each data row gets its own window from init(). The test hands play() a scene and a callback,
// play() calls it while the label can be read, and the test compares what it collected.
class LabelAccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void a_screen_reader_hears_each_label_written_at_run_time_data();
    void a_screen_reader_hears_each_label_written_at_run_time();

private:
    QStringList play(Scene scene, const std::function<void(QWidget*)>& listen);

    // Holds both test files and removes them with itself.
    QTemporaryDir m_dir;
    QString m_path;
    QString m_ampersandPath;
    // Owned by this class: made in init(), deleted in cleanup().
    Form1* m_window = nullptr;
};

void LabelAccessibilityTest::initTestCase()
{
    // A failure recorded in initTestCase() keeps Qt Test from running the rows, whose texts depend
    // on the separator.
    verifyExpectedDecimalPoint();
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("amplificatore.s2p"));
    m_ampersandPath = m_dir.filePath(QStringLiteral("R&D.s2p"));
    // Both files have the same content, so the '&' in the name is what sets that scene apart.
    for (const QString& path : {m_path, m_ampersandPath}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kAmplifier);
    }
}

// The scenes type and click in the window, so it has to be exposed and active before a row starts.
void LabelAccessibilityTest::init()
{
    m_window = new Form1;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void LabelAccessibilityTest::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

// Plays the scene, handing listen where the label is while it shows; gives
// the texts of any other box that came up, which is closed.
QStringList LabelAccessibilityTest::play(Scene scene, const std::function<void(QWidget*)>& listen)
{
    QObject scope;
    // Atomic because the replaced reader sleeps in a loop until this turns true: another thread
    // has to set it while the reader waits.
    std::atomic<bool> released{false};
    // True where the label sits in the window and is heard after act(). Dialog scenes clear it, or
    // the last listen would overwrite what was heard from the dialog.
    bool inWindow = true;
    // Chosen in the switch but run after it, so that the callback waiting for a dialog is in place
    // before the dialog opens.
    std::function<void()> act = [] {};
    switch (scene) {
    case Scene::Start:
        break;
    case Scene::FileAtAFrequency:
        act = [this] { m_window->openFile(m_path, QStringLiteral("1.5GHz")); };
        break;
    case Scene::FileNamedWithAmpersand:
        act = [this] { m_window->openFile(m_ampersandPath, QStringLiteral("1GHz")); };
        break;
    case Scene::ZTypedByHand:
        act = [this] {
            // The file fills the label first, so the row shows that typing a z empties it, not
            // that it was empty all along.
            m_window->openFile(m_path, QStringLiteral("1.5GHz"));
            type(*m_window, QStringLiteral("Text1"), QStringLiteral("8.71"));
        };
        break;
    case Scene::Search:
        act = [this] {
            QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("Command2")),
                              Qt::LeftButton);
        };
        break;
    case Scene::Chooser:
    case Scene::ChooserWithERefused:
        inWindow = false;
        when(
            &scope, [] { return activeModal<FrequencyChooser>() != nullptr; },
            [listen] {
                FrequencyChooser* chooser = activeModal<FrequencyChooser>();
                listen(chooser);
                // Closed once heard, so that the scene can end.
                chooser->reject();
            });
        act = [this, scene] {
            if (scene == Scene::ChooserWithERefused)
                type(*m_window, QStringLiteral("Text13"), QStringLiteral("x"));
            // No frequency is passed, unlike in the other file scenes: that brings up the chooser.
            // A refused E has to be in its box before this.
            m_window->openFile(m_path);
        };
        break;
    case Scene::SlowRead:
        inWindow = false;
        // The read waits until its dialog has been heard, for a minute at most.
        m_window->setTouchstoneReader([&released](const std::string& path, std::uint64_t bytes,
                                                  TouchstoneReadProgress progress) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            // Three ways out: the dialog was heard, the read was cancelled, or the minute is over.
            // The real reader then runs, so the window gets an ordinary result.
            while (!released.load() &&
                   !(progress.cancelRequested && progress.cancelRequested->load()) &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return ReadTouchstoneFile(path, bytes, progress);
        });
        when(
            &scope, [] { return visibleProgressDialog() != nullptr; },
            [listen, &released] {
                listen(visibleProgressDialog());
                // Set after listen, or the read could finish and take the dialog away before its
                // label is read.
                released = true;
            });
        act = [this] { m_window->openFile(m_path, QStringLiteral("1GHz")); };
        break;
    case Scene::RefusedFrequency:
        inWindow = false;
        when(
            &scope, [] { return activeModal<QMessageBox>() != nullptr; },
            [listen] {
                QMessageBox* box = activeModal<QMessageBox>();
                listen(box);
                box->accept();
            });
        act = [this] { m_window->openFile(m_path, QStringLiteral("1,5GHz")); };
        break;
    }
    // Polls after the scene's own dialog is looked for, so it closes only others.
    ModalBoxWatcher others(ModalBoxWatcher::ProgressDialogs::Leave);
    act();
    // The replaced reader refers to released, a local of this call, so it must not stay in the
    // window.
    m_window->setTouchstoneReader({});
    if (inWindow)
        listen(m_window);
    return others.texts();
}

void LabelAccessibilityTest::a_screen_reader_hears_each_label_written_at_run_time_data()
{
    // The scene travels as an int, which needs no metatype declaration, and is cast back in the
    // test.
    QTest::addColumn<int>("scene");
    QTest::addColumn<QString>("label"); // empty: the dialog's one label with text
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    const QString purpose = QStringLiteral("Origine dei parametri z");
    const QString source =
        QStringLiteral("Da amplificatore.s2p a %1 GHz (S, 50 Ω)").arg(regional("1.5"));
    const auto row = [](const char* what, Scene scene, const char* label, const QString& shown,
                        const QString& name, const QString& description) {
        QTest::newRow(what) << static_cast<int>(scene) << QString::fromLatin1(label) << shown
                            << name << description;
    };
    // Empty, the source label is named by what it is for; once written, by
    // its text, with what it is for after it.
    row("source label at start", Scene::Start, "ZSourceLabel", "", purpose, "");
    row("source label after a file at a frequency", Scene::FileAtAFrequency, "ZSourceLabel", source,
        source, purpose);
    // "1 GHz" has no decimals, so unlike the 1.5 above it does not go through regional().
    const QString ampersand = QStringLiteral("Da R&D.s2p a 1 GHz (S, 50 Ω)");
    row("source label of a file named with &", Scene::FileNamedWithAmpersand, "ZSourceLabel",
        ampersand, ampersand, purpose);
    row("source label once a z is typed by hand", Scene::ZTypedByHand, "ZSourceLabel", "", purpose,
        "");

    // The start-up two-port, with each value kept beside its name on screen.
    const QString readout =
        QStringLiteral(u"Ottimo esatto: Im(Ze)\u00A0=\u00A0%1 Ω, Pmax\u00A0=\u00A0%2 W, "
                       u"K\u00A0=\u00A0%3")
            .arg(regional("44.21E-03"), regional("81.19E-01"), regional("10.86E-01"));
    row("readout under the plot after the search", Scene::Search, "SweepReadout", readout, readout,
        "");

    const QString heading = QStringLiteral(
        "Frequenze di amplificatore.s2p: scegli quella da cui prendere i parametri z.");
    row("chooser's heading", Scene::Chooser, "FrequencyHeading", heading, heading, "");
    const QString note = QStringLiteral("Pmax è calcolato per E = 1 V.");
    row("chooser's note on E", Scene::Chooser, "ENote", note, note, "");
    const QString refusedE =
        QStringLiteral("Il valore di E non è valido: Pmax è calcolato per E = 1 V.");
    row("chooser's note on E with E refused", Scene::ChooserWithERefused, "ENote", refusedE,
        refusedE, "");

    // The row's empty label name makes findLabel() look for the one label with text.
    const QString reading = QStringLiteral("Lettura di «amplificatore.s2p» in corso…");
    row("progress dialog of a slow read", Scene::SlowRead, "", reading, reading, "");
    // The refused text is quoted as typed. The examples keep the point in every locale, because
    // typed frequencies are read with a point.
    const QString refused = QStringLiteral(
        "La frequenza «1,5GHz» non è valida. Scrivila in hertz, con il punto come separatore "
        "decimale, anche con l'unità: 1.5GHz, 750MHz, 1e9.");
    row("message box of a frequency refused", Scene::RefusedFrequency, "", refused, refused, "");
}

void LabelAccessibilityTest::a_screen_reader_hears_each_label_written_at_run_time()
{
    QFETCH(int, scene);
    QFETCH(QString, label);
    QFETCH(QString, shown);
    QFETCH(QString, name);
    QFETCH(QString, description);

    Heard heard;
    const QStringList others = play(static_cast<Scene>(scene), [&heard, &label](QWidget* in) {
        heard = hear(findLabel(in, label));
    });
    // Checked first: an unexpected box would explain the mismatches after it.
    QCOMPARE(others, QStringList{});
    QVERIFY(heard.found);
    QCOMPARE(heard.shown, shown);
    QCOMPARE(heard.role, QAccessible::StaticText);
    QCOMPARE(heard.name, name);
    QCOMPARE(heard.description, description);
    // A label without a text interface passes on its name alone.
    if (heard.text)
        QCOMPARE(*heard.text, shown);
}

QTEST_MAIN(LabelAccessibilityTest)
#include "LabelAccessibilityTest.moc"
