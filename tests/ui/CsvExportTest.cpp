// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvExport.h"
#include "CircuitState.h"
#include "FileSizeLimit.h"
#include "HeldExport.h"
#include "LocaleGuard.h"
#include "RecordingMessageBox.h"
#include "Search.h"
#include "StartUpTwoPort.h"
#include "When.h"
#include "WindowTyping.h"
#include "WorkRunner.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace {

using Status = CsvOutcome::Status;

// The samples of a search at the start-up inputs, k = 10.
CircuitState searched(std::int32_t n = 10)
{
    CircuitState s;
    SetStartUpTwoPort(s);
    s.K = 10;
    s.SampleCount = n;
    ResetSampleArrays(s);
    SweepGeneratorReactance(s);
    FindMaximumPower(s);
    return s;
}

// Four columns of one row each.
struct Row
{
    std::vector<double> imZe, reZL, imZL, power;
    SampleColumns columns() const { return {imZe, reZL, imZL, power}; }
};

} // namespace

Q_DECLARE_METATYPE(Row)

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
}

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The rows of the file read back with from_chars, whatever the locale.
// Fails the test at the first row that does not read as five numbers.
std::vector<std::vector<double>> readBack(const QByteArray& text, std::size_t& indexErrors)
{
    std::vector<std::vector<double>> columns(4);
    indexErrors = 0;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype l = 1; l + 1 < lines.size(); ++l) {
        const QByteArray& line = lines[l];
        const char* p = line.constData();
        const char* end = p + line.size();
        std::size_t index = 0;
        auto read = std::from_chars(p, end, index);
        if (read.ec != std::errc() || index != static_cast<std::size_t>(l - 1))
            ++indexErrors;
        p = read.ptr;
        for (auto& column : columns) {
            double value = 0;
            if (p == end || *p != ',')
                return {};
            read = std::from_chars(p + 1, end, value);
            if (read.ec != std::errc())
                return {};
            p = read.ptr;
            column.push_back(value);
        }
        if (p != end)
            return {};
    }
    return columns;
}

// Saves as a user does: waits until the window system has activated the
// dialog and its file name box holds the keyboard focus, opens the folder
// and waits for its listing, then types the name over the one offered and
// presses Return. The focus comes some time after the dialog shows, and
// selectFile() leaves a focused box alone: setting the name before then
// would race it.
void saveAs(QFileDialog* dialog, const QString& folder, const QString& name)
{
    auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* files = dialog->findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model"));
    QVERIFY(nameBox && files);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QTRY_COMPARE(QApplication::focusWidget(), nameBox);
    QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
    dialog->setDirectory(folder);
    QTRY_VERIFY(std::any_of(loaded.cbegin(), loaded.cend(), [&](const QList<QVariant>& signal) {
        return QDir(signal.at(0).toString()) == QDir(folder);
    }));
    TypeInto(nameBox, name);
    QTest::keyClick(nameBox, Qt::Key_Return);
}

// Calls the handler for each modal dialog that opens while it lives; one
// still up after the watchdog is closed and counted as stuck, so a test
// never hangs on it.
class ModalDialogWatcher
{
public:
    explicit ModalDialogWatcher(std::function<void(QWidget*)> handler)
        : m_handler(std::move(handler))
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start();
    }

    int seen = 0;
    int stuck = 0;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            m_current = nullptr;
            return;
        }
        if (modal != m_current) {
            m_current = modal;
            m_since.start();
            ++seen;
            m_handler(modal);
        } else if (m_since.elapsed() > 10000) {
            ++stuck;
            modal->close();
        }
    }

    std::function<void(QWidget*)> m_handler;
    QTimer m_poll;
    QWidget* m_current = nullptr;
    QElapsedTimer m_since;
};

} // namespace

class CsvExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        verifyExpectedDecimalPoint();
        // As the program does at start, whatever the regional settings.
        QVERIFY(m_qtTexts.load(QStringLiteral("qtbase_it"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&m_qtTexts);
    }
    void samples_of_a_search_read_back_bit_identical_data();
    void samples_of_a_search_read_back_bit_identical();
    void rows_are_the_same_text_under_any_regional_settings_data();
    void rows_are_the_same_text_under_any_regional_settings();
    void a_non_finite_value_is_refused_and_leaves_no_file_data();
    void a_non_finite_value_is_refused_and_leaves_no_file();
    void an_unwritable_path_shows_a_message_and_leaves_no_file_data();
    void an_unwritable_path_shows_a_message_and_leaves_no_file();
    void a_cancelled_write_leaves_no_file_and_an_existing_file_untouched_data();
    void a_cancelled_write_leaves_no_file_and_an_existing_file_untouched();
    void a_write_the_disk_cuts_short_shows_a_message_and_changes_no_file_data();
    void a_write_the_disk_cuts_short_shows_a_message_and_changes_no_file();
    void annulla_in_the_progress_dialog_stops_the_export_and_leaves_the_old_file();
    void the_file_dialog_asks_for_a_csv_file_and_writes_it_data();
    void the_file_dialog_asks_for_a_csv_file_and_writes_it();

private:
    QTranslator m_qtTexts;
};

void CsvExportTest::samples_of_a_search_read_back_bit_identical_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("N = 10") << 10;
    // Rows are formatted in parallel chunks and batches: several of each,
    // the last one partly filled.
    QTest::newRow("N = 300000") << 300000;
}

void CsvExportTest::samples_of_a_search_read_back_bit_identical()
{
    QFETCH(int, n);
    const CircuitState s = searched(n);
    const SampleColumns samples = SearchSampleColumns(s);
    const auto rows = static_cast<std::size_t>(n) + 1;
    QCOMPARE(samples.imZe.size(), rows);
    QCOMPARE(samples.power.data(), s.PowerSamples.data()); // a view, not a copy

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("campioni.csv"));
    RecordingMessageBox box;
    WorkRunner runner(nullptr);
    QCOMPARE(ExportSamplesCsvTo(runner, path, samples, box).status, Status::Written);
    QVERIFY(box.messages.isEmpty());

    const QByteArray text = readAll(path);
    QVERIFY(text.startsWith("indice,Im(Ze),Re(ZL),Im(ZL),P\n"));
    QVERIFY(text.endsWith('\n'));
    QVERIFY(!text.contains('\r'));
    QCOMPARE(static_cast<std::size_t>(text.count('\n')), rows + 1);

    std::size_t indexErrors = 0;
    const auto columns = readBack(text, indexErrors);
    QCOMPARE(indexErrors, std::size_t{0});
    QCOMPARE(columns.size(), std::size_t{4});
    const std::array<std::span<const double>, 4> expected{samples.imZe, samples.reZL, samples.imZL,
                                                          samples.power};
    for (std::size_t c = 0; c < 4; ++c) {
        QCOMPARE(columns[c].size(), rows);
        for (std::size_t i = 0; i < rows; ++i) {
            if (!sameBits(columns[c][i], expected[c][i]))
                QFAIL(qPrintable(QStringLiteral("column %1, row %2").arg(c).arg(i)));
        }
    }
}

void CsvExportTest::rows_are_the_same_text_under_any_regional_settings_data()
{
    QTest::addColumn<Row>("row");
    QTest::addColumn<QByteArray>("expected");

    const double tiny = std::numeric_limits<double>::denorm_min();
    const double huge = std::numeric_limits<double>::max();
    QTest::newRow("fractions") << Row{{-0.1}, {2.5}, {1.0 / 3}, {123456.789}}
                               << QByteArray("0,-0.1,2.5,0.3333333333333333,123456.789\n");
    QTest::newRow("zeros keep their sign")
        << Row{{0.0}, {-0.0}, {0.0}, {-0.0}} << QByteArray("0,0,-0,0,-0\n");
    QTest::newRow("extremes") << Row{{huge}, {-tiny}, {1e-300}, {1e21}}
                              << QByteArray("0,1.7976931348623157e+308,-5e-324,1e-300,1e+21\n");
    QTest::newRow("integers") << Row{{-1234}, {1e15}, {7}, {100}}
                              << QByteArray("0,-1234,1e+15,7,100\n");
}

