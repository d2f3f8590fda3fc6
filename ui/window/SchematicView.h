// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QIcon>

// The circuit schematic: the image at its natural size from the top-left
// of the area inside a 2-pixel sunken border, clipped to that area. On a
// screen with a device pixel ratio of 2 Qt picks schematic@2x.png, drawn at
// the same logical size.
class SchematicView : public QFrame
{
    Q_OBJECT

public:
    explicit SchematicView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_image;
};
