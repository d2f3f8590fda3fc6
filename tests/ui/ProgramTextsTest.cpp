// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmplifierFile.h"
#include "AnalysisCommand.h"
#include "ArithmeticFault.h"
#include "CsvExport.h"
#include "DialogLookup.h"
#include "FakeForm.h"
#include "FaultMessages.h"
#include "FileSizeLimit.h"
#include "Form1.h"
#include "FrequencyChooser.h"
#include "FrequencyPlot.h"
#include "FrequencyTableModel.h"
#include "HeldSearch.h"
#include "ImportMessages.h"
#include "LocaleGuard.h"
#include "MatchingDialog.h"
#include "MatchingPowerPlot.h"
#include "ModalBoxWatcher.h"
#include "QtItalianTranslations.h"
#include "RecordingMessageBox.h"
#include "SearchCommand.h"
#include "SearchProgress.h"
#include "SmithChart.h"
#include "SmithGeometry.h"
#include "SmithText.h"
#include "SpiceNetlist.h"
#include "SweepChart.h"
#include "SweepChartWindow.h"
#include "SweepReadout.h"
#include "TouchstoneFile.h"
#include "UnderThreadSanitizer.h"
#include "When.h"
#include "WindowTyping.h"

#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

// Every text the program writes itself, each read where the user meets it:
// the window and its controls, what assistive technology is told, the
// dialogs as the real commands open them, and the messages as the functions
// and commands that make them give them. Each is expected exactly, blanks
// included.

namespace {

// Plays a user's session on a real Form1, notes the texts that come up, and then compares each
// with its exact wording. The session runs once in initTestCase, where the see... steps open menus
// and dialogs and store what they read in m_seen under a descriptive key. The data slot then turns
// these notes, together with texts taken straight from message functions and from the started
// program, into rows of actual and expected text for a single comparing slot. A key that was never
// recorded yields the marker below, so a dialog that failed to open shows up as a failed row and
// not as a missing one.
const char* const kNotSeen = "<not seen>";

// A number written with "." in the user's regional separator.
QString regional(QString number)
{
    // Replaces each point in the text, not just the first: with a comma locale "17.17 + j74.43 Ω"
    // becomes "17,17 + j74,43 Ω". Text with a point that has to stay, such as a file name or a
    // list number, must therefore be kept out of the argument.
    return number.replace(u'.', QLocale::system().decimalPoint());
}

// Asks through Qt's accessibility interface, the way a screen reader does, so names that Qt
// derives from a widget's own text count as well. A null object or one without an interface gives
// the not-seen marker, so callers may pass the result of a failed lookup.
QString accessibleText(QObject* object, QAccessible::Text what)
{
    QAccessibleInterface* accessible =
        object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    return accessible ? accessible->text(what) : QString::fromLatin1(kNotSeen);
}

// A menu entry as read: no access-key marker, no shortcut.
QString entryText(const QAction* action)
{
    // Keeps what stands before the tab, where a shortcut may follow, and drops the ampersands:
    // "&Copia\tCtrl+C" would read "Copia".
    return action->text().section(u'\t', 0, 0).remove(u'&');
}

// A modal dialog or a menu still up after this long is closed and counted,
// so that no step hangs the test.
class Watchdog
{
public:
    // The timer also fires inside the nested event loop of a dialog or menu that blocks the step.
    // That is what lets poll() end a step which would otherwise never return.
    Watchdog()
    {
        m_poll.setInterval(50);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start();
    }
    // Zero means that each dialog and menu of the session went away by itself or was closed by its
    // step. The first row of the table pins it.
    int stuck = 0;

private:
    void poll()
    {
        // A popup is asked for first, because a menu can be open on top of a modal dialog and has
        // to go before the dialog can.
        QWidget* open = QApplication::activePopupWidget();
        if (!open)
            open = QApplication::activeModalWidget();
        // The clock measures one widget at a time: whenever another one comes to the front it
        // starts again. A step may thus open many dialogs in a row, as long as none of them stays
        // for more than 20 seconds.
        if (open != m_open) {
            m_open = open;
            m_since.start();
        } else if (open && m_since.elapsed() > 20000) {
            ++stuck;
            open->close();
        }
    }

    QTimer m_poll;
    // Only compared with the pointer just asked for, never dereferenced, so it may outlive its
    // widget.
    QWidget* m_open = nullptr;
    QElapsedTimer m_since;
};

// The controls' texts at start, blanks included.
struct ControlText
{
    // The widget's object name, by which child() finds it.
    const char* control;
    // Encoded as UTF-8, so it has to be read with fromUtf8: some texts hold accented letters.
    const char* text;
};

// Used twice: the first step takes the list of controls from it, and addWindowRows() the expected
// texts. A formula is split over several labels, such as "Re(z    )" in Label15 with its index
// "11" in a label of its own, so the number of blanks is part of the text. The whole name,
// Re(z11), is pinned in the accessible names below. Text9 to Text12 have no row here.
const ControlText kControlTexts[] = {
    {"Label1", "Dati:"},
    {"Label59", "Risultati:"},
    {"Label42",
     "Valori di impedenza del generatore e del carico per cui la potenza sul carico è massima"},
    {"Label40", "E"},
    {"Text13", "1"},
    {"Label54", "[Veff]"},
    {"Label15", "Re(z    )"},
    {"Label2", "11"},
    {"Text1", "8.71"},
    {"Label5", "Im(z     )"},
    {"Label4", "11"},
    {"Text2", "19.06"},
    {"Label25", "Re(z    )"},
    {"Label24", "12"},
    {"Text3", "2.95"},
    {"Label29", "Im(z     )"},
    {"Label28", "12"},
    {"Text4", "6.82"},
    {"Label17", "Re(z    )"},
    {"Label8", "21"},
    {"Text5", "130.7"},
    {"Label21", "Im(z     )"},
    {"Label20", "21"},
    {"Text6", "734"},
    {"Label37", "Re(z    )"},
    {"Label36", "22"},
    {"Text7", "80"},
    {"Label33", "Im(z     )"},
    {"Label32", "22"},
    {"Text8", "-5.19"},
    {"Label3", "Re(Ze)"},
    {"Label7", "Im(Ze)"},
    {"Label9", "Re(ZL)"},
    {"Label10", "Im(ZL)"},
    {"Command1", "Calcola Zi, Zout, P,V1,V2"},
    {"Label13", "Re(Zi)"},
    {"Label14", "Im(Zi)"},
    {"Label23", "Re(Zout)"},
    {"Label31", "Im(Zout)"},
    {"Label39", "P"},
    {"Label62", "Re(V2)"},
    {"Label66", "Im(V2)"},
    {"Label64", "Re(V1)"},
    {"Label68", "Im(V1)"},
    {"Label55", "[W]"},
    {"Label58", "Potenza effettiva sul carico"},
    {"Label45", "N"},
    {"Text18", "10000"},
    {"Label56", "Numero campioni"},
    {"Label53", "k"},
    {"Text14", "10"},
    {"Label57", "coefficiente di esplorazione  Im(Ze) max = k*Im(z11)"},
    {"Command2", "Trova le impedenze per cui la potenza risulta massima  "},
    {"Label52", "Re(Ze) = 0"},
    {"Label49", "Im(Ze)"},
    {"Label50", "Re(ZL)"},
    {"Label51", "Im(ZL)"},
    {"Label47", "Pmax"},
    {"Label60", "[W]"},
};

// What a screen reader names each control by.
const ControlText kAccessibleNames[] = {
    {"Picture1", "Schema del circuito"},
    {"Text13", "E"},
    {"Text1", "Re(z11)"},
    {"Text2", "Im(z11)"},
    {"Text3", "Re(z12)"},
    {"Text4", "Im(z12)"},
    {"Text5", "Re(z21)"},
    {"Text6", "Im(z21)"},
    {"Text7", "Re(z22)"},
    {"Text8", "Im(z22)"},
    {"Text9", "Re(Ze)"},
    {"Text10", "Im(Ze)"},
    {"Text11", "Re(ZL)"},
    {"Text12", "Im(ZL)"},
    {"Text18", "N"},
    {"Text14", "k"},
    {"Label15", "Re(z11)"},
    {"Label5", "Im(z11)"},
    {"Label25", "Re(z12)"},
    {"Label29", "Im(z12)"},
    {"Label17", "Re(z21)"},
    {"Label21", "Im(z21)"},
    {"Label37", "Re(z22)"},
    {"Label33", "Im(z22)"},
    {"Command1", "Calcola Zi, Zout, P, V1, V2"},
    {"Command2", "Trova le impedenze per cui la potenza risulta massima"},
    {"Label11", "Re(Zi)"},
    {"Label12", "Im(Zi)"},
    {"Label19", "Re(Zout)"},
    {"Label27", "Im(Zout)"},
    {"Label35", "P"},
    {"Label61", "Re(V2)"},
    {"Label65", "Im(V2)"},
    {"Label63", "Re(V1)"},
    {"Label67", "Im(V1)"},
    {"Label43", "Im(Ze) per la potenza massima"},
    {"Label44", "Re(ZL) per la potenza massima"},
    {"Label48", "Im(ZL) per la potenza massima"},
    {"Label46", "Pmax"},
    {"OpenFileButton", "Apri file Touchstone"},
};

// The field check's messages: the control, its message for an empty box,
// and the head of its message for a foreign character.
struct FieldMessages
{
    // The box that is emptied or filled with a wrong text. Its name also decides which command is
    // run, see commandMessages().
    const char* control;
    const char* missing;
    // Completed by kBadInputTail, which is the same for each field.
    const char* badHead;
};

// One entry for each of the fifteen input boxes. The last two, k and N, are checked by the search
// command and the others by the analysis.
const FieldMessages kFieldMessages[] = {
    {"Text13", "Hai dimenticato di scrivere la tensione del generatore E in Veff",
     "Errore di inserimento dati per la tensione del generatore E in Veff"},
    {"Text1", "Hai dimenticato di scrivere la parte reale di z11 in ohm",
     "Errore di inserimento dati per la parte reale di z11 in ohm"},
    {"Text2", "Hai dimenticato di scrivere la parte immaginaria di z11 in ohm",
     "Errore di inserimento dati per la parte immaginaria di z11 in ohm"},
    {"Text3", "Hai dimenticato di scrivere la parte reale di z12 in ohm",
     "Errore di inserimento dati per la parte reale di z12 in ohm"},
    {"Text4", "Hai dimenticato di scrivere la parte immaginaria di z12 in ohm",
     "Errore di inserimento dati per la parte immaginaria di z12 in ohm"},
    {"Text5", "Hai dimenticato di scrivere la parte reale di z21 in ohm",
     "Errore di inserimento dati per la parte reale di z21 in ohm"},
    {"Text6", "Hai dimenticato di scrivere la parte immaginaria di z21 in ohm",
     "Errore di inserimento dati per la parte immaginaria di z21 in ohm"},
    {"Text7", "Hai dimenticato di scrivere la parte reale di z22 in ohm",
     "Errore di inserimento dati per la parte reale di z22 in ohm"},
    {"Text8", "Hai dimenticato di scrivere la parte immaginaria di z22 in ohm",
     "Errore di inserimento dati per la parte immaginaria di z22 in ohm"},
    {"Text9", "Hai dimenticato di scrivere la parte reale di Ze in ohm",
     "Errore di inserimento dati per la parte reale di Ze in ohm"},
    {"Text10", "Hai dimenticato di scrivere la parte immaginaria di Ze in ohm",
     "Errore di inserimento dati per la parte immaginaria di Ze in ohm"},
    {"Text11", "Hai dimenticato di scrivere la parte reale di ZL in ohm",
     "Errore di inserimento dati per la parte reale di ZL in ohm"},
    {"Text12", "Hai dimenticato di scrivere la parte immaginaria di ZL in ohm",
     "Errore di inserimento dati per la parte immaginaria di ZL in ohm"},
    {"Text14", "Hai dimenticato di scrivere il coefficiente di esplorazione k",
     "Errore di inserimento dati per lil coefficiente di esplorazione k"},
    {"Text18", "Hai dimenticato di scrivere il numero dei campioni N",
     "Errore di inserimento dati per il numero dei campioni N"},
};

// Begins with the full stop that closes the head, so the two are joined without anything in
// between.
const char* const kBadInputTail = ". Puoi scrivere soltanto numeri razionali con il punto come "
                                  "separatore decimale, anche in forma esponenziale. Ad es: 1.23 , "
                                  "1E-5 , 5E3";

// What a command shows when one box holds text; the others keep the
// start-up texts, with a matched load in Ze and ZL.
QStringList commandMessages(const char* control, const QString& text)
{
    // Ze and ZL get 50 + j0 so that the box under test is the only one with something to refuse.
    // Without them an empty Text9 would be reported first, as the first analysis of the session
    // shows.
    FakeForm form;
    form.boxes["Text9"] = QStringLiteral("50");
    form.boxes["Text10"] = QStringLiteral("0");
    form.boxes["Text11"] = QStringLiteral("50");
    form.boxes["Text12"] = QStringLiteral("0");
    const QString name = QString::fromLatin1(control);
    // Has to come after the four lines above: when the box under test is one of Text9 to Text12,
    // this text must replace the matched load and not be replaced by it.
    form.boxes[name] = text;
    CircuitState state;
    RecordingMessageBox box;
    // k and N are read by the search only. Its last argument reports 2^40 bytes of free memory,
    // about a thousand gigabytes, so a refusal for lack of memory cannot hide the message under
    // test.
    if (name == u"Text14" || name == u"Text18")
        RunSearchCommand(form, state, box, [] { return std::uint64_t{1} << 40; });
    else
        RunAnalysisCommand(form, state, box);
    return box.messages;
}

// Any count other than one becomes a text such as "<2 messages>", which matches no expected
// wording. A command that says too much or nothing at all fails its row instead of having one
// message picked out.
QString oneMessage(const QStringList& messages)
{
    return messages.size() == 1 ? messages.front()
                                : QStringLiteral("<%1 messages>").arg(messages.size());
}

// The sample number is set apart from the constructor; this puts both into one expression for the
// rows of the table.
ArithmeticFault searchFault(FaultKind kind, FaultDivisor divisor, std::int32_t sample)
{
    ArithmeticFault fault(kind, divisor);
    fault.setSample(sample);
    return fault;
}

// Sets only the frequency and the two verdicts. The rest keeps its defaults, so a caller that
// needs a K has to fill it in afterwards.
FrequencyAnalysis frequencyRow(double hz, ZVerdict z, OptimumVerdict optimum)
{
    FrequencyAnalysis row;
    row.frequencyHz = hz;
    row.conversion.verdict = z;
    row.optimum.verdict = optimum;
    return row;
}

// The points carry frequencies and default parameters only, which is enough for messages and
// labels that speak of frequencies and references.
TouchstoneTwoPort twoPortAt(std::vector<double> hz)
{
    TouchstoneTwoPort file;
    for (const double f : hz)
        file.points.push_back({f, {}});
    return file;
}

// The message of a write to path during which a folder takes path's name:
// the finished file cannot be put in its place. The folder is made once the
// write holds a file open in path's folder (named or not, /proc tells).
QString writeOntoAFolder(const QString& path, const std::vector<double>& column)
{
    // The slash at the end keeps a folder whose name merely begins the same way from matching.
    const QString folder = QFileInfo(path).absolutePath() + u'/';
    std::atomic<bool> done{false};
    std::thread blocker([&done, &path, &folder] {
        // A limit on the watching thread: if the write never opens a file there, the thread gives
        // up after 30 seconds and the caller's join() still returns.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done.load() && std::chrono::steady_clock::now() < deadline) {
            // Lists the files this process holds open, each as a link to its target. The writer
            // runs in the same process, so its file appears here even when it bears a temporary
            // name.
            const QDir fds(QStringLiteral("/proc/self/fd"));
            for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::Files)) {
                // Compares the start of the link's target only, because the rest of the name is
                // the writer's own choice.
                if (fd.symLinkTarget().startsWith(folder)) {
                    // Makes a folder called path and another one inside it. A file cannot be
                    // renamed onto a folder, so the write succeeds up to its last step and fails
                    // there.
                    QDir().mkpath(path + QStringLiteral("/dentro"));
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Runs on the calling thread while the other one watches. Giving the same column four times
    // keeps the lengths equal, so the export is not refused before it starts writing.
    const QString message = WriteSamplesCsv(path, {column, column, column, column}).message;
    // Stops the watcher when the write ended before it was noticed. The thread holds references to
    // locals of this function, so it must be joined before they go.
    done = true;
    blocker.join();
    return message;
}

} // namespace

class ProgramTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void every_text_the_program_writes_reads_as_pinned_data();
    void every_text_the_program_writes_reads_as_pinned();

private:
    // The lookup goes by object name and type together, so a control of another type counts as
    // absent. Returns null without a window as well.
    template <typename Widget = QWidget> Widget* child(const char* name) const
    {
        return m_window ? m_window->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
    }
    // Null when the window holds no chart. The chart steps return early in that case, and their
    // rows then fail as not seen.
    SweepChart* chart() const { return m_window ? m_window->findChild<SweepChart*>() : nullptr; }
    QAction* chartAction(const char* name) const
    {
        SweepChart* view = chart();
        return view ? view->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
    }

    // A second note under the same key replaces the first, so a step that meets the same dialog
    // twice needs a key of its own for each time.
    void record(const QString& where, const QString& text) { m_seen.insert(where, text); }
    // An unknown key gives the marker, while a text that was met but empty gives an empty string.
    // Rows that expect "" therefore still prove that the text was looked at.
    QString seen(const QString& where) const
    {
        return m_seen.value(where, QString::fromLatin1(kNotSeen));
    }
    void recordProgressDialog(const QString& what, QProgressDialog* dialog);
    void recordFileDialog(const QString& what, QFileDialog* dialog);
    void recordChart(const QString& what, const QChart* chartShown);
    void recordChooser(FrequencyChooser* chooser);
    void recordTabs(const QString& what, const QTabWidget* tabs);
    // Without the menu only the name and the description are read, which opens no popup and no
    // dialog.
    void recordSmithChart(const QString& what, SmithChart* smith, bool withMenu = true);

    void seeTheWindowAtStart();
    void seeTheMessageBox();
    void seeTheResultLabelMenu();
    void seeALongSearchAndItsChart();
    void seeTheChartDialogs();
    void seeTheImageFaults();
    void seeTheOpenFileDialog();
    void seeAnImport();
    void seeTheMatchingDialog();
    void recordMatchingDialog(MatchingDialog* dialog);

    static void addRow(const QString& where, const QString& actual, const QString& expected);
    void addPartsAsBoughtRows() const;
    void addSeenRow(const QString& where, const QString& expected) const
    {
        addRow(where, seen(where), expected);
    }
    void addWindowRows() const;
    void addDialogRows() const;
    void addChartRows() const;
    void addChooserRows() const;
    void addSmithChartRows(const QString& what) const;
    static void addFieldMessageRows();
    static void addFaultMessageRows();
    void addFileMessageRows() const;
    static void addImportMessageRows();
    static void addReadoutRows();
    static void addFrequencyTableRows();
    void addMatchingRows() const;
    static void addCommandLineRows();
    void addSmithRows() const;

    // Stays open after the session, because some rows read buttons and accessible names from it
    // when the table is built.
    std::unique_ptr<Form1> m_window;
    // Holds the files of the session and is deleted with its contents when the test object goes.
    QTemporaryDir m_dir;
    QString m_amplifierPath;
    // From the key, such as "message box: caption", to the text read there.
    QHash<QString, QString> m_seen;
    // Copied from the watchdog, which lives only as long as the session.
    int m_stuck = 0;
};

void ProgramTextsTest::initTestCase()
{
    verifyExpectedDecimalPoint();
    // As the program does at start: Qt's own entries in Italian.
    QVERIFY(InstallQtItalianTranslations(*QCoreApplication::instance()));
    // Comes before the first step, because the import, the exports and the saved images use paths
    // in this folder.
    QVERIFY(m_dir.isValid());
    // The name itself is part of the expected texts: the progress dialog, the chooser's heading
    // and the label of the source all quote it.
    m_amplifierPath = m_dir.filePath(QStringLiteral("amplificatore.s2p"));
    QFile file(m_amplifierPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kAmplifier);
    // Closing writes out what is still buffered, so the import finds the whole file.
    file.close();

    // Made only after the translations are installed, so texts that Qt fixes while building a
    // widget are already in Italian.
    m_window = std::make_unique<Form1>();
    m_window->show();
    // The steps click and open menus, which needs a window that is on screen and active. A failure
    // here ends the preparation, and Qt Test then runs no test slot.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    const Watchdog watchdog;
    // The order of the steps counts. The start-up texts have to be read before a command changes
    // them; the search provides the chart that the next two steps use; the file dialog must be
    // seen before the import replaces it; and the matching dialog takes its frequency and
    // reference from the imported file.
    seeTheWindowAtStart();
    seeTheMessageBox();
    seeTheResultLabelMenu();
    seeALongSearchAndItsChart();
    seeTheChartDialogs();
    seeTheImageFaults();
    seeTheOpenFileDialog();
    seeAnImport();
    seeTheMatchingDialog();
    m_stuck = watchdog.stuck;
}

void ProgramTextsTest::cleanupTestCase()
{
    // Does nothing when the window was never made, so it needs no check.
    m_window.reset();
}

void ProgramTextsTest::recordProgressDialog(const QString& what, QProgressDialog* dialog)
{
    record(what + QStringLiteral(": caption"), dialog->windowTitle());
    record(what + QStringLiteral(": text"), dialog->labelText());
    // Exactly one button is expected. With more or fewer the count is noted instead, so an added
    // button is caught even if the known one is still there.
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    record(what + QStringLiteral(": button"),
           buttons.size() == 1 ? buttons.front()->text()
                               : QStringLiteral("<%1 buttons>").arg(buttons.size()));
}

void ProgramTextsTest::recordFileDialog(const QString& what, QFileDialog* dialog)
{
    record(what + QStringLiteral(": caption"), dialog->windowTitle());
    // Several filters are joined with ";;", the form in which Qt itself takes them, so one row
    // covers their number, order and wording.
    record(what + QStringLiteral(": filters"), dialog->nameFilters().join(QStringLiteral(";;")));
    const QStringList files = dialog->selectedFiles();
    // Only the name is kept: the folder differs from one machine to the next. A dialog that offers
    // nothing is noted as an empty name.
    record(what + QStringLiteral(": file name offered"),
           files.isEmpty() ? QString() : QFileInfo(files.front()).fileName());
}

void ProgramTextsTest::recordChart(const QString& what, const QChart* chartShown)
{
    // Leaves the keys unrecorded, so a missing chart fails its rows instead of stopping the run.
    if (!chartShown)
        return;
    for (const QAbstractAxis* axis : chartShown->axes()) {
        // Whatever is neither at the bottom nor at the left counts as right. Two axes on the same
        // side would share a key, and only the later one would be kept.
        const QString side = axis->alignment() == Qt::AlignBottom ? QStringLiteral("bottom")
                             : axis->alignment() == Qt::AlignLeft ? QStringLiteral("left")
                                                                  : QStringLiteral("right");
        record(what + QStringLiteral(": %1 axis title").arg(side), axis->titleText());
    }
    // Each name is listed once, in the order of the chart, so a curve drawn in several pieces
    // under one name appears a single time.
    QStringList names;
    for (const QAbstractSeries* series : chartShown->series()) {
        if (!names.contains(series->name()))
            names << series->name();
    }
    record(what + QStringLiteral(": series"), names.join(QStringLiteral(" | ")));
}

// Before anything runs: the start-up texts.
void ProgramTextsTest::seeTheWindowAtStart()
{
    record(QStringLiteral("Form1: caption"), m_window->windowTitle());
    // The kind of widget decides which text is read. A control that is missing or of another kind
    // keeps the marker, because each cast of a null or foreign widget gives null.
    for (const ControlText& row : kControlTexts) {
        QWidget* control = child(row.control);
        QString text = QString::fromLatin1(kNotSeen);
        if (auto* label = qobject_cast<QLabel*>(control))
            text = label->text();
        else if (auto* box = qobject_cast<QLineEdit*>(control))
            text = box->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            text = button->text();
        record(QStringLiteral("%1: text at start").arg(QLatin1String(row.control)), text);
    }
    // Noted now because the import fills this label, and its accessible name changes with its
    // text.
    record(QStringLiteral("ZSourceLabel: accessible name at start"),
           accessibleText(child("ZSourceLabel"), QAccessible::Name));
}

// The first click of the analysis with the start-up texts: Text9 is empty.
void ProgramTextsTest::seeTheMessageBox()
{
    // Has to exist before the click: the message box blocks inside the click, and only the
    // watcher's timer can read and close it. When mouseClick() returns, the box is already in the
    // list.
    ModalBoxWatcher watcher;
    QTest::mouseClick(child("Command1"), Qt::LeftButton);
    // Nothing is recorded unless there was exactly one box, so a second message also fails the two
    // rows.
    if (watcher.boxes.size() != 1)
        return;
    record(QStringLiteral("message box: caption"), watcher.boxes.front().title);
    record(QStringLiteral("message box: text of the first analysis at start"),
           watcher.boxes.front().text);
}

void ProgramTextsTest::seeTheResultLabelMenu()
{
    QStringList entries;
    // Queued before the menu is opened, so it fires once the event loop runs with the menu on
    // screen. It reads the entries and closes the menu, which nothing else would do.
    QTimer::singleShot(0, [&entries] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions()) {
                // Separators are left out, so the numbers in the keys count real entries only.
                if (!action->isSeparator())
                    entries << entryText(action);
            }
            menu->close();
        }
    });
    // One of the result labels; its accessible name is Re(Zout).
    auto* label = child<QLabel>("Label19");
    const QPoint at = label->rect().center();
    // The event carries the point both in the label's own coordinates and in those of the screen;
    // the second is where a menu normally opens.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, label->mapToGlobal(at));
    QApplication::sendEvent(label, &event);
    // Gives the queued reading time to run if the menu was opened without a loop of its own. The
    // list is captured by reference, so the reading has to be over before this function returns.
    QTest::qWait(20);
    for (qsizetype k = 0; k < entries.size(); ++k)
        record(QStringLiteral("result label menu: entry %1").arg(k + 1), entries[k]);
}

