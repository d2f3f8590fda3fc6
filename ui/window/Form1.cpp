#include "Form1.h"

#include "AnalysisCommand.h"
#include "AvailableMemory.h"
#include "FrequencyChooser.h"
#include "ImportCommand.h"
#include "ResultLabel.h"
#include "SchematicView.h"
#include "SearchCommand.h"
#include "SweepChart.h"
#include "WrapButton.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <limits>

namespace {

// The layout is given in twips (1/1440 inch); 15 twips make one pixel at
// 96 DPI. Sizes below are left, top, width, height from the top-left corner
// of the client area.
struct Rect
{
    int left, top, width, height;
};

struct Point
{
    int left, top;
};

enum class Kind { Label, TextBox, Button, Picture };

// 8.25 and 9.75 points at 96 DPI.
enum class Size { Small, Large };

enum class Look {
    Plain,
    RightAligned,
    SearchResult, // pure white, sunken border, right-aligned
    Sunken,
};

enum class Border { None, Sunken };

// Result captions can be selected and copied; the others are plain labels.
enum class Role { Caption, Result };

// A row of a mixed table: labels, boxes, buttons and the picture.
struct ControlRow
{
    const char* name;
    Kind kind;
    Rect at;
    const char* text;
    Size size;
    Look look;
    const char* accessibleName; // boxes, buttons and result labels
};

// Tables keep one control per row, to be read against the layout.
// clang-format off
constexpr Rect kClientArea{0, 0, 14595, 10305};

// The free area right of the schematic, 8 pixels clear of Picture1, of the
// window's edge and of the z12 row (Text3, Label29, Text4 at top 3720).
constexpr Rect kSweepChartAt{9735, 120, 4740, 3480};

// The way in from files, in free areas: the button beside E, under the
// schematic and 10 pixels clear of the z12 row; the source label under the
// search's inputs, left of its results.
constexpr Rect kOpenFileAt{4680, 3180, 2055, 375};
constexpr Rect kZSourceAt{240, 9420, 6735, 735};

constexpr ControlRow kSchematicAndHeadings[] = {
    {"Picture1", Kind::Picture, {360, 120, 9255, 2895}, "", Size::Small, Look::Sunken, nullptr},
    {"Label1", Kind::Label, {7080, 3120, 615, 255}, "Dati:", Size::Large, Look::Plain, nullptr},
    {"Label59", Kind::Label, {6840, 5400, 1935, 375}, "Risultati:", Size::Large, Look::Plain,
     nullptr},
    {"Label42", Kind::Label, {7200, 7920, 4335, 375},
     "Valori di impedenza del generatore e del carico per cui la potenza sul carico è massima",
     Size::Small, Look::Plain, nullptr},
};

constexpr ControlRow kGeneratorVoltage[] = {
    {"Label40", Kind::Label, {840, 3240, 375, 375}, "E", Size::Large, Look::Plain, nullptr},
    {"Text13", Kind::TextBox, {1320, 3240, 2055, 285}, "1", Size::Small, Look::Plain, "E"},
    {"Label54", Kind::Label, {3600, 3240, 735, 375}, "[Veff]", Size::Small, Look::Plain, nullptr},
};

// Caption in the large font with a gap of blanks before ")", the index in
// the small font above it inside the gap, and the box beside them.
struct ZParameterRow
{
    const char* quantity;
    const char* caption;
    const char* captionText;
    Rect captionAt;
    const char* subscript;
    const char* subscriptText;
    Point subscriptAt;
    const char* box;
    Point boxAt;
    const char* initialText;
};

constexpr int kSubscriptSize = 255;
constexpr int kBoxWidth = 2055;
constexpr int kBoxHeight = 285;

constexpr ZParameterRow kZParameters[] = {
    {"Re(z11)", "Label15", "Re(z    )", {120, 3720, 1215, 495}, "Label2", "11", {600, 3840},
     "Text1", {1320, 3720}, "8.71"},
    {"Im(z11)", "Label5", "Im(z     )", {3600, 3720, 1095, 495}, "Label4", "11", {4080, 3840},
     "Text2", {4680, 3720}, "19.06"},
    {"Re(z12)", "Label25", "Re(z    )", {6840, 3720, 1215, 495}, "Label24", "12", {7320, 3840},
     "Text3", {8040, 3720}, "2.95"},
    {"Im(z12)", "Label29", "Im(z     )", {10200, 3720, 1215, 495}, "Label28", "12", {10680, 3840},
     "Text4", {11400, 3720}, "6.82"},
    {"Re(z21)", "Label17", "Re(z    )", {120, 4320, 1215, 495}, "Label8", "21", {600, 4440},
     "Text5", {1320, 4320}, "130.7"},
    {"Im(z21)", "Label21", "Im(z     )", {3600, 4320, 1095, 495}, "Label20", "21", {4080, 4440},
     "Text6", {4680, 4320}, "734"},
    {"Re(z22)", "Label37", "Re(z    )", {6840, 4320, 1215, 495}, "Label36", "22", {7320, 4440},
     "Text7", {8040, 4320}, "80"},
    {"Im(z22)", "Label33", "Im(z     )", {10200, 4320, 1095, 375}, "Label32", "22", {10680, 4440},
     "Text8", {11400, 4320}, "-5.19"},
};

// Captions in the large font; boxes empty at start, default background.
struct ImpedanceRow
{
    const char* quantity;
    const char* caption;
    const char* captionText;
    Rect captionAt;
    const char* box;
    Point boxAt;
};

constexpr ImpedanceRow kImpedances[] = {
    {"Re(Ze)", "Label3", "Re(Ze)", {240, 4920, 1095, 375}, "Text9", {1320, 4920}},
    {"Im(Ze)", "Label7", "Im(Ze)", {3600, 4920, 975, 375}, "Text10", {4680, 4920}},
    {"Re(ZL)", "Label9", "Re(ZL)", {6840, 4920, 975, 375}, "Text11", {8040, 4920}},
    {"Im(ZL)", "Label10", "Im(ZL)", {10200, 4920, 975, 375}, "Text12", {11400, 4920}},
};

constexpr ControlRow kAnalysisButton[] = {
    {"Command1", Kind::Button, {360, 6480, 2655, 855}, "Calcola Zi, Zout, P,V1,V2", Size::Small,
     Look::Plain, "Calcola Zi, Zout, P, V1, V2"},
};

// Result labels: empty, right-aligned, small font, system colour 9.
struct AnalysisRow
{
    const char* quantity;
    const char* caption;
    const char* captionText;
    Size size;
    Rect captionAt;
    const char* result;
    Rect resultAt;
    Border border;
};

constexpr AnalysisRow kAnalysisResults[] = {
    {"Re(Zi)", "Label13", "Re(Zi)", Size::Large, {240, 5880, 855, 255}, "Label11",
     {1320, 5880, 2055, 255}, Border::Sunken},
    {"Im(Zi)", "Label14", "Im(Zi)", Size::Large, {3600, 5880, 855, 255}, "Label12",
     {4680, 5880, 2055, 255}, Border::Sunken},
    {"Re(Zout)", "Label23", "Re(Zout)", Size::Large, {6840, 5880, 975, 255}, "Label19",
     {8040, 5880, 2055, 255}, Border::Sunken},
    {"Im(Zout)", "Label31", "Im(Zout)", Size::Large, {10200, 5880, 975, 255}, "Label27",
     {11400, 5880, 2055, 255}, Border::Sunken},
    {"P", "Label39", "P", Size::Large, {3480, 6480, 255, 375}, "Label35", {3960, 6480, 1935, 255},
     Border::Sunken},
    {"Re(V2)", "Label62", "Re(V2)", Size::Small, {3120, 6840, 615, 255}, "Label61",
     {3960, 6840, 1935, 255}, Border::Sunken},
    {"Im(V2)", "Label66", "Im(V2)", Size::Small, {6000, 6840, 735, 255}, "Label65",
     {6720, 6840, 1935, 255}, Border::Sunken},
    {"Re(V1)", "Label64", "Re(V1)", Size::Small, {3120, 7200, 615, 255}, "Label63",
     {3960, 7200, 1935, 255}, Border::Sunken},
    {"Im(V1)", "Label68", "Im(V1)", Size::Small, {6000, 7200, 615, 255}, "Label67",
     {6720, 7200, 1935, 255}, Border::None},
};

constexpr ControlRow kPowerUnit[] = {
    {"Label55", Kind::Label, {6000, 6480, 495, 255}, "[W]", Size::Small, Look::Plain, nullptr},
    {"Label58", Kind::Label, {6600, 6480, 2535, 255}, "Potenza effettiva sul carico", Size::Small,
     Look::Plain, nullptr},
};

constexpr ControlRow kSearch[] = {
    {"Label45", Kind::Label, {240, 8280, 255, 255}, "N", Size::Small, Look::Plain, nullptr},
    {"Text18", Kind::TextBox, {600, 8280, 1455, 285}, "10000", Size::Small, Look::Plain, "N"},
    {"Label56", Kind::Label, {2280, 8280, 2055, 375}, "Numero campioni", Size::Small, Look::Plain,
     nullptr},
    {"Label53", Kind::Label, {240, 8640, 255, 255}, "k", Size::Small, Look::Plain, nullptr},
    {"Text14", Kind::TextBox, {600, 8640, 1455, 285}, "10", Size::Small, Look::Plain, "k"},
    {"Label57", Kind::Label, {2280, 8640, 2655, 615},
     "coefficiente di esplorazione  Im(Ze) max = k*Im(z11)", Size::Small, Look::Plain, nullptr},
    {"Command2", Kind::Button, {5040, 8280, 1935, 975},
     "Trova le impedenze per cui la potenza risulta massima  ", Size::Small, Look::Plain,
     "Trova le impedenze per cui la potenza risulta massima"},
    {"Label52", Kind::Label, {7200, 8400, 1095, 255}, "Re(Ze) = 0", Size::Small,
     Look::RightAligned, nullptr},
    {"Label49", Kind::Label, {7320, 8880, 735, 255}, "Im(Ze)", Size::Small, Look::Plain, nullptr},
    {"Label43", Kind::Label, {8160, 8880, 2055, 255}, "", Size::Small, Look::SearchResult,
     "Im(Ze) per la potenza massima"},
    {"Label50", Kind::Label, {7320, 9360, 735, 255}, "Re(ZL)", Size::Small, Look::Plain, nullptr},
    {"Label44", Kind::Label, {8160, 9360, 2055, 255}, "", Size::Small, Look::SearchResult,
     "Re(ZL) per la potenza massima"},
    {"Label51", Kind::Label, {7320, 9840, 735, 255}, "Im(ZL)", Size::Small, Look::Plain, nullptr},
    {"Label48", Kind::Label, {8160, 9840, 2055, 255}, "", Size::Small, Look::SearchResult,
     "Im(ZL) per la potenza massima"},
    {"Label47", Kind::Label, {10920, 8880, 615, 255}, "Pmax", Size::Small, Look::Plain, nullptr},
    {"Label46", Kind::Label, {11640, 8880, 2055, 255}, "", Size::Small, Look::SearchResult, "Pmax"},
    {"Label60", Kind::Label, {13800, 8880, 495, 255}, "[W]", Size::Small, Look::Plain, nullptr},
};

// Labels drawn over a neighbour they share a strip with; boxes, buttons and
// the picture go above all labels afterwards.
constexpr const char* kLabelsOnTop[] = {
    "Label2",  "Label4",  "Label24", "Label28", "Label8", "Label20", "Label36",
    "Label32", "Label66", "Label62", "Label57",
};

// Not the order on the screen.
constexpr const char* kFocusOrder[] = {
    "Picture1", "Text1",  "Text8",  "Text7",  "Text6",    "Text5",  "Text4",
    "Text3",    "Text2",  "Text9",  "Text10", "Text11",   "Text12", "Command1",
    "Text13",   "Command2", "Text18", "Text14",
};

// clang-format on

// Platform colours: index 10 (active window border) as in the classic
// scheme, index 9 (active title-bar text) white.
constexpr QRgb kActiveBorderColour = qRgb(192, 192, 192);
constexpr QRgb kCaptionTextColour = qRgb(255, 255, 255);
constexpr QRgb kSearchResultColour = qRgb(255, 255, 255);

constexpr bool isWholePixels(Rect r)
{
    return r.left % 15 == 0 && r.top % 15 == 0 && r.width % 15 == 0 && r.height % 15 == 0;
}

constexpr bool isWholePixels(Point p)
{
    return p.left % 15 == 0 && p.top % 15 == 0;
}

constexpr bool isWholePixels(const ControlRow& row)
{
    return isWholePixels(row.at);
}

constexpr bool isWholePixels(const ZParameterRow& row)
{
    return isWholePixels(row.captionAt) && isWholePixels(row.subscriptAt) &&
           isWholePixels(row.boxAt);
}

constexpr bool isWholePixels(const ImpedanceRow& row)
{
    return isWholePixels(row.captionAt) && isWholePixels(row.boxAt);
}

constexpr bool isWholePixels(const AnalysisRow& row)
{
    return isWholePixels(row.captionAt) && isWholePixels(row.resultAt);
}

template <typename Row, std::size_t N> constexpr bool allWholePixels(const Row (&rows)[N])
{
    for (const Row& row : rows) {
        if (!isWholePixels(row))
            return false;
    }
    return true;
}

static_assert(isWholePixels(kClientArea) && allWholePixels(kSchematicAndHeadings) &&
                  allWholePixels(kGeneratorVoltage) && allWholePixels(kZParameters) &&
                  allWholePixels(kImpedances) && allWholePixels(kAnalysisButton) &&
                  allWholePixels(kAnalysisResults) && allWholePixels(kPowerUnit) &&
                  allWholePixels(kSearch) && isWholePixels(kSweepChartAt) &&
                  isWholePixels(kOpenFileAt) && isWholePixels(kZSourceAt),
              "every position must fall on a whole pixel at 96 DPI");

constexpr int px(int twips)
{
    return twips / 15;
}

QRect pixels(Rect r)
{
    return {px(r.left), px(r.top), px(r.width), px(r.height)};
}

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Bold "MS Sans Serif" where installed, else Liberation Sans (fonts-liberation2).
// Pixel sizes, so the layout does not follow the screen's DPI.
QFont windowFont(Size size)
{
    static const QString family = QFontDatabase::families().contains(u"MS Sans Serif")
                                      ? QStringLiteral("MS Sans Serif")
                                      : QStringLiteral("Liberation Sans");
    QFont font(family);
    font.setPixelSize(size == Size::Large ? 13 : 11);
    font.setBold(true);
    return font;
}

QLabel* addLabel(QWidget* form, const char* name, Rect at, const char* caption, Size size,
                 Qt::Alignment alignment, Border border, QRgb background, Role role = Role::Caption)
{
    QLabel* label = role == Role::Result ? new ResultLabel(form) : new QLabel(form);
    label->setObjectName(utf8(name));
    label->setGeometry(pixels(at));
    label->setFont(windowFont(size));
    label->setTextFormat(Qt::PlainText);
    label->setText(utf8(caption));
    label->setAlignment(alignment | Qt::AlignTop);
    label->setWordWrap(true);
    if (border == Border::Sunken)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken); // one pixel
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(background));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    return label;
}

