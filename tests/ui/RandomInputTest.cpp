// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldTable.h"
#include "Form1.h"
#include "LocaleGuard.h"
#include "ModalBoxWatcher.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Feeds random texts to the form's fifteen boxes for 200 rounds, clicks both commands in each
// round, and checks what the program shows. TextSource draws its texts from one seeded generator,
// so a seed repeats the same run. The watcher collects the message boxes raised by the clicks, and
// isKnownMessage accepts only texts listed or matched here. The result labels must then be empty
// or follow their number mask. One window serves the whole run, so the state left by a round is
// carried into the next.
const QStringList kBoxes = {"Text13", "Text1",  "Text2",  "Text3",  "Text4",
                            "Text5",  "Text6",  "Text7",  "Text8",  "Text9",
                            "Text10", "Text11", "Text12", "Text14", "Text18"};
// Checked with a literal point as separator; the search labels below use the system's decimal
// separator instead, hence two lists.
const QStringList kAnalysisLabels = {"Label11", "Label12", "Label19", "Label27", "Label35",
                                     "Label61", "Label65", "Label63", "Label67"};
const QStringList kSearchLabels = {"Label46", "Label43", "Label44", "Label48"};

// Every text the program may show in its box.
bool isKnownMessage(const QString& text)
{
    // Built once, on the first call. It joins the two messages of each field row with the fixed
    // computation errors, which must match character for character, so a reworded message has to
    // change here too.
    static const QSet<QString> fixed = [] {
        QSet<QString> set;
        for (const FieldRow& row : FieldTable()) {
            set << QString::fromUtf8(row.missingMessage.data(),
                                     qsizetype(row.missingMessage.size()));
            set << QString::fromUtf8(row.badInputMessage.data(),
                                     qsizetype(row.badInputMessage.size()));
        }
        set << QStringLiteral("Impossibile calcolare: ZL + z22 è nullo.")
            << QStringLiteral("Impossibile calcolare: Ze + z11 è nullo.")
            << QStringLiteral("Impossibile calcolare: Ze + Zi è nullo.")
            << QStringLiteral("Impossibile calcolare: (z22 + ZL)(Ze + Zi) è nullo.")
            << QStringLiteral("Impossibile calcolare: un valore intermedio supera il massimo "
                              "numero rappresentabile.");
        return set;
    }();
    // For messages with a varying part. The anchors make the whole text count: "Impossibile
    // calcolare al campione 3 (Im(Ze) = -1.5e+2): Zi + Ze è nullo." passes, while the same text
    // with something after the point does not.
    static const QList<QRegularExpression> patterns = {
        QRegularExpression(
            QStringLiteral(R"(^Impossibile calcolare al campione \d+ \(Im\(Ze\) = -?[0-9.e+-]+\): )"
                           R"((z11 \+ Ze è nullo|z22 \+ ZL è nullo|Zi \+ Ze è nullo|)"
                           R"(un valore intermedio supera il massimo numero rappresentabile)\.$)")),
        QRegularExpression(QStringLiteral(
            R"(^Il numero dei campioni N deve essere un numero intero da 1 a 2147483646\.$)")),
        QRegularExpression(QStringLiteral(
            R"(^Il coefficiente di esplorazione k deve essere un numero intero da -32768 a 32767\.$)")),
        QRegularExpression(QStringLiteral(R"(^Memoria insufficiente: .+\.$)")),
    };
    if (fixed.contains(text))
        return true;
    for (const QRegularExpression& pattern : patterns) {
        if (pattern.match(text).hasMatch())
            return true;
    }
    return false;
}

