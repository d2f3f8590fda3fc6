// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportCommand.h"

#include "AmplifierFile.h"
#include "CircuitState.h"
#include "FakeForm.h"
#include "LocaleGuard.h"
#include "NumericField.h"
#include "RecordingMessageBox.h"
#include "TouchstoneFile.h"
#include "TwoPortConversion.h"
#include "TwoPortFields.h"
#include "WorkRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

constexpr std::uint64_t kLotsOfMemory = 1ull << 30;

// A thru at 1 GHz (no z), the amplifier's 1.5 GHz row after it.
const char* const kThruThenAmplifier = "# GHz S RI R 50\n"
                                       "1.0 0 0 1 0 1 0 0 0\n"
                                       "1.5 0.55 -0.2 3.5 1 0.06 0.03 0.45 -0.3\n";

const char* const kOnlyThru = "# GHz S RI R 50\n"
                              "1.0 0 0 1 0 1 0 0 0\n"
                              "2.0 0 0 1 0 1 0 0 0\n";

const QStringList kZBoxes = {"Text1", "Text2", "Text3", "Text4",
                             "Text5", "Text6", "Text7", "Text8"};

QStringList zBoxTexts(const FakeForm& form)
{
    QStringList texts;
    for (const QString& name : kZBoxes)
        texts << form.boxes.value(name);
    return texts;
}

struct Chooser
{
    std::optional<std::size_t> answer;
    int calls = 0;
    double e = 0.0;
    bool eFromBox = false;
    std::size_t rows = 0;

    FrequencyChoice choice()
    {
        return [this](const std::vector<FrequencyAnalysis>& r, double voltage, bool fromBox,
                      const QString&, const TouchstoneTwoPort&) {
            ++calls;
            rows = r.size();
            e = voltage;
            eFromBox = fromBox;
            return answer;
        };
    }
};

} // namespace

class ImportCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void frequency_given_fills_the_z_boxes_with_texts_that_read_back_exactly();
    void without_frequency_the_chosen_row_fills_the_boxes();
    void a_declined_choice_changes_nothing();
    void a_refused_e_box_gives_the_chooser_one_volt();
    void every_refusal_is_one_message_and_changes_nothing_data();
    void every_refusal_is_one_message_and_changes_nothing();
    void analysis_matches_each_row_alone_and_stops_at_a_cancel();

private:
    QString write(const QString& name, const QByteArray& text);
    bool import(FakeForm& form, RecordingMessageBox& box, const QString& path,
                std::optional<QString> frequency, Chooser& chooser,
                std::uint64_t memory = kLotsOfMemory);

    QTemporaryDir m_dir;
};

void ImportCommandTest::initTestCase()
{
    verifyExpectedDecimalPoint();
    QVERIFY(m_dir.isValid());
}

QString ImportCommandTest::write(const QString& name, const QByteArray& text)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

bool ImportCommandTest::import(FakeForm& form, RecordingMessageBox& box, const QString& path,
                               std::optional<QString> frequency, Chooser& chooser,
                               std::uint64_t memory)
{
    WorkRunner runner(nullptr);
    return RunImportCommand(form, box, runner, ImportRequest{path, std::move(frequency)},
                            chooser.choice(), [memory] { return memory; });
}

void ImportCommandTest::frequency_given_fills_the_z_boxes_with_texts_that_read_back_exactly()
{
    const QString path = write(QStringLiteral("amplificatore.s2p"), kAmplifier);
    FakeForm form;
    form.boxes["Text9"] = "50";
    const auto before = form.boxes;
    RecordingMessageBox box;
    Chooser chooser;
    QVERIFY(import(form, box, path, QStringLiteral("1.5GHz"), chooser));
    QCOMPARE(box.messages, QStringList{});
    QCOMPARE(chooser.calls, 0);

    const TouchstoneTwoPort file = ParseTouchstone(kAmplifier, "amplificatore.s2p");
    const ZConversion z = ConvertToZ(TwoPortParameter::S, file.points[1].values,
                                     file.referenceOhm,
                                     RelativePrecisionOfDigits(file.significantDigits));
    QCOMPARE(z.verdict, ZVerdict::Available);
    for (int k = 0; k < 8; ++k) {
        const QString text = form.boxes.value(kZBoxes[k]);
        QVERIFY2(IsNumericText(text.toStdString()), qPrintable(text));
        const double expected = k % 2 == 0 ? z.z[static_cast<std::size_t>(k / 2)].real()
                                           : z.z[static_cast<std::size_t>(k / 2)].imag();
        const double read = ReadNumericField(text.toStdString());
        QVERIFY2(std::memcmp(&read, &expected, sizeof read) == 0, qPrintable(text));
        QVERIFY2(!text.contains(u'e'), qPrintable(text));
    }
    // Everything but the z boxes as it was.
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!kZBoxes.contains(it.key()))
            QCOMPARE(form.boxes.value(it.key()), it.value());
    }
    QCOMPARE(form.captions.size(), 0);
    QCOMPARE(form.zSource, QStringLiteral("Da amplificatore.s2p a 1") +
                               QLocale::system().decimalPoint() + QStringLiteral("5 GHz (S, 50 Ω)"));
}