QLineEdit* addBox(QWidget* form, const char* name, Rect at, const char* initialText,
                  const char* accessibleName)
{
    auto* box = new QLineEdit(utf8(initialText), form);
    box->setObjectName(utf8(name));
    box->setGeometry(pixels(at));
    box->setFont(windowFont(Size::Small));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setAccessibleName(utf8(accessibleName));
    // QLineEdit would cut a pasted text at 32767 characters without a word,
    // and a cut number is a different number: keep every character.
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

void addControl(QWidget* form, const ControlRow& row)
{
    switch (row.kind) {
    case Kind::Label:
        switch (row.look) {
        case Look::SearchResult: {
            QLabel* result = addLabel(form, row.name, row.at, row.text, row.size, Qt::AlignRight,
                                      Border::Sunken, kSearchResultColour, Role::Result);
            result->setAccessibleName(utf8(row.accessibleName));
            break;
        }
        case Look::RightAligned:
            addLabel(form, row.name, row.at, row.text, row.size, Qt::AlignRight, Border::None,
                     kActiveBorderColour);
            break;
        case Look::Plain:
        case Look::Sunken:
            addLabel(form, row.name, row.at, row.text, row.size, Qt::AlignLeft, Border::None,
                     kActiveBorderColour);
            break;
        }
        break;
    case Kind::TextBox:
        addBox(form, row.name, row.at, row.text, row.accessibleName);
        break;
    case Kind::Button: {
        auto* button = new WrapButton(utf8(row.text), form);
        button->setObjectName(utf8(row.name));
        button->setGeometry(pixels(row.at));
        button->setFont(windowFont(row.size));
        button->setAutoDefault(false); // Enter and Esc press no button
        button->setDefault(false);
        button->setAccessibleName(utf8(row.accessibleName));
        break;
    }
    case Kind::Picture: {
        auto* picture = new SchematicView(form);
        picture->setObjectName(utf8(row.name));
        picture->setGeometry(pixels(row.at));
        break;
    }
    }
}

template <std::size_t N> void addControls(QWidget* form, const ControlRow (&rows)[N])
{
    for (const ControlRow& row : rows)
        addControl(form, row);
}

// The substitute font may set ")" under the opaque subscript label: widen
// the blanks until the gap holds the whole subscript. (Qt widens a run of
// blanks once, not each blank.)
void clearSubscriptGap(QLabel* caption, const QLabel* subscript)
{
    const QString captionText = caption->text();
    const QString beforeParenthesis = captionText.left(captionText.lastIndexOf(u')'));
    const int gapEnd = subscript->geometry().right() + 1 - caption->geometry().left() -
                       caption->contentsRect().left();
    QFont font = caption->font();
    while (QFontMetricsF(font).horizontalAdvance(beforeParenthesis) < gapEnd &&
           font.wordSpacing() < gapEnd)
        font.setWordSpacing(font.wordSpacing() + 1);
    caption->setFont(font);
}

template <typename Widget> Widget* child(const QWidget* form, const char* name)
{
    return form->findChild<Widget*>(utf8(name), Qt::FindDirectChildrenOnly);
}

// Keeps a cursor shape for as long as it lives.
class OverrideCursor
{
public:
    explicit OverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
    ~OverrideCursor() { QApplication::restoreOverrideCursor(); }
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

// A box shown in the middle of a long command gets the arrow back.
class ArrowCursorMessageBox final : public MessageBox
{
public:
    explicit ArrowCursorMessageBox(MessageBox& box) : m_box(box) {}
    void show(const QString& message) override
    {
        const OverrideCursor arrow(Qt::ArrowCursor);
        m_box.show(message);
    }

private:
    MessageBox& m_box;
};

} // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_messageBox(this), m_workRunner(this)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Massima potenza ottenibile da un quadripolo"));
    setFixedSize(px(kClientArea.width), px(kClientArea.height));
    m_workRunner.setSearchWork([this](CircuitState& state, SearchProgress& progress) {
        SweepScanAndFindColumns(state, progress, m_scannedColumns);
    });

    addControls(this, kSchematicAndHeadings);
    addControls(this, kGeneratorVoltage);
    for (const ZParameterRow& row : kZParameters) {
        QLabel* caption = addLabel(this, row.caption, row.captionAt, row.captionText, Size::Large,
                                   Qt::AlignLeft, Border::None, kActiveBorderColour);
        caption->setAccessibleName(utf8(row.quantity));
        const QLabel* subscript = addLabel(
            this, row.subscript,
            {row.subscriptAt.left, row.subscriptAt.top, kSubscriptSize, kSubscriptSize},
            row.subscriptText, Size::Small, Qt::AlignLeft, Border::None, kActiveBorderColour);
        clearSubscriptGap(caption, subscript);
        QLineEdit* box =
            addBox(this, row.box, {row.boxAt.left, row.boxAt.top, kBoxWidth, kBoxHeight},
                   row.initialText, row.quantity);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, QColor(kCaptionTextColour));
        box->setPalette(palette);
    }
    for (const ImpedanceRow& row : kImpedances) {
        addLabel(this, row.caption, row.captionAt, row.captionText, Size::Large, Qt::AlignLeft,
                 Border::None, kActiveBorderColour);
        addBox(this, row.box, {row.boxAt.left, row.boxAt.top, kBoxWidth, kBoxHeight}, "",
               row.quantity);
    }
    addControls(this, kAnalysisButton);
    for (const AnalysisRow& row : kAnalysisResults) {
        addLabel(this, row.caption, row.captionAt, row.captionText, row.size, Qt::AlignLeft,
                 Border::None, kActiveBorderColour);
        QLabel* result = addLabel(this, row.result, row.resultAt, "", Size::Small, Qt::AlignRight,
                                  row.border, kCaptionTextColour, Role::Result);
        result->setAccessibleName(utf8(row.quantity));
    }
    addControls(this, kPowerUnit);
    addControls(this, kSearch);

    // Out of the Tab chain, so the focus cycle stays as it was; Ctrl+O is
    // the keyboard's way in.
    auto* openFile = new QPushButton(QStringLiteral("Apri file Touchstone…"), this);
    openFile->setObjectName(QStringLiteral("OpenFileButton"));
    openFile->setGeometry(pixels(kOpenFileAt));
    openFile->setFont(windowFont(Size::Small));
    openFile->setFocusPolicy(Qt::NoFocus);
    openFile->setAutoDefault(false);
    openFile->setToolTip(QStringLiteral("Prende i parametri z da un file Touchstone (Ctrl+O)"));
    openFile->setAccessibleName(QStringLiteral("Apri file Touchstone"));
    connect(openFile, &QPushButton::clicked, this, &Form1::onOpenFileTriggered);
    auto* openAction = new QAction(this);
    openAction->setShortcut(QKeySequence::Open);
    openAction->setShortcutContext(Qt::WindowShortcut);
    addAction(openAction);
    connect(openAction, &QAction::triggered, this, &Form1::onOpenFileTriggered);
    m_zSource = addLabel(this, "ZSourceLabel", kZSourceAt, "", Size::Small, Qt::AlignLeft,
                         Border::None, kActiveBorderColour);
    m_zSource->setAccessibleName(QStringLiteral("Origine dei parametri z"));
    for (const ZParameterRow& row : kZParameters)
        connect(child<QLineEdit>(this, row.box), &QLineEdit::textEdited, this,
                &Form1::onZBoxEdited);
    setAcceptDrops(true);

    for (const char* name : kLabelsOnTop)
        child<QLabel>(this, name)->raise();
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QLabel*>(control))
            control->raise();
    }

    for (std::size_t k = 0; k + 1 < std::size(kFocusOrder); ++k)
        setTabOrder(child<QWidget>(this, kFocusOrder[k]), child<QWidget>(this, kFocusOrder[k + 1]));
    child<QWidget>(this, kFocusOrder[0])->setFocus();

    connect(child<WrapButton>(this, "Command1"), &QPushButton::clicked, this,
            &Form1::onCommand1Clicked);
    connect(child<WrapButton>(this, "Command2"), &QPushButton::clicked, this,
            &Form1::onCommand2Clicked);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // A search still running ends with the window; the click returns soon after.
    m_workRunner.cancel();
    QWidget::closeEvent(event);
}

