// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultLabel.h"

#include "ResultLabelAccessible.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleHints>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Qt's own entry text, so that its translations apply, with the shortcut as
// Qt's text controls show it.
QString standardEntry(const char* sourceText, QKeySequence::StandardKey key)
{
    QString entry = QCoreApplication::translate("QWidgetTextControl", sourceText);
    if (QGuiApplication::styleHints()->showShortcutsInContextMenus())
        entry += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    return entry;
}

// The rectangle QLabel lays its text out in: the contents less the margin,
// and less the indent on the aligned sides; with no indent set, a framed
// label indents by half an "x".
QRect textArea(const QLabel& label)
{
    const int margin = label.margin();
    QRect area = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() > 0)
        indent = label.fontMetrics().horizontalAdvance(u'x') / 2 - margin;
    if (indent > 0) {
        const Qt::Alignment aligned =
            QStyle::visualAlignment(label.layoutDirection(), label.alignment());
        if (aligned & Qt::AlignLeft)
            area.setLeft(area.left() + indent);
        if (aligned & Qt::AlignRight)
            area.setRight(area.right() - indent);
        if (aligned & Qt::AlignTop)
            area.setTop(area.top() + indent);
        if (aligned & Qt::AlignBottom)
            area.setBottom(area.bottom() - indent);
    }
    return area;
}

// The caption wrapped at blanks within the text area, as the label draws it.
class CaptionLayout
{
public:
    explicit CaptionLayout(const QLabel& label)
        : m_area(textArea(label)), m_layout(label.text(), label.font())
    {
        QTextOption option(label.alignment() & Qt::AlignHorizontal_Mask);
        option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
            line.setLineWidth(m_area.width());
            line.setPosition({0, y});
            y += line.height();
        }
        m_layout.endLayout();
    }

    QRect characterRect(int offset) const
    {
        const QTextLine line = m_layout.lineForTextPosition(offset);
        if (!line.isValid() || offset >= m_layout.text().size())
            return {};
        const qreal from = line.cursorToX(offset);
        const qreal to = line.cursorToX(offset + 1);
        const QRectF rect(std::min(from, to), line.y(), std::abs(to - from), line.height());
        return rect.translated(m_area.topLeft()).toAlignedRect();
    }

    int offsetAtPoint(QPoint point) const
    {
        const QPointF at = point - m_area.topLeft();
        for (int k = 0; k < m_layout.lineCount(); ++k) {
            const QTextLine line = m_layout.lineAt(k);
            if (at.y() < line.y() || at.y() >= line.y() + line.height())
                continue;
            const qreal left = line.cursorToX(line.textStart());
            const qreal right = line.cursorToX(line.textStart() + line.textLength());
            if (at.x() < std::min(left, right) || at.x() >= std::max(left, right))
                return -1;
            return line.xToCursor(at.x(), QTextLine::CursorOnCharacter);
        }
        return -1;
    }

private:
    QRect m_area;
    QTextLayout m_layout;
};

} // namespace

ResultLabel::ResultLabel(QWidget* parent) : QLabel(parent)
{
    // Qt 6.4 gives labels no text interface; ours has one.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&ResultLabelAccessible::create);
        return true;
    }();
    Q_UNUSED(accessibleInstalled)

    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Selectable labels ask for click focus; a click still gives it (see
    // mousePressEvent), but Tab and the window's focus order never see it.
    setFocusPolicy(Qt::NoFocus);
}

void ResultLabel::setCaption(const QString& caption)
{
    const QString before = text();
    setText(caption);
    if (QAccessible::isActive() && before != caption) {
        QAccessibleTextUpdateEvent event(this, 0, before, caption);
        QAccessible::updateAccessibility(&event);
    }
}

QRect ResultLabel::characterRect(int offset) const
{
    return CaptionLayout(*this).characterRect(offset);
}

int ResultLabel::offsetAtPoint(QPoint point) const
{
    return CaptionLayout(*this).offsetAtPoint(point);
}

QMenu* ResultLabel::createContextMenu()
{
    auto* menu = new QMenu(this);
    QAction* copy = menu->addAction(standardEntry("&Copy", QKeySequence::Copy), this,
                                    &ResultLabel::copySelection);
    copy->setObjectName(QStringLiteral("edit-copy"));
    copy->setEnabled(hasSelectedText());
    QAction* exact =
        menu->addAction(QStringLiteral("Copia valore esatto"), this, &ResultLabel::copyExactValue);
    exact->setObjectName(QStringLiteral("copy-exact-value"));
    exact->setEnabled(!exactValue().isEmpty());
    menu->addSeparator();
    QAction* all = menu->addAction(standardEntry("Select All", QKeySequence::SelectAll), this,
                                   [this] { setSelection(0, static_cast<int>(text().size())); });
    all->setObjectName(QStringLiteral("select-all"));
    all->setEnabled(!text().isEmpty());
    return menu;
}

void ResultLabel::mousePressEvent(QMouseEvent* event)
{
    // Ctrl+C after a selection needs the keyboard.
    setFocus(Qt::MouseFocusReason);
    QLabel::mousePressEvent(event);
}

void ResultLabel::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void ResultLabel::copySelection() const
{
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText());
}

void ResultLabel::copyExactValue() const
{
    if (!exactValue().isEmpty())
        QGuiApplication::clipboard()->setText(exactValue());
}