// The start-up search, held up until its dialog shows.
void ProgramTextsTest::seeALongSearchAndItsChart()
{
    // Replaces the search's work with one that waits until released is set. The start-up search
    // could otherwise be over before its dialog is shown.
    HeldSearch held;
    m_window->workRunner().setSearchWork(held.work());
    {
        QObject scope;
        // Registered before the click, because the dialog comes and goes while the click is still
        // being handled.
        when(
            &scope, [] { return visibleProgressDialog() != nullptr; },
            [this, &held] {
                recordProgressDialog(QStringLiteral("search progress dialog"),
                                     visibleProgressDialog());
                // Set only after the texts are read: once the search goes on it can finish and
                // take its dialog away.
                held.released = true;
            });
        // Told to leave the progress dialog alone; otherwise the watcher would close it as an
        // unexpected dialog and add an entry to the messages. Message boxes are still caught, and
        // the row expects none.
        ModalBoxWatcher watcher(ModalBoxWatcher::ProgressDialogs::Leave);
        QTest::mouseClick(child("Command2"), Qt::LeftButton);
        record(QStringLiteral("search: messages"), watcher.texts().join(u'\n'));
    }
    // The window outlives held, so its work must not stay installed once this function ends.
    m_window->workRunner().setSearchWork({});

    // Looked up only now, after the search has had the chance to draw it.
    SweepChart* view = chart();
    if (!view)
        return;
    record(QStringLiteral("sweep chart: accessible name"), accessibleText(view, QAccessible::Name));
    record(QStringLiteral("sweep chart: accessible description"),
           accessibleText(view, QAccessible::Description));
    if (auto* readout = view->findChild<QLabel*>(QStringLiteral("SweepReadout")))
        record(QStringLiteral("sweep chart: readout on screen"), readout->text());
    if (auto* chartView = view->findChild<QChartView*>(QStringLiteral("SweepChartView")))
        recordChart(QStringLiteral("sweep chart"), chartView->chart());

    QStringList entries;
    // As with the label's menu, the reading is queued first. Here nothing waits afterwards: the
    // entries are used as soon as sendEvent() returns, so the timer has to fire in the menu's own
    // loop.
    QTimer::singleShot(0, [&entries] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    entries << entryText(action);
            }
            menu->close();
        }
    });
    QWidget* chartView = view->findChild<QChartView*>();
    const QPoint at = chartView->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, chartView->mapToGlobal(at));
    QApplication::sendEvent(chartView, &event);
    for (qsizetype k = 0; k < entries.size(); ++k)
        record(QStringLiteral("sweep chart menu: entry %1").arg(k + 1), entries[k]);
}

void ProgramTextsTest::seeTheChartDialogs()
{
    SweepChart* view = chart();
    if (!view)
        return;
    {
        QObject scope;
        // Each dialog gets a block of its own, so the waiting for one is set up apart from that
        // for the next, although both look for the same type of dialog.
        when(
            &scope, [] { return activeModal<QFileDialog>() != nullptr; },
            [this] {
                QFileDialog* dialog = activeModal<QFileDialog>();
                recordFileDialog(QStringLiteral("save image dialog"), dialog);
                // Refusing the dialog lets trigger() return and saves nothing; only the words of
                // the dialog matter here.
                dialog->reject();
            });
        chartAction("SaveImage")->trigger();
    }
    {
        QObject scope;
        when(
            &scope, [] { return activeModal<QFileDialog>() != nullptr; },
            [this] {
                QFileDialog* dialog = activeModal<QFileDialog>();
                recordFileDialog(QStringLiteral("CSV export dialog"), dialog);
                dialog->reject();
            });
        // Must come before the chooser is replaced below, since this is the only time the real
        // export dialog opens.
        chartAction("ExportSamples")->trigger();
    }
    {
        // The real export, its write held up until Annulla.
        view->setCsvFileChooser(
            [this](QWidget*) { return m_dir.filePath(QStringLiteral("campioni.csv")); });
        // Holds the export until the cancel button is pressed, so its dialog surely has time to
        // show, and for a minute at most. Without a progress object it does not wait at all. The
        // real writer is then called with a progress that already asks for cancellation.
        view->setCsvWriter(
            [](const QString& path, const SampleColumns& samples, SearchProgress* progress) {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
                while (progress && !progress->cancelRequested.load() &&
                       std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return WriteSamplesCsv(path, samples, progress);
            });
        QObject scope;
        when(
            &scope, [] { return visibleProgressDialog() != nullptr; },
            [this] {
                // Records first and then presses the button, which is what ends the wait in the
                // writer above.
                QProgressDialog* dialog = visibleProgressDialog();
                recordProgressDialog(QStringLiteral("CSV export progress dialog"), dialog);
                const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
                if (!buttons.isEmpty())
                    buttons.front()->click();
            });
        // Leaves the progress dialog to the action above, but closes any message box that the
        // cancelled export might show.
        ModalBoxWatcher watcher(ModalBoxWatcher::ProgressDialogs::Leave);
        chartAction("ExportSamples")->trigger();
        // Takes the slowed writer out again. The fixed file name stays set, so a later export in
        // this window would open no dialog.
        view->setCsvWriter({});
    }

    chartAction("OpenWindow")->trigger();
    // The chart's own window is not a child that could be found through the chart, so the visible
    // top-level windows are searched by type and name.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* own = qobject_cast<SweepChartWindow*>(top);
        if (!own || own->objectName() != u"SweepChartWindow" || !own->isVisible())
            continue;
        record(QStringLiteral("chart window: caption"), own->windowTitle());
        record(QStringLiteral("chart window: accessible name"),
               accessibleText(own, QAccessible::Name));
        record(QStringLiteral("chart window: accessible description"),
               accessibleText(own, QAccessible::Description));
        record(QStringLiteral("chart window: chart title"), own->chart()->title());
        recordChart(QStringLiteral("chart window"), own->chart());
        recordTabs(QStringLiteral("chart window"), own->tabs());
        // Read while the window is still open, because this opens a menu and a save dialog on its
        // Smith chart.
        recordSmithChart(QStringLiteral("chart window"), own->smithChart());
        own->close();
    }
}

