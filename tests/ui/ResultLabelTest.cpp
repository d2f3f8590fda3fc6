// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"
#include "LocaleGuard.h"
#include "ModalBoxWatcher.h"
#include "QtItalianTranslations.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextDocument>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

// Exercises the form's result labels through their captions, accessibility interface, mouse and
// keyboard selection, context menu and clipboard. The kResults table ties each label to its
// quantity, to the value in the circuit state and to the command that writes it; data-driven tests
// receive only an index into it. Each test function or data row gets a fresh window from init,
// fills it with runAnalysis, runSearch or both, and compares the label with fixed texts or with
// the window's state. The clipboard outlives the window, so init empties it as well.
struct ResultRow
{
    const char* label;
    const char* quantity; // the accessible name
    double (*value)(const CircuitState&);
    bool search; // written by the search, else by the analysis
};

// Reads the sample the search picked as its best. The cast turns a negative index into a very
// large one, so the single comparison covers both ends.
double searchResult(const CircuitState& s, const SampleArray& samples)
{
    // NaN compares unequal to any caption's value, so a bad index fails the test.
    const auto i = static_cast<std::size_t>(s.MaxIndex);
    return i < samples.size() ? samples[i] : std::numeric_limits<double>::quiet_NaN();
}

// The lambdas capture nothing, so they convert to the plain function pointer in ResultRow. A new
// result label needs a row here to be covered by the data-driven tests.
const ResultRow kResults[] = {
    {"Label11", "Re(Zi)", [](const CircuitState& s) { return s.ReZi; }, false},
    {"Label12", "Im(Zi)", [](const CircuitState& s) { return s.ImZi; }, false},
    {"Label19", "Re(Zout)", [](const CircuitState& s) { return s.ReZout; }, false},
    {"Label27", "Im(Zout)", [](const CircuitState& s) { return s.ImZout; }, false},
    {"Label35", "P", [](const CircuitState& s) { return s.P; }, false},
    {"Label61", "Re(V2)", [](const CircuitState& s) { return s.ReV2; }, false},
    {"Label65", "Im(V2)", [](const CircuitState& s) { return s.ImV2; }, false},
    {"Label63", "Re(V1)", [](const CircuitState& s) { return s.ReV1; }, false},
    {"Label67", "Im(V1)", [](const CircuitState& s) { return s.ImV1; }, false},
    {"Label43", "Im(Ze) per la potenza massima",
     [](const CircuitState& s) { return searchResult(s, s.ImZeSamples); }, true},
    {"Label44", "Re(ZL) per la potenza massima",
     [](const CircuitState& s) { return searchResult(s, s.ReZLSamples); }, true},
    {"Label48", "Im(ZL) per la potenza massima",
     [](const CircuitState& s) { return searchResult(s, s.ImZLSamples); }, true},
    {"Label46", "Pmax", [](const CircuitState& s) { return searchResult(s, s.PowerSamples); },
     true},
};

// Shared by the four _data slots that run over the whole table. The column holds the index, and
// the row is named after the label so that a failure shows which one it was.
void addResultRows()
{
    QTest::addColumn<int>("row");
    for (int k = 0; k < static_cast<int>(std::size(kResults)); ++k)
        QTest::newRow(kResults[k].label) << k;
}

// The text reads back, with "." as the point, to every bit of the value.
bool readsBackTo(const QString& text, double value)
{
    // A character outside Latin-1 turns into "?", which stops the parse and makes the check fail.
    const QByteArray latin1 = text.toLatin1();
    double back = 0.0;
    // from_chars ignores the locale: "1,5" stops at the comma and is refused by the end test
    // below.
    const auto [end, error] = std::from_chars(latin1.data(), latin1.data() + latin1.size(), back);
    // The whole text must be consumed. Comparing bits instead of values also tells -0.0 from 0.0,
    // which == would not.
    return error == std::errc() && end == latin1.data() + latin1.size() &&
           std::bit_cast<std::uint64_t>(back) == std::bit_cast<std::uint64_t>(value);
}

// A menu entry as read: no access-key marker, no shortcut.
QString entryText(const QAction* action)
{
    // "&Copia\tCtrl+C" gives "Copia"; a separator without text gives an empty string.
    return action->text().section(u'\t', 0, 0).remove(u'&');
}

} // namespace

class ResultLabelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void accessible_text_is_the_caption_after_its_command_data() { addResultRows(); }
    void accessible_text_is_the_caption_after_its_command();
    void selectable_caption_draws_as_a_plain_label_data() { addResultRows(); }
    void selectable_caption_draws_as_a_plain_label();
    void accessible_character_rects_hold_the_drawn_caption_data() { addResultRows(); }
    void accessible_character_rects_hold_the_drawn_caption();
    void dragging_across_a_caption_selects_it_and_ctrl_c_copies_it();
    void ctrl_a_and_ctrl_c_copy_a_search_caption_with_its_regional_separator();
    void clicked_caption_joins_no_tab_chain();
    void context_menu_holds_qt_entries_in_italian_and_the_exact_value();
    void copy_exact_value_puts_the_round_trip_text_on_the_clipboard_data() { addResultRows(); }
    void copy_exact_value_puts_the_round_trip_text_on_the_clipboard();
    void accessible_selection_selects_that_range_of_the_caption_data();
    void accessible_selection_selects_that_range_of_the_caption();
    void accessible_selection_is_removed_and_the_cursor_placed();

private:
    // Looks only at the window's direct children, so a control moved into a container is no longer
    // found. The result may be null and callers use it unchecked; the warning then names the
    // control before the test breaks off.
    template <typename Widget = QWidget> Widget* find(const QString& name) const
    {
        auto* widget = m_window->findChild<Widget*>(name, Qt::FindDirectChildrenOnly);
        if (!widget)
            qWarning("no control %s", qPrintable(name));
        return widget;
    }
    void runAnalysis();
    void runSearch();
    // Analysis first, then search, so that every label in the table has a caption afterwards.
    void runBothCommands()
    {
        runAnalysis();
        runSearch();
    }
    QMenu* openContextMenu(QLabel* label);

    // Null outside a test, between cleanup and the next init.
    std::unique_ptr<Form1> m_window;
};

void ResultLabelTest::initTestCase()
{
    verifyExpectedDecimalPoint();
    // Installed once, before the first window exists, because the context menu test expects
    // Italian entries.
    QVERIFY(InstallQtItalianTranslations(*QCoreApplication::instance()));
}

void ResultLabelTest::init()
{
    // A new window per data row starts with empty labels, which the accessible text test checks
    // before it runs a command.
    m_window = std::make_unique<Form1>();
    m_window->show();
    // Grabbing, popups and mapping to screen coordinates need a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Without this, a text copied by an earlier row could make a copy that did nothing look right.
    QGuiApplication::clipboard()->clear();
}

void ResultLabelTest::cleanup()
{
    m_window.reset();
}

// A matched load.
void ResultLabelTest::runAnalysis()
{
    ModalBoxWatcher watcher;
    const QStringList boxes = {"Text9", "Text10", "Text11", "Text12"};
    const QStringList texts = {"50", "0", "50", "0"};
    // The keys add to what the boxes hold, so this suits a fresh window; a second call on the same
    // one would type the texts again.
    for (int k = 0; k < boxes.size(); ++k)
        QTest::keyClicks(find<QLineEdit>(boxes[k]), texts[k]);
    QTest::mouseClick(find("Command1"), Qt::LeftButton);
    // On a mismatch QCOMPARE leaves only this helper: the test is marked as failed, but its caller
    // carries on.
    QCOMPARE(watcher.texts(), QStringList{});
}

// The start-up texts.
void ResultLabelTest::runSearch()
{
    ModalBoxWatcher watcher;
    QTest::mouseClick(find("Command2"), Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{});
}

