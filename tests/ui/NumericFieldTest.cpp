// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumericField.h"
#include "CircuitState.h"
#include "FieldTable.h"
#include "RecordingMessageBox.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <string>

// Puts texts through the number reader and the field check, and reads sampled rows of the field
// table, without any window. Slots ending in _data fill a table that Qt Test hands row by row to
// the slot of the same name. The reader is called directly on texts that the check would accept or
// refuse alike, so its results hold with no check run before it. The check works on a CircuitState
// and leaves two traces that are compared together: the error flag and the messages collected by
// the box.
class NumericFieldTest : public QObject
{
    Q_OBJECT

private slots:
    void reading_takes_the_longest_numeric_prefix_data();
    void reading_takes_the_longest_numeric_prefix();
    void reading_outside_the_double_range();
    void reading_a_million_digits_rounds_correctly();
    void check_accepts_only_the_numeric_alphabet_data();
    void check_accepts_only_the_numeric_alphabet();
    void check_handles_a_text_of_a_million_characters();
    void field_table_messages_are_exact_data();
    void field_table_messages_are_exact();
};

// Each row shows where the number ends. "1e2e3" stops at the second e and gives 1e2 = 100; "1e+"
// has no exponent digits, so it falls back to 1; "--5" has no number at its very start and gives
// 0.
void NumericFieldTest::reading_takes_the_longest_numeric_prefix_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    const struct
    {
        const char* text;
        double value;
    } rows[] = {
        {"8.71", 8.71},   {"-5.19", -5.19},
        {"+5", 5},        {".5", 0.5},
        {"5.", 5},        {"1E-5", 1e-5},
        {"5E3", 5000},    {"1.23e+2", 123},
        {"1.2.3", 1.2},   {"1e", 1},
        {"1e+", 1},       {"1e2e3", 100},
        {"1.5e2.5", 150}, {"5-3", 5},
        {"--5", 0},       {"+-5", 0},
        {"e", 0},         {".", 0},
        {"-", 0},         {"E5", 0},
        {"1e-", 1},       {"0.1", 0.1},
        {"007", 7},       {"12e0003", 12e3},
        {"-.25E1", -2.5}, {"1.7976931348623157e308", std::numeric_limits<double>::max()},
    };
    // The text doubles as the row's name, so a failure shows which input was read.
    for (const auto& row : rows)
        QTest::newRow(row.text) << QString::fromLatin1(row.text) << row.value;
}

void NumericFieldTest::reading_takes_the_longest_numeric_prefix()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(ReadNumericField(text.toStdString()), value);
}

void NumericFieldTest::reading_outside_the_double_range()
{
    // Overflow gives an infinity with the sign of the text. The third text's exponent has more
    // digits than a 64-bit integer can hold, so it must not wrap round while it is being read.
    const double infinity = std::numeric_limits<double>::infinity();
    QCOMPARE(ReadNumericField("1E400"), infinity);
    QCOMPARE(ReadNumericField("-1E400"), -infinity);
    QCOMPARE(ReadNumericField("1e99999999999999999999999"), infinity);
    // Underflow reads as the nearest double: zero or a subnormal, never a refusal.
    QCOMPARE(ReadNumericField("1E-400"), 0.0);
    QCOMPARE(ReadNumericField("5e-324"), std::numeric_limits<double>::denorm_min());
    QCOMPARE(ReadNumericField("2.2250738585072011e-308"), 2.2250738585072011e-308);
    // A negative underflow gives -0.0. That compares equal to 0.0, so only the sign bit tells the
    // two apart.
    QVERIFY(std::signbit(ReadNumericField("-1e-99999999999")));
}

void NumericFieldTest::reading_a_million_digits_rounds_correctly()
{
    // 0.1 followed by a million zeros and a final 1: just above 0.1, which
    // still rounds to the double nearest 0.1.
    std::string text = "0.1" + std::string(1000000, '0') + "1";
    QCOMPARE(ReadNumericField(text), 0.1);
    // A million integer digits overflow.
    QCOMPARE(ReadNumericField(std::string(1000000, '9')), std::numeric_limits<double>::infinity());
    // Leading zeros do not count as digits of the value.
    QCOMPARE(ReadNumericField(std::string(1000000, '0') + "42"), 42.0);
    // A long exponent is not cut short when a long run of digits could offset it.
    QCOMPARE(ReadNumericField(std::string(1000001, '1') + "e-10000000"), 0.0);
    // The 1 stands at decimal place 1000001, so the digits alone are worth 1e-1000001. With the
    // exponent the value is 1e8999999, far above the range. Limiting the exponent before counting
    // the zeros would give 0 instead.
    QCOMPARE(ReadNumericField("0." + std::string(1000000, '0') + "1e10000000"),
             std::numeric_limits<double>::infinity());
    // The halfway point between 1 and the next double, plus a far sticky digit.
    std::string half = "1.00000000000000011102230246251565404236316680908203125";
    QCOMPARE(ReadNumericField(half), 1.0); // exact tie: to even
    QCOMPARE(ReadNumericField(half + std::string(5000, '0') + "1"), 1.0000000000000002);
}

