// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"

#include "AnalysisCommand.h"
#include "AvailableMemory.h"
#include "Form1Controls.h"
#include "FrequencyChooser.h"
#include "ImportCommand.h"
#include "MatchingDialog.h"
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

using namespace Form1Controls;

// Fifteen twips make a pixel at 96 dots per inch. The division drops the remainder: 1215 gives 81,
// and 100 gives 6.
constexpr int px(int twips)
{
    return twips / 15;
}

// Position and size are cut to whole pixels separately, so a right edge can fall a pixel short of
// its own conversion: left 100 and width 100 give 6 + 6 = 12, while 200 twips would give 13.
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
    // Being static, the family is looked up once, at the first call, which needs the application
    // object to exist already.
    static const QString family = QFontDatabase::families().contains(u"MS Sans Serif")
                                      ? QStringLiteral("MS Sans Serif")
                                      : QStringLiteral("Liberation Sans");
    QFont font(family);
    font.setPixelSize(size == Size::Large ? 13 : 11);
    font.setBold(true);
    return font;
}

// Makes every label of the form. The form owns it as its parent, and the pointer returned is only
// for further settings. Role::Result selects a ResultLabel, the type that setCaption later
// recognises.
QLabel* addLabel(QWidget* form, const char* name, Rect at, const char* caption, Size size,
                 Qt::Alignment alignment, Border border, QRgb background, Role role = Role::Caption)
{
    QLabel* label = role == Role::Result ? new ResultLabel(form) : new QLabel(form);
    // The object name is the key by which child(), box() and label() find the control later. It
    // must match the name used in the tables and by the commands.
    label->setObjectName(utf8(name));
    label->setGeometry(pixels(at));
    label->setFont(windowFont(size));
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // as such.
    label->setTextFormat(Qt::PlainText);
    label->setText(utf8(caption));
    label->setAlignment(alignment | Qt::AlignTop);
    label->setWordWrap(true);
    if (border == Border::Sunken)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken); // one pixel
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(background));
    label->setPalette(palette);
    // A child label paints no background of its own unless asked to, so the Window colour set
    // above would not show.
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

// Turns one table row into a control. No pointer is kept: whoever needs the control later looks it
// up by its object name.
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

// Taking the array by reference lets the compiler deduce its length, so a table can grow without a
// count to update.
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
    // Only the text before the last closing parenthesis is measured. If there is none, left() gets
    // -1 and returns the whole caption.
    const QString beforeParenthesis = captionText.left(captionText.lastIndexOf(u')'));
    // Where the subscript ends, counted from the start of the caption's text. right() is the last
    // pixel inside, hence the + 1: a subscript at 130, 12 wide, over a caption at 100 with no
    // inset gives 141 + 1 - 100 = 42.
    const int gapEnd = subscript->geometry().right() + 1 - caption->geometry().left() -
                       caption->contentsRect().left();
    QFont font = caption->font();
    // Adds one pixel of word spacing at a time. A text 38 wide with one run of blanks and a gap
    // end of 42 takes four steps. The second condition ends the loop for a text without blanks,
    // which never gets wider.
    while (QFontMetricsF(font).horizontalAdvance(beforeParenthesis) < gapEnd &&
           font.wordSpacing() < gapEnd)
        font.setWordSpacing(font.wordSpacing() + 1);
    caption->setFont(font);
}

// Looks among the form's direct children only and gives null when the name or the type does not
// match. The constructor uses the result unchecked, so names in its tables must belong to controls
// already made.
template <typename Widget> Widget* child(const QWidget* form, const char* name)
{
    return form->findChild<Widget*>(utf8(name), Qt::FindDirectChildrenOnly);
}