// Sends the event straight to the label, at its centre in local and screen coordinates, and
// returns the popup that is open once the event is handled. The result is null if none opened or
// if it is not a menu, so callers check it.
QMenu* ResultLabelTest::openContextMenu(QLabel* label)
{
    const QPoint at = label->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, label->mapToGlobal(at));
    QApplication::sendEvent(label, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void ResultLabelTest::accessible_text_is_the_caption_after_its_command()
{
    QFETCH(int, row);
    auto* label = find<QLabel>(kResults[row].label);
    // Fetched before the command runs, so the same interface must later report the new caption
    // rather than a copy of the old one.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
    QVERIFY(accessible);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 0);

    // Only the command that owns the label runs, so the table's search flag is tested too.
    if (kResults[row].search)
        runSearch();
    else
        runAnalysis();
    const QString caption = label->text();
    QVERIFY(!caption.isEmpty());
    QCOMPARE(text->characterCount(), caption.size());
    QCOMPARE(text->text(0, text->characterCount()), caption);
    QCOMPARE(accessible->role(), QAccessible::StaticText);
    // The name is the quantity, such as "Re(Zi)", while the caption is offered through the text
    // interface.
    QCOMPARE(accessible->text(QAccessible::Name), QString::fromUtf8(kResults[row].quantity));
    // The description is still the full-precision value of the tooltip.
    const QString description = accessible->text(QAccessible::Description);
    QCOMPARE(description, label->toolTip());
    // The caption is rounded to four digits; the description must give back the bits held in the
    // window's state.
    QVERIFY2(readsBackTo(description, kResults[row].value(m_window->state())),
             qPrintable(description));
}

void ResultLabelTest::selectable_caption_draws_as_a_plain_label()
{
    QFETCH(int, row);
    runBothCommands();
    auto* label = find<QLabel>(kResults[row].label);
    // The selectable caption is drawn through a text document.
    QVERIFY(label->findChild<QTextDocument*>());
    // Grabbed before the flags change, as the next line takes the selection ability away and with
    // it the text document. The two images must then agree pixel for pixel.
    const QImage selectable = label->grab().toImage();
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QVERIFY(!label->findChild<QTextDocument*>());
    QCOMPARE(label->grab().toImage(), selectable);
}

void ResultLabelTest::accessible_character_rects_hold_the_drawn_caption()
{
    QFETCH(int, row);
    runBothCommands();
    auto* label = find<QLabel>(kResults[row].label);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(label)->textInterface();
    const QImage image = label->grab().toImage();
    // Leaves out the label's frame, whose dark pixels would otherwise count as text.
    const QRect inside = label->contentsRect();
    QRect ink;
    // Grows ink into the smallest rectangle around the pixels darker than mid-grey. Label
    // coordinates serve as image coordinates, which takes a device pixel ratio of 1.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    QVERIFY(!ink.isEmpty());

    QRect characters;
    for (int k = 0; k < text->characterCount(); ++k) {
        // The interface answers in screen coordinates, so the rectangle is mapped back to the
        // label before it is joined with the others.
        const QRect global = text->characterRect(k);
        QVERIFY(!global.isEmpty());
        characters |= QRect(label->mapFromGlobal(global.topLeft()), global.size());
        // The reverse lookup must agree: the centre of character k leads back to k.
        QCOMPARE(text->offsetAtPoint(global.center()), k);
    }
    // Characters placed beside the drawn text would leave part of the ink outside.
    QVERIFY2(characters.contains(ink), qPrintable(QStringLiteral("ink %1,%2 %3x%4")
                                                      .arg(ink.x())
                                                      .arg(ink.y())
                                                      .arg(ink.width())
                                                      .arg(ink.height())));
}

void ResultLabelTest::dragging_across_a_caption_selects_it_and_ctrl_c_copies_it()
{
    runBothCommands();
    auto* label = find<QLabel>("Label11");
    // One pixel inside either edge at half height, so the drag passes over the whole caption.
    const QPoint from(label->contentsRect().left() + 1, label->height() / 2);
    const QPoint to(label->contentsRect().right() - 1, label->height() / 2);
    QTest::mousePress(label, Qt::LeftButton, {}, from);
    QTest::mouseMove(label, to);
    QTest::mouseRelease(label, Qt::LeftButton, {}, to);
    // An analysis caption keeps its point whatever the regional settings, so the text can be
    // written out here.
    QCOMPARE(label->selectedText(), QStringLiteral("45.13E+00"));
    QVERIFY(label->hasFocus());
    QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("45.13E+00"));
}

