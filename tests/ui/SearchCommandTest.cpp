// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchCommand.h"
#include "AnalysisCommand.h"
#include "CircuitState.h"
#include "FakeForm.h"
#include "LocaleGuard.h"
#include "RecordingMessageBox.h"
#include "ResultFormat.h"
#include "SearchProgress.h"
#include "WorkRunner.h"

#include <QFile>
#include <QLocale>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <new>
#include <thread>

namespace {

// Enough for every search here; a test that asked for a large N by mistake
// would be refused instead of allocating it.
constexpr std::uint64_t kLotsOfMemory = 1ull << 30;

const QStringList kSearchLabels = {"Label46", "Label43", "Label44", "Label48"};

const QString kTail = ". Puoi scrivere soltanto numeri razionali con il punto come separatore "
                      "decimale, anche in forma esponenziale. Ad es: 1.23 , 1E-5 , 5E3";

// A caption as written with ".", in the regional separator of this run.
QString regional(QString caption)
{
    return caption.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

QStringList regional(const QStringList& captions)
{
    QStringList result;
    for (const QString& caption : captions)
        result << regional(caption);
    return result;
}

QStringList searchCaptions(const FakeForm& form)
{
    QStringList captions;
    for (const QString& label : kSearchLabels)
        captions << form.captions.value(label);
    return captions;
}

void search(FakeForm& form, CircuitState& state, MessageBox& box,
            std::uint64_t available = kLotsOfMemory)
{
    RunSearchCommand(form, state, box, [available] { return available; });
}

// "Text14=-10" pairs typed into the boxes.
void type(FakeForm& form, const QStringList& entries)
{
    for (const QString& entry : entries) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        form.boxes[entry.left(equals)] = entry.mid(equals + 1);
    }
}

const QStringList kDefaultCaptions = {"81.19E-01", "38.12E-03", "38.84E+00", "26.59E+01"};

} // namespace

class SearchCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { verifyExpectedDecimalPoint(); }
    void start_up_texts_show_sample_5001_with_the_regional_separator();
    void search_chooses_the_sample_data();
    void search_chooses_the_sample();
    void N_and_k_are_rounded_half_to_even_data();
    void N_and_k_are_rounded_half_to_even();
    void ze_and_zl_boxes_never_matter_data();
    void ze_and_zl_boxes_never_matter();
    void k_and_N_both_empty_show_only_the_message_for_k();
    void refusal_keeps_the_earlier_captions_and_stores_nothing_data();
    void refusal_keeps_the_earlier_captions_and_stores_nothing();
    void arrays_that_do_not_fit_are_refused_before_allocating_data();
    void arrays_that_do_not_fit_are_refused_before_allocating();
    void repeated_search_counts_the_arrays_it_already_holds();
    void failed_allocation_is_reported_and_the_program_goes_on();
    void sweep_fault_names_the_sample_and_the_cause_data();
    void sweep_fault_names_the_sample_and_the_cause();
    void search_leaves_the_analysis_alone();
    void search_run_by_the_runner_reports_as_on_the_calling_thread_data();
    void search_run_by_the_runner_reports_as_on_the_calling_thread();
    void runner_ends_a_wait_only_for_its_own_work();
};

void SearchCommandTest::start_up_texts_show_sample_5001_with_the_regional_separator()
{
    FakeForm form;
    CircuitState state;
    RecordingMessageBox box;
    search(form, state, box);
    QVERIFY(box.messages.isEmpty());
    QCOMPARE(state.MaxIndex, 5001);
    QCOMPARE(searchCaptions(form), regional(kDefaultCaptions));
    QCOMPARE(form.captions.size(), 4); // no analysis label is written
    QCOMPARE(form.toolTips.value("Label46").toDouble(), state.PowerSamples[5001]);
    QCOMPARE(form.toolTips.value("Label48").toDouble(), state.ImZLSamples[5001]);

    // Checked with k before N, read with N before k; Text9..Text12 never.
    const QStringList check = {"Text13", "Text1", "Text2", "Text3",  "Text4", "Text5",
                               "Text6",  "Text7", "Text8", "Text14", "Text18"};
    QStringList read = check;
    read.swapItemsAt(9, 10);
    QCOMPARE(form.reads, check + read);

    for (const auto* samples :
         {&state.ImZeSamples, &state.ReZLSamples, &state.ImZLSamples, &state.PowerSamples}) {
        QCOMPARE(samples->size(), std::size_t{10002});
    }

    // The same again.
    form.captions.clear();
    search(form, state, box);
    QVERIFY(box.messages.isEmpty());
    QCOMPARE(searchCaptions(form), regional(kDefaultCaptions));
}