// Keeps a cursor shape for as long as it lives.
class OverrideCursor
{
public:
    // Qt keeps override cursors on a stack. Pairing the push with the destructor's pop restores
    // the previous shape on every way out of the scope, and lets these objects nest.
    explicit OverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
    ~OverrideCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the stack a second time.
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

// A box shown in the middle of a long command gets the arrow back.
class ArrowCursorMessageBox final : public MessageBox
{
public:
    // Holds a reference, so the wrapped box must outlive this one.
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
    // The search fills m_scannedColumns as it goes, so onCommand2Clicked prepares that member
    // before it starts the run.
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
        // Measures geometry and fonts, so both labels must have been placed and given theirs
        // first.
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
    // A shortcut works only once its action belongs to a widget; creating the action with the
    // window as its parent is not enough.
    addAction(openAction);
    connect(openAction, &QAction::triggered, this, &Form1::onOpenFileTriggered);
    // Like the file button: out of the Tab chain, with a key of its own that
    // no standard shortcut uses.
    auto* matching = new QPushButton(QStringLiteral("Rete di adattamento…"), this);
    matching->setObjectName(QStringLiteral("MatchingButton"));
    matching->setGeometry(pixels(kMatchingAt));
    matching->setFont(windowFont(Size::Small));
    matching->setFocusPolicy(Qt::NoFocus);
    matching->setAutoDefault(false);
    matching->setToolTip(QStringLiteral("Realizza l'ottimo con i componenti: l'elemento del "
                                        "generatore e la rete di adattamento del carico (Ctrl+M)"));
    matching->setAccessibleName(QStringLiteral("Rete di adattamento"));
    connect(matching, &QPushButton::clicked, this, &Form1::onMatchingTriggered);
    auto* matchingAction = new QAction(this);
    matchingAction->setObjectName(QStringLiteral("MatchingAction"));
    matchingAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    matchingAction->setShortcutContext(Qt::WindowShortcut);
    addAction(matchingAction);
    connect(matchingAction, &QAction::triggered, this, &Form1::onMatchingTriggered);
    // This label must exist before setZSource is called, since that writes to it without a check.
    m_zSource = addLabel(this, "ZSourceLabel", kZSourceAt, "", Size::Small, Qt::AlignLeft,
                         Border::None, kActiveBorderColour);
    setZSource(QString());
    // textEdited reports changes made by the user only. When the program fills a box through
    // setBoxText the signal stays silent, so an import does not erase its own source line.
    for (const ZParameterRow& row : kZParameters)
        connect(child<QLineEdit>(this, row.box), &QLineEdit::textEdited, this,
                &Form1::onZBoxEdited);
    setAcceptDrops(true);

    // Labels that overlap others come up first. The loop after this one then lifts every control
    // that is not a label above all labels, so no opaque label covers a box or a button.
    for (const char* name : kLabelsOnTop)
        child<QLabel>(this, name)->raise();
    // findChildren returns a list of its own, so raise(), which reorders the form's children, does
    // not disturb the loop.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QLabel*>(control))
            control->raise();
    }

    // Links neighbours in pairs, from the front: five names make four calls. Each call places the
    // second widget after the first, so the order of the calls builds the chain.
    for (std::size_t k = 0; k + 1 < std::size(kFocusOrder); ++k)
        setTabOrder(child<QWidget>(this, kFocusOrder[k]), child<QWidget>(this, kFocusOrder[k + 1]));
    // The cursor starts in the first control of the same chain.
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

// A string_view need not end in a zero byte, so its length is passed along. The result is null
// when no direct child has this name and type.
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

// A name without a box reads as an empty text, just like an empty box.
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
    // A ResultLabel has to get its text through its own setCaption, so it is tried first. An
    // unknown name gives null in both casts and lookups, and nothing happens.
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
    // Made at the first search that gets this far and kept for the later ones. Until then
    // m_sweepChart is null, which onCommand2Clicked checks for.
    if (!m_sweepChart) {
        m_sweepChart = new SweepChart(m_state, m_messageBox, m_workRunner, this);
        m_sweepChart->setGeometry(pixels(kSweepChartAt));
    }
    // Hands over the columns that the scan found, so that the samples need not be gone through
    // again for them.
    m_sweepChart->showSweep(&m_scannedColumns);
    // A child added to a window already on screen stays hidden until it is shown.
    m_sweepChart->show();
}

// Does not count as typing: setText emits no textEdited, so onZBoxEdited is not called and the
// source of the z parameters stays.
void Form1::setBoxText(std::string_view name, const QString& text)
{
    if (QLineEdit* edit = box(name))
        edit->setText(text);
}

void Form1::setZSource(const QString& text)
{
    // A screen reader names the label by its text, as it reads on screen, and
    // says what it is for after it; while it is empty, what it is for names it.
    // The name is cleared before the text is set: only a label without one
    // tells assistive technology that its text, and so its name, changed.
    const QString purpose = QStringLiteral("Origine dei parametri z");
    m_zSource->setAccessibleName(text.isEmpty() ? purpose : QString());
    m_zSource->setAccessibleDescription(text.isEmpty() ? QString() : purpose);
    m_zSource->setText(text);
}

void Form1::setOpenFileChooser(std::function<QString(QWidget*)> choose)
{
    m_chooseOpenFile = std::move(choose);
}

// Replaces the function that reads the file. While none is set, openFile uses ReadTouchstoneFile.
void Form1::setTouchstoneReader(TouchstoneReader read)
{
    m_readTouchstone = std::move(read);
}

