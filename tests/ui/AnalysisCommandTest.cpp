// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalysisCommand.h"
#include "AnalysisFaultRows.h"
#include "CircuitState.h"
#include "FakeForm.h"
#include "LocaleGuard.h"
#include "RecordingMessageBox.h"

#include <QTest>

namespace {

// Runs the analysis command on a fake form, a plain state and a message box that records what it
// is given, then checks captions, tooltips, messages and state. Every test but the start-up one
// fills the Ze and ZL boxes through setZeZl before it calls run. The tests of refused input run
// the command twice on one Analysis: the first run succeeds and fills the captions, the second
// must give exactly one message and leave those captions as they were.
const QStringList kResultLabels = {"Label11", "Label12", "Label19", "Label27", "Label35",
                                   "Label61", "Label65", "Label63", "Label67"};

// One window's worth of command state, without the window.
struct Analysis
{
    // The tests unpack these three with auto& [form, state, box], which binds by position: moving
    // a field gives the names to the wrong objects, and adding one stops the tests from compiling.
    FakeForm form;
    CircuitState state;
    RecordingMessageBox box;

    // Takes exactly four texts, in the order Re Ze, Im Ze, Re ZL, Im ZL; a shorter list would be
    // indexed past its end. Text13 and Text1 to Text8 keep what they held.
    void setZeZl(const QStringList& texts)
    {
        const QStringList boxes = {"Text9", "Text10", "Text11", "Text12"};
        for (int k = 0; k < boxes.size(); ++k)
            form.boxes[boxes[k]] = texts[k];
    }
    void run() { RunAnalysisCommand(form, state, box); }
};

} // namespace

class AnalysisCommandTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the test functions and skips them all if it fails.
    void initTestCase() { verifyExpectedDecimalPoint(); }
    void start_up_texts_ask_for_the_real_part_of_Ze();
    void matched_50_ohm_example_shows_the_nine_captions();
    void captions_never_show_the_regional_comma();
    void first_faulty_field_stops_the_command_data();
    void first_faulty_field_stops_the_command();
    void computation_fault_shows_its_message_and_keeps_captions_data();
    void computation_fault_shows_its_message_and_keeps_captions();
    void negative_power_keeps_its_sign();
    void tooltips_carry_the_full_precision_value();
};

// The boxes are checked from Text13 through Text1 to Text12, so a message about Text9 also shows
// that the nine boxes before it start with acceptable texts.
void AnalysisCommandTest::start_up_texts_ask_for_the_real_part_of_Ze()
{
    Analysis a;
    auto& [form, state, box] = a;
    a.run();
    QCOMPARE(box.messages, QStringList{"Hai dimenticato di scrivere la parte reale di Ze in ohm"});
    QVERIFY(form.captions.isEmpty());
    QCOMPARE(state.E, 0.0); // nothing read
}

void AnalysisCommandTest::matched_50_ohm_example_shows_the_nine_captions()
{
    Analysis a;
    auto& [form, state, box] = a;
    a.setZeZl({"50", "0", "50", "0"});
    a.run();
    QVERIFY(box.messages.isEmpty());
    // Paired by index with kResultLabels, so both lists must change together. A caption has two
    // digits before the point and two after, and the exponent makes up for it: a value near -2.999
    // shows as -29.99E-01, one near 135.9 as 13.59E+01.
    const QStringList expected = {"45.13E+00", "-29.99E-01", "13.59E+01", "-75.40E+00", "18.12E-02",
                                  "31.49E-02", "29.94E-01",  "47.49E-02", "-16.55E-03"};
    for (int k = 0; k < kResultLabels.size(); ++k)
        QCOMPARE(form.captions.value(kResultLabels[k]), expected[k]);
    // The check visits the boxes in their order, then the read visits them again.
    const QStringList order = {"Text13", "Text1", "Text2", "Text3",  "Text4",  "Text5", "Text6",
                               "Text7",  "Text8", "Text9", "Text10", "Text11", "Text12"};
    QCOMPARE(form.reads, order + order);
    // Counted from 1: in "-16.55E-03" the point is the fourth character, without the sign it would
    // be the third. Both fields hold what the last caption, Label67, left in them.
    QCOMPARE(state.DotPosition, static_cast<std::int16_t>(4)); // last one was negative
    QCOMPARE(QString::fromStdString(state.CaptionText), QStringLiteral("-16.55E-03"));
}

void AnalysisCommandTest::captions_never_show_the_regional_comma()
{
    Analysis a;
    auto& [form, state, box] = a;
    a.setZeZl({"0", "0", "-20", "1e-3"});
    a.run();
    QVERIFY(box.messages.isEmpty());
    for (const QString& label : kResultLabels) {
        const QString caption = form.captions.value(label);
        // value() gives an empty string for a label that was never written, so the first condition
        // also catches a missing caption.
        QVERIFY2(!caption.isEmpty() && !caption.contains(QLatin1Char(',')), qPrintable(caption));
        QCOMPARE(caption.indexOf(QLatin1Char('.')), caption.startsWith(QLatin1Char('-')) ? 3 : 2);
    }
}

