// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"
#include "LocaleGuard.h"
#include "ModalBoxWatcher.h"
#include "WrapButton.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextLayout>

#include <memory>
#include <utility>

namespace {

enum class Kind { Label, Box, Button, Picture };
enum class Frame { None, Sunken, Platform };

const QColor kWindowGrey(192, 192, 192); // system colour 10, classic scheme
const QColor kWhite(255, 255, 255);      // system colour 9, and the search results
const QColor kDefault;                   // the platform's own

struct Row
{
    QString name;
    Kind kind;
    QRect twips;
    QString text;
    int fontPixels; // 8.25 pt = 11 px, 9.75 pt = 13 px at 96 DPI
    Qt::Alignment alignment;
    Frame frame;
    QColor background;
    QString accessibleName;
};

Row label(const char* name, int l, int t, int w, int h, const char* text, int font,
          Qt::Alignment alignment = Qt::AlignLeft)
{
    return {name, Kind::Label, {l, t, w, h}, QString::fromUtf8(text),
            font, alignment,   Frame::None,  kWindowGrey,
            {}};
}

Row result(const char* name, int l, int t, int w, int h, QColor background, const char* quantity,
           Frame frame = Frame::Sunken)
{
    return {name, Kind::Label, {l, t, w, h}, {}, 11, Qt::AlignRight, frame, background, quantity};
}

Row box(const char* name, int l, int t, int w, const char* text, QColor background,
        const char* quantity)
{
    return {name,           Kind::Box,       {l, t, w, 285}, text,    11,
            Qt::AlignRight, Frame::Platform, background,     quantity};
}

Row button(const char* name, int l, int t, int w, int h, const char* text, const char* action)
{
    return {name,        Kind::Button, {l, t, w, h}, text, 11, Qt::AlignCenter,
            Frame::None, kDefault,     action};
}

// The window's controls as the layout describes them, in twips.
const QList<Row>& layout()
{
    static const QList<Row> rows = {
        // Schematic and headings
        {"Picture1", Kind::Picture, {360, 120, 9255, 2895}, {}, 0, {}, Frame::Sunken, kDefault, {}},
        label("Label1", 7080, 3120, 615, 255, "Dati:", 13),
        label("Label59", 6840, 5400, 1935, 375, "Risultati:", 13),
        label("Label42", 7200, 7920, 4335, 375,
              "Valori di impedenza del generatore e del carico per cui la potenza sul carico è "
              "massima",
              11),
        // Generator voltage
        label("Label40", 840, 3240, 375, 375, "E", 13),
        box("Text13", 1320, 3240, 2055, "1", kDefault, "E"),
        label("Label54", 3600, 3240, 735, 375, "[Veff]", 11),
        // z-parameters: caption, subscript, box
        label("Label15", 120, 3720, 1215, 495, "Re(z    )", 13),
        label("Label2", 600, 3840, 255, 255, "11", 11),
        box("Text1", 1320, 3720, 2055, "8.71", kWhite, "Re(z11)"),
        label("Label5", 3600, 3720, 1095, 495, "Im(z     )", 13),
        label("Label4", 4080, 3840, 255, 255, "11", 11),
        box("Text2", 4680, 3720, 2055, "19.06", kWhite, "Im(z11)"),
        label("Label25", 6840, 3720, 1215, 495, "Re(z    )", 13),
        label("Label24", 7320, 3840, 255, 255, "12", 11),
        box("Text3", 8040, 3720, 2055, "2.95", kWhite, "Re(z12)"),
        label("Label29", 10200, 3720, 1215, 495, "Im(z     )", 13),
        label("Label28", 10680, 3840, 255, 255, "12", 11),
        box("Text4", 11400, 3720, 2055, "6.82", kWhite, "Im(z12)"),
        label("Label17", 120, 4320, 1215, 495, "Re(z    )", 13),
        label("Label8", 600, 4440, 255, 255, "21", 11),
        box("Text5", 1320, 4320, 2055, "130.7", kWhite, "Re(z21)"),
        label("Label21", 3600, 4320, 1095, 495, "Im(z     )", 13),
        label("Label20", 4080, 4440, 255, 255, "21", 11),
        box("Text6", 4680, 4320, 2055, "734", kWhite, "Im(z21)"),
        label("Label37", 6840, 4320, 1215, 495, "Re(z    )", 13),
        label("Label36", 7320, 4440, 255, 255, "22", 11),
        box("Text7", 8040, 4320, 2055, "80", kWhite, "Re(z22)"),
        label("Label33", 10200, 4320, 1095, 375, "Im(z     )", 13),
        label("Label32", 10680, 4440, 255, 255, "22", 11),
        box("Text8", 11400, 4320, 2055, "-5.19", kWhite, "Im(z22)"),
        // Generator and load impedances
        label("Label3", 240, 4920, 1095, 375, "Re(Ze)", 13),
        box("Text9", 1320, 4920, 2055, "", kDefault, "Re(Ze)"),
        label("Label7", 3600, 4920, 975, 375, "Im(Ze)", 13),
        box("Text10", 4680, 4920, 2055, "", kDefault, "Im(Ze)"),
        label("Label9", 6840, 4920, 975, 375, "Re(ZL)", 13),
        box("Text11", 8040, 4920, 2055, "", kDefault, "Re(ZL)"),
        label("Label10", 10200, 4920, 975, 375, "Im(ZL)", 13),
        box("Text12", 11400, 4920, 2055, "", kDefault, "Im(ZL)"),
        // Analysis
        button("Command1", 360, 6480, 2655, 855, "Calcola Zi, Zout, P,V1,V2",
               "Calcola Zi, Zout, P, V1, V2"),
        label("Label13", 240, 5880, 855, 255, "Re(Zi)", 13),
        result("Label11", 1320, 5880, 2055, 255, kWhite, "Re(Zi)"),
        label("Label14", 3600, 5880, 855, 255, "Im(Zi)", 13),
        result("Label12", 4680, 5880, 2055, 255, kWhite, "Im(Zi)"),
        label("Label23", 6840, 5880, 975, 255, "Re(Zout)", 13),
        result("Label19", 8040, 5880, 2055, 255, kWhite, "Re(Zout)"),
        label("Label31", 10200, 5880, 975, 255, "Im(Zout)", 13),
        result("Label27", 11400, 5880, 2055, 255, kWhite, "Im(Zout)"),
        label("Label39", 3480, 6480, 255, 375, "P", 13),
        result("Label35", 3960, 6480, 1935, 255, kWhite, "P"),
        label("Label62", 3120, 6840, 615, 255, "Re(V2)", 11),
        result("Label61", 3960, 6840, 1935, 255, kWhite, "Re(V2)"),
        label("Label66", 6000, 6840, 735, 255, "Im(V2)", 11),
        result("Label65", 6720, 6840, 1935, 255, kWhite, "Im(V2)"),
        label("Label64", 3120, 7200, 615, 255, "Re(V1)", 11),
        result("Label63", 3960, 7200, 1935, 255, kWhite, "Re(V1)"),
        label("Label68", 6000, 7200, 615, 255, "Im(V1)", 11),
        result("Label67", 6720, 7200, 1935, 255, kWhite, "Im(V1)", Frame::None),
        label("Label55", 6000, 6480, 495, 255, "[W]", 11),
        label("Label58", 6600, 6480, 2535, 255, "Potenza effettiva sul carico", 11),
        // Search
        label("Label45", 240, 8280, 255, 255, "N", 11),
        box("Text18", 600, 8280, 1455, "10000", kDefault, "N"),
        label("Label56", 2280, 8280, 2055, 375, "Numero campioni", 11),
        label("Label53", 240, 8640, 255, 255, "k", 11),
        box("Text14", 600, 8640, 1455, "10", kDefault, "k"),
        label("Label57", 2280, 8640, 2655, 615,
              "coefficiente di esplorazione  Im(Ze) max = k*Im(z11)", 11),
        button("Command2", 5040, 8280, 1935, 975,
               "Trova le impedenze per cui la potenza risulta massima  ",
               "Trova le impedenze per cui la potenza risulta massima"),
        label("Label52", 7200, 8400, 1095, 255, "Re(Ze) = 0", 11, Qt::AlignRight),
        label("Label49", 7320, 8880, 735, 255, "Im(Ze)", 11),
        result("Label43", 8160, 8880, 2055, 255, kWhite, "Im(Ze) per la potenza massima"),
        label("Label50", 7320, 9360, 735, 255, "Re(ZL)", 11),
        result("Label44", 8160, 9360, 2055, 255, kWhite, "Re(ZL) per la potenza massima"),
        label("Label51", 7320, 9840, 735, 255, "Im(ZL)", 11),
        result("Label48", 8160, 9840, 2055, 255, kWhite, "Im(ZL) per la potenza massima"),
        label("Label47", 10920, 8880, 615, 255, "Pmax", 11),
        result("Label46", 11640, 8880, 2055, 255, kWhite, "Pmax"),
        label("Label60", 13800, 8880, 495, 255, "[W]", 11),
    };
    return rows;
}

QRect pixels(QRect twips)
{
    return {twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15};
}

const QStringList kAnalysisLabels = {"Label11", "Label12", "Label19", "Label27", "Label35",
                                     "Label61", "Label65", "Label63", "Label67"};

} // namespace