void Form1::openFile(const QString& path, const std::optional<QString>& frequency)
{
    // Asks the user for a frequency when the import calls it. The dialog is modal and ends inside
    // this call, so it can use the rows and the file by address. Closing it without accepting
    // gives nullopt, not a row.
    const auto choose = [this](const std::vector<FrequencyAnalysis>& rows, double e, bool eFromBox,
                               const QString& fileName,
                               const TouchstoneTwoPort& file) -> std::optional<std::size_t> {
        FrequencyChooser chooser(rows, e, eFromBox, fileName, &file, this);
        if (chooser.exec() != QDialog::Accepted)
            return std::nullopt;
        return chooser.chosenRow();
    };
    // The import writes into a new object, and m_imported changes only when the command reports
    // success. A failed or cancelled import thus keeps the previous file's data, and a dialog
    // still sharing the old rows keeps them alive.
    auto imported = std::make_shared<ImportedTwoPort>();
    if (RunImportCommand(*this, m_messageBox, m_workRunner, ImportRequest{path, frequency}, choose,
                         SystemAvailableMemory,
                         m_readTouchstone ? m_readTouchstone : TouchstoneReader(ReadTouchstoneFile),
                         imported.get()))
        m_imported = std::move(imported);
}

std::optional<MatchingSource> Form1::matchingSource() const
{
    if (!m_imported || m_zSource->text().isEmpty())
        return std::nullopt;
    // The rows live as long as the window keeps the file, or a dialog uses them.
    std::shared_ptr<const std::vector<FrequencyAnalysis>> rows(m_imported, &m_imported->rows);
    return MatchingSource{
        m_imported->source,          m_imported->rows[m_imported->chosen].frequencyHz,
        m_imported->referenceOhm[1], std::move(rows),
        m_imported->fileName,        m_imported->sourceKind};
}

void Form1::onMatchingTriggered()
{
    TwoPort twoPort;
    if (!ReadMatchingTwoPort(*this, m_state, m_messageBox, twoPort))
        return;
    MatchingDialog dialog(twoPort, matchingSource(), this);
    dialog.exec();
}

void Form1::onOpenFileTriggered()
{
    // A chooser that has been set takes the place of the file dialog. Either way an empty path
    // means the user cancelled, and nothing changes.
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
    setZSource(QString());
    // Lets go of the file's rows too, so matchingSource has nothing to offer until the next
    // import. A dialog that shares them keeps its own hold.
    m_imported.reset();
}

void Form1::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the first URL decides. If it is not a local file the event is not accepted, and Qt then
    // delivers no drop for this drag.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.front().isLocalFile())
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // The same test again, before the path is taken. Of several files dropped together only the
    // first is opened.
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return;
    event->acceptProposedAction();
    // Copied out now, because the event is gone by the time the timer fires. With the window as
    // the timer's context, the call is dropped if the window is destroyed first.
    const QString path = urls.front().toLocalFile();
    // Not inside the drop: the dragging application waits for it to end.
    QTimer::singleShot(0, this, [this, path] { openFile(path); });
}

// The window is the command's view: boxes are read and results written by name through the
// accessors above, and the outcome goes into m_state.
void Form1::onCommand1Clicked()
{
    RunAnalysisCommand(*this, m_state, m_messageBox);
}

void Form1::onCommand2Clicked()
{
    // The search can take a while for a large N; the window takes no input
    // until it has ended.
    const OverrideCursor wait(Qt::WaitCursor);
    // Messages of this command pass through the wrapper, which puts the arrow over the wait cursor
    // while a box is open. The wait cursor comes back when it closes.
    ArrowCursorMessageBox box(m_messageBox);
    // The function passed here is the part that runs the search. Its order matters: the chart
    // drops its samples first, then the column request is made ready, and only then does the run
    // begin. Without a chart, the column count is estimated from the width it will get.
    RunSearchCommand(*this, m_state, box, SystemAvailableMemory, [this](CircuitState& state) {
        // From here the arrays are the new search's.
        if (m_sweepChart)
            m_sweepChart->forgetSamples();
        // The scan finds the plot's columns too; the chart is made later.
        m_scannedColumns.requested =
            m_sweepChart ? m_sweepChart->plotColumns()
                         : SweepChart::estimatedPlotColumns(pixels(kSweepChartAt).width());
        // Clears the columns of the previous search, so they cannot be taken for those of this
        // one.
        m_scannedColumns.columns.clear();
        // Runs the work set in the constructor, which receives the state and scans into
        // m_scannedColumns.
        m_workRunner.run(state);
    });
}