void Form1::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(kActiveBorderColour));
}

QLineEdit* Form1::box(std::string_view name) const
{
    return findChild<QLineEdit*>(
        QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
        Qt::FindDirectChildrenOnly);
}

QLabel* Form1::label(std::string_view name) const
{
    return findChild<QLabel*>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                              Qt::FindDirectChildrenOnly);
}

QString Form1::boxText(std::string_view control) const
{
    QLineEdit* edit = box(control);
    return edit ? edit->text() : QString();
}

QString Form1::caption(std::string_view name) const
{
    QLabel* l = label(name);
    return l ? l->text() : QString();
}

void Form1::setCaption(std::string_view name, const QString& text)
{
    if (auto* result = qobject_cast<ResultLabel*>(label(name)))
        result->setCaption(text);
    else if (QLabel* l = label(name))
        l->setText(text);
}

void Form1::setResultToolTip(std::string_view name, const QString& toolTip)
{
    if (QLabel* l = label(name))
        l->setToolTip(toolTip);
}

// The chart reads the window's own state, the one the search just wrote.
void Form1::showSweep(const CircuitState& /*state*/)
{
    if (!m_sweepChart) {
        m_sweepChart = new SweepChart(m_state, m_messageBox, m_workRunner, this);
        m_sweepChart->setGeometry(pixels(kSweepChartAt));
    }
    m_sweepChart->showSweep(&m_scannedColumns);
    m_sweepChart->show();
}