void ProgramTextsTest::seeTheImageFaults()
{
    SweepChart* view = chart();
    if (!view)
        return;
    // The folder "mancante" is never made, so the file cannot even be created.
    const QString missing = m_dir.filePath(QStringLiteral("mancante/immagine.png"));
    const QString full = m_dir.filePath(QStringLiteral("immagine.png"));
    {
        // Gives the path at once in place of the save dialog, so the only dialog left to appear is
        // the error message.
        view->setImageFileChooser([missing](QWidget*) { return missing; });
        ModalBoxWatcher watcher;
        chartAction("SaveImage")->trigger();
        record(QStringLiteral("image not created"), oneMessage(watcher.texts()));
    }
    {
        // The image stays in the file's buffer, so the failure comes at the
        // end: a failure inside libpng leaks Qt's row image.
        view->setImageFileChooser([full](QWidget*) { return full; });
        ModalBoxWatcher watcher;
        {
            // Lives in a block of its own around the one action, so the limit no longer applies
            // when the message is recorded. The watcher is declared outside and outlasts it.
            const FileSizeLimit limit(1024);
            chartAction("SaveImage")->trigger();
        }
        record(QStringLiteral("image not written"), oneMessage(watcher.texts()));
    }
}

void ProgramTextsTest::seeTheOpenFileDialog()
{
    QObject scope;
    // Runs before seeAnImport(), which installs a chooser that answers with a fixed path and
    // leaves it there; after that the button would no longer open this dialog.
    when(
        &scope, [] { return activeModal<QFileDialog>() != nullptr; },
        [this] {
            QFileDialog* dialog = activeModal<QFileDialog>();
            recordFileDialog(QStringLiteral("open file dialog"), dialog);
            dialog->reject();
        });
    QTest::mouseClick(child("OpenFileButton"), Qt::LeftButton);
}

void ProgramTextsTest::recordChooser(FrequencyChooser* chooser)
{
    // The chooser is modal, so this runs from inside its event loop, while the click that opened
    // it still waits.
    const QString what = QStringLiteral("frequency chooser");
    record(what + QStringLiteral(": caption"), chooser->windowTitle());
    if (auto* heading = chooser->findChild<QLabel*>(QStringLiteral("FrequencyHeading")))
        record(what + QStringLiteral(": heading"), heading->text());
    if (auto* note = chooser->findChild<QLabel*>(QStringLiteral("ENote")))
        record(what + QStringLiteral(": note on E"), note->text());
    if (auto* use = chooser->findChild<QPushButton*>(QStringLiteral("UseFrequencyButton")))
        record(what + QStringLiteral(": accept button"), use->text());
    if (auto* cancel = chooser->findChild<QPushButton*>(QStringLiteral("CancelButton")))
        record(what + QStringLiteral(": cancel button"), cancel->text());
    QTableView* table = chooser->table();
    record(what + QStringLiteral(": table's accessible name"),
           accessibleText(table, QAccessible::Name));
    // The number of columns comes from the model, so a removed column leaves its key unrecorded
    // and fails its row.
    for (int column = 0; column < table->model()->columnCount(); ++column)
        record(what + QStringLiteral(": heading of column %1").arg(column + 1),
               table->model()->headerData(column, Qt::Horizontal).toString());
    // The accessibility query takes a pointer to a non-const object, while the chooser hands out
    // its plot as const. Nothing is changed through it.
    auto* plot = const_cast<FrequencyPlot*>(chooser->plot());
    record(what + QStringLiteral(": plot's accessible name"),
           accessibleText(plot, QAccessible::Name));
    record(what + QStringLiteral(": plot's accessible description"),
           accessibleText(plot, QAccessible::Description));
    recordChart(what + QStringLiteral(" plot"), plot->chart());
    recordTabs(what, chooser->plotTabs());
    // Its menu and save dialog are the sweep window's chart's: the import's
    // watcher would take them for stray dialogs inside the chooser.
    recordSmithChart(what, chooser->smithChart(), false);
}

void ProgramTextsTest::recordTabs(const QString& what, const QTabWidget* tabs)
{
    if (!tabs)
        return;
    // Reads the titles without turning to the tabs, so the page in view stays as it was.
    for (int k = 0; k < tabs->count(); ++k)
        record(what + QStringLiteral(": tab %1").arg(k + 1), tabs->tabText(k));
}

// Its words, its menu and its save dialog.
void ProgramTextsTest::recordSmithChart(const QString& what, SmithChart* smith, bool withMenu)
{
    if (!smith)
        return;
    const QString chart = what + QStringLiteral(" Smith chart");
    record(chart + QStringLiteral(": accessible name"), accessibleText(smith, QAccessible::Name));
    record(chart + QStringLiteral(": accessible description"),
           accessibleText(smith, QAccessible::Description));
    // The menu and the dialog are left out inside the chooser; the same type of chart is exercised
    // in full from the chart window.
    if (!withMenu)
        return;
    QStringList entries;
    // Queued ahead of the event, so that the menu is read and closed from its own loop.
    QTimer::singleShot(0, [&entries] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    entries << entryText(action);
            }
            menu->close();
        }
    });
    const QPoint at = smith->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, smith->mapToGlobal(at));
    QApplication::sendEvent(smith, &event);
    for (qsizetype k = 0; k < entries.size(); ++k)
        record(chart + QStringLiteral(" menu: entry %1").arg(k + 1), entries[k]);
    QObject scope;
    // Set up only once the menu is closed. The save action is then triggered directly and not
    // through the menu, and the dialog is refused, so no image is written.
    when(
        &scope, [] { return activeModal<QFileDialog>() != nullptr; },
        [this, chart] {
            QFileDialog* dialog = activeModal<QFileDialog>();
            recordFileDialog(chart + QStringLiteral(" save image dialog"), dialog);
            dialog->reject();
        });
    // Without this action no dialog opens, and its three rows fail as not seen.
    if (auto* save = smith->findChild<QAction*>(QStringLiteral("SmithSaveImage")))
        save->trigger();
}

// Through the button, with a read slow enough for its dialog; then once
// more with E refused, which the chooser says.
void ProgramTextsTest::seeAnImport()
{
    // Atomic because the reader may wait for it on another thread than the one that sets it.
    std::atomic<bool> released{false};
    // Answers with the amplifier's path in place of the file dialog, and stays installed after
    // this step.
    m_window->setOpenFileChooser([this](QWidget*) { return m_amplifierPath; });
    m_window->setTouchstoneReader(
        [&released](const std::string& path, std::uint64_t bytes, TouchstoneReadProgress progress) {
            // The wait ends in one of three ways: released by the step, cancelled through the
            // dialog, or after one minute. The real reader then does its work, so only the timing
            // is changed and not the result.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!released.load() &&
                   !(progress.cancelRequested && progress.cancelRequested->load()) &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return ReadTouchstoneFile(path, bytes, progress);
        });
    {
        QObject scope;
        // The texts are noted first and the reader is released afterwards, because the dialog goes
        // away once the file is read.
        when(
            &scope, [] { return visibleProgressDialog() != nullptr; },
            [this, &released] {
                recordProgressDialog(QStringLiteral("file read progress dialog"),
                                     visibleProgressDialog());
                released = true;
            });
        when(
            &scope, [] { return activeModal<FrequencyChooser>() != nullptr; },
            [this] {
                FrequencyChooser* chooser = activeModal<FrequencyChooser>();
                recordChooser(chooser);
                // Accepts the frequency that the chooser proposes by itself, 1 GHz in the expected
                // texts. Without the button the chooser is refused, so the click can still return.
                if (auto* use =
                        chooser->findChild<QPushButton*>(QStringLiteral("UseFrequencyButton")))
                    use->click();
                else
                    chooser->reject();
            });
        ModalBoxWatcher watcher;
        QTest::mouseClick(child("OpenFileButton"), Qt::LeftButton);
        record(QStringLiteral("import: messages"), watcher.texts().join(u'\n'));
    }
    // The reader installed above refers to the local released, so it has to be removed before this
    // function returns.
    m_window->setTouchstoneReader({});
    record(QStringLiteral("ZSourceLabel: text after the import"),
           child<QLabel>("ZSourceLabel")->text());
    record(QStringLiteral("ZSourceLabel: accessible name after the import"),
           accessibleText(child("ZSourceLabel"), QAccessible::Name));
    record(QStringLiteral("ZSourceLabel: accessible description after the import"),
           accessibleText(child("ZSourceLabel"), QAccessible::Description));

    // Makes E unreadable. The chooser must then say that it works with E = 1 V, which is another
    // note than the one for a good E.
    type(*m_window, QStringLiteral("Text13"), QStringLiteral("x"));
    {
        QObject scope;
        when(
            &scope, [] { return activeModal<FrequencyChooser>() != nullptr; },
            [this] {
                FrequencyChooser* chooser = activeModal<FrequencyChooser>();
                if (auto* note = chooser->findChild<QLabel*>(QStringLiteral("ENote")))
                    record(QStringLiteral("frequency chooser with E refused: note on E"),
                           note->text());
                // Refused, so the z parameters of the first import stay in the window.
                chooser->reject();
            });
        // Passes the path straight to the window, without button or file chooser.
        m_window->openFile(m_amplifierPath);
    }
    // Puts E back to its start-up value. The matching dialog comes next, and its power of 1.683 W
    // belongs to E = 1 V.
    type(*m_window, QStringLiteral("Text13"), QStringLiteral("1"));
}

void ProgramTextsTest::recordMatchingDialog(MatchingDialog* dialog)
{
    const QString what = QStringLiteral("matching dialog");
    const auto text = [dialog](const char* name) {
        auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString::fromLatin1(kNotSeen);
    };
    record(what + QStringLiteral(": caption"), dialog->windowTitle());
    for (const char* name : {"MatchingHeading", "MatchingFrequencyLabel", "MatchingR0Label",
                             "MatchingSeriesLabel", "MatchingMessage", "OptimumReactance",
                             "OptimumLoad", "OptimumPower", "OptimumRollettK", "GeneratorElement"})
        record(what + QStringLiteral(": ") + QLatin1String(name), text(name));
    for (const char* name :
         {"MatchingFrequency", "MatchingR0", "MatchingSeries", "NetworkTable", "MatchingPowerPlot"})
        record(what + QStringLiteral(": accessible name of ") + QLatin1String(name),
               accessibleText(dialog->findChild<QWidget*>(QString::fromLatin1(name)),
                              QAccessible::Name));
    for (const char* name : {"MatchingFrequency", "MatchingR0"})
        record(what + QStringLiteral(": ") + QLatin1String(name),
               dialog->findChild<QLineEdit*>(QString::fromLatin1(name))->text());
    auto* series = dialog->findChild<QComboBox*>(QStringLiteral("MatchingSeries"));
    QStringList items;
    for (int k = 0; k < series->count(); ++k)
        items << series->itemText(k);
    record(what + QStringLiteral(": values"), items.join(u'|'));
    for (const char* name : {"CopyPartsButton", "ExportNetlistButton", "CloseButton"})
        record(what + QStringLiteral(": ") + QLatin1String(name),
               dialog->findChild<QPushButton*>(QString::fromLatin1(name))->text());
    if (auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("MatchingViews"))) {
        record(what + QStringLiteral(": tab 1"), tabs->tabText(0));
        record(what + QStringLiteral(": tab 2"), tabs->tabText(1));
    }
    if (SmithChart* smith = dialog->smithChart()) {
        record(what + QStringLiteral(": Smith chart's accessible name"),
               accessibleText(smith, QAccessible::Name));
        record(what + QStringLiteral(": Smith chart's accessible description"),
               accessibleText(smith, QAccessible::Description));
    }
    auto* table = dialog->findChild<QTableView*>(QStringLiteral("NetworkTable"));
    const auto rowTexts = [table](const QString& prefix, QHash<QString, QString>& seenTexts) {
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            seenTexts.insert(prefix + QStringLiteral(" heading %1").arg(column + 1),
                             table->model()->headerData(column, Qt::Horizontal).toString());
            seenTexts.insert(prefix + QStringLiteral(" row 1 column %1").arg(column + 1),
                             table->model()->data(table->model()->index(0, column)).toString());
        }
    };
    rowTexts(what + QStringLiteral(", exact:"), m_seen);
    series->setCurrentIndex(series->findText(QStringLiteral("E24")));
    record(what + QStringLiteral(", E24: GeneratorElement"), text("GeneratorElement"));
    rowTexts(what + QStringLiteral(", E24:"), m_seen);
    if (const MatchingPowerPlot* plot = dialog->powerPlot()) {
        record(what + QStringLiteral(": plot's accessible description"),
               accessibleText(const_cast<MatchingPowerPlot*>(plot), QAccessible::Description));
        recordChart(what + QStringLiteral(" plot"), plot->chart());
    }
    record(what + QStringLiteral(": parts list"), dialog->partsListText());
    {
        QObject scope;
        when(
            &scope, [] { return activeModal<QFileDialog>() != nullptr; },
            [this] {
                QFileDialog* files = activeModal<QFileDialog>();
                recordFileDialog(QStringLiteral("netlist export dialog"), files);
                files->reject();
            });
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ExportNetlistButton")),
                          Qt::LeftButton);
    }
    auto* frequency = dialog->findChild<QLineEdit*>(QStringLiteral("MatchingFrequency"));
    auto* r0 = dialog->findChild<QLineEdit*>(QStringLiteral("MatchingR0"));
    const std::pair<const char*, const char*> refusals[] = {
        {"", "50"}, {"1,5GHz", "50"}, {"0", "50"}, {"1GHz", ""}, {"1GHz", "x"}, {"1GHz", "-1"}};
    for (const auto& [f, r] : refusals) {
        frequency->setText(QString::fromLatin1(f));
        r0->setText(QString::fromLatin1(r));
        record(what + QStringLiteral(": message for f «%1», R0 «%2»").arg(f, r),
               text("MatchingMessage"));
    }
    // A real generator: Rg, the amplifier's words, Rg's refusals.
    frequency->setText(QStringLiteral("1GHz"));
    r0->setText(QStringLiteral("50"));
    auto* rg = dialog->findChild<QLineEdit*>(QStringLiteral("MatchingRg"));
    record(what + QStringLiteral(": MatchingRgLabel"), text("MatchingRgLabel"));
    record(what + QStringLiteral(": accessible name of MatchingRg"),
           accessibleText(rg, QAccessible::Name));
    record(what + QStringLiteral(": MatchingRg"), rg->text());
    rg->setText(QStringLiteral("50"));
    for (const char* name : {"MatchingHeading", "MatchingMessage", "AmplifierStability",
                             "AmplifierGain", "InputNetworkCaption", "LoadNetworkCaption"})
        record(what + QStringLiteral(", Rg 50: ") + QLatin1String(name), text(name));
    for (const char* name : {"InputNetworkTable", "LoadNetworkTable"}) {
        auto* networks = dialog->findChild<QTableView*>(QString::fromLatin1(name));
        record(what + QStringLiteral(", Rg 50: %1 heading 1").arg(QLatin1String(name)),
               networks->model()->headerData(0, Qt::Horizontal).toString());
    }
    if (auto* chart = dialog->findChild<SmithChart*>(QStringLiteral("MatchingSourceSmithChart")))
        record(what + QStringLiteral(", Rg 50: source chart's accessible name"),
               accessibleText(chart, QAccessible::Name));
    for (const char* r : {"0", "x"}) {
        rg->setText(QString::fromLatin1(r));
        record(what + QStringLiteral(": message for Rg «%1»").arg(QLatin1String(r)),
               text("MatchingMessage"));
    }
    rg->clear();
    // Parts as they are bought, with E24 values.
    frequency->setText(QStringLiteral("1GHz"));
    r0->setText(QStringLiteral("50"));
    for (const char* name : {"MatchingInductorQLabel", "MatchingCapacitorQLabel",
                             "MatchingNetworkQLabel", "MatchingChoiceLabel"})
        record(what + QStringLiteral(": ") + QLatin1String(name), text(name));
    for (const char* name :
         {"MatchingInductorQ", "MatchingCapacitorQ", "MatchingNetworkQ", "MatchingChoice"}) {
        QWidget* field = dialog->findChild<QWidget*>(QString::fromLatin1(name));
        record(what + QStringLiteral(": accessible name of ") + QLatin1String(name),
               accessibleText(field, QAccessible::Name));
        record(what + QStringLiteral(": accessible description of ") + QLatin1String(name),
               accessibleText(field, QAccessible::Description));
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            record(what + QStringLiteral(": placeholder of ") + QLatin1String(name),
                   edit->placeholderText());
    }
    auto* choice = dialog->findChild<QComboBox*>(QStringLiteral("MatchingChoice"));
    QStringList choices;
    for (int k = 0; k < choice->count(); ++k)
        choices << choice->itemText(k);
    record(what + QStringLiteral(": values chosen"), choices.join(u'|'));
    const auto field = [dialog](const char* name) {
        return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    };
    const std::pair<const char*, const char*> qRefusals[] = {{"MatchingInductorQ", "x"},
                                                             {"MatchingInductorQ", "0"},
                                                             {"MatchingCapacitorQ", "-1"},
                                                             {"MatchingNetworkQ", "1,5"},
                                                             {"MatchingNetworkQ", "0"}};
    for (const auto& [name, typed] : qRefusals) {
        field(name)->setText(QString::fromLatin1(typed));
        record(what + QStringLiteral(": message for %1 «%2»").arg(name, typed),
               text("MatchingMessage"));
        field(name)->clear();
    }
    field("MatchingNetworkQ")->setText(QStringLiteral("1"));
    record(what + QStringLiteral(": message for MatchingNetworkQ «1»"), text("MatchingMessage"));
    field("MatchingInductorQ")->setText(QStringLiteral("40"));
    field("MatchingCapacitorQ")->setText(QStringLiteral("200"));
    field("MatchingNetworkQ")->setText(QStringLiteral("5"));
    record(what + QStringLiteral(": message for MatchingNetworkQ «5»"), text("MatchingMessage"));
    rowTexts(what + QStringLiteral(", E24, QL 40, QC 200, Q 5:"), m_seen);
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QString kind = table->model()->data(table->model()->index(row, 0)).toString();
        if (!kind.startsWith(QStringLiteral("Pi")))
            continue;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            record(what + QStringLiteral(", E24, QL 40, QC 200, Q 5: first Pi row column %1")
                              .arg(column + 1),
                   table->model()->data(table->model()->index(row, column)).toString());
        table->selectRow(row);
        break;
    }
    record(what + QStringLiteral(", E24, QL 40, QC 200, Q 5: parts list"), dialog->partsListText());
    if (const MatchingPowerPlot* plot = dialog->powerPlot())
        record(what + QStringLiteral(", E24, QL 40, QC 200, Q 5: plot's accessible description"),
               accessibleText(const_cast<MatchingPowerPlot*>(plot), QAccessible::Description));
}