class Form1Test : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { verifyExpectedDecimalPoint(); }
    void init();
    void cleanup();

    void window_has_a_fixed_client_area_and_its_caption();
    void window_holds_exactly_the_listed_controls();
    void every_control_matches_its_layout_row_data();
    void every_control_matches_its_layout_row();
    void every_caption_shows_all_its_words_data();
    void every_caption_shows_all_its_words();
    void z_index_sits_in_the_gap_between_z_and_parenthesis_data();
    void z_index_sits_in_the_gap_between_z_and_parenthesis();
    void boxes_and_upper_labels_cover_their_neighbours_data();
    void boxes_and_upper_labels_cover_their_neighbours();
    void focus_starts_on_the_schematic_and_tab_follows_the_fixed_order();
    void first_click_with_start_up_texts_asks_for_re_ze();
    void typed_matched_load_shows_the_nine_results();
    void later_faulty_input_keeps_the_results();
    void enter_and_escape_press_no_button();
    void search_click_leaves_no_wait_cursor_behind();
    void wrap_button_keeps_its_caption_and_draws_it_on_several_lines();
    void wrap_button_takes_no_access_key_from_an_ampersand();
    void schematic_shows_the_image_from_the_inner_top_left();

private:
    template <typename Widget = QWidget> Widget* find(const QString& name) const
    {
        auto* widget = m_window->findChild<Widget*>(name, Qt::FindDirectChildrenOnly);
        if (!widget)
            qWarning("no control %s", qPrintable(name));
        return widget;
    }
    QStringList captions(const QStringList& labels) const;
    void typeMatchedLoad();

    std::unique_ptr<Form1> m_window;
};