void SearchCommandTest::search_chooses_the_sample_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("N = 5") << QStringList{"Text18=5"} << 3
                           << QStringList{"10.44E-01", "38.12E+00", "39.78E+00", "92.12E+00"};
    QTest::newRow("k = -10 mirrors the grid")
        << QStringList{"Text14=-10"} << 4999 << kDefaultCaptions;
    // Equal powers everywhere: the last sample wins.
    QTest::newRow("k = 0") << QStringList{"Text14=0"} << 10000 << QStringList{};
    QTest::newRow("Im(z11) = 0") << QStringList{"Text2=0"} << 10000 << QStringList{};
    QTest::newRow("E = 0") << QStringList{"Text13=0"} << 10000
                           << QStringList{"00.00E+00", "19.06E+01", "66.36E+00", "27.79E+00"};
}

void SearchCommandTest::search_chooses_the_sample()
{
    QFETCH(QStringList, entries);
    QFETCH(int, index);
    QFETCH(QStringList, captions);
    FakeForm form;
    CircuitState state;
    RecordingMessageBox box;
    type(form, entries);
    search(form, state, box);
    QVERIFY(box.messages.isEmpty());
    QCOMPARE(state.MaxIndex, index);
    if (!captions.isEmpty())
        QCOMPARE(searchCaptions(form), regional(captions));
}

void SearchCommandTest::N_and_k_are_rounded_half_to_even_data()
{
    QTest::addColumn<QString>("kText");
    QTest::addColumn<QString>("nText");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("n");
    QTest::newRow("k 4.5") << "4.5"
                           << "10" << 4 << 10;
    QTest::newRow("k 5.5") << "5.5"
                           << "10" << 6 << 10;
    QTest::newRow("k 2.5") << "2.5"
                           << "10" << 2 << 10;
    QTest::newRow("k 3.5") << "3.5"
                           << "10" << 4 << 10;
    QTest::newRow("k 0.5") << "0.5"
                           << "10" << 0 << 10;
    QTest::newRow("k -0.5") << "-0.5"
                            << "10" << 0 << 10;
    QTest::newRow("k -1.5") << "-1.5"
                            << "10" << -2 << 10;
    QTest::newRow("k -32768.5") << "-32768.5"
                                << "10" << -32768 << 10;
    QTest::newRow("k 32767.4") << "32767.4"
                               << "10" << 32767 << 10;
    QTest::newRow("N 10000.4") << "10"
                               << "10000.4" << 10 << 10000;
    QTest::newRow("N 10000.5") << "10"
                               << "10000.5" << 10 << 10000;
    QTest::newRow("N 10001.5") << "10"
                               << "10001.5" << 10 << 10002;
    QTest::newRow("N 1E4") << "10"
                           << "1E4" << 10 << 10000;
    QTest::newRow("N 1.5") << "10"
                           << "1.5" << 10 << 2;
    QTest::newRow("N 0.5000001") << "10"
                                 << "0.5000001" << 10 << 1;
}

void SearchCommandTest::N_and_k_are_rounded_half_to_even()
{
    QFETCH(QString, kText);
    QFETCH(QString, nText);
    QFETCH(int, k);
    QFETCH(int, n);
    FakeForm form;
    CircuitState state;
    RecordingMessageBox box;
    form.boxes["Text14"] = kText;
    form.boxes["Text18"] = nText;
    search(form, state, box);
    QVERIFY2(box.messages.isEmpty(), qPrintable(box.messages.join('\n')));
    QCOMPARE(int{state.K}, k);
    QCOMPARE(state.SampleCount, n);
}

void SearchCommandTest::ze_and_zl_boxes_never_matter_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abc";
    QTest::newRow("blank") << " ";
    QTest::newRow("comma") << "1,5";
    QTest::newRow("a number") << "50";
}