void CsvExportTest::rows_are_the_same_text_under_any_regional_settings()
{
    QFETCH(Row, row);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("riga.csv"));
    QCOMPARE(WriteSamplesCsv(path, row.columns()).status, Status::Written);
    QCOMPARE(readAll(path), QByteArray("indice,Im(Ze),Re(ZL),Im(ZL),P\n") + expected);
}

void CsvExportTest::a_non_finite_value_is_refused_and_leaves_no_file_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("badRows");

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("nan Im(Ze)") << 0 << nan << 2 << QList<int>{1};
    QTest::newRow("inf Re(ZL)") << 1 << inf << 2 << QList<int>{1};
    QTest::newRow("-inf Im(ZL)") << 2 << -inf << 2 << QList<int>{1};
    QTest::newRow("nan P") << 3 << nan << 2 << QList<int>{1};
    // The earliest one is named, whichever parallel chunk finds one first.
    QTest::newRow("two in one batch") << 3 << inf << 200000 << QList<int>{100000, 20000};
    QTest::newRow("in a later batch") << 0 << nan << 300000 << QList<int>{250000};
}

void CsvExportTest::a_non_finite_value_is_refused_and_leaves_no_file()
{
    QFETCH(int, column);
    QFETCH(double, value);
    QFETCH(int, rows);
    QFETCH(QList<int>, badRows);

    std::array<std::vector<double>, 4> values;
    for (auto& v : values)
        v.assign(static_cast<std::size_t>(rows), 1.0);
    for (int bad : badRows)
        values[static_cast<std::size_t>(column)][static_cast<std::size_t>(bad)] = value;
    const char* const names[] = {"Im(Ze)", "Re(ZL)", "Im(ZL)", "P"};

    QTemporaryDir dir;
    // A name that a second pass of QString::arg would change.
    const QString path = dir.filePath(QStringLiteral("campioni %2.csv"));
    writeText(path, "vecchio\n");
    RecordingMessageBox box;
    const SampleColumns samples{values[0], values[1], values[2], values[3]};
    WorkRunner runner(nullptr);
    QCOMPARE(ExportSamplesCsvTo(runner, path, samples, box).status, Status::Failed);
    QCOMPARE(box.messages,
             QStringList{
                 QStringLiteral("Impossibile esportare i campioni in «%1»: al campione %2 "
                                "il valore di %3 non è un numero finito. Il file non è "
                                "stato salvato; un file già esistente con lo stesso nome "
                                "non è stato modificato.")
                     .arg(path, QString::number(*std::min_element(badRows.begin(), badRows.end())),
                          QLatin1String(names[column]))});
    QCOMPARE(readAll(path), QByteArray("vecchio\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"campioni %2.csv"});
}

void CsvExportTest::an_unwritable_path_shows_a_message_and_leaves_no_file_data()
{
    // The tests run as root, whom no permission stops: these paths fail for
    // everyone. The causes are Qt's, in Italian with its translations.
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("cause");
    const QString missing = QStringLiteral("File o cartella non trovati");
    QTest::newRow("folder that does not exist") << "mancante/campioni.csv" << missing;
    QTest::newRow("folder that does not exist, %1 in its name")
        << "100%1 %2/campioni.csv" << missing;
    QTest::newRow("path that is a folder")
        << "cartella" << QStringLiteral("Il nome di file fa riferimento ad una cartella");
    QTest::newRow("inside /proc") << "/proc/trevalo1-campioni.csv" << missing;
}

void CsvExportTest::an_unwritable_path_shows_a_message_and_leaves_no_file()
{
    QFETCH(QString, relative);
    QFETCH(QString, cause);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cartella")));
    const QString path = relative.startsWith('/') ? relative : dir.filePath(relative);
    const Row row{{1}, {2}, {3}, {4}};
    RecordingMessageBox box;
    WorkRunner runner(nullptr);
    const CsvOutcome outcome = ExportSamplesCsvTo(runner, path, row.columns(), box);
    QCOMPARE(outcome.status, Status::Failed);
    QCOMPARE(box.messages,
             QStringList{QStringLiteral("Impossibile creare il file «%1»: %2.").arg(path, cause)});
    QCOMPARE(outcome.message, box.messages.value(0));
    QVERIFY(!QFileInfo(path).isFile());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

void CsvExportTest::a_cancelled_write_leaves_no_file_and_an_existing_file_untouched_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("rows");
    QTest::newRow("new file, one buffer") << false << 3;
    QTest::newRow("existing file, one buffer") << true << 3;
    QTest::newRow("existing file, many buffers") << true << 200000;
}

void CsvExportTest::a_cancelled_write_leaves_no_file_and_an_existing_file_untouched()
{
    QFETCH(bool, existing);
    QFETCH(int, rows);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("campioni.csv"));
    if (existing)
        writeText(path, "vecchio\n");
    const std::vector<double> values(static_cast<std::size_t>(rows), 0.125);
    SearchProgress progress;
    progress.cancelRequested = true;
    const CsvOutcome outcome = WriteSamplesCsv(path, {values, values, values, values}, &progress);
    QCOMPARE(outcome.status, Status::Cancelled);
    QVERIFY(outcome.message.isEmpty());
    const QStringList expected = existing ? QStringList{"campioni.csv"} : QStringList{};
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), expected);
    if (existing)
        QCOMPARE(readAll(path), QByteArray("vecchio\n"));
}