void ResultLabelTest::ctrl_a_and_ctrl_c_copy_a_search_caption_with_its_regional_separator()
{
    runBothCommands();
    auto* label = find<QLabel>("Label46");
    // The click gives the label the focus before the keys are sent.
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
    // Search captions carry the system's separator: "81,19E-01" where that is a comma.
    const QString expected = "81" + QLocale::system().decimalPoint() + "19E-01";
    QCOMPARE(label->text(), expected);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void ResultLabelTest::clicked_caption_joins_no_tab_chain()
{
    // focusWidget gives null while no window of the application is active.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    runBothCommands();
    auto* label = find<QLabel>("Label35");
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), label);
    // The click gave the label the focus, while NoFocus keeps Tab from ever stopping at it.
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);

    // From the label Tab enters the fixed order and goes round it without a label.
    const QStringList order = {"Picture1", "Text1",    "Text8",  "Text7",    "Text6",  "Text5",
                               "Text4",    "Text3",    "Text2",  "Text9",    "Text10", "Text11",
                               "Text12",   "Command1", "Text13", "Command2", "Text18", "Text14"};
    QTest::keyClick(label, Qt::Key_Tab);
    // Where the first Tab lands is left open; it only has to be a member of the order.
    const QString first = QApplication::focusWidget()->objectName();
    QVERIFY2(order.contains(first), qPrintable(first));
    QStringList visited;
    // 18 more Tabs go once round the 18 controls and end where they began. If the first was Text9,
    // at index 9, start is 10 and the expected list runs from Text10 to Text14, then from Picture1
    // to Text9.
    for (qsizetype k = 0; k < order.size(); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    const qsizetype start = order.indexOf(first) + 1;
    QCOMPARE(visited, order.mid(start) + order.mid(0, start));
}

void ResultLabelTest::context_menu_holds_qt_entries_in_italian_and_the_exact_value()
{
    auto* label = find<QLabel>("Label19");
    QMenu* menu = openContextMenu(label);
    QVERIFY(menu);
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries << entryText(action);
    // The empty string is the separator.
    QCOMPARE(entries, (QStringList{"Copia", "Copia valore esatto", "", "Seleziona tutto"}));
    // Nothing to copy before a result.
    for (const QAction* action : menu->actions())
        QVERIFY2(!action->isEnabled() || action->isSeparator(), qPrintable(action->text()));
    // Closed before the next one opens, since openContextMenu returns whichever popup is active.
    menu->close();

    runBothCommands();
    menu = openContextMenu(label);
    QVERIFY(menu);
    // Looked up by object name, which unlike the entry's text does not change with the language.
    menu->findChild<QAction*>(QStringLiteral("select-all"))->trigger();
    menu->close();
    QCOMPARE(label->selectedText(), label->text());

    // Opened again with the selection in place, as copying is offered only when something is
    // selected.
    menu = openContextMenu(label);
    QVERIFY(menu);
    QAction* copy = menu->findChild<QAction*>(QStringLiteral("edit-copy"));
    QVERIFY(copy->isEnabled());
    copy->trigger();
    menu->close();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("13.59E+01"));
}

void ResultLabelTest::copy_exact_value_puts_the_round_trip_text_on_the_clipboard()
{
    QFETCH(int, row);
    // Alone: a search reuses the analysis's cells.
    if (kResults[row].search)
        runSearch();
    else
        runAnalysis();
    QMenu* menu = openContextMenu(find<QLabel>(kResults[row].label));
    QVERIFY(menu);
    QAction* exact = menu->findChild<QAction*>(QStringLiteral("copy-exact-value"));
    // Enabled without a selection: the exact value belongs to the label, not to the marked text.
    QVERIFY(exact && exact->isEnabled());
    exact->trigger();
    menu->close();

    // Whatever the regional settings: a "." and every bit of the value.
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY2(!copied.contains(u','), qPrintable(copied));
    QVERIFY2(readsBackTo(copied, kResults[row].value(m_window->state())), qPrintable(copied));
}