void SearchCommandTest::ze_and_zl_boxes_never_matter()
{
    QFETCH(QString, text);
    FakeForm form;
    CircuitState state;
    RecordingMessageBox box;
    for (const char* control : {"Text9", "Text10", "Text11", "Text12"})
        form.boxes[control] = text;
    search(form, state, box);
    QVERIFY(box.messages.isEmpty());
    QCOMPARE(searchCaptions(form), regional(kDefaultCaptions));
    for (const char* control : {"Text9", "Text10", "Text11", "Text12"})
        QVERIFY(!form.reads.contains(control));
}

void SearchCommandTest::k_and_N_both_empty_show_only_the_message_for_k()
{
    FakeForm form;
    CircuitState state;
    RecordingMessageBox box;
    form.boxes["Text14"] = "";
    form.boxes["Text18"] = "";
    search(form, state, box);
    QCOMPARE(box.messages,
             QStringList{"Hai dimenticato di scrivere il coefficiente di esplorazione k"});
    QVERIFY(form.captions.isEmpty());
}

void SearchCommandTest::refusal_keeps_the_earlier_captions_and_stores_nothing_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("message");
    const QString nRange =
        "Il numero dei campioni N deve essere un numero intero da 1 a 2147483646.";
    const QString kRange =
        "Il coefficiente di esplorazione k deve essere un numero intero da -32768 a 32767.";
    QTest::newRow("N empty") << QStringList{"Text18="}
                             << "Hai dimenticato di scrivere il numero dei campioni N";
    QTest::newRow("N with a letter")
        << QStringList{"Text18=1OOOO"}
        << "Errore di inserimento dati per il numero dei campioni N" + kTail;
    QTest::newRow("Im(z22) empty before a bad k")
        << QStringList{"Text8=", "Text14=x"}
        << "Hai dimenticato di scrivere la parte immaginaria di z22 in ohm";
    QTest::newRow("N 0") << QStringList{"Text18=0"} << nRange;
    QTest::newRow("N -1") << QStringList{"Text18=-1"} << nRange;
    QTest::newRow("N 0.5 rounds to 0") << QStringList{"Text18=0.5"} << nRange;
    QTest::newRow("N 2147483647") << QStringList{"Text18=2147483647"} << nRange;
    QTest::newRow("N 1E300") << QStringList{"Text18=1E300"} << nRange;
    QTest::newRow("N 1E400") << QStringList{"Text18=1E400"}
                             << "Errore di inserimento dati per il numero dei campioni N" + kTail;
    QTest::newRow("k 32768") << QStringList{"Text14=32768"} << kRange;
    QTest::newRow("k -32769") << QStringList{"Text14=-32769"} << kRange;
    QTest::newRow("k 32767.5 rounds to 32768") << QStringList{"Text14=32767.5"} << kRange;
    QTest::newRow("k 1E400")
        << QStringList{"Text14=1E400"}
        << "Errore di inserimento dati per lil coefficiente di esplorazione k" + kTail;
    QTest::newRow("N is refused before k") << QStringList{"Text14=99999", "Text18=0"} << nRange;
    QTest::newRow("N beyond the double range before k")
        << QStringList{"Text14=1E400", "Text18=-1E400"}
        << "Errore di inserimento dati per il numero dei campioni N" + kTail;
    QTest::newRow("E 1E400 before N")
        << QStringList{"Text13=1E400", "Text18=0"}
        << "Errore di inserimento dati per la tensione del generatore E in Veff" + kTail;
    QTest::newRow("Im(z22) -1E400")
        << QStringList{"Text8=-1E400"}
        << "Errore di inserimento dati per la parte immaginaria di z22 in ohm" + kTail;
}