void Form1Test::init()
{
    m_window = std::make_unique<Form1>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void Form1Test::cleanup()
{
    m_window.reset();
}

QStringList Form1Test::captions(const QStringList& labels) const
{
    QStringList result;
    for (const QString& name : labels)
        result << find<QLabel>(name)->text();
    return result;
}

void Form1Test::typeMatchedLoad()
{
    const QStringList boxes = {"Text9", "Text10", "Text11", "Text12"};
    const QStringList texts = {"50", "0", "50", "0"};
    for (int k = 0; k < boxes.size(); ++k)
        QTest::keyClicks(find<QLineEdit>(boxes[k]), texts[k]);
}

void Form1Test::window_has_a_fixed_client_area_and_its_caption()
{
    QCOMPARE(m_window->windowTitle(),
             QStringLiteral("Massima potenza ottenibile da un quadripolo"));
    QCOMPARE(m_window->size(), QSize(973, 687));
    QCOMPARE(m_window->minimumSize(), QSize(973, 687));
    QCOMPARE(m_window->maximumSize(), QSize(973, 687));
    QVERIFY(!(m_window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m_window->windowFlags() & Qt::WindowCloseButtonHint);
    // An empty corner shows the window's own colour.
    QCOMPARE(m_window->grab().toImage().pixelColor(960, 10), kWindowGrey);
}

void Form1Test::window_holds_exactly_the_listed_controls()
{
    QStringList expected;
    for (const Row& row : layout())
        expected << row.name;
    // The way in from files: its button and the label that says where the z came from;
    // the way on to parts.
    expected << "OpenFileButton" << "ZSourceLabel" << "MatchingButton";
    QStringList actual;
    for (const QWidget* child : m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            actual << child->objectName();
    }
    expected.sort();
    actual.sort();
    QCOMPARE(actual, expected);
}

void Form1Test::every_control_matches_its_layout_row_data()
{
    QTest::addColumn<int>("index");
    for (int k = 0; k < layout().size(); ++k)
        QTest::newRow(qPrintable(layout()[k].name)) << k;
}

void Form1Test::every_control_matches_its_layout_row()
{
    QFETCH(int, index);
    const Row& row = layout()[index];
    QWidget* widget = find(row.name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), pixels(row.twips));
    if (!row.accessibleName.isEmpty())
        QCOMPARE(widget->accessibleName(), row.accessibleName);
    if (row.kind != Kind::Picture) {
        const QFontInfo font(widget->font());
        QCOMPARE(font.pixelSize(), row.fontPixels);
        QVERIFY(font.bold());
        QVERIFY2(font.family() == "MS Sans Serif" || font.family() == "Liberation Sans",
                 qPrintable(font.family()));
    }

    switch (row.kind) {
    case Kind::Label: {
        auto* label = qobject_cast<QLabel*>(widget);
        QVERIFY(label);
        QCOMPARE(label->text(), row.text);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->wordWrap());
        QCOMPARE(label->alignment(), row.alignment | Qt::AlignTop);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        if (row.frame == Frame::Sunken) {
            QCOMPARE(label->frameShape(), QFrame::Panel);
            QCOMPARE(label->frameShadow(), QFrame::Sunken);
            QCOMPARE(label->frameWidth(), 1);
        } else {
            QCOMPARE(label->frameWidth(), 0);
        }
        QVERIFY(label->autoFillBackground());
        // Opaque: a blank corner inside the border shows the background.
        const QImage image = label->grab().toImage();
        QCOMPARE(image.pixelColor(image.width() - 2, image.height() - 2), row.background);
        break;
    }
    case Kind::Box: {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        QVERIFY(edit);
        QCOMPARE(edit->text(), row.text);
        QVERIFY(edit->alignment() & Qt::AlignRight);
        QVERIFY(edit->hasFrame());
        QVERIFY(!edit->isReadOnly());
        if (row.background.isValid())
            QCOMPARE(edit->palette().color(QPalette::Base), row.background);
        else
            QVERIFY(!edit->testAttribute(Qt::WA_SetPalette));
        break;
    }
    case Kind::Button: {
        auto* push = qobject_cast<QPushButton*>(widget);
        QVERIFY(push);
        QCOMPARE(push->text(), row.text);
        QVERIFY(!push->isDefault());
        QVERIFY(!push->autoDefault());
        QVERIFY(!push->testAttribute(Qt::WA_SetPalette));
        break;
    }
    case Kind::Picture: {
        auto* frame = qobject_cast<QFrame*>(widget);
        QVERIFY(frame && !qobject_cast<QLabel*>(widget));
        QCOMPARE(frame->frameShadow(), QFrame::Sunken);
        QCOMPARE(frame->frameWidth(), 2);
        QCOMPARE(frame->contentsRect(), QRect(2, 2, 613, 189));
        QCOMPARE(frame->focusPolicy(), Qt::StrongFocus);
        QVERIFY(!frame->accessibleName().isEmpty());
        QVERIFY(!frame->accessibleDescription().isEmpty());
        break;
    }
    }
}