// After the import: the dialog opens on the file's frequency and reference.
void ProgramTextsTest::seeTheMatchingDialog()
{
    QObject scope;
    // The dialog is modal and blocks the click below; all reading happens from inside it, and
    // refusing it at the end lets the click return.
    when(
        &scope, [] { return activeModal<MatchingDialog>() != nullptr; },
        [this] {
            MatchingDialog* dialog = activeModal<MatchingDialog>();
            recordMatchingDialog(dialog);
            dialog->reject();
        });
    QTest::mouseClick(child("MatchingButton"), Qt::LeftButton);
}

void ProgramTextsTest::addMatchingRows() const
{
    const QString notSeen = QString::fromLatin1(kNotSeen);
    const auto* button = child<QPushButton>("MatchingButton");
    addRow(QStringLiteral("MatchingButton: text"), button ? button->text() : notSeen,
           "Rete di adattamento…");
    addRow(QStringLiteral("MatchingButton: tooltip"), button ? button->toolTip() : notSeen,
           "Realizza l'ottimo con i componenti: l'elemento del generatore e la rete di "
           "adattamento del carico (Ctrl+M)");
    addRow(QStringLiteral("MatchingButton: accessible name"),
           accessibleText(child("MatchingButton"), QAccessible::Name), "Rete di adattamento");
    const QString what = QStringLiteral("matching dialog");
    const auto pinned = [&](const QString& where, const QString& expected) {
        addSeenRow(what + where, expected);
    };
    pinned(QStringLiteral(": caption"), "Rete di adattamento");
    pinned(QStringLiteral(": MatchingHeading"),
           "L'ottimo con i componenti: Ze = jX* in serie al generatore, e una rete a L senza "
           "perdite che fa vedere ZL alla porta 2 a partire dal carico R0.");
    pinned(QStringLiteral(": MatchingFrequencyLabel"), "Frequenza");
    pinned(QStringLiteral(": MatchingR0Label"), "R0 [Ω]");
    pinned(QStringLiteral(": MatchingSeriesLabel"), "Valori");
    pinned(QStringLiteral(": accessible name of MatchingFrequency"), "Frequenza");
    pinned(QStringLiteral(": accessible name of MatchingR0"), "R0 [Ω]");
    pinned(QStringLiteral(": accessible name of MatchingSeries"), "Valori: esatti");
    pinned(QStringLiteral(": accessible name of NetworkTable"), "Reti di adattamento del carico");
    pinned(QStringLiteral(": accessible name of MatchingPowerPlot"),
           "Potenza sul carico in funzione della frequenza");
    pinned(QStringLiteral(": MatchingFrequency"), "1 GHz");
    pinned(QStringLiteral(": MatchingR0"), "50");
    pinned(QStringLiteral(": values"), "esatti|E6|E12|E24|E48|E96|E192");
    pinned(QStringLiteral(": MatchingMessage"), "");
    pinned(QStringLiteral(": OptimumReactance"), regional("60.81 Ω"));
    pinned(QStringLiteral(": OptimumLoad"), regional("17.17 + j74.43 Ω"));
    pinned(QStringLiteral(": OptimumPower"), regional("1.683 W"));
    pinned(QStringLiteral(": OptimumRollettK"), regional("1.352"));
    pinned(QStringLiteral(": GeneratorElement"), regional("induttore in serie: 9.678 nH"));
    pinned(QStringLiteral(", E24: GeneratorElement"),
           regional("induttore in serie: 9.678 nH (E24: 10 nH)"));
    pinned(QStringLiteral(": CopyPartsButton"), "Copia");
    pinned(QStringLiteral(": ExportNetlistButton"), "Esporta netlist SPICE…");
    pinned(QStringLiteral(": CloseButton"), "Chiudi");
    pinned(QStringLiteral(": tab 1"), "Potenza in frequenza");
    pinned(QStringLiteral(": tab 2"), "Carta di Smith");
    pinned(QStringLiteral(": Smith chart's accessible name"), "Carta di Smith normalizzata a 50 Ω");
    pinned(QStringLiteral(": Smith chart's accessible description"),
           regional("R0 a 1 GHz: Γ = 0.000 ∠ 0.0°\n"
                    "punto intermedio a 1 GHz: Γ = 0.769 ∠ −39.7°\n"
                    "Zout a 1 GHz: Γ = 0.811 ∠ −65.9°\n"
                    "ZL a 1 GHz: Γ = 0.811 ∠ 65.9°\n"
                    "Arco condensatore in serie: da Γ = 0.000 ∠ 0.0° a Γ = 0.769 ∠ −39.7°\n"
                    "Arco induttore in parallelo: da Γ = 0.769 ∠ −39.7° a Γ = 0.811 ∠ 65.9°"));
    const char* const exactHeadings[] = {"Dalla porta 2", "Primo elemento", "Secondo elemento",
                                         "Q"};
    for (int k = 0; k < 4; ++k)
        pinned(QStringLiteral(", exact: heading %1").arg(k + 1), exactHeadings[k]);
    pinned(QStringLiteral(", exact: heading 5"), "Banda a −1 dB");
    pinned(QStringLiteral(", exact: heading 6"), notSeen);
    const char* const seriesHeadings[] = {"Dalla porta 2",      "Primo elemento",
                                          "Secondo elemento",   "Q",
                                          "P con i valori E24", "P / Pmax",
                                          "P peggiore (±5 %)",  "Valori E24 migliori",
                                          "P con i migliori",   "P peggiore (migliori)",
                                          "Banda a −1 dB"};
    for (int k = 0; k < 11; ++k)
        pinned(QStringLiteral(", E24: heading %1").arg(k + 1), seriesHeadings[k]);
    pinned(QStringLiteral(", E24: heading 12"), notSeen);
    pinned(QStringLiteral(", exact: row 1 column 1"), "parallelo, poi serie");
    pinned(QStringLiteral(", exact: row 1 column 2"), regional("induttore in parallelo: 8.021 nH"));
    pinned(QStringLiteral(", exact: row 1 column 3"), regional("condensatore in serie: 1.322 pF"));
    pinned(QStringLiteral(", exact: row 1 column 4"), regional("4.334"));
    pinned(QStringLiteral(", E24: row 1 column 2"),
           regional("induttore in parallelo: 8.021 nH → 8.2 nH"));
    pinned(QStringLiteral(", E24: row 1 column 3"),
           regional("condensatore in serie: 1.322 pF → 1.3 pF"));
    pinned(QStringLiteral(", E24: row 1 column 5"), regional("1.638 W"));
    pinned(QStringLiteral(", E24: row 1 column 6"), regional("−0.12 dB"));
    pinned(QStringLiteral(", E24: row 1 column 7"), regional("1.366 W (−0.91 dB)"));
    pinned(QStringLiteral(", exact: row 1 column 5"),
           regional("145.9 MHz (936.1 MHz – 1.082 GHz)"));
    pinned(QStringLiteral(", E24: row 1 column 8"), regional("Ze 10 nH; 7.5 nH*; 1.5 pF*"));
    pinned(QStringLiteral(", E24: row 1 column 9"), regional("1.660 W (−0.061 dB)"));
    pinned(QStringLiteral(", E24: row 1 column 10"), regional("1.456 W (−0.63 dB)"));
    pinned(QStringLiteral(", E24: row 1 column 11"), regional("155.4 MHz (933.6 MHz – 1.089 GHz)"));
    pinned(QStringLiteral(": plot's accessible description"),
           "P con i valori E24 migliori e Pmax su 3 frequenze del file; frequenza di progetto 1 "
           "GHz");
    pinned(QStringLiteral(": parts list"),
           regional("Rete di adattamento a 1 GHz, R0 = 50.00 Ω (valori E24)\n") +
               "Parametri z: Da amplificatore.s2p a 1 GHz (S, 50 Ω)\n" +
               regional("Ottimo: X* = 60.81 Ω, ZL = 17.17 + j74.43 Ω, Pmax = 1.683 W\n"
                        "Generatore: induttore in serie: 9.678 nH (E24: 10 nH)\n"
                        "Rete dalla porta 2: parallelo, poi serie\n") +
               "  1. " + regional("induttore in parallelo: 8.021 nH (E24: 7.5 nH*)\n") + "  2. " +
               regional("condensatore in serie: 1.322 pF (E24: 1.5 pF*)\n"
                        "  R0 = 50.00 Ω\n"
                        "P con i valori E24 a 1 GHz: 1.660 W (−0.061 dB); peggiore entro le "
                        "tolleranze: 1.456 W\n"
                        "Valori E24 scelti: i migliori per la potenza; * dove non è il valore "
                        "più vicino\n"
                        "Banda a −1 dB: 155.4 MHz (933.6 MHz – 1.089 GHz)\n"));
    addPartsAsBoughtRows();
    addSeenRow(QStringLiteral("netlist export dialog: caption"), "Esporta netlist SPICE");
    addSeenRow(QStringLiteral("netlist export dialog: filters"),
               "Netlist SPICE (*.cir *.sp *.net)");
    const QString badFrequency =
        QStringLiteral("La frequenza «1,5GHz» non è valida. Scrivila in hertz, con il punto come "
                       "separatore decimale, anche con l'unità: 1.5GHz, 750MHz, 1e9.");
    pinned(QStringLiteral(": message for f «», R0 «50»"),
           "Scrivi la frequenza a cui realizzare l'ottimo, ad es. 1.5GHz.");
    pinned(QStringLiteral(": message for f «1,5GHz», R0 «50»"), badFrequency);
    pinned(QStringLiteral(": message for f «0», R0 «50»"),
           "La frequenza deve essere maggiore di zero.");
    pinned(QStringLiteral(": message for f «1GHz», R0 «»"),
           "Scrivi la resistenza di carico R0 in ohm, ad es. 50.");
    pinned(QStringLiteral(": message for f «1GHz», R0 «x»"),
           "R0 «x» non è valida. Scrivi un numero di ohm con il punto come separatore decimale, "
           "anche in forma esponenziale: 50, 75, 1.2E3.");
    pinned(QStringLiteral(": message for f «1GHz», R0 «-1»"), "R0 deve essere maggiore di zero.");
    pinned(QStringLiteral(": MatchingRgLabel"), "Rg [Ω]");
    pinned(QStringLiteral(": accessible name of MatchingRg"), "Rg [Ω]");
    pinned(QStringLiteral(": MatchingRg"), "");
    pinned(QStringLiteral(", Rg 50: MatchingHeading"),
           "Generatore reale E con Rg: adattamento coniugato simultaneo, con una rete a L senza "
           "perdite da Rg a ZS alla porta 1 e una dal carico R0 a ZL alla porta 2. È un altro "
           "problema dal generatore puramente reattivo della ricerca (Rg vuoto), e il Pmax della "
           "finestra qui non vale.");
    pinned(QStringLiteral(", Rg 50: MatchingMessage"), "");
    pinned(QStringLiteral(", Rg 50: AmplifierStability"), "incondizionatamente stabile (μ > 1)");
    pinned(QStringLiteral(", Rg 50: AmplifierGain"), regional("MAG = 15.5 dB"));
    pinned(QStringLiteral(", Rg 50: InputNetworkCaption"), "Reti d'ingresso, da Rg a ZS");
    pinned(QStringLiteral(", Rg 50: LoadNetworkCaption"), "Reti del carico, da R0 a ZL");
    pinned(QStringLiteral(", Rg 50: InputNetworkTable heading 1"), "Dalla porta 1");
    pinned(QStringLiteral(", Rg 50: LoadNetworkTable heading 1"), "Dalla porta 2");
    pinned(QStringLiteral(", Rg 50: source chart's accessible name"),
           "Carta di Smith normalizzata a 50 Ω");
    pinned(QStringLiteral(": message for Rg «0»"),
           "Rg deve essere maggiore di zero; lascia vuoto per il generatore puramente reattivo.");
    pinned(QStringLiteral(": message for Rg «x»"),
           "Rg «x» non è valida. Scrivi un numero di ohm con il punto come separatore decimale, "
           "anche in forma esponenziale: 50, 75, 1.2E3; lascia vuoto per il generatore puramente "
           "reattivo.");
    // The cause is the system's own words, found through a QSaveFile of the test's.
    const QString missing = m_dir.filePath(QStringLiteral("manca/rete.cir"));
    QSaveFile unopened(missing);
    const bool opened = unopened.open(QIODevice::WriteOnly);
    addRow(QStringLiteral("netlist: file not created"), WriteSpiceNetlist(missing, "x"),
           QStringLiteral("Impossibile creare il file «%1»: %2.")
                   .arg(QDir::toNativeSeparators(missing),
                        opened ? QStringLiteral("<opened>") : unopened.errorString()) +
               QStringLiteral(" La netlist non è stata salvata; un file già esistente con lo "
                              "stesso nome non è stato modificato."));
}