void SearchCommandTest::refusal_keeps_the_earlier_captions_and_stores_nothing()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    FakeForm form;
    CircuitState state;
    RecordingMessageBox box;
    search(form, state, box);
    QVERIFY(box.messages.isEmpty());
    const auto captions = form.captions;
    const double* powers = state.PowerSamples.data();

    // A new E, so that a stored input would show.
    form.boxes["Text13"] = "2";
    type(form, entries);
    search(form, state, box);
    QCOMPARE(box.messages, QStringList{message});
    QCOMPARE(form.captions, captions);
    QCOMPARE(state.E, 1.0);
    QCOMPARE(state.SampleCount, 10000);
    QCOMPARE(int{state.K}, 10);
    QCOMPARE(state.MaxIndex, 5001);
    QVERIFY(state.PowerSamples.data() == powers);
    QCOMPARE(state.PowerSamples.size(), std::size_t{10002});
}

void SearchCommandTest::arrays_that_do_not_fit_are_refused_before_allocating_data()
{
    QTest::addColumn<QString>("n");
    QTest::addColumn<qulonglong>("available");
    QTest::addColumn<QString>("message");
    // 7/8 of what the system has available may go to the arrays.
    QTest::newRow("gigabytes") << "2000000000" << qulonglong{16000000000}
                               << "Memoria insufficiente: N = 2000000000 richiede 64,0 GB per i "
                                  "campioni, ma ne sono disponibili 14,0 GB.";
    QTest::newRow("largest N, 2147483646.5 rounded")
        << "2147483646.5" << qulonglong{16000000000}
        << "Memoria insufficiente: N = 2147483646 richiede 68,7 GB per i campioni, ma ne sono "
           "disponibili 14,0 GB.";
    QTest::newRow("megabytes") << "10000000" << qulonglong{100000000}
                               << "Memoria insufficiente: N = 10000000 richiede 327,2 MB per i "
                                  "campioni, ma ne sono disponibili 87,5 MB.";
    QTest::newRow("just over") << "109374" << qulonglong{4000000}
                               << "Memoria insufficiente: N = 109374 richiede 3,5 MB per i "
                                  "campioni, ma ne sono disponibili 3,5 MB.";
    QTest::newRow("nothing left") << "1" << qulonglong{0}
                                  << "Memoria insufficiente: N = 1 richiede 0,0 MB per i "
                                     "campioni, ma ne sono disponibili 0,0 MB.";
}

void SearchCommandTest::arrays_that_do_not_fit_are_refused_before_allocating()
{
    QFETCH(QString, n);
    QFETCH(qulonglong, available);
    QFETCH(QString, message);
    FakeForm form;
    CircuitState state;
    RecordingMessageBox box;
    form.boxes["Text18"] = n;
    search(form, state, box, available);
    QCOMPARE(box.messages, QStringList{message});
    QVERIFY(form.captions.isEmpty());
    QVERIFY(state.PowerSamples.empty());
    QCOMPARE(state.SampleCount, 0);
}

void SearchCommandTest::repeated_search_counts_the_arrays_it_already_holds()
{
    FakeForm form;
    CircuitState state;
    RecordingMessageBox box;
    // The arrays for N = 111102 take 4 x 217 pages of 4 KiB: exactly 7/8 of
    // 4063232 bytes.
    form.boxes["Text18"] = "111102";
    search(form, state, box, 4063232);
    QVERIFY(box.messages.isEmpty());
    // With nothing left, the arrays it holds are reused.
    search(form, state, box, 0);
    QVERIFY(box.messages.isEmpty());
    // One element more needs a page more.
    form.boxes["Text18"] = "111103";
    search(form, state, box, 0);
    QCOMPARE(box.messages.size(), 1);
}

void SearchCommandTest::failed_allocation_is_reported_and_the_program_goes_on()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("an address-space limit and the sanitizer's shadow memory do not mix");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    QSKIP("an address-space limit and the sanitizer's shadow memory do not mix");
#endif
#endif
    FakeForm form;
    CircuitState state;
    RecordingMessageBox box;
    search(form, state, box);
    const auto captions = form.captions;

    // The system claims plenty, but the address space ends 256 MB further on.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit tight = saved;
    {
        QFile status("/proc/self/statm");
        QVERIFY(status.open(QIODevice::ReadOnly));
        const qulonglong pages = status.readAll().split(' ').value(0).toULongLong();
        const auto pageSize = static_cast<qulonglong>(sysconf(_SC_PAGESIZE));
        tight.rlim_cur = static_cast<rlim_t>(pages * pageSize + (256ull << 20));
    }
    QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
    form.boxes["Text18"] = "100000000";
    search(form, state, box, 1ull << 40);
    QCOMPARE(setrlimit(RLIMIT_AS, &saved), 0);

    QCOMPARE(box.messages, QStringList{"Memoria insufficiente: N = 100000000 richiede 3,2 GB per "
                                       "i campioni, che il sistema non ha potuto assegnare."});
    QCOMPARE(form.captions, captions);
    form.boxes["Text18"] = "5";
    search(form, state, box);
    QCOMPARE(box.messages.size(), 1);
    QCOMPARE(state.MaxIndex, 3);
}