void Form1Test::every_caption_shows_all_its_words_data()
{
    QTest::addColumn<QString>("name");
    for (const Row& row : layout()) {
        if (!row.text.isEmpty())
            QTest::newRow(qPrintable(row.name)) << row.name;
    }
}

void Form1Test::every_caption_shows_all_its_words()
{
    QFETCH(QString, name);
    QWidget* widget = find(name);
    QRect area;
    QString caption;
    bool centred = false;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        area = label->contentsRect();
        caption = label->text();
    } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(push);
        area = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        caption = push->text();
        centred = true;
    } else {
        return; // a text box scrolls its text
    }
    // Wrapped at blanks as the controls draw it: no line runs past the right
    // edge, and every line's glyphs stand above the bottom edge.
    QTextLayout layout(caption, widget->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        line.setPosition({0, height});
        QVERIFY2(line.naturalTextWidth() <= area.width(),
                 qPrintable(caption.mid(line.textStart(), line.textLength())));
        if (!centred)
            QVERIFY2(line.y() + line.ascent() <= area.height(), qPrintable(QString::number(lines)));
        height += line.height();
        ++lines;
    }
    layout.endLayout();
    if (centred)
        QVERIFY2(height <= area.height(), qPrintable(QString::number(height)));
    if (name == "Label42")
        QCOMPARE(lines, 2);
}