// QTest can type printable ASCII only.
bool isPrintableAscii(const QString& text)
{
    // Accepts 0x20 to 0x7e, so a tab, a line break or DEL is refused. An empty text passes.
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// Source of the texts typed into the boxes. Its methods all advance the same generator, so adding,
// dropping or reordering one draw changes the later texts for a given seed.
class TextSource
{
public:
    explicit TextSource(quint32 seed) : m_random(seed) {}

    // Gives 0 to count - 1; count must be positive.
    int pick(int count) { return int(m_random.bounded(count)); }

    QString any()
    {
        // Eight equally likely kinds. The million-character texts come up once in 8 * 20 = 160
        // calls, which is about nine times in the 1400 calls of the odd rounds.
        switch (m_random.bounded(8)) {
        case 0:
            return {};
        case 1:
            // Up to 12 characters that belong in numbers but in random order, so most results are
            // malformed, such as "1e.5-".
            return fromAlphabet(QStringLiteral("0123456789eE.-+"), 12);
        case 2:
            return number();
        case 3:
            return fromAlphabet(QStringLiteral("0123456789.,;: \t\r\n\x01\x7f"), 8);
        case 4: {
            QString text;
            const int length = int(m_random.bounded(20));
            for (int i = 0; i < length; ++i) // any UTF-16 unit, lone surrogates included
                text += QChar(char16_t(m_random.bounded(0x10000)));
            return text;
        }
        case 5:
            // A number with 0 to 3 foreign characters after it. QStringLiteral takes its length
            // from the array, so the \x00 is a real member of the alphabet.
            return number() + fromAlphabet(QStringLiteral("xé€ 中\x00"), 3);
        case 6:
            if (m_random.bounded(20) == 0)
                return huge();
            return number();
        default:
            // From -1000 up to but not including 1000, with as many as 17 significant digits.
            return QString::number(m_random.bounded(2000.0) - 1000.0, 'g', 17);
        }
    }

    // N stays small or is refused: a search must not take seconds here.
    QString sampleCount()
    {
        // 2147483647 is one above the largest N named in the refusal message, and 1e400 is beyond
        // the range of a double.
        static const QStringList choices = {"",    "abc",  "0",    "-1",         "1",
                                            "5",   "100",  "10.5", "2147483647", "1e400",
                                            "1,5", "-5e3", "1e20", "2.5",        "+37"};
        return choices[int(m_random.bounded(choices.size()))];
    }

private:
    QString fromAlphabet(const QString& alphabet, int maxLength)
    {
        QString text;
        // The + 1 makes maxLength itself possible; 0 gives an empty text. The alphabet must not be
        // empty, or there would be no index to draw.
        const int length = int(m_random.bounded(maxLength + 1));
        for (int i = 0; i < length; ++i)
            text += alphabet[int(m_random.bounded(alphabet.size()))];
        return text;
    }

public:
    // Builds a well-formed number from optional parts, for example "-42.7e+3": a sign one time in
    // three, an integer below 100000, then a fraction and an exponent half the time each. Seven
    // exponents in eight are 0 to 5; the rest go up to 399, past what a double can hold.
    QString number()
    {
        QString text;
        if (m_random.bounded(3) == 0)
            text += m_random.bounded(2) ? '-' : '+';
        text += QString::number(m_random.bounded(100000));
        if (m_random.bounded(2))
            text += '.' + QString::number(m_random.bounded(1000));
        if (m_random.bounded(2)) {
            text += m_random.bounded(2) ? 'e' : 'E';
            text += m_random.bounded(2) ? '-' : '+';
            // Mostly moderate exponents, so that many clicks reach a result.
            text +=
                QString::number(m_random.bounded(8) ? m_random.bounded(6) : m_random.bounded(400));
        }
        return text;
    }

    QString huge()
    {
        // Three texts of 1000001 characters each: an integer far too large for a double, digits
        // spoiled only by their last character, and a fraction too small to be told from zero.
        switch (m_random.bounded(3)) {
        case 0:
            return QStringLiteral("1") + QString(1000000, QLatin1Char('0'));
        case 1:
            return QString(1000000, QLatin1Char('7')) + QStringLiteral("x");
        default:
            return QStringLiteral("0.") + QString(999998, QLatin1Char('0')) + QStringLiteral("1");
        }
    }

    QRandomGenerator m_random;
};

} // namespace

class RandomInputTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { verifyExpectedDecimalPoint(); }
    void random_texts_in_every_box_never_break_the_window();
};