void Form1::setBoxText(std::string_view name, const QString& text)
{
    if (QLineEdit* edit = box(name))
        edit->setText(text);
}

void Form1::setZSource(const QString& text)
{
    m_zSource->setText(text);
}

void Form1::setOpenFileChooser(std::function<QString(QWidget*)> choose)
{
    m_chooseOpenFile = std::move(choose);
}

void Form1::setTouchstoneReader(TouchstoneReader read)
{
    m_readTouchstone = std::move(read);
}

void Form1::openFile(const QString& path, const std::optional<QString>& frequency)
{
    const auto choose = [this](const std::vector<FrequencyAnalysis>& rows, double e,
                               bool eFromBox,
                               const QString& fileName) -> std::optional<std::size_t> {
        FrequencyChooser chooser(rows, e, eFromBox, fileName, this);
        if (chooser.exec() != QDialog::Accepted)
            return std::nullopt;
        return chooser.chosenRow();
    };
    RunImportCommand(*this, m_messageBox, m_workRunner, ImportRequest{path, frequency}, choose,
                     SystemAvailableMemory,
                     m_readTouchstone ? m_readTouchstone : TouchstoneReader(ReadTouchstoneFile));
}

void Form1::onOpenFileTriggered()
{
    const QString path =
        m_chooseOpenFile
            ? m_chooseOpenFile(this)
            : QFileDialog::getOpenFileName(
                  this, QStringLiteral("Apri file Touchstone"), QString(),
                  QStringLiteral("File Touchstone (*.s2p *.z2p *.y2p *.h2p *.g2p *.ts);;"
                                 "Tutti i file (*)"));
    if (!path.isEmpty())
        openFile(path);
}