void Form1Test::z_index_sits_in_the_gap_between_z_and_parenthesis_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("subscript");
    QTest::newRow("Re(z11)") << "Label15"
                             << "Label2";
    QTest::newRow("Im(z11)") << "Label5"
                             << "Label4";
    QTest::newRow("Re(z12)") << "Label25"
                             << "Label24";
    QTest::newRow("Im(z12)") << "Label29"
                             << "Label28";
    QTest::newRow("Re(z21)") << "Label17"
                             << "Label8";
    QTest::newRow("Im(z21)") << "Label21"
                             << "Label20";
    QTest::newRow("Re(z22)") << "Label37"
                             << "Label36";
    QTest::newRow("Im(z22)") << "Label33"
                             << "Label32";
}

void Form1Test::z_index_sits_in_the_gap_between_z_and_parenthesis()
{
    QFETCH(QString, caption);
    QFETCH(QString, subscript);
    auto* captionLabel = find<QLabel>(caption);
    auto* subscriptLabel = find<QLabel>(subscript);
    const QString text = captionLabel->text();
    const QFontMetricsF metrics(captionLabel->font());
    const qreal zEnd =
        captionLabel->x() + metrics.horizontalAdvance(text.left(text.indexOf('z') + 1));
    const qreal parenthesisStart =
        captionLabel->x() + metrics.horizontalAdvance(text.left(text.indexOf(')')));
    // The opaque subscript label covers neither "z" nor ")".
    QVERIFY2(zEnd <= subscriptLabel->x(), qPrintable(QString::number(zEnd)));
    QVERIFY2(parenthesisStart >= subscriptLabel->geometry().right() + 1,
             qPrintable(QString::number(parenthesisStart)));
    QVERIFY(metrics.horizontalAdvance(text) <= captionLabel->width());
    QCOMPARE(subscriptLabel->y() - captionLabel->y(), 8); // 120 twips lower
}

void Form1Test::boxes_and_upper_labels_cover_their_neighbours_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("below");
    // Where two labels overlap, the first of these lies above.
    const QStringList upperLabels = {"Label2",  "Label4",  "Label24", "Label28",
                                     "Label8",  "Label20", "Label36", "Label32",
                                     "Label66", "Label62", "Label57"};
    const QList<Row>& rows = layout();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (qsizetype j = i + 1; j < rows.size(); ++j) {
            const QRect shared = pixels(rows[i].twips) & pixels(rows[j].twips);
            if (shared.isEmpty())
                continue;
            const Row* top = &rows[i];
            const Row* below = &rows[j];
            const bool iLabel = rows[i].kind == Kind::Label;
            const bool jLabel = rows[j].kind == Kind::Label;
            if (iLabel && jLabel) {
                QVERIFY2(upperLabels.contains(rows[i].name) != upperLabels.contains(rows[j].name),
                         qPrintable(rows[i].name + " and " + rows[j].name + " overlap"));
                if (upperLabels.contains(rows[j].name))
                    std::swap(top, below);
            } else {
                QVERIFY2(iLabel || jLabel, qPrintable(rows[i].name + " and " + rows[j].name));
                if (iLabel)
                    std::swap(top, below);
            }
            QTest::addRow("%s over %s", qPrintable(top->name), qPrintable(below->name))
                << shared.center() << top->name << below->name;
        }
    }
}

void Form1Test::boxes_and_upper_labels_cover_their_neighbours()
{
    QFETCH(QPoint, point);
    QFETCH(QString, top);
    QFETCH(QString, below);
    QVERIFY(find(below)->geometry().contains(point));
    QWidget* shown = m_window->childAt(point);
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), top);
}

