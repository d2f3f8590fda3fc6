// SPDX-License-Identifier: GPL-3.0-or-later
#include "SchematicView.h"

#include <QPainter>

namespace {

// The image's logical size; its @2x file has twice as many pixels each way.
constexpr QSize kImageSize(624, 218);

} // namespace

SchematicView::SchematicView(QWidget* parent)
    : QFrame(parent), m_image(QStringLiteral(":/schematic.png"))
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken); // always 2 pixels wide
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Schema del circuito"));
    setAccessibleDescription(QStringLiteral(
        "Quadripolo descritto dai parametri z, alimentato alla porta 1 dal generatore di "
        "tensione E con impedenza Ze e chiuso alla porta 2 sul carico ZL; Zi e V1 alla porta 1, "
        "Zout e V2 alla porta 2"));
}

void SchematicView::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner = contentsRect();
    painter.setClipRect(inner);
    painter.fillRect(inner, Qt::white); // the image's own background
    painter.drawPixmap(inner.topLeft(), m_image.pixmap(kImageSize, devicePixelRatioF()));
}