void Form1::onZBoxEdited()
{
    // Typed by hand: the z no longer come from the file.
    m_zSource->clear();
}

void Form1::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.front().isLocalFile())
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return;
    event->acceptProposedAction();
    const QString path = urls.front().toLocalFile();
    // Not inside the drop: the dragging application waits for it to end.
    QTimer::singleShot(0, this, [this, path] { openFile(path); });
}

void Form1::onCommand1Clicked()
{
    RunAnalysisCommand(*this, m_state, m_messageBox);
}

void Form1::onCommand2Clicked()
{
    // The search can take a while for a large N; the window takes no input
    // until it has ended.
    const OverrideCursor wait(Qt::WaitCursor);
    ArrowCursorMessageBox box(m_messageBox);
    RunSearchCommand(*this, m_state, box, SystemAvailableMemory, [this](CircuitState& state) {
        // From here the arrays are the new search's.
        if (m_sweepChart)
            m_sweepChart->forgetSamples();
        // The scan finds the plot's columns too; the chart is made later.
        m_scannedColumns.requested =
            m_sweepChart ? m_sweepChart->plotColumns()
                         : SweepChart::estimatedPlotColumns(pixels(kSweepChartAt).width());
        m_scannedColumns.columns.clear();
        m_workRunner.run(state);
    });
}