// The parts dialog's second row, its messages, and the table, the parts list
// and the plot with E24 values, QL = 40, QC = 200 and Q della rete = 5.
void ProgramTextsTest::addPartsAsBoughtRows() const
{
    const QString what = QStringLiteral("matching dialog");
    const auto pinned = [&](const QString& where, const QString& expected) {
        addSeenRow(what + where, expected);
    };
    pinned(QStringLiteral(": MatchingInductorQLabel"), "Q induttori");
    pinned(QStringLiteral(": MatchingCapacitorQLabel"), "Q condensatori");
    pinned(QStringLiteral(": MatchingNetworkQLabel"), "Q della rete");
    pinned(QStringLiteral(": MatchingChoiceLabel"), "Valori scelti");
    pinned(QStringLiteral(": accessible name of MatchingInductorQ"), "Q induttori");
    pinned(QStringLiteral(": accessible name of MatchingCapacitorQ"), "Q condensatori");
    pinned(QStringLiteral(": accessible name of MatchingNetworkQ"), "Q della rete");
    pinned(QStringLiteral(": accessible name of MatchingChoice"), "Valori scelti: migliori");
    pinned(QStringLiteral(": accessible description of MatchingInductorQ"),
           "Il Q degli induttori alla frequenza di progetto, di solito intorno a 40; vuoto: "
           "induttori ideali.");
    pinned(QStringLiteral(": accessible description of MatchingCapacitorQ"),
           "Il Q dei condensatori alla frequenza di progetto, di solito intorno a 200; vuoto: "
           "condensatori ideali.");
    pinned(QStringLiteral(": accessible description of MatchingNetworkQ"),
           "Il Q nodale delle reti a Pi e a T da elencare dopo quelle a L; vuoto: solo reti a L.");
    pinned(QStringLiteral(": accessible description of MatchingChoice"),
           "Con una serie di valori: i valori vicini che danno più potenza, o i più vicini a "
           "quelli esatti, per la banda, i grafici, la copia e la netlist.");
    pinned(QStringLiteral(": placeholder of MatchingInductorQ"), "40");
    pinned(QStringLiteral(": placeholder of MatchingCapacitorQ"), "200");
    pinned(QStringLiteral(": placeholder of MatchingNetworkQ"), "");
    pinned(QStringLiteral(": values chosen"), "migliori|più vicini");
    pinned(QStringLiteral(": message for MatchingInductorQ «x»"),
           "Q induttori «x» non è valido. Scrivi un numero maggiore di zero con il punto come "
           "separatore decimale, anche in forma esponenziale (ad es. 40), o lascia vuoto per "
           "induttori ideali.");
    pinned(QStringLiteral(": message for MatchingInductorQ «0»"),
           "Q induttori deve essere maggiore di zero; lascia vuoto per induttori ideali.");
    pinned(QStringLiteral(": message for MatchingCapacitorQ «-1»"),
           "Q condensatori deve essere maggiore di zero; lascia vuoto per condensatori ideali.");
    pinned(QStringLiteral(": message for MatchingNetworkQ «1,5»"),
           "Q della rete «1,5» non è valido. Scrivi un numero maggiore di zero con il punto come "
           "separatore decimale, anche in forma esponenziale (ad es. 5), o lascia vuoto per le "
           "sole reti a L.");
    pinned(QStringLiteral(": message for MatchingNetworkQ «0»"),
           "Q della rete deve essere maggiore di zero; lascia vuoto per le sole reti a L.");
    pinned(QStringLiteral(": message for MatchingNetworkQ «1»"),
           regional("Nessuna rete a Pi né a T con Q = 1: il Q più piccolo è 4.334") + u'.');
    pinned(QStringLiteral(": message for MatchingNetworkQ «5»"), "");
    const QString lossy = QStringLiteral(", E24, QL 40, QC 200, Q 5:");
    const char* const headings[] = {"Dalla porta 2",
                                    "Primo elemento",
                                    "Secondo elemento",
                                    "Terzo elemento",
                                    "Q",
                                    "P con i valori E24",
                                    "P / Pmax",
                                    "P peggiore (±5 %)",
                                    "Perdite [dB]",
                                    "Valori E24 migliori",
                                    "P con i migliori",
                                    "P peggiore (migliori)",
                                    "Banda a −1 dB"};
    for (int k = 0; k < 13; ++k)
        pinned(lossy + QStringLiteral(" heading %1").arg(k + 1), headings[k]);
    pinned(lossy + QStringLiteral(" heading 14"), QString::fromLatin1(kNotSeen));
    const char* const firstRow[] = {"parallelo, poi serie",
                                    "induttore in parallelo: 8.021 nH → 8.2 nH",
                                    "condensatore in serie: 1.322 pF → 1.3 pF",
                                    "",
                                    "4.334",
                                    "1.186 W",
                                    "−1.5 dB",
                                    "1.057 W (−2.0 dB)",
                                    "1.4 dB",
                                    "Ze 9.1 nH*; 8.2 nH; 1.5 pF*",
                                    "1.214 W (−1.4 dB)",
                                    "1.083 W (−1.9 dB)",
                                    "206.3 MHz (926.2 MHz – 1.133 GHz)"};
    for (int k = 0; k < 13; ++k)
        pinned(lossy + QStringLiteral(" row 1 column %1").arg(k + 1), regional(firstRow[k]));
    const char* const firstPi[] = {"Pi: parallelo, serie, parallelo",
                                   "induttore in parallelo: 5.793 nH → 5.6 nH",
                                   "condensatore in serie: 3.670 pF → 3.6 pF",
                                   "condensatore in parallelo: 5.351 pF → 5.6 pF",
                                   "5",
                                   "1.093 W",
                                   "−1.9 dB",
                                   "857.2 mW (−2.9 dB)",
                                   "1.8 dB",
                                   "Ze 10 nH; 5.6 nH; 3.9 pF*; 5.1 pF*",
                                   "1.137 W (−1.7 dB)",
                                   "946.8 mW (−2.5 dB)",
                                   "133.6 MHz (943.0 MHz – 1.077 GHz)"};
    for (int k = 0; k < 13; ++k)
        pinned(lossy + QStringLiteral(" first Pi row column %1").arg(k + 1), regional(firstPi[k]));
    pinned(lossy + QStringLiteral(" parts list"),
           regional("Rete di adattamento a 1 GHz, R0 = 50.00 Ω (valori E24)\n") +
               "Parametri z: Da amplificatore.s2p a 1 GHz (S, 50 Ω)\n" +
               regional("Ottimo: X* = 60.81 Ω, ZL = 17.17 + j74.43 Ω, Pmax = 1.683 W\n"
                        "Generatore: induttore in serie: 9.678 nH (E24: 10 nH, in serie a "
                        "1.571 Ω)\n"
                        "Rete dalla porta 2: Pi: parallelo, serie, parallelo, Q = 5\n") +
               "  1. " +
               regional("induttore in parallelo: 5.793 nH (E24: 5.6 nH, in serie a 879.6 mΩ)\n") +
               "  2. " +
               regional("condensatore in serie: 3.670 pF (E24: 3.9 pF*, in serie a 204.0 mΩ)\n") +
               "  3. " +
               regional("condensatore in parallelo: 5.351 pF (E24: 5.1 pF*, in serie a 156.0 "
                        "mΩ)\n"
                        "  R0 = 50.00 Ω\n"
                        "P con i valori E24 a 1 GHz: 1.137 W (−1.7 dB); peggiore entro le "
                        "tolleranze: 946.8 mW\n"
                        "Valori E24 scelti: i migliori per la potenza; * dove non è il valore "
                        "più vicino\n"
                        "Componenti a 1 GHz: Q induttori 40, Q condensatori 200\n"
                        "Perdite: 1.7 dB rispetto agli stessi componenti ideali\n"
                        "Banda a −1 dB: 133.6 MHz (943.0 MHz – 1.077 GHz)\n"));
    pinned(lossy + QStringLiteral(" plot's accessible description"),
           "P con i valori E24 migliori e le perdite, P con i valori E24 migliori senza perdite "
           "e Pmax su 3 frequenze del file; frequenza di progetto 1 GHz");
}

void ProgramTextsTest::addRow(const QString& where, const QString& actual, const QString& expected)
{
    // The description also names the row, so a failure tells where the text belongs.
    QTest::newRow(qPrintable(where)) << actual << expected;
}

// Qt Test calls this after initTestCase, so the notes of the session are complete. Many rows do
// their work right here: they run commands, write files or start the program while the table is
// being built.
void ProgramTextsTest::every_text_the_program_writes_reads_as_pinned_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // A dialog that the watchdog had to close shows up in this row, even if its texts were read
    // correctly.
    addRow(QStringLiteral("no dialog left open"), QString::number(m_stuck), QStringLiteral("0"));
    addWindowRows();
    addDialogRows();
    addChartRows();
    addChooserRows();
    addFieldMessageRows();
    addFaultMessageRows();
    addFileMessageRows();
    addImportMessageRows();
    addReadoutRows();
    addFrequencyTableRows();
    addMatchingRows();
    addCommandLineRows();
    addSmithRows();
}

void ProgramTextsTest::every_text_the_program_writes_reads_as_pinned()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void ProgramTextsTest::addWindowRows() const
{
    addSeenRow(QStringLiteral("Form1: caption"), "Massima potenza ottenibile da un quadripolo");
    // The texts come from the notes, because the commands have changed some labels since the
    // start. The accessible names below are read only now, which also shows that a result label
    // keeps its name after it has been filled.
    for (const ControlText& row : kControlTexts)
        addSeenRow(QStringLiteral("%1: text at start").arg(QLatin1String(row.control)),
                   QString::fromUtf8(row.text));
    for (const ControlText& row : kAccessibleNames)
        addRow(QStringLiteral("%1: accessible name").arg(QLatin1String(row.control)),
               accessibleText(child(row.control), QAccessible::Name), QString::fromUtf8(row.text));
    addRow(QStringLiteral("Picture1: accessible description"),
           accessibleText(child("Picture1"), QAccessible::Description),
           "Quadripolo descritto dai parametri z, alimentato alla porta 1 dal generatore di "
           "tensione E con impedenza Ze e chiuso alla porta 2 sul carico ZL; Zi e V1 alla porta 1, "
           "Zout e V2 alla porta 2");
    // Looked up once for two rows. Its accessible name, without the dots at the end, stands in the
    // table of names.
    const auto* open = child<QPushButton>("OpenFileButton");
    const QString notSeen = QString::fromLatin1(kNotSeen);
    addRow(QStringLiteral("OpenFileButton: text"), open ? open->text() : notSeen,
           "Apri file Touchstone…");
    addRow(QStringLiteral("OpenFileButton: tooltip"), open ? open->toolTip() : notSeen,
           "Prende i parametri z da un file Touchstone (Ctrl+O)");
    // Empty, the label is named by what it is for; filled, by its text, with
    // what it is for as the description.
    addSeenRow(QStringLiteral("ZSourceLabel: accessible name at start"), "Origine dei parametri z");
    addSeenRow(QStringLiteral("ZSourceLabel: text after the import"),
               "Da amplificatore.s2p a 1 GHz (S, 50 Ω)");
    addSeenRow(QStringLiteral("ZSourceLabel: accessible name after the import"),
               "Da amplificatore.s2p a 1 GHz (S, 50 Ω)");
    addSeenRow(QStringLiteral("ZSourceLabel: accessible description after the import"),
               "Origine dei parametri z");
    // Numbers count from 1 and skip separators, so a new entry in the middle moves the later ones
    // and fails their rows too.
    addSeenRow(QStringLiteral("result label menu: entry 1"), "Copia");
    addSeenRow(QStringLiteral("result label menu: entry 2"), "Copia valore esatto");
    addSeenRow(QStringLiteral("result label menu: entry 3"), "Seleziona tutto");
}

void ProgramTextsTest::addDialogRows() const
{
    addSeenRow(QStringLiteral("message box: caption"), "Trevalo1");
    addSeenRow(QStringLiteral("message box: text of the first analysis at start"),
               "Hai dimenticato di scrivere la parte reale di Ze in ohm");

    addSeenRow(QStringLiteral("search progress dialog: caption"), "Trevalo1");
    addSeenRow(QStringLiteral("search progress dialog: text"),
               "Ricerca della potenza massima in corso…");
    addSeenRow(QStringLiteral("search progress dialog: button"), "Annulla");
    addSeenRow(QStringLiteral("search: messages"), "");

    addSeenRow(QStringLiteral("save image dialog: caption"), "Salva immagine");
    addSeenRow(QStringLiteral("save image dialog: filters"), "Immagini PNG (*.png)");
    addSeenRow(QStringLiteral("save image dialog: file name offered"), "potenza-sul-carico.png");
    addSeenRow(QStringLiteral("CSV export dialog: caption"), "Esporta campioni (CSV)");
    addSeenRow(QStringLiteral("CSV export dialog: filters"), "File CSV (*.csv)");
    addSeenRow(QStringLiteral("CSV export dialog: file name offered"), "campioni.csv");
    addSeenRow(QStringLiteral("CSV export progress dialog: caption"), "Trevalo1");
    addSeenRow(QStringLiteral("CSV export progress dialog: text"),
               "Esportazione dei campioni in «campioni.csv»…");
    addSeenRow(QStringLiteral("CSV export progress dialog: button"), "Annulla");

    addSeenRow(QStringLiteral("open file dialog: caption"), "Apri file Touchstone");
    addSeenRow(QStringLiteral("open file dialog: filters"),
               "File Touchstone (*.s2p *.z2p *.y2p *.h2p *.g2p *.ts);;Tutti i file (*)");
    addSeenRow(QStringLiteral("file read progress dialog: caption"), "Trevalo1");
    addSeenRow(QStringLiteral("file read progress dialog: text"),
               "Lettura di «amplificatore.s2p» in corso…");
    addSeenRow(QStringLiteral("file read progress dialog: button"), "Annulla");
    addSeenRow(QStringLiteral("import: messages"), "");

    // The causes are the system's own words, found by doing the same through
    // a QSaveFile of the test's.
    const QString missing = m_dir.filePath(QStringLiteral("mancante/immagine.png"));
    QSaveFile unopened(missing);
    const QString notCreated =
        unopened.open(QIODevice::WriteOnly) ? QStringLiteral("<opened>") : unopened.errorString();
    QString notWritten;
    {
        const FileSizeLimit limit(1024);
        QSaveFile probe(m_dir.filePath(QStringLiteral("sonda.png")));
        if (probe.open(QIODevice::WriteOnly)) {
            // The first write fills the file up to the limit; one after it fails.
            const QByteArray block(1 << 20, 'x');
            for (int k = 0; k < 4 && probe.write(block) >= 0; ++k) {
            }
            notWritten = probe.errorString();
            probe.cancelWriting();
        }
    }
    const QString full = m_dir.filePath(QStringLiteral("immagine.png"));
    addSeenRow(
        QStringLiteral("image not created"),
        QStringLiteral("L'immagine non è stata salvata: impossibile creare il file «%1»: %2.")
            .arg(QDir::toNativeSeparators(missing), notCreated));
    addSeenRow(
        QStringLiteral("image not written"),
        QStringLiteral("L'immagine non è stata salvata: impossibile scrivere il file «%1»: %2.")
            .arg(QDir::toNativeSeparators(full), notWritten));
}