void ImportCommandTest::without_frequency_the_chosen_row_fills_the_boxes()
{
    const QString path = write(QStringLiteral("amplificatore.s2p"), kAmplifier);
    FakeForm reference;
    RecordingMessageBox box;
    Chooser none;
    QVERIFY(import(reference, box, path, QStringLiteral("2e9"), none));

    FakeForm form;
    Chooser chooser;
    chooser.answer = 2;
    QVERIFY(import(form, box, path, std::nullopt, chooser));
    QCOMPARE(box.messages, QStringList{});
    QCOMPARE(chooser.calls, 1);
    QCOMPARE(chooser.rows, std::size_t{3});
    QCOMPARE(chooser.e, 1.0);
    QVERIFY(chooser.eFromBox);
    QCOMPARE(zBoxTexts(form), zBoxTexts(reference));
    QCOMPARE(form.zSource, reference.zSource);
}

void ImportCommandTest::a_declined_choice_changes_nothing()
{
    const QString path = write(QStringLiteral("amplificatore.s2p"), kAmplifier);
    FakeForm form;
    const auto before = form.boxes;
    RecordingMessageBox box;
    Chooser chooser; // answers nothing
    QVERIFY(!import(form, box, path, std::nullopt, chooser));
    QCOMPARE(chooser.calls, 1);
    QCOMPARE(box.messages, QStringList{});
    QCOMPARE(form.boxes, before);
    QCOMPARE(form.zSource, QString());
}

void ImportCommandTest::a_refused_e_box_gives_the_chooser_one_volt()
{
    const QString path = write(QStringLiteral("amplificatore.s2p"), kAmplifier);
    for (const QString& e : {QStringLiteral("abc"), QString(), QStringLiteral("1E400")}) {
        FakeForm form;
        form.boxes["Text13"] = e;
        RecordingMessageBox box;
        Chooser chooser;
        import(form, box, path, std::nullopt, chooser);
        QCOMPARE(chooser.e, 1.0);
        QVERIFY(!chooser.eFromBox);
        QCOMPARE(box.messages, QStringList{}); // E's own message belongs to the commands
    }
    FakeForm form;
    form.boxes["Text13"] = "2.5";
    RecordingMessageBox box;
    Chooser chooser;
    import(form, box, path, std::nullopt, chooser);
    QCOMPARE(chooser.e, 2.5);
    QVERIFY(chooser.eFromBox);
}

void ImportCommandTest::every_refusal_is_one_message_and_changes_nothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("frequency"); // "-" for none
    QTest::addColumn<qulonglong>("memory");
    QTest::addColumn<QString>("message");

    const qulonglong lots = kLotsOfMemory;
    const QString sep = QLocale::system().decimalPoint();
    QTest::newRow("missing file") << "" << QByteArray() << "-" << lots
                                  << "Il file «missing.s2p» non può essere aperto.\nil file non si "
                                     "può aprire o leggere.";
    QTest::newRow("three ports")
        << "rete.s3p" << QByteArray("# GHz S MA R 50\n") << "-" << lots
        << "Il file «rete.s3p» non può essere aperto.\ndescrive una rete a 3 porte, ma Trevalo1 "
           "legge soltanto quadripoli (reti a 2 porte).";
    QTest::newRow("number missing")
        << "corto.s2p" << QByteArray("# GHz S RI R 50\n1 0.5 0 0 0 0 0 0.5 0\n2 0.5 0 0 0 0 0 0.5\n")
        << "-" << lots
        << "Il file «corto.s2p» non può essere aperto.\nRiga 3: manca un numero: attesi 9 numeri "
           "(la frequenza e 4 coppie di valori), trovati 8.";
    QTest::newRow("word among numbers")
        << "parola.s2p" << QByteArray("# GHz S RI R 50\n1 0.5 0 zero 0 0 0 0.5 0\n") << "-" << lots
        << "Il file «parola.s2p» non può essere aperto.\nRiga 2: «zero» non è un numero; attesi "
           "numeri con il punto come separatore decimale, anche in forma esponenziale.";
    QTest::newRow("too large") << "amplificatore.s2p" << QByteArray(kAmplifier) << "-"
                               << qulonglong{8}
                               << "TooLarge"; // checked by its start below
    QTest::newRow("no z anywhere")
        << "thru.s2p" << QByteArray(kOnlyThru) << "-" << lots
        << "Il file «thru.s2p» non dà parametri z a nessuna delle sue 2 frequenze: a 2 la matrice "
           "da invertire è singolare. Così è per un collegamento diretto, un elemento in serie o "
           "una giunzione ideale tra due riferimenti, che non hanno matrice z.";
    QTest::newRow("frequency not listed")
        << "amplificatore.s2p" << QByteArray(kAmplifier) << "1.2GHz" << lots
        << "Il file «amplificatore.s2p» non contiene la frequenza 1" + sep +
               "2 GHz. Le frequenze più vicine sono 1 GHz e 1" + sep + "5 GHz.";
    QTest::newRow("frequency above all")
        << "amplificatore.s2p" << QByteArray(kAmplifier) << "3 GHz" << lots
        << "Il file «amplificatore.s2p» non contiene la frequenza 3 GHz. La frequenza più vicina "
           "è 2 GHz.";
    QTest::newRow("frequency without z")
        << "misto.s2p" << QByteArray(kThruThenAmplifier) << "1e9" << lots
        << "A 1 GHz il file «misto.s2p» non dà parametri z: la matrice da invertire è singolare.";
    QTest::newRow("frequency not a frequency")
        << "amplificatore.s2p" << QByteArray(kAmplifier) << "1,5GHz" << lots
        << "La frequenza «1,5GHz» non è valida. Scrivila in hertz, con il punto come separatore "
           "decimale, anche con l'unità: 1.5GHz, 750MHz, 1e9.";
}