void CsvExportTest::a_write_the_disk_cuts_short_shows_a_message_and_changes_no_file_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("room");
    QTest::addColumn<bool>("existing");
    // A short file sits in the file's buffer until the end; a long one is
    // cut while it is written.
    QTest::newRow("three rows, room for 16 bytes, new file") << 3 << 16 << false;
    QTest::newRow("three rows, room for 16 bytes, over a file") << 3 << 16 << true;
    QTest::newRow("100000 rows, room for 4 KB, over a file") << 100000 << 4096 << true;
}

void CsvExportTest::a_write_the_disk_cuts_short_shows_a_message_and_changes_no_file()
{
    QFETCH(int, rows);
    QFETCH(int, room);
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("campioni.csv"));
    if (existing)
        writeText(path, "vecchio\n");
    const std::vector<double> values(static_cast<std::size_t>(rows), 0.125);
    RecordingMessageBox box;
    WorkRunner runner(nullptr);
    CsvOutcome outcome;
    {
        const FileSizeLimit full(static_cast<rlim_t>(room));
        outcome = ExportSamplesCsvTo(runner, path, {values, values, values, values}, box);
    }
    QCOMPARE(outcome.status, Status::Failed);
    QCOMPARE(box.messages, QStringList{outcome.message});
    const QString file = QStringLiteral("«%1»").arg(QDir::toNativeSeparators(path));
    QVERIFY2(outcome.message.startsWith("Impossibile scrivere il file " + file + ": ") ||
                 outcome.message.startsWith("Impossibile completare il file " + file + ": "),
             qPrintable(outcome.message));
    QVERIFY(outcome.message.endsWith(
        QStringLiteral(". Il file non è stato salvato; un file già esistente con lo stesso nome "
                       "non è stato modificato.")));
    const QStringList expected = existing ? QStringList{"campioni.csv"} : QStringList{};
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), expected);
    if (existing)
        QCOMPARE(readAll(path), QByteArray("vecchio\n"));
}