void Form1Test::focus_starts_on_the_schematic_and_tab_follows_the_fixed_order()
{
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(QApplication::focusWidget(), find("Picture1"));
    const QStringList expected = {"Text1",    "Text8",  "Text7",    "Text6",  "Text5",  "Text4",
                                  "Text3",    "Text2",  "Text9",    "Text10", "Text11", "Text12",
                                  "Command1", "Text13", "Command2", "Text18", "Text14", "Picture1"};
    QStringList visited;
    for (qsizetype k = 0; k < expected.size(); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

void Form1Test::first_click_with_start_up_texts_asks_for_re_ze()
{
    ModalBoxWatcher watcher;
    QTest::mouseClick(find("Command1"), Qt::LeftButton);
    QCOMPARE(watcher.texts(),
             QStringList{"Hai dimenticato di scrivere la parte reale di Ze in ohm"});
    const ModalBoxWatcher::Box& box = watcher.boxes.first();
    QCOMPARE(box.title, QStringLiteral("Trevalo1"));
    QCOMPARE(box.buttons.size(), 1);
    QVERIFY(!box.hasIcon);
    QCOMPARE(captions(kAnalysisLabels), QStringList(9, QString()));
}

void Form1Test::typed_matched_load_shows_the_nine_results()
{
    ModalBoxWatcher watcher;
    typeMatchedLoad();
    QTest::mouseClick(find("Command1"), Qt::LeftButton);
    QCOMPARE(watcher.texts(), QStringList{});
    QCOMPARE(captions(kAnalysisLabels),
             (QStringList{"45.13E+00", "-29.99E-01", "13.59E+01", "-75.40E+00", "18.12E-02",
                          "31.49E-02", "29.94E-01", "47.49E-02", "-16.55E-03"}));
    // The full value stays at hand in the tooltip.
    QVERIFY2(find("Label11")->toolTip().startsWith("45.13"),
             qPrintable(find("Label11")->toolTip()));
}

void Form1Test::later_faulty_input_keeps_the_results()
{
    ModalBoxWatcher watcher;
    typeMatchedLoad();
    QTest::mouseClick(find("Command1"), Qt::LeftButton);
    const QStringList before = captions(kAnalysisLabels);
    QCOMPARE(before.first(), QStringLiteral("45.13E+00"));

    auto* generator = find<QLineEdit>("Text13");
    generator->selectAll();
    QTest::keyClick(generator, Qt::Key_Delete);
    QTest::mouseClick(find("Command1"), Qt::LeftButton);
    QCOMPARE(watcher.texts(),
             QStringList{"Hai dimenticato di scrivere la tensione del generatore E in Veff"});
    QCOMPARE(captions(kAnalysisLabels), before);
}

void Form1Test::enter_and_escape_press_no_button()
{
    ModalBoxWatcher watcher;
    typeMatchedLoad();
    for (const char* name : {"Text12", "Picture1"}) {
        QWidget* widget = find(name);
        QTest::keyClick(widget, Qt::Key_Return);
        QTest::keyClick(widget, Qt::Key_Enter);
        QTest::keyClick(widget, Qt::Key_Escape);
    }
    QCOMPARE(watcher.texts(), QStringList{});
    QCOMPARE(captions(kAnalysisLabels), QStringList(9, QString()));
}

void Form1Test::search_click_leaves_no_wait_cursor_behind()
{
    ModalBoxWatcher watcher;
    QTest::mouseClick(find("Command2"), Qt::LeftButton);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void Form1Test::wrap_button_keeps_its_caption_and_draws_it_on_several_lines()
{
    auto* command2 = find<QPushButton>("Command2");
    QVERIFY(qobject_cast<WrapButton*>(command2));
    QCOMPARE(command2->text(),
             QStringLiteral("Trova le impedenze per cui la potenza risulta massima  "));

    // Count the bands of rows that hold dark text pixels, inside the bevel.
    const QImage image = command2->grab().toImage();
    int bands = 0;
    bool inBand = false;
    for (int y = 4; y < image.height() - 4; ++y) {
        bool dark = false;
        for (int x = 4; x < image.width() - 4 && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 96;
        if (dark && !inBand)
            ++bands;
        inBand = dark;
    }
    QVERIFY2(bands >= 3, qPrintable(QString::number(bands)));
}

void Form1Test::wrap_button_takes_no_access_key_from_an_ampersand()
{
    WrapButton button(QStringLiteral("P & V"));
    QCOMPARE(button.text(), QStringLiteral("P & V"));
    QVERIFY(button.shortcut().isEmpty());
}

void Form1Test::schematic_shows_the_image_from_the_inner_top_left()
{
    const QImage schematic =
        QImage(QStringLiteral(":/schematic.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(schematic.size(), QSize(624, 218));
    const QImage shown = find("Picture1")->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(617, 193));
    QCOMPARE(shown.pixel(2, 2), schematic.pixel(0, 0)); // the frame's corner
    QCOMPARE(shown.copy(2, 2, 613, 189), schematic.copy(0, 0, 613, 189));
}

QTEST_MAIN(Form1Test)
#include "Form1Test.moc"