void ProgramTextsTest::addChartRows() const
{
    // The start-up two-port: X* = 44.2 mohm, Pmax = 8.12 W, K = 1.086.
    const QString readout =
        QStringLiteral("Ottimo esatto: Im(Ze) = %1 Ω, Pmax = %2 W, K = %3")
            .arg(regional("44.21E-03"), regional("81.19E-01"), regional("10.86E-01"));
    addSeenRow(QStringLiteral("sweep chart: accessible name"),
               "Potenza sul carico in funzione di Im(Ze)");
    addSeenRow(QStringLiteral("sweep chart: accessible description"), readout);
    // Kept on one line on screen: no break beside an "=".
    addSeenRow(QStringLiteral("sweep chart: readout on screen"),
               QString(readout).replace(QStringLiteral(" = "), QStringLiteral(u"\u00A0=\u00A0")));
    for (const QString& what : {QStringLiteral("sweep chart"), QStringLiteral("chart window")}) {
        addSeenRow(what + QStringLiteral(": bottom axis title"),
                   "Reattanza del generatore Im(Ze) [Ω]");
        addSeenRow(what + QStringLiteral(": left axis title"), "Potenza sul carico P [W]");
        addSeenRow(what + QStringLiteral(": series"),
                   "Campioni della ricerca | Curva esatta | Ottimo esatto X* | Campione scelto");
    }
    addSeenRow(QStringLiteral("sweep chart menu: entry 1"), "Copia immagine");
    addSeenRow(QStringLiteral("sweep chart menu: entry 2"), "Salva immagine…");
    addSeenRow(QStringLiteral("sweep chart menu: entry 3"), "Esporta campioni (CSV)…");
    addSeenRow(QStringLiteral("sweep chart menu: entry 4"), "Apri in una finestra");
    addSeenRow(QStringLiteral("chart window: caption"), "Potenza sul carico in funzione di Im(Ze)");
    addSeenRow(QStringLiteral("chart window: accessible name"),
               "Potenza sul carico in funzione di Im(Ze)");
    addSeenRow(QStringLiteral("chart window: accessible description"), readout);
    addSeenRow(QStringLiteral("chart window: chart title"), readout);
    addSeenRow(QStringLiteral("chart window: tab 1"), "Potenza sul carico");
    addSeenRow(QStringLiteral("chart window: tab 2"), "Carta di Smith");
    // The start-up two-port: ZL = 38.82 + j265.8 Ω at X* (the chosen sample
    // nearly the same), Γ = (-11.18 + j265.8) / (88.82 + j265.8).
    addSeenRow(QStringLiteral("chart window Smith chart: accessible description"),
               QStringLiteral("ZL del campione scelto per X = %1 mΩ: Γ = %2 ∠ %3°\n"
                              "ZL dell'ottimo esatto per X = %4 mΩ: Γ = %2 ∠ %3°\n"
                              "Curva Zout(X): %5 punti, da X = %6 Ω a X = %7 Ω")
                   .arg(regional("38.12"), regional("0.949"), regional("20.9"), regional("44.21"),
                        QStringLiteral("2000"), regional("−190.6"), regional("190.6")));
    addSmithChartRows(QStringLiteral("chart window"));
}

void ProgramTextsTest::addChooserRows() const
{
    addSeenRow(QStringLiteral("frequency chooser: caption"), "Scegli la frequenza");
    addSeenRow(QStringLiteral("frequency chooser: heading"),
               "Frequenze di amplificatore.s2p: scegli quella da cui prendere i parametri z.");
    addSeenRow(QStringLiteral("frequency chooser: note on E"), "Pmax è calcolato per E = 1 V.");
    addSeenRow(QStringLiteral("frequency chooser with E refused: note on E"),
               "Il valore di E non è valido: Pmax è calcolato per E = 1 V.");
    addSeenRow(QStringLiteral("frequency chooser: accept button"), "Usa questa frequenza");
    addSeenRow(QStringLiteral("frequency chooser: cancel button"), "Annulla");
    addSeenRow(QStringLiteral("frequency chooser: table's accessible name"), "Frequenze del file");
    const char* const headings[] = {"Frequenza",    "K",    "X* [Ω]", "Pmax [W]", "μ",
                                    "MAG/MSG [dB]", "Esito"};
    for (int k = 0; k < 7; ++k)
        addSeenRow(QStringLiteral("frequency chooser: heading of column %1").arg(k + 1),
                   QString::fromUtf8(headings[k]));
    addSeenRow(QStringLiteral("frequency chooser: plot's accessible name"),
               "Pmax e K in funzione della frequenza");
    addSeenRow(QStringLiteral("frequency chooser: plot's accessible description"),
               "Frequenza scelta: 1 GHz");
    addSeenRow(QStringLiteral("frequency chooser plot: bottom axis title"), "Frequenza [GHz]");
    addSeenRow(QStringLiteral("frequency chooser plot: left axis title"), "Pmax [W]");
    addSeenRow(QStringLiteral("frequency chooser plot: right axis title"), "K, μ");
    addSeenRow(QStringLiteral("frequency chooser plot: series"),
               "Pmax | K | μ | K = 1 | Frequenza scelta");
    addSeenRow(QStringLiteral("frequency chooser: tab 1"), "Pmax e K");
    addSeenRow(QStringLiteral("frequency chooser: tab 2"), "Carta di Smith");
    // The amplifier at 1 GHz: S11 = 0.6∠-60°, S22 = 0.5∠-40° as the file gives
    // them; ZL as the window's import test works it out on its own. Its
    // stability circles, from the textbook's centre conj(S22 - Δ conj(S11)) /
    // (|S22|² - |Δ|²) and radius |S12 S21| / ||S22|² - |Δ|²| (and the same with
    // S11 and S22 exchanged), worked out apart: both beyond the rim, as
    // μ = 1.227 says.
    addSeenRow(QStringLiteral("frequency chooser Smith chart: accessible description"),
               QStringLiteral("ZL ottimo a 1 GHz: Γ = %1 ∠ %2°\n"
                              "S11 a 1 GHz: Γ = %3 ∠ −60%4\n"
                              "S22 a 1 GHz: Γ = %5 ∠ −40%4\n"
                              "Curva ZL ottimo: 3 punti, da 1 GHz a 2 GHz\n"
                              "Curva S11: 3 punti, da 1 GHz a 2 GHz\n"
                              "Curva S22: 3 punti, da 1 GHz a 2 GHz\n"
                              "stabilità del carico a 1 GHz: centro Γ = %6 ∠ %7°, raggio %8, "
                              "stabile all'esterno (fuori dalla carta)\n"
                              "stabilità della sorgente a 1 GHz: centro Γ = %9 ∠ %10°, raggio %11, "
                              "stabile all'esterno (fuori dalla carta)")
                   .arg(regional("0.811"), regional("65.9"), regional("0.600"), regional(".0°"),
                        regional("0.500"), regional("3.244"), regional("61.6"), regional("2.017"),
                        regional("2.121"))
                   .arg(regional("72.8"), regional("0.9562")));
    addSeenRow(QStringLiteral("frequency chooser Smith chart: accessible name"),
               "Carta di Smith normalizzata a 50 Ω");
}

// The prefix must be the one given to recordSmithChart(), to which both sides add " Smith chart".
void ProgramTextsTest::addSmithChartRows(const QString& what) const
{
    const QString chart = what + QStringLiteral(" Smith chart");
    addSeenRow(chart + QStringLiteral(": accessible name"), "Carta di Smith normalizzata a 50 Ω");
    addSeenRow(chart + QStringLiteral(" menu: entry 1"), "Griglia delle ammettenze");
    addSeenRow(chart + QStringLiteral(" menu: entry 2"), "Copia immagine");
    addSeenRow(chart + QStringLiteral(" menu: entry 3"), "Salva immagine…");
    addSeenRow(chart + QStringLiteral(" save image dialog: caption"), "Salva immagine");
    addSeenRow(chart + QStringLiteral(" save image dialog: filters"), "Immagini PNG (*.png)");
    addSeenRow(chart + QStringLiteral(" save image dialog: file name offered"),
               "carta-di-smith.png");
}

void ProgramTextsTest::addFieldMessageRows()
{
    // Each box is tried twice through the command that reads it: once empty, and once with "1,5",
    // whose comma is not among the allowed characters. The other boxes hold good values, so
    // exactly one message is due.
    for (const FieldMessages& row : kFieldMessages) {
        const QString control = QString::fromLatin1(row.control);
        addRow(control + QStringLiteral(" empty"), oneMessage(commandMessages(row.control, "")),
               QString::fromUtf8(row.missing));
        addRow(control + QStringLiteral(" with a comma"),
               oneMessage(commandMessages(row.control, QStringLiteral("1,5"))),
               QString::fromUtf8(row.badHead) + QString::fromUtf8(kBadInputTail));
    }
    // Checked, but beyond the largest double when read.
    addRow(QStringLiteral("Text13 holding 1E400"),
           oneMessage(commandMessages("Text13", QStringLiteral("1E400"))),
           "Errore di inserimento dati per la tensione del generatore E in Veff. Puoi scrivere "
           "soltanto numeri razionali con il punto come separatore decimale, anche in forma "
           "esponenziale. Ad es: 1.23 , 1E-5 , 5E3");
}

void ProgramTextsTest::addFaultMessageRows()
{
    // Most rows call the message functions with faults made by hand, which reaches cases that are
    // hard to bring about with real inputs. The search command is run only at the end, to show
    // that it passes the same words on.
    addRow(QStringLiteral("analysis fault: ZL + z22"),
           AnalysisFaultMessage(ArithmeticFault(FaultKind::ZeroDivisor, FaultDivisor::ZLPlusZ22)),
           "Impossibile calcolare: ZL + z22 è nullo.");
    addRow(QStringLiteral("analysis fault: Ze + z11"),
           AnalysisFaultMessage(ArithmeticFault(FaultKind::ZeroDivisor, FaultDivisor::ZePlusZ11)),
           "Impossibile calcolare: Ze + z11 è nullo.");
    addRow(QStringLiteral("analysis fault: Ze + Zi"),
           AnalysisFaultMessage(ArithmeticFault(FaultKind::ZeroDivisor, FaultDivisor::ZePlusZi)),
           "Impossibile calcolare: Ze + Zi è nullo.");
    addRow(QStringLiteral("analysis fault: load current divisor"),
           AnalysisFaultMessage(
               ArithmeticFault(FaultKind::ZeroDivisor, FaultDivisor::LoadCurrentDivisor)),
           "Impossibile calcolare: (z22 + ZL)(Ze + Zi) è nullo.");
    addRow(QStringLiteral("analysis fault: overflow"),
           AnalysisFaultMessage(ArithmeticFault(FaultKind::OutOfRange)),
           "Impossibile calcolare: un valore intermedio supera il massimo numero rappresentabile.");

    // Both limits are part of the wording. The commands below go one beyond them, so a shifted
    // limit is noticed there as well.
    addRow(QStringLiteral("search: N out of range"), SampleCountRangeMessage(),
           "Il numero dei campioni N deve essere un numero intero da 1 a 2147483646.");
    addRow(QStringLiteral("search: k out of range"), ExplorationCoefficientRangeMessage(),
           "Il coefficiente di esplorazione k deve essere un numero intero da -32768 a 32767.");
    // The arguments are N, the bytes needed and the bytes free. N = 100000000 at 32 bytes a sample
    // plus 64 makes 3200000064, shown in decimal gigabytes as 3,2 GB. The comma is fixed in these
    // texts and does not follow the regional setting.
    addRow(QStringLiteral("search: too little memory"),
           SampleMemoryMessage(100000000, 3200000064, 1500000000),
           "Memoria insufficiente: N = 100000000 richiede 3,2 GB per i campioni, ma ne sono "
           "disponibili 1,5 GB.");
    // Below a gigabyte the unit changes: 320064 bytes are 0,3 MB and 100000 bytes are 0,1 MB.
    addRow(QStringLiteral("search: too little memory, in MB"),
           SampleMemoryMessage(10000, 320064, 100000),
           "Memoria insufficiente: N = 10000 richiede 0,3 MB per i campioni, ma ne sono "
           "disponibili 0,1 MB.");
    addRow(QStringLiteral("search: allocation failed"),
           SampleAllocationMessage(100000000, 3200000064),
           "Memoria insufficiente: N = 100000000 richiede 3,2 GB per i campioni, che il sistema "
           "non ha potuto assegnare.");
    // Im(Ze) is not a number here, so the message leaves out the part in brackets. An infinite
    // value, further below, is left out in the same way.
    addRow(QStringLiteral("search fault: N/2 is zero"),
           SearchFaultMessage(searchFault(FaultKind::ZeroDivisor, FaultDivisor::HalfSampleCount, 0),
                              std::numeric_limits<double>::quiet_NaN()),
           "Impossibile calcolare al campione 0: il numero dei campioni N è nullo.");
    addRow(
        QStringLiteral("search fault: z11 + Ze"),
        SearchFaultMessage(searchFault(FaultKind::ZeroDivisor, FaultDivisor::Z11PlusZe, 0), -19.06),
        "Impossibile calcolare al campione 0 (Im(Ze) = -19.06): z11 + Ze è nullo.");
    // The reactance is written with a point whatever the regional setting, as in the input boxes,
    // so it does not go through regional().
    addRow(
        QStringLiteral("search fault: z22 + ZL"),
        SearchFaultMessage(searchFault(FaultKind::ZeroDivisor, FaultDivisor::Z22PlusZL, 12), 2.5),
        "Impossibile calcolare al campione 12 (Im(Ze) = 2.5): z22 + ZL è nullo.");
    addRow(QStringLiteral("search fault: Zi + Ze"),
           SearchFaultMessage(searchFault(FaultKind::ZeroDivisor, FaultDivisor::ZiPlusZe, 7), -0.5),
           "Impossibile calcolare al campione 7 (Im(Ze) = -0.5): Zi + Ze è nullo.");
    addRow(QStringLiteral("search fault: overflow"),
           SearchFaultMessage(searchFault(FaultKind::OutOfRange, FaultDivisor::None, 3), 1.25),
           "Impossibile calcolare al campione 3 (Im(Ze) = 1.25): un valore intermedio supera il "
           "massimo numero rappresentabile.");
    addRow(QStringLiteral("search fault: overflow before Im(Ze)"),
           SearchFaultMessage(searchFault(FaultKind::OutOfRange, FaultDivisor::None, 3),
                              std::numeric_limits<double>::infinity()),
           "Impossibile calcolare al campione 3: un valore intermedio supera il massimo numero "
           "rappresentabile.");

    // The same messages as the search command shows them.
    FakeForm form;
    // With Re(z11) = 0 and k = 1 the sweep starts at Im(Ze) = -19.06, which cancels Im(z11) =
    // 19.06. As Re(Ze) is 0 in the search, z11 + Ze is exactly zero at sample 0.
    form.boxes["Text1"] = QStringLiteral("0");
    form.boxes["Text14"] = QStringLiteral("1");
    CircuitState state;
    RecordingMessageBox box;
    RunSearchCommand(form, state, box, [] { return std::uint64_t{1} << 40; });
    addRow(QStringLiteral("search command: Re(z11) = 0, k = 1"), oneMessage(box.messages),
           "Impossibile calcolare al campione 0 (Im(Ze) = -19.06): z11 + Ze è nullo.");
    FakeForm wide;
    // One above the largest N allowed. At 32 bytes a sample this would need some 69 GB, still well
    // within the 2^40 bytes reported as free, so it is the range that is refused and not the
    // memory.
    wide.boxes["Text18"] = QStringLiteral("2147483647");
    // The box is used again, and oneMessage() has to find only what the next command says.
    box.messages.clear();
    RunSearchCommand(wide, state, box, [] { return std::uint64_t{1} << 40; });
    addRow(QStringLiteral("search command: N = 2147483647"), oneMessage(box.messages),
           "Il numero dei campioni N deve essere un numero intero da 1 a 2147483646.");
    FakeForm steep;
    // One above 32767, the upper limit for k.
    steep.boxes["Text14"] = QStringLiteral("32768");
    box.messages.clear();
    RunSearchCommand(steep, state, box, [] { return std::uint64_t{1} << 40; });
    addRow(QStringLiteral("search command: k = 32768"), oneMessage(box.messages),
           "Il coefficiente di esplorazione k deve essere un numero intero da -32768 a 32767.");
}

