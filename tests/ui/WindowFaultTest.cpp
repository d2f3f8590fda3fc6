#include "AnalysisFaultRows.h"
#include "Form1.h"
#include "LocaleGuard.h"
#include "ModalBoxWatcher.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QStringList kAnalysisLabels = {"Label11", "Label12", "Label19", "Label27", "Label35",
                                     "Label61", "Label65", "Label63", "Label67"};
const QStringList kSearchLabels = {"Label46", "Label43", "Label44", "Label48"};

void type(Form1& window, const QString& box, const QString& text)
{
    auto* edit = window.findChild<QLineEdit*>(box);
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void click(Form1& window, const char* button)
{
    auto* command = window.findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY(command);
    QTest::mouseClick(command, Qt::LeftButton);
}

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
};

void WindowFaultTest::analysis_fault_keeps_the_nine_captions_data()
{
    addAnalysisFaultRows();
}

void WindowFaultTest::analysis_fault_keeps_the_nine_captions()
{
    QFETCH(QStringList, zeZl);
    QFETCH(QString, message);
    Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ModalBoxWatcher watcher;

    const QStringList boxes = {"Text9", "Text10", "Text11", "Text12"};
    const QStringList matched = {"50", "0", "50", "0"};
    for (int k = 0; k < boxes.size(); ++k)
        type(window, boxes[k], matched[k]);
    click(window, "Command1");
    QCOMPARE(watcher.texts(), QStringList{});
    const QStringList before = captions(window, kAnalysisLabels);
    QCOMPARE(before.first(), QStringLiteral("45.13E+00"));

    for (int k = 0; k < boxes.size(); ++k)
        type(window, boxes[k], zeZl[k]);
    click(window, "Command1");
    QCOMPARE(watcher.texts(), QStringList{message});
    QCOMPARE(watcher.boxes.first().title, QStringLiteral("Trevalo1"));
    QCOMPARE(captions(window, kAnalysisLabels), before);
    QCOMPARE(captions(window, kSearchLabels), QStringList(4, QString()));
}

QTEST_MAIN(WindowFaultTest)
#include "WindowFaultTest.moc"
