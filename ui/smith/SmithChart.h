// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SmithChartLayout.h"
#include "SmithItems.h"
#include "SmithScene.h"

#include <QImage>
#include <QWidget>

#include <complex>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ImageActions;
class MessageBox;
class QAction;

// A Smith chart drawn with QPainter: the impedance grid (r = 0, 0.2, 0.5,
// 1, 2, 5; x = ±0.2 .. ±5 labelled at the rim), on request the admittance
// grid, and the items it is given (curves, points, arcs, circles), each with
// a legend entry. It knows nothing of what the items stand for.
//
//   SmithChart chart;
//   chart.setReference(50.0);                       // "Carta di Smith normalizzata a 50 Ω"
//   chart.setArcs({{"Rete", Qt::darkGreen, *SeriesReactanceArc(z, x, 50.0)}});
//   chart.setPoints({{"ZL", Qt::red, SmithValues::Impedance, zl,
//                     SmithParameter::FrequencyHz, 1.4e9}});
//   chart.setCircles({{"stabilità del carico", Qt::red, centre, radius,
//                      SmithShade::Inside, std::nullopt, SmithParameter::FrequencyHz,
//                      1.4e9, "stabile all'esterno"}});
//
// The view is the unit circle while every point, curve and arc lies in it;
// one beyond grows it, in steps of 0.5, up to |Γ| = 3, and shows the grid
// of negative resistances there. A point farther out (or at Γ = ∞) is
// marked at the border, pointing its way. A circle never grows the view: it
// is drawn cut to it, as the grid is. A curve is decimated to the pixels it
// covers: consecutive points on one pixel are drawn once, so 10^6 points
// cost little more than the few thousand pixels they cross.
//
// Hovering a point, a curve or an arc shows its name, the frequency or X it
// belongs to, Z, Γ (magnitude and angle) and the VSWR; hovering a circle,
// its name, centre and radius. The context menu offers "Griglia delle
// ammettenze", "Copia immagine" and "Salva immagine…". The accessible name
// is the caption; the description gives the points in words ("ZL a 1,4 GHz:
// Γ = 0,953 ∠ 19,4°"), then the curves, arcs and circles ("stabilità del
// carico a 1,4 GHz: centro Γ = 0,953 ∠ 19,4°, raggio 0,512, stabile
// all'esterno").
class SmithChart final : public QWidget
{
    Q_OBJECT

public:
    explicit SmithChart(QWidget* parent = nullptr);
    ~SmithChart() override;

    // The reference in ohm (50 until set; positive and finite, else
    // ignored): the caption names it, and impedances are placed with it.
    void setReference(double r0Ohm);
    double reference() const { return m_scene.reference(); }
    QString caption() const;

    // Each replaces the items of its kind.
    void setCurves(std::vector<SmithCurve> curves);
    void setPoints(std::vector<SmithPoint> points);
    void setArcs(std::vector<SmithPathArc> arcs);
    void setCircles(std::vector<SmithCircle> circles);
    void clear();
    const std::vector<SmithCurve>& curves() const { return m_scene.curves(); }
    const std::vector<SmithPoint>& points() const { return m_scene.points(); }
    const std::vector<SmithPathArc>& arcs() const { return m_scene.arcs(); }
    const std::vector<SmithCircle>& circles() const { return m_scene.circles(); }

    // Γ of a point as the chart places it; empty for Γ = ∞.
    std::optional<std::complex<double>> reflectionOf(const SmithPoint& point) const;

    bool isAdmittanceGridShown() const;
    void setAdmittanceGridShown(bool shown);

    // |Γ| at the border of the view: 1, 1.5, 2, 2.5 or 3.
    double viewRadius() const { return m_scene.viewRadius(); }
    // Where everything goes at the chart's present size.
    const SmithChartLayout& layout() const;
    // Where Γ is drawn, in the widget's coordinates.
    QPointF pixelOf(std::complex<double> gamma) const;
    // What the hover shows at pos; empty where nothing is near.
    QString hoverText(QPointF pos) const;
    // The vertices the curves are drawn with, after decimation, and how far
    // pos is from the nearest of curve's.
    qsizetype drawnVertexCount() const;
    double distanceToDrawnCurve(std::size_t curve, QPointF pos) const;
    // What "Copia immagine" copies and "Salva immagine…" saves.
    QImage image();

    // Test seams: where "Salva immagine…" writes (empty: nothing), and where
    // a failure is told (null: the program's modal box).
    void setImageFileChooser(std::function<QString(QWidget*)> choose);
    void setMessageBox(MessageBox* box);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Changed { Curves, Others };
    void itemsChanged(Changed what);
    const std::vector<SmithDrawnCurve>& drawnCurves() const;

    SmithScene m_scene;
    bool m_admittance = false;
    bool m_grabbing = false;

    mutable std::unique_ptr<SmithChartLayout> m_layout;
    // The decimated curves and the mapping they were made for: kept while a
    // change of the other items leaves the mapping as it was.
    mutable std::unique_ptr<std::vector<SmithDrawnCurve>> m_drawn;
    mutable SmithPixelMapping m_drawnMapping;
    mutable double m_drawnView = 0.0;

    QAction* m_admittanceGrid;
    std::unique_ptr<MessageBox> m_ownBox;
    ImageActions* m_imageActions;
};