void ProgramTextsTest::addFileMessageRows() const
{
    const QString fileName = QStringLiteral("campioni.csv");
    // The closing sentence about an existing file. Not every message carries it: the ones for
    // unequal columns and for a file that could not be created end without it.
    const QString kept =
        QStringLiteral(" Il file non è stato salvato; un file già esistente con lo "
                       "stesso nome non è stato modificato.");
    const std::vector<double> one{1.0};
    const std::vector<double> two{1.0, 2.0};
    const std::vector<double> notFinite{std::numeric_limits<double>::quiet_NaN()};

    const QString path = m_dir.filePath(fileName);
    // Refused for the lengths alone; the values themselves are all finite.
    addRow(QStringLiteral("CSV export: columns of different lengths"),
           WriteSamplesCsv(path, {one, one, one, two}).message,
           QStringLiteral("Impossibile esportare i campioni in «%1»: le colonne non hanno lo "
                          "stesso numero di valori.")
               .arg(QDir::toNativeSeparators(path)));
    // The third column is Im(ZL), and samples count from 0, hence the words in the message.
    addRow(QStringLiteral("CSV export: a value that is not finite"),
           WriteSamplesCsv(path, {one, one, notFinite, one}).message,
           QStringLiteral("Impossibile esportare i campioni in «%1»: al campione 0 il valore di "
                          "Im(ZL) non è un numero finito.")
                   .arg(QDir::toNativeSeparators(path)) +
               kept);

    // The causes are the system's and Qt's own words, found by doing the same
    // through a QSaveFile of the test's: only the program's words around them are pinned.
    const QString missing = m_dir.filePath(QStringLiteral("mancante/campioni.csv"));
    // Opens the same impossible path to learn the system's words for the failure. If it did open,
    // the check below would stop the building of the table.
    QSaveFile unopened(missing);
    QVERIFY(!unopened.open(QIODevice::WriteOnly));
    addRow(QStringLiteral("CSV export: file not created"),
           WriteSamplesCsv(missing, {one, one, one, one}).message,
           QStringLiteral("Impossibile creare il file «%1»: %2.")
               .arg(QDir::toNativeSeparators(missing), unopened.errorString()));

    // Four columns of 100000 values are far more than the 4096 bytes allowed below, so the write
    // is bound to fail on the way.
    const std::vector<double> many(100000, 0.125);
    QString written;
    QString full;
    {
        // Covers the export and the probe alike, so both run into the same limit and give the same
        // cause. It ends with the block, before later rows write files again.
        const FileSizeLimit limit(4096);
        written = WriteSamplesCsv(path, {many, many, many, many}).message;
        QSaveFile probe(m_dir.filePath(QStringLiteral("sonda.csv")));
        QVERIFY(probe.open(QIODevice::WriteOnly));
        // A megabyte at once exceeds both the buffer and the limit, so the error is there right
        // after the call. Its text has to be taken before the writing is cancelled.
        probe.write(QByteArray(1 << 20, 'x'));
        full = probe.errorString();
        probe.cancelWriting();
    }
    addRow(QStringLiteral("CSV export: file not written"), written,
           QStringLiteral("Impossibile scrivere il file «%1»: %2.")
                   .arg(QDir::toNativeSeparators(path), full) +
               kept);

    const QString blocked = m_dir.filePath(QStringLiteral("bloccato.csv"));
    // Goes through the failure of the last step by hand: open, write, let a folder take the name,
    // then commit. The folder is made after the opening, as in writeOntoAFolder(), so that the
    // failure falls in commit().
    QSaveFile probe(m_dir.filePath(QStringLiteral("sonda.csv")));
    QVERIFY(probe.open(QIODevice::WriteOnly));
    probe.write("x");
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("sonda.csv/dentro"))));
    QVERIFY(!probe.commit());
    // Four columns of two million values keep the file open for long enough that the watching
    // thread, which looks about once a millisecond, can find it.
    addRow(QStringLiteral("CSV export: file not completed"),
           writeOntoAFolder(blocked, std::vector<double>(2000000, 0.125)),
           QStringLiteral("Impossibile completare il file «%1»: %2.")
                   .arg(QDir::toNativeSeparators(blocked), probe.errorString()) +
               kept);
}

void ProgramTextsTest::addImportMessageRows()
{
    const QString name = QStringLiteral("rete.s2p");
    const QString head = QStringLiteral("Il file «rete.s2p» non può essere aperto.\n");
    struct Refusal
    {
        const char* where;
        TouchstoneError error;
        const char* text;
    };
    auto with = [](TouchstoneProblem problem, std::int64_t line, const char* word,
                   const char* keyword, std::uint64_t expected, std::uint64_t found) {
        TouchstoneError error(problem, line);
        error.word = word;
        error.keyword = keyword;
        error.expected = expected;
        error.found = found;
        return error;
    };
    using P = TouchstoneProblem;
    const Refusal refusals[] = {
        {"cannot open", with(P::CannotOpen, 0, "", "", 0, 0),
         "il file non si può aprire o leggere."},
        {"not text", with(P::NotText, 0, "", "", 0, 0),
         "non è un file di testo: contiene caratteri di controllo che un file Touchstone non ha."},
        {"empty", with(P::Empty, 0, "", "", 0, 0),
         "non contiene dati di rete (è vuoto, o ha solo commenti e righe vuote)."},
        {"not a two-port", with(P::NotTwoPort, 0, "", "", 0, 3),
         "descrive una rete a 3 porte, ma Trevalo1 legge soltanto quadripoli (reti a 2 porte)."},
        {"value missing", with(P::ValueMissing, 4, "", "", 9, 7),
         "Riga 4: manca un numero: attesi 9 numeri (la frequenza e 4 coppie di valori), "
         "trovati 7."},
        {"value extra", with(P::ValueExtra, 5, "", "", 9, 10),
         "Riga 5: c'è un numero di troppo: attesi 9 numeri (la frequenza e 4 coppie di valori), "
         "trovati 10."},
        {"reference values extra", with(P::ValueExtra, 5, "", "[Reference]", 2, 3),
         "Riga 5: c'è un numero di troppo: attesi 2 numeri (le resistenze di riferimento, una per "
         "porta), trovati 3."},
        {"reference values missing", with(P::ValueMissing, 5, "", "[Reference]", 2, 1),
         "Riga 5: manca un numero: attesi 2 numeri (le resistenze di riferimento, una per porta), "
         "trovati 1."},
        {"not a number", with(P::NotANumber, 3, "1,5", "", 0, 0),
         "Riga 3: «1,5» non è un numero; attesi numeri con il punto come separatore decimale, "
         "anche in forma esponenziale."},
        {"bad reference", with(P::BadReference, 2, "-50", "", 0, 0),
         "Riga 2: la resistenza di riferimento «-50» non è valida; attesa una resistenza "
         "positiva e finita, in ohm."},
        {"unknown option", with(P::UnknownOption, 2, "XY", "", 0, 0),
         "Riga 2: la riga delle opzioni contiene «XY», che non è un'opzione; attese l'unità (Hz, "
         "kHz, MHz, GHz), il parametro (S, Y, Z, H, G), il formato (RI, MA, DB) e R con la "
         "resistenza di riferimento."},
        {"frequency not increasing", with(P::FrequencyNotIncreasing, 6, "1.0", "", 0, 0),
         "Riga 6: la frequenza 1.0 non è maggiore della precedente; attese frequenze crescenti."},
        {"frequency count", with(P::FrequencyCountMismatch, 0, "", "", 3, 2),
         "[Number of Frequencies] annuncia 3 frequenze, ma i dati ne contengono 2."},
        {"data order missing", with(P::MissingDataOrder, 0, "", "", 0, 0),
         "manca [Two-Port Data Order], che un file a 2 porte della versione 2 deve dare (12_21 "
         "o 21_12)."},
        {"keyword missing", with(P::MissingKeyword, 0, "", "[Number of Ports]", 0, 0),
         "manca [Number of Ports], che la versione 2 richiede."},
        {"bad keyword value", with(P::BadKeywordValue, 3, "12_12", "[Two-Port Data Order]", 0, 0),
         "Riga 3: [Two-Port Data Order] non ammette il valore «12_12»."},
        {"unknown keyword", with(P::UnknownKeyword, 4, "", "[Foo]", 0, 0),
         "Riga 4: la parola chiave [Foo] non esiste in nessuna versione del formato."},
        {"misplaced keyword", with(P::MisplacedKeyword, 1, "", "[Number of Ports]", 0, 0),
         "Riga 1: la parola chiave [Number of Ports] non è al suo posto."},
        {"unsupported version", with(P::UnsupportedVersion, 1, "3.0", "[Version]", 0, 0),
         "Riga 1: la versione «3.0» non è nota; attese 2.0 o 2.1 (un file della versione 1 non "
         "ha la riga [Version])."},
        {"end missing", with(P::MissingEnd, 0, "", "", 0, 0),
         "manca [End], con cui un file della versione 2 deve finire."},
        {"too large", with(P::TooLarge, 0, "", "", 3200000000, 1500000000),
         "il file è troppo grande per la memoria: leggerlo può richiedere 3,2 GB, ma ne sono "
         "disponibili 1,5 GB."},
        {"noise row short", with(P::ValueMissing, 30, "", "", 5, 4),
         "Riga 30: manca un numero: attesi 5 numeri (la frequenza, NFmin, |Γopt|, l'angolo di "
         "Γopt e Rn), trovati 4."},
        {"noise row long", with(P::ValueExtra, 31, "", "", 5, 6),
         "Riga 31: c'è un numero di troppo: attesi 5 numeri (la frequenza, NFmin, |Γopt|, "
         "l'angolo di Γopt e Rn), trovati 6."},
        {"noise count",
         with(P::FrequencyCountMismatch, 12, "", "[Number of Noise Frequencies]", 4, 3),
         "Riga 12: [Number of Noise Frequencies] annuncia 4 frequenze di rumore, ma [Noise Data] "
         "ne contiene 3."},
        {"noise figure negative", with(P::BadNoiseFigure, 32, "-0.5", "", 0, 0),
         "Riga 32: la cifra di rumore minima NFmin «-0.5» dB è negativa; attesa una cifra di "
         "rumore in dB non negativa."},
        {"noise reflection", with(P::BadNoiseReflection, 33, "1.2", "", 0, 0),
         "Riga 33: il modulo di Γopt «1.2» non è valido; atteso il modulo di un coefficiente di "
         "riflessione, da 0 a meno di 1."},
        {"noise resistance negative", with(P::BadNoiseResistance, 34, "-3", "", 0, 0),
         "Riga 34: la resistenza equivalente di rumore Rn «-3» è negativa; attesa una "
         "resistenza non negativa."},
        {"noise data empty", with(P::EmptyNoiseData, 11, "", "[Noise Data]", 3, 0),
         "Riga 11: [Noise Data] non contiene righe; attese le 3 righe dei parametri di rumore "
         "annunciate da [Number of Noise Frequencies]."},
        {"a problem of no kind", with(static_cast<P>(200), 0, "", "", 0, 0),
         "il file non è un file Touchstone valido."},
    };
    for (const Refusal& refusal : refusals)
        addRow(QStringLiteral("file refused: %1").arg(QLatin1String(refusal.where)),
               TouchstoneErrorMessage(refusal.error, name), head + QString::fromUtf8(refusal.text));

    addRow(QStringLiteral("import: too little memory"), ImportMemoryMessage(name),
           "Memoria insufficiente per leggere il file «rete.s2p».");
    const std::vector<FrequencyAnalysis> noZ{
        frequencyRow(1e9, ZVerdict::Singular, OptimumVerdict::Bounded),
        frequencyRow(2e9, ZVerdict::BeyondPrecision, OptimumVerdict::Bounded),
        frequencyRow(3e9, ZVerdict::Singular, OptimumVerdict::Bounded),
        frequencyRow(4e9, ZVerdict::NotFinite, OptimumVerdict::Bounded),
    };
    addRow(QStringLiteral("import: no z at any frequency"), NoZMessage(noZ, name),
           "Il file «rete.s2p» non dà parametri z a nessuna delle sue 4 frequenze: a 2 la matrice "
           "da invertire è singolare, a 1 è singolare entro la precisione dei numeri del file, a "
           "1 i valori non sono numeri finiti. Così è per un collegamento diretto, un elemento in "
           "serie o una giunzione ideale tra due riferimenti, che non hanno matrice z.");
    addRow(QStringLiteral("--frequency: not a frequency"),
           BadFrequencyMessage(QStringLiteral("1,5GHz")),
           "La frequenza «1,5GHz» non è valida. Scrivila in hertz, con il punto come separatore "
           "decimale, anche con l'unità: 1.5GHz, 750MHz, 1e9.");
    addRow(QStringLiteral("--frequency: no file"), FrequencyWithoutFileMessage(),
           "--frequency sceglie una frequenza di un file: manca il nome del file.");
    const TouchstoneTwoPort file = twoPortAt({1e9, 2e9});
    addRow(QStringLiteral("--frequency: between two listed"),
           FrequencyNotListedMessage(file, 1.5e9, name),
           QStringLiteral("Il file «rete.s2p» non contiene la frequenza %1 GHz. Le frequenze più "
                          "vicine sono 1 GHz e 2 GHz.")
               .arg(regional("1.5")));
    addRow(QStringLiteral("--frequency: above the last"),
           FrequencyNotListedMessage(file, 3e9, name),
           "Il file «rete.s2p» non contiene la frequenza 3 GHz. La frequenza più vicina è 2 GHz.");
    addRow(
        QStringLiteral("--frequency: below the first"), FrequencyNotListedMessage(file, 5e8, name),
        "Il file «rete.s2p» non contiene la frequenza 500 MHz. La frequenza più vicina è 1 GHz.");
    addRow(QStringLiteral("--frequency: singular"),
           FrequencyWithoutZMessage(frequencyRow(2e9, ZVerdict::Singular, OptimumVerdict::Bounded),
                                    name),
           "A 2 GHz il file «rete.s2p» non dà parametri z: la matrice da invertire è singolare.");
    addRow(QStringLiteral("--frequency: singular within precision"),
           FrequencyWithoutZMessage(
               frequencyRow(2e9, ZVerdict::BeyondPrecision, OptimumVerdict::Bounded), name),
           "A 2 GHz il file «rete.s2p» non dà parametri z: la matrice da invertire è singolare "
           "entro la precisione dei numeri del file, e i parametri z non avrebbero nemmeno tre "
           "cifre esatte.");
    addRow(QStringLiteral("--frequency: not finite"),
           FrequencyWithoutZMessage(frequencyRow(2e9, ZVerdict::NotFinite, OptimumVerdict::Bounded),
                                    name),
           "A 2 GHz il file «rete.s2p» non dà parametri z: i valori non sono numeri finiti.");

    TouchstoneTwoPort source = twoPortAt({1.5e9});
    addRow(QStringLiteral("source label: S"), ZSourceText(source, 1.5e9, name),
           QStringLiteral("Da rete.s2p a %1 GHz (S, 50 Ω)").arg(regional("1.5")));
    source.referenceOhm = {50.0, 75.5};
    addRow(QStringLiteral("source label: S, two references"), ZSourceText(source, 1.5e9, name),
           QStringLiteral("Da rete.s2p a %1 GHz (S, 50 Ω e %2 Ω)")
               .arg(regional("1.5"), regional("75.5")));
    source.referenceOhm = {50.0, 50.0};
    source.parameter = TouchstoneParameter::Y;
    addRow(QStringLiteral("source label: Y, version 1"), ZSourceText(source, 1e9, name),
           "Da rete.s2p a 1 GHz (Y, 50 Ω)");
    source.version = TouchstoneVersion::V2_0;
    const std::pair<TouchstoneParameter, const char*> ownUnits[] = {
        {TouchstoneParameter::Z, "Z"},
        {TouchstoneParameter::Y, "Y"},
        {TouchstoneParameter::H, "H"},
        {TouchstoneParameter::G, "G"},
    };
    for (const auto& [parameter, letter] : ownUnits) {
        source.parameter = parameter;
        addRow(QStringLiteral("source label: %1, version 2").arg(QLatin1String(letter)),
               ZSourceText(source, 1e9, name),
               QStringLiteral("Da rete.s2p a 1 GHz (%1)").arg(QLatin1String(letter)));
    }
}

