// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalysisFaultRows.h"
#include "Form1.h"
#include "LocaleGuard.h"
#include "ModalBoxWatcher.h"
#include "WindowTyping.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace {

// Captions are read in this order and compared as whole lists. Label11 must stay first, since the
// analysis test checks the first entry against a known number.
const QStringList kAnalysisLabels = {"Label11", "Label12", "Label19", "Label27", "Label35",
                                     "Label61", "Label65", "Label63", "Label67"};
const QStringList kSearchLabels = {"Label46", "Label43", "Label44", "Label48"};

// The click is handled before this returns, message boxes included, so callers can compare texts
// right after it. A failed QVERIFY leaves only this helper: the failure is recorded, but the
// calling test goes on.
void click(Form1& window, const char* button)
{
    auto* command = window.findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY(command);
    QTest::mouseClick(command, Qt::LeftButton);
}

// Each name must belong to a QLabel of the window, as the pointer found is used directly.
QStringList captions(Form1& window, const QStringList& labels)
{
    QStringList result;
    for (const QString& name : labels)
        result << window.findChild<QLabel*>(name)->text();
    return result;
}

} // namespace

// Computation faults reached by typing into the real window: one message,
// the captions shown before stay as they were.
class WindowFaultTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { verifyExpectedDecimalPoint(); }
    void analysis_fault_keeps_the_nine_captions_data();
    void analysis_fault_keeps_the_nine_captions();
    void a_pasted_text_of_a_million_characters_is_read_in_full();
    void search_fault_keeps_the_four_captions_data();
    void search_fault_keeps_the_four_captions();
};

void WindowFaultTest::analysis_fault_keeps_the_nine_captions_data()
{
    // The shared helper has to supply the columns zeZl and message, the two that the test fetches.
    addAnalysisFaultRows();
}

void WindowFaultTest::analysis_fault_keeps_the_nine_captions()
{
    QFETCH(QStringList, zeZl);
    QFETCH(QString, message);
    // Every row gets a new window, so captions of an earlier row cannot pass for ones that were
    // kept.
    Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ModalBoxWatcher watcher;

    const QStringList boxes = {"Text9", "Text10", "Text11", "Text12"};
    const QStringList matched = {"50", "0", "50", "0"};
    // A valid analysis with Ze = Zl = 50 Ω comes first. Without it the captions would still be
    // empty, and keeping them would prove nothing.
    for (int k = 0; k < boxes.size(); ++k)
        type(window, boxes[k], matched[k]);
    click(window, "Command1");
    QCOMPARE(watcher.texts(), QStringList{});
    const QStringList before = captions(window, kAnalysisLabels);
    // This caption is expected with a point, whereas the search captions further down are expected
    // with the system's separator.
    QCOMPARE(before.first(), QStringLiteral("45.13E+00"));

    // zeZl holds four texts in the order of the boxes, so each row replaces both impedances
    // completely.
    for (int k = 0; k < boxes.size(); ++k)
        type(window, boxes[k], zeZl[k]);
    click(window, "Command1");
    QCOMPARE(watcher.texts(), QStringList{message});
    QCOMPARE(watcher.boxes.first().title, QStringLiteral("Trevalo1"));
    QCOMPARE(captions(window, kAnalysisLabels), before);
    // No search was run in this window, so its four captions must still be blank.
    QCOMPARE(captions(window, kSearchLabels), QStringList(4, QString()));
}

void WindowFaultTest::a_pasted_text_of_a_million_characters_is_read_in_full()
{
    Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ModalBoxWatcher watcher;
    // The four impedances are plain numbers, which leaves E as the only text that can be refused.
    type(window, "Text9", "50");
    type(window, "Text10", "0");
    type(window, "Text11", "0");
    type(window, "Text12", "0");
    // E = 1 followed by a million zeros: beyond the double range only if
    // no digit is lost on the way in.
    auto* e = window.findChild<QLineEdit*>(QStringLiteral("Text13"));
    e->setText(QStringLiteral("1") + QString(1000000, QLatin1Char('0')));
    // QLineEdit cuts a text at its maxLength, 32767 characters unless raised, so this count is
    // what shows that the box took all 1 + 1000000 of them.
    QCOMPARE(e->text().size(), 1000001);
    click(window, "Command1");
    QCOMPARE(
        watcher.texts(),
        QStringList{"Errore di inserimento dati per la tensione del generatore E in Veff. Puoi "
                    "scrivere soltanto numeri razionali con il punto come separatore decimale, "
                    "anche in forma esponenziale. Ad es: 1.23 , 1E-5 , 5E3"});
    // A million-character text with its one foreign character at the end.
    e->setText(QString(1000000, QLatin1Char('1')) + QStringLiteral("x"));
    // The watcher accumulates texts; emptied here, the count of one below belongs to the second
    // click alone.
    watcher.clear();
    click(window, "Command1");
    QCOMPARE(watcher.texts().size(), 1);
    QVERIFY(watcher.texts().first().startsWith("Errore di inserimento dati per la tensione"));
}

void WindowFaultTest::search_fault_keeps_the_four_captions_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("z11 + Ze = 0 at sample 0")
        << "Text1"
        << "0"
        << "Impossibile calcolare al campione 0 (Im(Ze) = -19.06): z11 + Ze è nullo.";
    // The upper limit in the message is 2^31 - 2: N steps need N + 1 samples, and 2147483647 is
    // the largest count that a signed 32-bit integer holds.
    QTest::newRow("N = 0") << "Text18"
                           << "0"
                           << "Il numero dei campioni N deve essere un numero intero da 1 a "
                              "2147483646.";
    // k is kept in 16 signed bits, so 40000 is beyond its maximum of 32767.
    QTest::newRow("k = 40000") << "Text14"
                               << "40000"
                               << "Il coefficiente di esplorazione k deve essere un numero intero "
                                  "da -32768 a 32767.";
}

void WindowFaultTest::search_fault_keeps_the_four_captions()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ModalBoxWatcher watcher;
    // The first search runs on the values the window starts with and provides the captions that
    // the fault must leave alone.
    click(window, "Command2");
    QCOMPARE(watcher.texts(), QStringList{});
    const QStringList before = captions(window, kSearchLabels);
    const QString separator = QLocale::system().decimalPoint();
    // The second caption is the best sample, 0.03812 Ω, one step of 381.2 / 10000 above zero, and
    // not the exact optimum at 0.04421 Ω.
    QCOMPARE(before, (QStringList{"81" + separator + "19E-01", "38" + separator + "12E-03",
                                  "38" + separator + "84E+00", "26" + separator + "59E+01"}));

    type(window, box, text);
    // With Re z11 = 0 the sum vanishes where Im(Ze) = -Im z11 = -19.06. Only k = 1 makes the sweep
    // start exactly there, at sample 0 as the message says; k = 10 would start it at -190.6.
    if (box == "Text1")
        type(window, "Text14", "1");
    click(window, "Command2");
    QCOMPARE(watcher.texts(), QStringList{message});
    QCOMPARE(captions(window, kSearchLabels), before);
    // The analysis command was never clicked here, so its nine captions must still be blank.
    QCOMPARE(captions(window, kAnalysisLabels), QStringList(9, QString()));
    QVERIFY(!QApplication::overrideCursor()); // the wait cursor is gone
}

QTEST_MAIN(WindowFaultTest)
#include "WindowFaultTest.moc"