void ImportCommandTest::every_refusal_is_one_message_and_changes_nothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QString, frequency);
    QFETCH(qulonglong, memory);
    QFETCH(QString, message);
    const QString path = name.isEmpty() ? m_dir.filePath(QStringLiteral("missing.s2p"))
                                        : write(name, text);
    FakeForm form;
    const auto before = form.boxes;
    form.zSource = QStringLiteral("earlier source");
    RecordingMessageBox box;
    Chooser chooser;
    chooser.answer = 0;
    QVERIFY(!import(form, box, path,
                    frequency == "-" ? std::nullopt : std::optional<QString>(frequency), chooser,
                    memory));
    QCOMPARE(box.messages.size(), 1);
    if (message == "TooLarge")
        QVERIFY2(box.messages[0].contains(QStringLiteral("troppo grande per la memoria")),
                 qPrintable(box.messages[0]));
    else
        QCOMPARE(box.messages[0], message);
    QCOMPARE(chooser.calls, 0);
    QCOMPARE(form.boxes, before);
    QCOMPARE(form.zSource, QStringLiteral("earlier source"));
}

void ImportCommandTest::analysis_matches_each_row_alone_and_stops_at_a_cancel()
{
    // Enough rows for several chunks on several threads.
    TouchstoneTwoPort file;
    file.significantDigits = 12;
    for (int i = 0; i < 20000; ++i) {
        TouchstonePoint point;
        point.frequencyHz = 1e6 * (i + 1);
        const double a = 0.001 * (i % 700);
        point.values = {{{0.5 - a / 4, -0.2}, {0.05, 0.01 * a}, {3.0 - a, 1.0}, {0.4, -0.3 + a / 5}}};
        file.points.push_back(point);
    }
    const std::vector<FrequencyAnalysis> rows = AnalyzeFrequencies(file, 2.0);
    QCOMPARE(rows.size(), file.points.size());
    CircuitState state;
    state.E = 2.0;
    for (std::size_t i = 0; i < rows.size(); i += 997) {
        const ZConversion z = ConvertToZ(TwoPortParameter::S, file.points[i].values,
                                         file.referenceOhm, RelativePrecisionOfDigits(12));
        QCOMPARE(rows[i].frequencyHz, file.points[i].frequencyHz);
        QVERIFY(std::memcmp(&rows[i].conversion.z, &z.z, sizeof z.z) == 0);
        SetTwoPortZ(state, z.z);
        const ExactOptimum alone = ComputeExactOptimum(state);
        QVERIFY(std::memcmp(&rows[i].optimum.maxPower, &alone.maxPower, sizeof(double)) == 0);
        QVERIFY(std::memcmp(&rows[i].optimum.rollettK, &alone.rollettK, sizeof(double)) == 0);
    }
    // The bar moves on by the span it was given, no more.
    std::atomic<std::int64_t> done{1000};
    AnalyzeFrequencies(file, 2.0, {&done, 5000, nullptr});
    QCOMPARE(done.load(), std::int64_t{6000});
    const std::atomic<bool> cancelled{true};
    QVERIFY_THROWS_EXCEPTION(TouchstoneReadCancelled,
                             AnalyzeFrequencies(file, 2.0, {nullptr, 0, &cancelled}));
}

QTEST_MAIN(ImportCommandTest)
#include "ImportCommandTest.moc"