void ProgramTextsTest::addReadoutRows()
{
    // One summary is altered from row to row. At first the optimum of 0.5 Ω lies within -10 to 10
    // Ω and the best sample reaches the full 2 W, so there is no advice to add.
    SweepSummary s;
    s.optimum.verdict = OptimumVerdict::Bounded;
    s.optimum.reactance = 0.5;
    s.optimum.maxPower = 2.0;
    s.optimum.hasRollettK = true;
    s.optimum.rollettK = 1.5;
    s.sampledMaxPower = 2.0;
    s.firstReactance = -10.0;
    s.lastReactance = 10.0;
    const QString exact =
        QStringLiteral("Ottimo esatto: Im(Ze) = %1 Ω, Pmax = %2 W")
            .arg(regional(QStringLiteral("50.00E-02")), regional(QStringLiteral("20.00E-01")));
    const QString withK =
        exact + QStringLiteral(", K = %1").arg(regional(QStringLiteral("15.00E-01")));
    addRow(QStringLiteral("readout: optimum found"), SweepReadoutText(s), withK);
    // Moves the start of the sweep above the optimum at 0.5 Ω, which brings the advice to raise k.
    // The next row puts it back, so that only the power differs there.
    s.firstReactance = 1.0;
    addRow(QStringLiteral("readout: optimum outside the sweep"), SweepReadoutText(s),
           withK + "\nL'ottimo esatto è fuori dall'intervallo esplorato: aumentare k.");
    s.firstReactance = -10.0;
    // The best sample, 1.5 W, stays clearly below the exact 2 W, which brings the advice to raise
    // N.
    s.sampledMaxPower = 1.5;
    addRow(QStringLiteral("readout: samples short of the optimum"), SweepReadoutText(s),
           withK + "\nIl campione migliore resta sotto il massimo esatto: aumentare N.");
    s.sampledMaxPower = 2.0;
    // An infinite K is left out of the line, although hasRollettK is still set.
    s.optimum.rollettK = std::numeric_limits<double>::infinity();
    addRow(QStringLiteral("readout: infinite K"), SweepReadoutText(s), exact);
    // Without a finite maximum the whole line gives way to the reason, and the numbers still held
    // by the summary are not shown.
    s.optimum.verdict = OptimumVerdict::PotentiallyUnstable;
    addRow(QStringLiteral("readout: potentially unstable"), SweepReadoutText(s),
           "Nessun massimo finito: il quadripolo è potenzialmente instabile (K ≤ 1) e il massimo "
           "campionato dipende da N.");
    s.optimum.verdict = OptimumVerdict::NonPositiveR11;
    addRow(QStringLiteral("readout: Re(z11) not positive"), SweepReadoutText(s),
           "Nessun massimo finito: la parte reale di z11 non è positiva (Re(z11) ≤ 0) e il "
           "massimo campionato dipende da N.");
    s.optimum.verdict = OptimumVerdict::NonPositiveR22;
    addRow(QStringLiteral("readout: Re(z22) not positive"), SweepReadoutText(s),
           "Nessun massimo finito: la parte reale di z22 non è positiva (Re(z22) ≤ 0) e il "
           "massimo campionato dipende da N.");
    s.optimum.verdict = OptimumVerdict::OutOfRange;
    addRow(QStringLiteral("readout: out of range"), SweepReadoutText(s),
           "Ottimo esatto non calcolabile: i valori in gioco escono dal campo dei numeri in "
           "virgola mobile.");
}

// The chooser's cells that are words rather than numbers.
void ProgramTextsTest::addFrequencyTableRows()
{
    std::vector<FrequencyAnalysis> rows{
        frequencyRow(1500000000.5, ZVerdict::Available, OptimumVerdict::Bounded),
        frequencyRow(2e9, ZVerdict::Singular, OptimumVerdict::Bounded),
        frequencyRow(3e9, ZVerdict::BeyondPrecision, OptimumVerdict::Bounded),
        frequencyRow(4e9, ZVerdict::NotFinite, OptimumVerdict::Bounded),
        frequencyRow(5e9, ZVerdict::Available, OptimumVerdict::PotentiallyUnstable),
        frequencyRow(6e9, ZVerdict::Available, OptimumVerdict::NonPositiveR11),
        frequencyRow(7e9, ZVerdict::Available, OptimumVerdict::NonPositiveR22),
        frequencyRow(8e9, ZVerdict::Available, OptimumVerdict::OutOfRange),
        frequencyRow(9e9, ZVerdict::Available, OptimumVerdict::Bounded),
    };
    rows[0].optimum.hasRollettK = true;
    rows[0].optimum.rollettK = std::numeric_limits<double>::infinity();
    rows[4].optimum.hasRollettK = true;
    rows[4].optimum.rollettK = -std::numeric_limits<double>::infinity();
    const FrequencyTableModel model(rows);
    const auto cell = [&model](int row, int column, int role = Qt::DisplayRole) {
        return model.data(model.index(row, column), role).toString();
    };
    using C = FrequencyTableModel;
    addRow(QStringLiteral("chooser table: exact frequency tooltip"),
           cell(0, C::Frequency, Qt::ToolTipRole), regional(QStringLiteral("1500000000.5 Hz")));
    addRow(QStringLiteral("chooser table: infinite K"), cell(0, C::RollettK), "∞");
    addRow(QStringLiteral("chooser table: minus infinite K"), cell(4, C::RollettK), "-∞");
    addRow(QStringLiteral("chooser table: K undefined"), cell(8, C::RollettK), "—");
    addRow(QStringLiteral("chooser table: K undefined, tooltip"),
           cell(8, C::RollettK, Qt::ToolTipRole), "K non è definito: z12·z21 = 0");
    const std::pair<int, const char*> verdicts[] = {
        {1, "Nessuna z a questa frequenza: matrice singolare"},
        {2, "Nessuna z a questa frequenza: singolare entro la precisione del file"},
        {3, "Nessuna z a questa frequenza: valori non finiti"},
        {4, "Nessun massimo finito (K ≤ 1)"},
        {5, "Nessun massimo finito (Re(z11) ≤ 0)"},
        {6, "Nessun massimo finito (Re(z22) ≤ 0)"},
        {7, "Fuori dal campo dei numeri"},
    };
    for (const auto& [row, text] : verdicts) {
        addRow(QStringLiteral("chooser table: verdict of row %1").arg(row + 1),
               cell(row, C::Verdict), QString::fromUtf8(text));
        addRow(QStringLiteral("chooser table: verdict of row %1, tooltip").arg(row + 1),
               cell(row, C::Verdict, Qt::ToolTipRole), QString::fromUtf8(text));
    }
    // A file with noise data: its two columns before the verdict.
    TouchstoneTwoPort noisy;
    noisy.noise.push_back({1e9, {1.0, 0.0, 10.0}});
    const FrequencyTableModel withNoise(rows, &noisy);
    const char* const noiseHeadings[] = {"NFmin [dB]", "Γopt", "Esito"};
    for (int k = 0; k < 3; ++k)
        addRow(QStringLiteral("chooser table with noise data: heading of column %1").arg(k + 7),
               withNoise.headerData(k + 6, Qt::Horizontal).toString(),
               QString::fromUtf8(noiseHeadings[k]));
}

// The command line's own errors, from the program itself as a user starts it:
// no display, the suite's locale. Each case runs at once beside the others;
// one still running at the deadline (a window opened instead of an error) is
// killed and fails. Not under the thread sanitizer: they run no thread of
// the program's, and the sanitizer cannot follow their start.
void ProgramTextsTest::addCommandLineRows()
{
    // Leaves the rows out altogether, so they count neither as passed nor as failed.
    if (kUnderThreadSanitizer)
        return;
    struct Refusal
    {
        const char* where;
        QStringList arguments;
        const char* error;
    };
    // "--help" together with an unknown option is still an error: the mistake wins over the help.
    // Each case expects nothing on standard output and exit status 1.
    const Refusal refusals[] = {
        {"two files", {"a.s2p", "b.s2p"}, "trevalo1: un solo FILE alla volta.\n"},
        {"an unknown option", {"--foo"}, "trevalo1: Opzione sconosciuta 'foo'.\n"},
        {"two unknown options", {"--foo", "-x"}, "trevalo1: Opzioni sconosciute: foo, x.\n"},
        {"an unknown option beside --help",
         {"--help", "--foo"},
         "trevalo1: Opzione sconosciuta 'foo'.\n"},
        {"--frequency without its value",
         {"a.s2p", "--frequency"},
         "trevalo1: Valore mancante dopo '--frequency'.\n"},
        {"a value after --version",
         {"--version=2"},
         "trevalo1: Valore non previsto dopo '--version'.\n"},
    };
    // Qt warns on standard error without a runtime folder of the user's own.
    const QTemporaryDir runtime;
    // Starts from the test's own environment, so the programs take over its locale, and changes
    // only the platform and the runtime folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Held through pointers, because a QProcess can be neither copied nor moved when the vector
    // grows.
    std::vector<std::unique_ptr<QProcess>> programs;
    for (const Refusal& refusal : refusals) {
        auto& program = programs.emplace_back(std::make_unique<QProcess>());
        program->setProcessEnvironment(environment);
        // All programs are started before the first one is waited for, so they run side by side
        // within a single deadline. The path of the program is set by the build.
        program->start(QStringLiteral(TREVALO1_PROGRAM), refusal.arguments);
    }
    QElapsedTimer elapsed;
    elapsed.start();
    constexpr int kDeadlineMs = 10000;
    for (std::size_t k = 0; k < std::size(refusals); ++k) {
        QProcess& program = *programs[k];
        // What is left of the common ten seconds: after three seconds the next program gets up to
        // seven. Never below 1, because a negative time would make waitForFinished() wait without
        // limit.
        const int left = std::max(kDeadlineMs - static_cast<int>(elapsed.elapsed()), 1);
        QString status;
        // The state is asked first, because waitForFinished() also returns false for a program
        // that has already ended, which would look like a timeout.
        if (program.state() != QProcess::NotRunning && !program.waitForFinished(left)) {
            status = QStringLiteral("<still running after %1 s>").arg(kDeadlineMs / 1000);
            // After the kill the program is waited for, so that it has ended before its output is
            // read and its QProcess destroyed.
            program.kill();
            program.waitForFinished();
        } else if (program.error() == QProcess::FailedToStart) {
            // Each way of failing gets a text in angle brackets, so the exit status row says what
            // happened instead of showing a code that means nothing.
            status = QStringLiteral("<not started: %1>").arg(program.errorString());
        } else if (program.exitStatus() != QProcess::NormalExit) {
            status = QStringLiteral("<crashed>");
        } else {
            status = QString::number(program.exitCode());
        }
        const QString where = QStringLiteral("command line with %1").arg(refusals[k].where);
        // Three rows for each case, so a wrong message and a wrong exit status are told apart.
        addRow(where + QStringLiteral(": standard error"),
               QString::fromUtf8(program.readAllStandardError()),
               QString::fromUtf8(refusals[k].error));
        addRow(where + QStringLiteral(": standard output"),
               QString::fromUtf8(program.readAllStandardOutput()), QString());
        addRow(where + QStringLiteral(": exit status"), status, QStringLiteral("1"));
    }
}

// What the Smith chart writes of its items: the hover, the words of a point
// beyond the view, of a curve and of an arc, and the caption of another R0.
void ProgramTextsTest::addSmithRows() const
{
    const auto hover = [](const QString& name, SmithParameter parameter, double value,
                          std::complex<double> z) {
        return SmithHoverText(name, parameter, value, ReflectionOfImpedance(z, 50.0), 50.0);
    };
    addRow(QStringLiteral("Smith hover: a load"),
           hover(QStringLiteral("ZL"), SmithParameter::FrequencyHz, 1.5e9, {25, -30}),
           QStringLiteral("ZL a %1 GHz\nZ = %2 − j%3 Ω\nΓ = %4 ∠ %5°\nVSWR = %6")
               .arg(regional("1.5"), regional("25.00"), regional("30.00"), regional("0.483"),
                    regional("−108.0"), regional("2.872")));
    addRow(QStringLiteral("Smith hover: a reactance"),
           hover(QStringLiteral("Zout(X)"), SmithParameter::ReactanceOhm, 37.72, {50, 50}),
           QStringLiteral("Zout(X) per X = %1 Ω\nZ = %2 + j%2 Ω\nΓ = %3 ∠ %4°\nVSWR = %5")
               .arg(regional("37.72"), regional("50.00"), regional("0.447"), regional("63.4"),
                    regional("2.618")));
    addRow(QStringLiteral("Smith hover: beyond the rim"),
           hover(QStringLiteral("P"), SmithParameter::None, 0, {-20, 10}),
           QStringLiteral("P\nZ = %1 + j%2 Ω\nΓ = %3 ∠ %4°\nVSWR non definito (|Γ| > 1)")
               .arg(regional("−20.00"), regional("10.00"), regional("2.236"), regional("153.4")));
    addRow(QStringLiteral("Smith hover: on the rim"),
           hover(QStringLiteral("P"), SmithParameter::None, 0, {0, 50}),
           QStringLiteral("P\nZ = 0 + j%1 Ω\nΓ = %2 ∠ %3°\nVSWR = ∞")
               .arg(regional("50.00"), regional("1.000"), regional("90.0")));
    addRow(
        QStringLiteral("Smith hover: an open"),
        hover(QStringLiteral("P"), SmithParameter::None, 0,
              {std::numeric_limits<double>::infinity(), 0}),
        QStringLiteral("P\nZ = ∞\nΓ = %1 ∠ %2°\nVSWR = ∞").arg(regional("1.000"), regional("0.0")));
    addRow(
        QStringLiteral("Smith hover: Z + R0 = 0"),
        hover(QStringLiteral("P"), SmithParameter::None, 0, {-50, 0}),
        QStringLiteral("P\nZ = %1 Ω\nΓ = ∞\nVSWR non definito (|Γ| > 1)").arg(regional("−50.00")));
    SmithChart chart;
    // Z = -70 + j on 75.5 Ω: Γ = (-145.5 + j) / (5.5 + j).
    chart.setReference(75.5);
    chart.setPoints({{QStringLiteral("Lontano"),
                      Qt::red,
                      SmithValues::Impedance,
                      {-70, 1},
                      SmithParameter::None,
                      0.0}});
    chart.setArcs(
        {{QStringLiteral("Rete"), Qt::darkGreen, *SeriesReactanceArc({75.5, 0}, 75.5, 75.5)}});
    addRow(QStringLiteral("Smith caption: another reference"), chart.caption(),
           QStringLiteral("Carta di Smith normalizzata a %1 Ω").arg(regional("75.5")));
    addRow(QStringLiteral("Smith words: beyond the view, and an arc"),
           chart.accessibleDescription(),
           QStringLiteral("Lontano: Γ = %1 ∠ %2° (fuori dalla carta)\n"
                          "Arco Rete: da Γ = %3 ∠ %4° a Γ = %5 ∠ %6°")
               .arg(regional("26.028"), regional("169.3"), regional("0.000"), regional("0.0"),
                    regional("0.447"), regional("63.4")));
}

// Needs the full QApplication, since real windows, menus and dialogs are opened. The moc file
// follows because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ProgramTextsTest)
#include "ProgramTextsTest.moc"