void CsvExportTest::annulla_in_the_progress_dialog_stops_the_export_and_leaves_the_old_file()
{
    QWidget window;
    window.resize(400, 300);
    auto* button = new QPushButton(QStringLiteral("Cerca"), &window);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("campioni.csv"));
    writeText(path, "vecchio\n");
    // The write waits for the cancel, however fast the disk: the dialog
    // always shows first. Then the real write meets the cancel.
    std::vector<double> values(100000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i) / 3;
    HeldExport held;

    QString title, label, cancelText;
    QWidget* parent = nullptr;
    // The dialog is modal through the runner, which drops the window's input:
    // Qt's modality would also keep out the window's close.
    const auto progressDialog = [&window] {
        return window.findChild<QProgressDialog*>(QStringLiteral("CsvProgressDialog"));
    };
    ModalDialogWatcher watcher([](QWidget* modal) { modal->close(); });
    when(
        &window,
        [&] {
            const QProgressDialog* dialog = progressDialog();
            return dialog && dialog->isVisible();
        },
        [&] {
            QProgressDialog* dialog = progressDialog();
            title = dialog->windowTitle();
            label = dialog->labelText();
            parent = dialog->parentWidget();
            // Through the window system, as a user's click: the window takes none meanwhile.
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                              button->mapTo(&window, button->rect().center()));
            const auto buttons = dialog->findChildren<QPushButton*>();
            if (buttons.size() == 1) {
                cancelText = buttons.front()->text();
                QTest::mouseClick(buttons.front(), Qt::LeftButton);
            } else {
                dialog->cancel();
            }
        });

    RecordingMessageBox box;
    WorkRunner runner(&window);
    const CsvOutcome outcome =
        ExportSamplesCsvTo(runner, path, {values, values, values, values}, box, held.writer());
    // A click kept back until the export ended would arrive now.
    QTest::qWait(50);
    QCOMPARE(outcome.status, Status::Cancelled);
    QCOMPARE(watcher.seen, 0);
    QCOMPARE(watcher.stuck, 0);
    QCOMPARE(title, QStringLiteral("Trevalo1"));
    QCOMPARE(cancelText, QStringLiteral("Annulla"));
    QCOMPARE(label, QStringLiteral("Esportazione dei campioni in «campioni.csv»…"));
    QCOMPARE(parent, &window);
    QCOMPARE(clicks, 0);
    QVERIFY(box.messages.isEmpty());
    QCOMPARE(readAll(path), QByteArray("vecchio\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"campioni.csv"});
    QVERIFY(!progressDialog());
}

void CsvExportTest::the_file_dialog_asks_for_a_csv_file_and_writes_it_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("cancelled") << ""
                               << "";
    QTest::newRow("name without suffix") << "risultati"
                                         << "risultati.csv";
    QTest::newRow("name with suffix") << "dati.csv"
                                      << "dati.csv";
}

void CsvExportTest::the_file_dialog_asks_for_a_csv_file_and_writes_it()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);

    QTemporaryDir dir;
    QString title;
    QStringList filters;
    bool saves = false;
    ModalDialogWatcher watcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        saves = dialog->acceptMode() == QFileDialog::AcceptSave;
        if (typed.isEmpty()) {
            dialog->reject();
        } else {
            saveAs(dialog, dir.path(), typed);
            if (QTest::currentTestFailed())
                dialog->reject();
        }
    });

    const CircuitState s = searched();
    RecordingMessageBox box;
    WorkRunner runner(nullptr);
    ExportSamplesCsv(runner, SearchSampleColumns(s), box);
    QCOMPARE(watcher.seen, 1);
    QCOMPARE(watcher.stuck, 0);
    QCOMPARE(title, QStringLiteral("Esporta campioni (CSV)"));
    QCOMPARE(filters, QStringList{QStringLiteral("File CSV (*.csv)")});
    QVERIFY(saves);
    QVERIFY(box.messages.isEmpty());
    const QStringList expected = written.isEmpty() ? QStringList{} : QStringList{written};
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), expected);
    if (!written.isEmpty())
        QVERIFY(readAll(dir.filePath(written)).startsWith("indice,Im(Ze),Re(ZL),Im(ZL),P\n"));
}

QTEST_MAIN(CsvExportTest)
#include "CsvExportTest.moc"