void RandomInputTest::random_texts_in_every_box_never_break_the_window()
{
    // The environment variable replaces the default seed. A value that is not an integer reads as
    // 0 and so runs with seed 0.
    const quint32 seed = qEnvironmentVariableIsSet("TREVALO1_SEED")
                             ? quint32(qEnvironmentVariableIntValue("TREVALO1_SEED"))
                             : 20261222u;
    // Printed first, so that a failing run can be repeated by setting the variable to this number.
    qInfo("seed %u", seed);
    TextSource source(seed);

    Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ModalBoxWatcher watcher;

    // Escaped because a bare "." in a pattern would match any character.
    const QString separator = QRegularExpression::escape(QLocale::system().decimalPoint());
    // Two digits, point, two digits, then a signed exponent of two or three digits: "-19.06E+00"
    // or "10.00E-101".
    const QRegularExpression analysisCaption(QStringLiteral(R"(^-?\d\d\.\d\dE[+-]\d{2,3}$)"));
    const QRegularExpression searchCaption(QStringLiteral(R"(^-?\d\d)") + separator +
                                           QStringLiteral(R"(\d\dE[+-]\d{2,3}$)"));
    auto* command1 = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    auto* command2 = window.findChild<QPushButton*>(QStringLiteral("Command2"));
    QVERIFY(command1 && command2);

    const int rounds = 200;
    int computed = 0;
    QMap<QString, int> seen;
    for (int round = 0; round < rounds; ++round) {
        // Even rounds keep the boxes valid but for at most one, so that the
        // clicks reach the computation; odd rounds type anything anywhere.
        const int anyTextIn = round % 2 ? -2 : (source.pick(2) ? -1 : source.pick(15));
        // anyTextIn is -2 when all boxes may take any text, -1 when none may, and otherwise the
        // index of the one that may. The 15 given to pick above must stay equal to the length of
        // kBoxes.
        for (int index = 0; index < kBoxes.size(); ++index) {
            const QString& name = kBoxes[index];
            auto* box = window.findChild<QLineEdit*>(name);
            QVERIFY(box);
            // Text18 is tested first because it takes its text from sampleCount in even and odd
            // rounds alike. When anyTextIn falls on its index, 14, the other boxes all hold
            // numbers.
            const QString text = name == "Text18"                          ? source.sampleCount()
                                 : (anyTextIn == -2 || anyTextIn == index) ? source.any()
                                                                           : source.number();
            // keyClicks adds to what the box holds, so the text of the round before has to go
            // first.
            box->clear();
            // Typing is slow: type the short texts, paste the long ones.
            if (text.size() < 16 && round % 4 == 0 && isPrintableAscii(text)) {
                // Reached only in rounds 0, 4, 8 and so on, which are even, so typed texts are
                // mostly plain numbers.
                box->setFocus();
                QTest::keyClicks(box, text);
            } else {
                box->setText(text);
            }
        }
        // Drops the boxes of earlier rounds; otherwise the limit of two boxes and the count of
        // results below would be wrong.
        watcher.clear();
        // The order alternates, so each command runs both before and after the other.
        QTest::mouseClick(round % 2 ? command1 : command2, Qt::LeftButton);
        QTest::mouseClick(round % 2 ? command2 : command1, Qt::LeftButton);

        // as_const keeps the loop from detaching the Qt container, which would copy it.
        for (const ModalBoxWatcher::Box& box : std::as_const(watcher.boxes)) {
            QVERIFY2(isKnownMessage(box.text), qPrintable(box.text.left(300)));
            QCOMPARE(box.title, QStringLiteral("Trevalo1"));
            QCOMPARE(box.buttons.size(), 1);
            QVERIFY(!box.hasIcon);
        }
        // One box per click at most. This also keeps the next line from subtracting more than 2.
        QVERIFY2(watcher.boxes.size() <= 2, qPrintable(watcher.texts().join('\n')));
        // A click without a box counts as computed: one box after two clicks adds 1.
        computed += 2 - int(watcher.boxes.size());
        for (const QString& text : watcher.texts())
            ++seen[text.left(40)];
        // An empty caption is accepted, as a refused click need not leave a result.
        for (const QString& name : kAnalysisLabels) {
            const QString caption = window.findChild<QLabel*>(name)->text();
            QVERIFY2(caption.isEmpty() || analysisCaption.match(caption).hasMatch(),
                     qPrintable(name + ": " + caption));
        }
        for (const QString& name : kSearchLabels) {
            const QString caption = window.findChild<QLabel*>(name)->text();
            QVERIFY2(caption.isEmpty() || searchCaption.match(caption).hasMatch(),
                     qPrintable(name + ": " + caption));
        }
    }
    // Out of 400 clicks, more than 50 must have computed for the last check to pass.
    qInfo("%d of %d clicks computed a result", computed, 2 * rounds);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        qInfo("%4d x %s", it.value(), qPrintable(it.key()));
    // The texts are meant to reach the computation often, not only the check.
    QVERIFY(computed > rounds / 4);
}

QTEST_MAIN(RandomInputTest)
#include "RandomInputTest.moc"