void AnalysisCommandTest::first_faulty_field_stops_the_command_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // True when the text is already refused by the check of all boxes, false when it passes that
    // check and fails only as it is read into a number.
    QTest::addColumn<bool>("checkPhase");
    const QString tail = ". Puoi scrivere soltanto numeri razionali con il punto come separatore "
                         "decimale, anche in forma esponenziale. Ad es: 1.23 , 1E-5 , 5E3";
    QTest::newRow("E empty") << "Text13"
                             << ""
                             << "Hai dimenticato di scrivere la tensione del generatore E in Veff"
                             << true;
    QTest::newRow("z11 with a comma")
        << "Text1"
        << "8,71"
        << "Errore di inserimento dati per la parte reale di z11 in ohm" + tail << true;
    QTest::newRow("Im z22 with a blank")
        << "Text8"
        << "-5.19 "
        << "Errore di inserimento dati per la parte immaginaria di z22 in ohm" + tail << true;
    QTest::newRow("Im ZL empty") << "Text12"
                                 << ""
                                 << "Hai dimenticato di scrivere la parte immaginaria di ZL in ohm"
                                 << true;
    // Well formed, so the check lets it through, but a double ends near 1.8E308 and the read must
    // refuse it.
    QTest::newRow("Re ZL beyond the double range")
        << "Text11"
        << "1E400"
        << "Errore di inserimento dati per la parte reale di ZL in ohm" + tail << false;
    QTest::newRow("Re z21 below minus the double range")
        << "Text5"
        << "-2e308"
        << "Errore di inserimento dati per la parte reale di z21 in ohm" + tail << false;
}

void AnalysisCommandTest::first_faulty_field_stops_the_command()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, checkPhase);
    Analysis a;
    auto& [form, state, box] = a;
    a.setZeZl({"50", "0", "50", "0"});
    a.run();
    // A copy, not a reference, so the second run cannot change what it is compared with.
    const auto before = form.captions;
    const double zi = state.ReZi;

    form.boxes[control] = text;
    // A later faulty box is never looked at; a refusal in the read phase
    // comes only after every box passed its check.
    if (checkPhase && control != "Text12")
        form.boxes["Text12"] = "";
    a.run();
    // The list covers both runs, so a single entry also proves that the first one gave no message.
    QCOMPARE(box.messages, QStringList{message});
    QCOMPARE(form.captions, before);
    QCOMPARE(state.ReZi, zi);
    QCOMPARE(state.InputError, static_cast<std::int16_t>(1));
}

// The rows come from AnalysisFaultRows.h, which also adds the zeZl and message columns fetched
// below.
void AnalysisCommandTest::computation_fault_shows_its_message_and_keeps_captions_data()
{
    addAnalysisFaultRows();
}

void AnalysisCommandTest::computation_fault_shows_its_message_and_keeps_captions()
{
    QFETCH(QStringList, zeZl);
    QFETCH(QString, message);
    Analysis a;
    auto& [form, state, box] = a;
    a.setZeZl({"50", "0", "50", "0"});
    a.run();
    QVERIFY(box.messages.isEmpty());
    const auto before = form.captions;
    a.setZeZl(zeZl);
    a.run();
    QCOMPARE(box.messages, QStringList{message});
    QCOMPARE(form.captions, before);
}

void AnalysisCommandTest::negative_power_keeps_its_sign()
{
    Analysis a;
    auto& [form, state, box] = a;
    // A load with a negative real part makes P negative, and the sign has to survive the
    // formatting into Label35.
    a.setZeZl({"50", "0", "-20", "0"});
    a.run();
    QVERIFY(state.P < 0);
    const QString power = form.captions.value("Label35");
    // startsWith is tested first so that an empty caption fails the test instead of reaching
    // at(3).
    QVERIFY2(power.startsWith(QLatin1Char('-')) && power.at(3) == QLatin1Char('.'),
             qPrintable(power));
}

void AnalysisCommandTest::tooltips_carry_the_full_precision_value()
{
    Analysis a;
    auto& [form, state, box] = a;
    a.setZeZl({"50", "0", "50", "0"});
    a.run();
    // QCOMPARE lets doubles differ by about one part in 1e12, so the tooltip needs some twelve
    // correct digits; the four of a caption such as 45.13E+00 would not pass.
    QCOMPARE(form.toolTips.value("Label11").toDouble(), state.ReZi);
    QCOMPARE(form.toolTips.value("Label67").toDouble(), state.ImV1);
}

QTEST_GUILESS_MAIN(AnalysisCommandTest)
#include "AnalysisCommandTest.moc"