void SearchCommandTest::sweep_fault_names_the_sample_and_the_cause_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("message");
    QTest::newRow("z11 + Ze") << QStringList{"Text1=0", "Text14=1"}
                              << "Impossibile calcolare al campione 0 (Im(Ze) = -19.06): z11 + Ze "
                                 "è nullo.";
    // Im(z11) = 1, k = 4, N = 1000: sample 375 has X = -1, so z11 + Ze = 0.5,
    // z12 z21 / (z11 + Ze) = 4, Zout = -2 and z22 + ZL = 0.
    const QStringList grid = {"Text1=0.5", "Text2=1", "Text3=1", "Text4=0",  "Text5=2",
                              "Text6=0",   "Text7=2", "Text8=0", "Text14=4", "Text18=1000"};
    QTest::newRow("z22 + ZL") << grid
                              << "Impossibile calcolare al campione 375 (Im(Ze) = -1): z22 + ZL "
                                 "è nullo.";
    QTest::newRow("Zi + Ze") << grid + QStringList{"Text1=1", "Text5=1", "Text7=1", "Text14=2"}
                             << "Impossibile calcolare al campione 250 (Im(Ze) = -1): Zi + Ze è "
                                "nullo.";
    QTest::newRow("overflow") << QStringList{"Text1=1", "Text2=1e154", "Text3=1",
                                             "Text4=0", "Text5=1",     "Text6=0",
                                             "Text8=0", "Text14=1",    "Text18=1000"}
                              << "Impossibile calcolare al campione 671 (Im(Ze) = "
                                 "3.42e+153): un valore intermedio supera il "
                                 "massimo numero rappresentabile.";
    QTest::newRow("overflow of k Im(z11)")
        << QStringList{"Text2=1e305", "Text14=10000"}
        << "Impossibile calcolare al campione 0: un valore intermedio supera il massimo numero "
           "rappresentabile.";
}

void SearchCommandTest::sweep_fault_names_the_sample_and_the_cause()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    FakeForm form;
    CircuitState state;
    RecordingMessageBox box;
    search(form, state, box);
    const auto captions = form.captions;
    type(form, entries);
    search(form, state, box);
    QCOMPARE(box.messages, QStringList{message});
    QCOMPARE(form.captions, captions);
    QCOMPARE(state.MaxIndex, 5001);
}

void SearchCommandTest::search_leaves_the_analysis_alone()
{
    FakeForm form;
    CircuitState state;
    RecordingMessageBox box;
    type(form, {"Text9=50", "Text10=0", "Text11=50", "Text12=0"});
    RunAnalysisCommand(form, state, box);
    const auto analysis = form.captions;
    QCOMPARE(analysis.size(), 9);

    search(form, state, box);
    QVERIFY(box.messages.isEmpty());
    for (auto it = analysis.cbegin(); it != analysis.cend(); ++it)
        QCOMPARE(form.captions.value(it.key()), it.value());

    RunAnalysisCommand(form, state, box);
    QVERIFY(box.messages.isEmpty());
    for (auto it = analysis.cbegin(); it != analysis.cend(); ++it)
        QCOMPARE(form.captions.value(it.key()), it.value());
}

