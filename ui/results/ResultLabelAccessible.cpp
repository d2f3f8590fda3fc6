// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultLabelAccessible.h"

#include "ResultLabel.h"

#include <algorithm>

ResultLabelAccessible::ResultLabelAccessible(ResultLabel* label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{
}

QAccessibleInterface* ResultLabelAccessible::create(const QString& className, QObject* object)
{
    if (className == QLatin1String("ResultLabel")) {
        if (auto* label = qobject_cast<ResultLabel*>(object))
            return new ResultLabelAccessible(label);
    }
    return nullptr;
}

ResultLabel* ResultLabelAccessible::label() const
{
    return static_cast<ResultLabel*>(widget());
}

void* ResultLabelAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ResultLabelAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    return state;
}

void ResultLabelAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    if (selectionIndex != 0 || !label()->hasSelectedText())
        return;
    *startOffset = label()->selectionStart();
    *endOffset = *startOffset + static_cast<int>(label()->selectedText().size());
}

int ResultLabelAccessible::selectionCount() const
{
    return label()->hasSelectedText() ? 1 : 0;
}

void ResultLabelAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void ResultLabelAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        label()->setSelection(0, 0);
}

void ResultLabelAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const int count = characterCount();
    const int start = std::clamp(std::min(startOffset, endOffset), 0, count);
    const int end = std::clamp(std::max(startOffset, endOffset), 0, count);
    label()->setSelection(start, end - start);
}

int ResultLabelAccessible::cursorPosition() const
{
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    return end;
}

void ResultLabelAccessible::setCursorPosition(int position)
{
    label()->setSelection(std::clamp(position, 0, characterCount()), 0);
}

QString ResultLabelAccessible::text(int startOffset, int endOffset) const
{
    const QString caption = label()->text();
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, caption.size());
    const qsizetype end =
        endOffset < 0 ? caption.size() : std::clamp<qsizetype>(endOffset, start, caption.size());
    return caption.mid(start, end - start);
}

int ResultLabelAccessible::characterCount() const
{
    return static_cast<int>(label()->text().size());
}

QRect ResultLabelAccessible::characterRect(int offset) const
{
    const QRect local = label()->characterRect(offset);
    if (local.isNull())
        return {};
    return {label()->mapToGlobal(local.topLeft()), local.size()};
}

int ResultLabelAccessible::offsetAtPoint(const QPoint& point) const
{
    return label()->offsetAtPoint(label()->mapFromGlobal(point));
}

void ResultLabelAccessible::scrollToSubstring(int /*startIndex*/, int /*endIndex*/)
{
    // The caption never scrolls.
}

QString ResultLabelAccessible::attributes(int /*offset*/, int* startOffset, int* endOffset) const
{
    // One run of plain text.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