// The caption has ten characters and the end is exclusive, so 1 to 6 is "29.99". Reversed ends are
// swapped and ends beyond the caption are cut: 4 to 99 selects "99E-01". An empty range clears the
// earlier selection and reports start 0. Only the "set" rows use the index.
void ResultLabelTest::accessible_selection_selects_that_range_of_the_caption_data()
{
    // On Label12's caption after the analysis, "-29.99E-01", with its
    // first character selected before.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("selectedStart");
    QTest::newRow("set: the whole caption") << "set" << 0 << 0 << 10 << "-29.99E-01" << 0;
    QTest::newRow("set: inside") << "set" << 0 << 1 << 6 << "29.99" << 1;
    QTest::newRow("set: reversed") << "set" << 0 << 6 << 1 << "29.99" << 1;
    QTest::newRow("set: the end past the caption") << "set" << 0 << 4 << 99 << "99E-01" << 4;
    QTest::newRow("set: the start before the caption") << "set" << 0 << -5 << 3 << "-29" << 0;
    QTest::newRow("set: reversed, both beyond") << "set" << 0 << 99 << -5 << "-29.99E-01" << 0;
    QTest::newRow("set: an empty range") << "set" << 0 << 3 << 3 << "" << 0;
    QTest::newRow("set: wholly past the end") << "set" << 0 << 12 << 20 << "" << 0;
    QTest::newRow("set: wholly before the start") << "set" << 0 << -3 << -1 << "" << 0;
    // Index 1 is ignored, so the "-" selected beforehand remains.
    QTest::newRow("set: a second selection, which a label has not")
        << "set" << 1 << 2 << 5 << "-" << 0;
    QTest::newRow("add: inside") << "add" << 0 << 2 << 5 << "9.9" << 2;
    QTest::newRow("add: reversed, past the end") << "add" << 0 << 20 << 7 << "-01" << 7;
}

void ResultLabelTest::accessible_selection_selects_that_range_of_the_caption()
{
    QFETCH(QString, how);
    QFETCH(int, index);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, selected);
    QFETCH(int, selectedStart);
    runAnalysis();
    auto* label = find<QLabel>("Label12");
    QCOMPARE(label->text(), QStringLiteral("-29.99E-01"));
    // A selection made beforehand shows whether the call replaces it, clears it or leaves it
    // alone.
    label->setSelection(0, 1);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(label)->textInterface();
    QVERIFY(text);

    if (how == "add")
        text->addSelection(start, end);
    else
        text->setSelection(index, start, end);

    QCOMPARE(label->selectedText(), selected);
    const int count = selected.isEmpty() ? 0 : 1;
    QCOMPARE(text->selectionCount(), count);
    // -1 is no valid answer here, so a call that fills in nothing is noticed.
    int from = -1;
    int to = -1;
    text->selection(0, &from, &to);
    // For "99E-01" from 4 this is 4 + 6 = 10. The cursor must stand there too, even when the range
    // was given in reverse.
    const int selectedEnd = selectedStart + static_cast<int>(selected.size());
    QCOMPARE(from, selectedStart);
    QCOMPARE(to, selectedEnd);
    QCOMPARE(text->text(from, to), selected);
    QCOMPARE(text->cursorPosition(), selectedEnd);
    // There is never a second selection to report.
    text->selection(1, &from, &to);
    QCOMPARE(from, 0);
    QCOMPARE(to, 0);
}

void ResultLabelTest::accessible_selection_is_removed_and_the_cursor_placed()
{
    runAnalysis();
    auto* label = find<QLabel>("Label12");
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(label)->textInterface();
    QVERIFY(text);
    text->setSelection(0, 1, 6);
    // There is only selection 0, so removing number 1 must leave "29.99" selected.
    text->removeSelection(1);
    QCOMPARE(label->selectedText(), QStringLiteral("29.99"));
    text->removeSelection(0);
    QCOMPARE(label->selectedText(), QString());
    QCOMPARE(text->selectionCount(), 0);

    // A mouse selection reads back the same way.
    const QPoint from(label->contentsRect().left() + 1, label->height() / 2);
    const QPoint to(label->contentsRect().right() - 1, label->height() / 2);
    QTest::mousePress(label, Qt::LeftButton, {}, from);
    QTest::mouseMove(label, to);
    QTest::mouseRelease(label, Qt::LeftButton, {}, to);
    QCOMPARE(label->selectedText(), label->text());
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    // One past the last of the ten characters.
    QCOMPARE(end, 10);

    // Placing the cursor ends the selection, wherever it is placed.
    for (const int position : {4, -3, 99}) {
        // Selected anew each time, because placing the cursor has just cleared it.
        text->setSelection(0, 0, 10);
        text->setCursorPosition(position);
        QCOMPARE(label->selectedText(), QString());
        QCOMPARE(text->selectionCount(), 0);
    }
}

QTEST_MAIN(ResultLabelTest)
#include "ResultLabelTest.moc"
