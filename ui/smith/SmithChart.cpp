// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithChart.h"

#include "ImageActions.h"
#include "MessageBox.h"
#include "SmithHitTest.h"
#include "SmithPainting.h"
#include "SmithStyle.h"
#include "SmithText.h"
#include "SmithWords.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QToolTip>

#include <cmath>
#include <limits>

SmithChart::SmithChart(QWidget* parent)
    : QWidget(parent),
      m_admittanceGrid(new QAction(QStringLiteral("Griglia delle ammettenze"), this)),
      m_ownBox(std::make_unique<ModalMessageBox>(this)),
      m_imageActions(new ImageActions(
          this, QStringLiteral("Smith"), QStringLiteral("carta-di-smith.png"),
          [this] { return image(); }, *m_ownBox))
{
    setObjectName(QStringLiteral("SmithChart"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus); // the menu key opens the menu
    m_admittanceGrid->setObjectName(QStringLiteral("SmithAdmittanceGrid"));
    m_admittanceGrid->setCheckable(true);
    connect(m_admittanceGrid, &QAction::toggled, this, &SmithChart::setAdmittanceGridShown);
    itemsChanged(Changed::Curves);
}

SmithChart::~SmithChart() = default;

void SmithChart::setReference(double r0Ohm)
{
    if (m_scene.setReference(r0Ohm))
        itemsChanged(Changed::Curves);
}

QString SmithChart::caption() const
{
    return SmithCaption(m_scene.reference());
}

void SmithChart::setCurves(std::vector<SmithCurve> curves)
{
    m_scene.setCurves(std::move(curves));
    itemsChanged(Changed::Curves);
}

void SmithChart::setPoints(std::vector<SmithPoint> points)
{
    m_scene.setPoints(std::move(points));
    itemsChanged(Changed::Others);
}

void SmithChart::setArcs(std::vector<SmithPathArc> arcs)
{
    m_scene.setArcs(std::move(arcs));
    itemsChanged(Changed::Others);
}

void SmithChart::setCircles(std::vector<SmithCircle> circles)
{
    m_scene.setCircles(std::move(circles));
    itemsChanged(Changed::Others);
}

void SmithChart::clear()
{
    m_scene.clear();
    itemsChanged(Changed::Curves);
}

std::optional<std::complex<double>> SmithChart::reflectionOf(const SmithPoint& point) const
{
    return m_scene.reflectionOf(point);
}

bool SmithChart::isAdmittanceGridShown() const
{
    return m_admittance;
}

void SmithChart::setAdmittanceGridShown(bool shown)
{
    if (shown == m_admittance)
        return;
    m_admittance = shown;
    m_admittanceGrid->setChecked(shown);
    m_layout.reset();
    update();
}

void SmithChart::itemsChanged(Changed what)
{
    if (what == Changed::Curves)
        m_drawn.reset();
    m_layout.reset();
    setAccessibleName(caption());
    setAccessibleDescription(SmithDescription(m_scene));
    update();
}

const SmithChartLayout& SmithChart::layout() const
{
    if (!m_layout || m_layout->size() != size())
        m_layout = std::make_unique<SmithChartLayout>(size(), m_scene, m_admittance);
    return *m_layout;
}

const std::vector<SmithDrawnCurve>& SmithChart::drawnCurves() const
{
    const SmithPixelMapping& mapping = layout().mapping();
    if (m_drawn && m_drawnMapping == mapping && m_drawnView == m_scene.viewRadius())
        return *m_drawn;
    m_drawn = std::make_unique<std::vector<SmithDrawnCurve>>(DrawSmithCurves(m_scene, mapping));
    m_drawnMapping = mapping;
    m_drawnView = m_scene.viewRadius();
    return *m_drawn;
}

qsizetype SmithChart::drawnVertexCount() const
{
    qsizetype count = 0;
    for (const SmithDrawnCurve& curve : drawnCurves())
        for (const QPolygonF& piece : curve.pieces)
            count += piece.size();
    return count;
}

double SmithChart::distanceToDrawnCurve(std::size_t curve, QPointF pos) const
{
    double nearest = std::numeric_limits<double>::infinity();
    const std::vector<SmithDrawnCurve>& drawn = drawnCurves();
    if (curve >= drawn.size())
        return nearest;
    for (const QPolygonF& piece : drawn[curve].pieces)
        for (const QPointF& vertex : piece)
            nearest = std::min(nearest, std::hypot(vertex.x() - pos.x(), vertex.y() - pos.y()));
    return nearest;
}

QPointF SmithChart::pixelOf(std::complex<double> gamma) const
{
    return layout().pixelOf(gamma);
}

QString SmithChart::hoverText(QPointF pos) const
{
    return SmithHitText(m_scene, HitSmithItem(m_scene, layout(), drawnCurves(), pos));
}

QImage SmithChart::image()
{
    // Without the focus frame, which is no part of the chart.
    m_grabbing = true;
    QImage shot = grab().toImage();
    m_grabbing = false;
    return shot;
}

void SmithChart::setImageFileChooser(std::function<QString(QWidget*)> choose)
{
    m_imageActions->setFileChooser(std::move(choose));
}

void SmithChart::setMessageBox(MessageBox* box)
{
    m_imageActions->setMessageBox(box ? *box : *m_ownBox);
}

QSize SmithChart::sizeHint() const
{
    return {560, 420};
}

QSize SmithChart::minimumSizeHint() const
{
    return {240, 200};
}

bool SmithChart::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = hoverText(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void SmithChart::resizeEvent(QResizeEvent* event)
{
    m_layout.reset();
    QWidget::resizeEvent(event);
}

void SmithChart::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PaintSmithChart(painter, m_scene, layout(), drawnCurves(), caption());
    if (hasFocus() && !m_grabbing) {
        painter.setPen(QPen(QColor(SmithStyle::kBorder), 1.0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void SmithChart::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("SmithChartMenu"));
    menu.addAction(m_admittanceGrid);
    menu.addSeparator();
    m_imageActions->addTo(menu);
    menu.exec(event->globalPos());
    event->accept();
}
