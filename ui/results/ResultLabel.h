// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

class QMenu;

// A result caption the user can select with the mouse and copy, drawn as a
// plain label. It takes the focus only from a click, never from Tab, so the
// window's focus order stays as it is. Its tooltip carries the value's
// shortest round-trip text, which "Copia valore esatto" copies.
class ResultLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ResultLabel(QWidget* parent = nullptr);

    // Replaces the caption and tells assistive technology the text changed.
    void setCaption(const QString& caption);
    // The value behind the caption, with "." as the point; empty before a result.
    QString exactValue() const { return toolTip(); }

    // Where the caption's characters stand, laid out as the label draws them.
    QRect characterRect(int offset) const;
    int offsetAtPoint(QPoint point) const;

    // Copia and Seleziona tutto, in Qt's own words so that its translations
    // apply, and Copia valore esatto between them.
    QMenu* createContextMenu();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void copySelection() const;
    void copyExactValue() const;
};