void SearchCommandTest::search_run_by_the_runner_reports_as_on_the_calling_thread_data()
{
    QTest::addColumn<bool>("threaded");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("outcome"); // what the work does besides the search
    QTest::addColumn<QString>("message");
    const QString z11Ze =
        "Impossibile calcolare al campione 0 (Im(Ze) = -19.06): z11 + Ze è nullo.";
    const QString noMemory = "Memoria insufficiente: N = 10000 richiede 0,3 MB per i campioni, "
                             "che il sistema non ha potuto assegnare.";
    for (const bool threaded : {false, true}) {
        const char* where = threaded ? "worker thread" : "calling thread";
        QTest::addRow("result, %s", where) << threaded << QStringList{} << ""
                                           << "";
        QTest::addRow("fault, %s", where)
            << threaded << QStringList{"Text1=0", "Text14=1"} << "" << z11Ze;
        QTest::addRow("cancelled, %s", where) << threaded << QStringList{} << "cancel"
                                              << "";
        QTest::addRow("cancelled after the sweep, %s", where)
            << threaded << QStringList{} << "cancel after"
            << "";
        QTest::addRow("out of memory, %s", where)
            << threaded << QStringList{} << "bad_alloc" << noMemory;
    }
}

void SearchCommandTest::search_run_by_the_runner_reports_as_on_the_calling_thread()
{
    QFETCH(bool, threaded);
    QFETCH(QStringList, entries);
    QFETCH(QString, outcome);
    QFETCH(QString, message);
    FakeForm form;
    CircuitState state;
    RecordingMessageBox box;
    form.boxes["Text18"] = "10";
    search(form, state, box);
    const auto captions = form.captions;
    const auto toolTips = form.toolTips;

    std::thread::id workThread;
    const SearchWork work = [&](CircuitState& s, SearchProgress& progress) {
        workThread = std::this_thread::get_id();
        if (outcome == "cancel")
            progress.cancelRequested = true;
        if (outcome == "bad_alloc")
            throw std::bad_alloc();
        SweepAndScan(s, progress);
        if (outcome == "cancel after")
            progress.cancelRequested = true;
    };
    // Without a window: no input lock and no dialog, but the same thread hand-over.
    WorkRunner runner(nullptr);
    runner.setSearchWork(work);
    const SearchExecutor execute = [&](CircuitState& s) {
        if (threaded) {
            runner.run(s);
        } else {
            SearchProgress progress;
            work(s, progress);
            if (progress.cancelRequested)
                throw SearchCancelled{};
        }
    };
    form.boxes["Text18"] = "10000";
    type(form, entries);
    RunSearchCommand(
        form, state, box, [] { return kLotsOfMemory; }, execute);
    QCOMPARE(workThread != std::this_thread::get_id(), threaded);
    QCOMPARE(box.messages, message.isEmpty() ? QStringList{} : QStringList{message});
    if (outcome.isEmpty() && message.isEmpty()) {
        QCOMPARE(searchCaptions(form), regional(kDefaultCaptions));
        QCOMPARE(form.toolTips.value("Label46").toDouble(), state.PowerSamples[5001]);
    } else {
        QCOMPARE(form.captions, captions);
        QCOMPARE(form.toolTips, toolTips);
    }

    // The runner is ready for the next search.
    outcome.clear();
    runner.setSearchWork({});
    box.messages.clear();
    type(form, {"Text1=8.71", "Text14=10"});
    RunSearchCommand(
        form, state, box, [] { return kLotsOfMemory; }, execute);
    QVERIFY(box.messages.isEmpty());
    QCOMPARE(searchCaptions(form), regional(kDefaultCaptions));
}

// The worker wakes the runner as it ends. Work that ends at once leaves its
// wake unhandled, and the next work outlasts the quick wait: that wake must
// not end the next wait, which would cancel work still running.
void SearchCommandTest::runner_ends_a_wait_only_for_its_own_work()
{
    WorkRunner runner(nullptr);
    int ended = 0;
    const auto work = [&ended](std::chrono::milliseconds length) {
        return LongWork{QStringLiteral("Work"), QStringLiteral("Lavoro"), 1,
                        [&ended, length](SearchProgress& progress) {
                            std::this_thread::sleep_for(length);
                            if (!progress.cancelRequested.load())
                                ++ended;
                        }};
    };
    runner.run(work(std::chrono::milliseconds(0)));
    runner.run(work(std::chrono::milliseconds(100)));
    runner.run(work(std::chrono::milliseconds(100)));
    QCOMPARE(ended, 3);
}

QTEST_GUILESS_MAIN(SearchCommandTest)
#include "SearchCommandTest.moc"