// Only the characters count here, not the shape: "e" and "1.2.3" are not whole numbers, yet they
// pass. Blanks are foreign characters too, even around a good number.
void NumericFieldTest::check_accepts_only_the_numeric_alphabet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("outcome"); // 0 accepted, 1 missing, 2 bad input
    QTest::newRow("number") << "8.71" << 0;
    QTest::newRow("whole alphabet") << "0123456789eE.-+" << 0;
    QTest::newRow("lone e") << "e" << 0;
    QTest::newRow("two points") << "1.2.3" << 0;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("one blank") << " " << 2;
    QTest::newRow("leading blank") << " 5" << 2;
    QTest::newRow("trailing blank") << "5 " << 2;
    QTest::newRow("comma") << "1,5" << 2;
    // Two foreign characters, but the test expects a single message.
    QTest::newRow("two foreign characters") << "12a3b" << 2;
    // A digit to Unicode, but toStdString turns it into several UTF-8 bytes, none of them in the
    // ASCII alphabet.
    QTest::newRow("full-width digit") << QString(QChar(0xFF11)) << 2;
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0663)) << 2;
    QTest::newRow("tab") << "1\t" << 2;
    // One character long, so it must count as bad input, not as a missing text.
    QTest::newRow("nul") << QString(QChar(0)) << 2;
    QTest::newRow("letter x") << "0x10" << 2;
}

void NumericFieldTest::check_accepts_only_the_numeric_alphabet()
{
    QFETCH(QString, text);
    QFETCH(int, outcome);
    CircuitState state;
    RecordingMessageBox box;
    state.MissingMessage = "missing";
    state.BadInputMessage = "bad";
    // Starts raised, so an accepted text passes only if the check itself clears the flag.
    state.InputError = 1;
    state.FieldText = text.toStdString();
    CheckNumericField(state, state.FieldText, box);
    QCOMPARE(state.InputError, static_cast<std::int16_t>(outcome == 0 ? 0 : 1));
    const QStringList expected = outcome == 0   ? QStringList{}
                                 : outcome == 1 ? QStringList{"missing"}
                                                : QStringList{"bad"};
    QCOMPARE(box.messages, expected);
}

void NumericFieldTest::check_handles_a_text_of_a_million_characters()
{
    CircuitState state;
    RecordingMessageBox box;
    state.BadInputMessage = "bad";
    std::string text(1000000, '5');
    CheckNumericField(state, text, box);
    QCOMPARE(state.InputError, static_cast<std::int16_t>(0));
    text.back() = 'x'; // the foreign character at the very end is still found
    CheckNumericField(state, text, box);
    QCOMPARE(state.InputError, static_cast<std::int16_t>(1));
    // The list covers both calls, so it also shows that the accepted text gave no message.
    QCOMPARE(box.messages, QStringList{"bad"});
}

// The row number does not follow the control's number: row 1 is Text13 and row 2 is Text1. The
// rows sample both ends of the table and the changes from one group of fields to the next.
void NumericFieldTest::field_table_messages_are_exact_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("badHead");
    QTest::newRow("1") << 1 << "Text13"
                       << "Hai dimenticato di scrivere la tensione del generatore E in Veff"
                       << "Errore di inserimento dati per la tensione del generatore E in Veff";
    QTest::newRow("2") << 2 << "Text1"
                       << "Hai dimenticato di scrivere la parte reale di z11 in ohm"
                       << "Errore di inserimento dati per la parte reale di z11 in ohm";
    QTest::newRow("9") << 9 << "Text8"
                       << "Hai dimenticato di scrivere la parte immaginaria di z22 in ohm"
                       << "Errore di inserimento dati per la parte immaginaria di z22 in ohm";
    QTest::newRow("10") << 10 << "Text9"
                        << "Hai dimenticato di scrivere la parte reale di Ze in ohm"
                        << "Errore di inserimento dati per la parte reale di Ze in ohm";
    QTest::newRow("13") << 13 << "Text12"
                        << "Hai dimenticato di scrivere la parte immaginaria di ZL in ohm"
                        << "Errore di inserimento dati per la parte immaginaria di ZL in ohm";
    QTest::newRow("14") << 14 << "Text14"
                        << "Hai dimenticato di scrivere il coefficiente di esplorazione k"
                        << "Errore di inserimento dati per lil coefficiente di esplorazione k";
    QTest::newRow("15") << 15 << "Text18"
                        << "Hai dimenticato di scrivere il numero dei campioni N"
                        << "Errore di inserimento dati per il numero dei campioni N";
}

void NumericFieldTest::field_table_messages_are_exact()
{
    QFETCH(int, row);
    QFETCH(QString, control);
    QFETCH(QString, missing);
    QFETCH(QString, badHead);
    const QString tail = ". Puoi scrivere soltanto numeri razionali con il punto come separatore "
                         "decimale, anche in forma esponenziale. Ad es: 1.23 , 1E-5 , 5E3";
    const FieldRow& entry = FieldTableRow(row);
    QCOMPARE(entry.row, row);
    // Built from pointer and length, so the text needs no terminating zero.
    QCOMPARE(QString::fromLatin1(entry.control.data(), qsizetype(entry.control.size())), control);
    QCOMPARE(
        QString::fromLatin1(entry.missingMessage.data(), qsizetype(entry.missingMessage.size())),
        missing);
    QCOMPARE(
        QString::fromLatin1(entry.badInputMessage.data(), qsizetype(entry.badInputMessage.size())),
        badHead + tail);
}

// No QApplication is needed, because messages go to a recording box and not to a widget. The moc
// file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(NumericFieldTest)
#include "NumericFieldTest.moc"
