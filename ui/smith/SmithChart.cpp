// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithChart.h"

#include "ImageFile.h"
#include "MessageBox.h"
#include "SmithText.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QPolygonF>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <numeric>

namespace {

using Complex = std::complex<double>;

constexpr QRgb kInk = qRgb(30, 30, 30);
constexpr QRgb kRim = qRgb(40, 40, 40);
constexpr QRgb kGrid = qRgb(178, 184, 204);
constexpr QRgb kOuterGrid = qRgb(206, 210, 222);
constexpr QRgb kGridLabel = qRgb(88, 94, 124);
constexpr QRgb kAdmittance = qRgb(226, 160, 128);
constexpr QRgb kAdmittanceLabel = qRgb(176, 92, 52);
constexpr QRgb kBorder = qRgb(196, 196, 196);

constexpr double kLargestView = 3.0;
constexpr double kViewStep = 0.5;
constexpr int kMargin = 6;
constexpr double kMarkerRadius = 4.0;
constexpr double kRingRadius = 7.5;
constexpr double kAdmittanceLabelsFrom = 100.0; // pixels of the unit circle's radius
// How near the pointer must come to an item for the hover to name it.
constexpr double kPointReach = 8.0;
constexpr double kLineReach = 6.0;

QFont chartFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

bool isFinite(Complex z)
{
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

// Γ on screen: the centre of the chart and pixels per unit of Γ, Im(Γ) up.
struct Mapping
{
    double cx = 0.0;
    double cy = 0.0;
    double scale = 1.0;

    QPointF operator()(Complex g) const { return {cx + scale * g.real(), cy - scale * g.imag()}; }
    Complex inverse(QPointF p) const { return {(p.x() - cx) / scale, (cy - p.y()) / scale}; }
};

// The part t0 .. t1 of the segment a -> b inside the disk |Γ| <= radius.
bool clipToDisk(Complex a, Complex b, double radius, double& t0, double& t1)
{
    const Complex d = b - a;
    const double qa = std::norm(d);
    const double qb = 2.0 * (a.real() * d.real() + a.imag() * d.imag());
    const double qc = std::norm(a) - radius * radius;
    if (qa == 0.0) {
        t0 = 0.0;
        t1 = 1.0;
        return qc <= 0.0;
    }
    const double disc = qb * qb - 4.0 * qa * qc;
    if (!(disc >= 0.0))
        return false;
    const double root = std::sqrt(disc);
    t0 = std::max(0.0, (-qb - root) / (2.0 * qa));
    t1 = std::min(1.0, (-qb + root) / (2.0 * qa));
    return t0 <= t1;
}

// An arc as polylines inside the disk |Γ| <= radius, a vertex every two
// pixels or so.
std::vector<QPolygonF> arcPolylines(const SmithArc& arc, const Mapping& map, double radius)
{
    std::vector<QPolygonF> lines;
    for (const SmithArc& piece : ClipArcToDisk(arc, radius)) {
        QPolygonF line;
        if (piece.straight) {
            line << map(piece.from) << map(piece.to);
        } else {
            const double length = std::fabs(piece.span) * piece.radius * map.scale;
            const int steps = static_cast<int>(std::clamp(std::ceil(length / 2.0), 2.0, 4096.0));
            line.reserve(steps + 1);
            for (int k = 0; k <= steps; ++k)
                line << map(PointOnArc(piece, static_cast<double>(k) / steps));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

QPen cosmeticPen(QRgb colour, double width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen{QColor(colour), width, style, Qt::RoundCap, Qt::RoundJoin};
    pen.setCosmetic(true);
    return pen;
}

QPen cosmeticPen(const QColor& colour, double width)
{
    QPen pen{colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
    pen.setCosmetic(true);
    return pen;
}

const SmithGrid& impedanceGrid()
{
    static const SmithGrid grid = SmithImpedanceGrid();
    return grid;
}

const SmithGrid& admittanceGrid()
{
    static const SmithGrid grid = AdmittanceGridOf(impedanceGrid());
    return grid;
}

QString gridValueText(double value, bool imaginary)
{
    const QString magnitude = SmithNumberText(std::fabs(value));
    const QString sign = value < 0.0 ? QStringLiteral("-") : QString();
    return imaginary ? sign + QStringLiteral("j") + magnitude : sign + magnitude;
}

} // namespace

struct SmithChart::LegendEntry
{
    QString text;
    QColor colour;
    bool line = false;
    bool thick = false;
    bool marker = false;
    bool ring = false;
    QRectF rect;
};

struct SmithChart::Layout
{
    QSize size;
    QRectF caption;
    Mapping map;
    double border = 0.0; // the view's radius in pixels
    std::vector<LegendEntry> legend;
    // The grid as drawn: lines clipped to the view.
    std::vector<QPolygonF> grid, outerGrid, admittance;
};

// A curve after decimation: unbroken pieces, and the sample each vertex is.
struct SmithChart::DrawnCurve
{
    std::vector<QPolygonF> pieces;
    std::vector<std::vector<std::size_t>> samples;
};

namespace {

// Consecutive samples on one pixel give one vertex; a piece ends where a
// sample is not finite or leaves the view, where it is cut at the border
// (so the painter needs no clip, and no coordinate grows without bound).
void decimateCurve(const Complex* gamma, std::size_t count, const Mapping& map, double radius,
                   std::vector<QPolygonF>& pieces, std::vector<std::vector<std::size_t>>& samples)
{
    QPolygonF piece;
    std::vector<std::size_t> indices;
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();
    std::int64_t lastX = kNone;
    std::int64_t lastY = kNone;
    bool hasTail = false; // a sample after the last vertex, on its pixel
    QPointF tail;
    std::size_t tailIndex = 0;

    const auto flush = [&] {
        if (hasTail) {
            piece << tail;
            indices.push_back(tailIndex);
        }
        if (!piece.isEmpty()) {
            pieces.push_back(std::move(piece));
            samples.push_back(std::move(indices));
        }
        piece = QPolygonF();
        indices.clear();
        lastX = lastY = kNone;
        hasTail = false;
    };
    const auto add = [&](Complex g, std::size_t index) {
        const QPointF p = map(g);
        const auto x = static_cast<std::int64_t>(std::floor(p.x()));
        const auto y = static_cast<std::int64_t>(std::floor(p.y()));
        if (x == lastX && y == lastY) {
            hasTail = true;
            tail = p;
            tailIndex = index;
            return;
        }
        piece << p;
        indices.push_back(index);
        lastX = x;
        lastY = y;
        hasTail = false;
    };
    const double limit = radius * radius;
    const auto inView = [limit](Complex g) { return std::norm(g) <= limit; };

    bool hasPrevious = false;
    bool previousInside = false;
    Complex previous;
    for (std::size_t i = 0; i < count; ++i) {
        const Complex g = gamma[i];
        if (!isFinite(g)) {
            flush();
            hasPrevious = false;
            continue;
        }
        const bool inside = inView(g);
        if (!hasPrevious) {
            if (inside)
                add(g, i);
        } else if (previousInside && inside) {
            add(g, i);
        } else {
            double t0 = 0.0;
            double t1 = 1.0;
            if (clipToDisk(previous, g, radius, t0, t1)) {
                if (!previousInside) {
                    flush();
                    add(previous + t0 * (g - previous), i);
                }
                add(inside ? g : previous + t1 * (g - previous), i);
                if (!inside)
                    flush();
            }
        }
        previous = g;
        previousInside = inside;
        hasPrevious = true;
    }
    flush();
}

} // namespace

SmithChart::SmithChart(QWidget* parent)
    : QWidget(parent),
      m_admittanceGrid(new QAction(QStringLiteral("Griglia delle ammettenze"), this)),
      m_copyImage(new QAction(QStringLiteral("Copia immagine"), this)),
      m_saveImage(new QAction(QStringLiteral("Salva immagine…"), this)),
      m_chooseImageFile([](QWidget* owner) {
          return ChooseImageFile(owner, QStringLiteral("carta-di-smith.png"));
      }),
      m_ownBox(std::make_unique<ModalMessageBox>(this)), m_box(m_ownBox.get())
{
    setObjectName(QStringLiteral("SmithChart"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus); // the menu key opens the menu
    m_admittanceGrid->setObjectName(QStringLiteral("SmithAdmittanceGrid"));
    m_admittanceGrid->setCheckable(true);
    m_copyImage->setObjectName(QStringLiteral("SmithCopyImage"));
    m_saveImage->setObjectName(QStringLiteral("SmithSaveImage"));
    connect(m_admittanceGrid, &QAction::toggled, this, &SmithChart::setAdmittanceGridShown);
    connect(m_copyImage, &QAction::triggered, this, &SmithChart::onCopyImageTriggered);
    connect(m_saveImage, &QAction::triggered, this, &SmithChart::onSaveImageTriggered);
    itemsChanged(Changed::Curves);
}

SmithChart::~SmithChart() = default;

void SmithChart::setReference(double r0Ohm)
{
    if (!std::isfinite(r0Ohm) || !(r0Ohm > 0.0))
        return;
    m_r0 = r0Ohm;
    itemsChanged(Changed::Curves);
}

QString SmithChart::caption() const
{
    return SmithCaption(m_r0);
}

void SmithChart::setCurves(std::vector<SmithCurve> curves)
{
    m_curves = std::move(curves);
    itemsChanged(Changed::Curves);
}

void SmithChart::setPoints(std::vector<SmithPoint> points)
{
    m_points = std::move(points);
    itemsChanged(Changed::Others);
}

void SmithChart::setArcs(std::vector<SmithPathArc> arcs)
{
    m_arcs = std::move(arcs);
    itemsChanged(Changed::Others);
}

void SmithChart::clear()
{
    m_curves.clear();
    m_points.clear();
    m_arcs.clear();
    itemsChanged(Changed::Curves);
}

std::optional<std::complex<double>> SmithChart::reflectionOf(const SmithPoint& point) const
{
    if (point.values == SmithValues::Reflection)
        return isFinite(point.value) ? std::optional(point.value) : std::nullopt;
    return ReflectionOfImpedance(point.value, m_r0);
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

const std::complex<double>* SmithChart::curveReflections(std::size_t curve) const
{
    return m_curves[curve].values == SmithValues::Reflection ? m_curves[curve].points.data()
                                                             : m_curveReflections[curve].data();
}

void SmithChart::itemsChanged(Changed what)
{
    if (what == Changed::Curves) {
        const Complex nan(std::numeric_limits<double>::quiet_NaN(), 0.0);
        m_curveReflections.assign(m_curves.size(), {});
        m_curvesLargest = 0.0;
        for (std::size_t c = 0; c < m_curves.size(); ++c) {
            const SmithCurve& curve = m_curves[c];
            if (curve.values == SmithValues::Impedance) {
                std::vector<Complex>& gamma = m_curveReflections[c];
                gamma.reserve(curve.points.size());
                for (const Complex z : curve.points)
                    gamma.push_back(ReflectionOfImpedance(z, m_r0).value_or(nan));
            }
            const Complex* gamma = curveReflections(c);
            for (std::size_t i = 0; i < curve.points.size(); ++i) {
                if (isFinite(gamma[i]))
                    m_curvesLargest = std::max(m_curvesLargest, std::abs(gamma[i]));
            }
        }
        m_drawn.reset();
    }
    double largest = m_curvesLargest;
    m_pointReflections.clear();
    for (const SmithPoint& point : m_points) {
        m_pointReflections.push_back(reflectionOf(point));
        if (m_pointReflections.back())
            largest = std::max(largest, std::abs(*m_pointReflections.back()));
    }
    for (const SmithPathArc& path : m_arcs) {
        for (int k = 0; k <= 64; ++k)
            largest = std::max(largest, std::abs(PointOnArc(path.arc, k / 64.0)));
    }
    // A little room round the farthest item, in steps the grid can follow.
    m_viewRadius = 1.0;
    if (largest > 1.0 + 1e-12)
        m_viewRadius =
            std::min(kLargestView, std::ceil(largest * 1.04 / kViewStep - 1e-9) * kViewStep);

    m_layout.reset();
    updateDescription();
    update();
}

void SmithChart::updateDescription()
{
    setAccessibleName(caption());
    QStringList lines;
    for (std::size_t p = 0; p < m_points.size(); ++p) {
        const SmithPoint& point = m_points[p];
        QString words = SmithPointWords(point.name, point.parameter, point.parameterValue,
                                        m_pointReflections[p]);
        const std::optional<Complex>& gamma = m_pointReflections[p];
        if (!gamma || std::abs(*gamma) > m_viewRadius)
            words += QStringLiteral(" (fuori dalla carta)");
        lines << words;
    }
    for (const SmithCurve& curve : m_curves) {
        if (curve.name.isEmpty())
            continue;
        QString words =
            QStringLiteral("Curva %1: %2 punti").arg(curve.name).arg(curve.points.size());
        if (!curve.parameters.empty() && curve.parameter != SmithParameter::None)
            words += QStringLiteral(", da %1 a %2")
                         .arg(SmithParameterValueText(curve.parameter, curve.parameters.front()),
                              SmithParameterValueText(curve.parameter, curve.parameters.back()));
        lines << words;
    }
    for (const SmithPathArc& path : m_arcs) {
        if (path.name.isEmpty())
            continue;
        lines << QStringLiteral("Arco %1: da Γ = %2 a Γ = %3")
                     .arg(path.name, SmithReflectionText(path.arc.from),
                          SmithReflectionText(path.arc.to));
    }
    setAccessibleDescription(lines.join(u'\n'));
}

const SmithChart::Layout& SmithChart::layout() const
{
    if (m_layout && m_layout->size == size())
        return *m_layout;
    auto l = std::make_unique<Layout>();
    l->size = size();

    const QFontMetricsF captionMetrics(chartFont(12, true));
    l->caption = QRectF(kMargin, kMargin, width() - 2 * kMargin, captionMetrics.height());
    QRectF area(kMargin, l->caption.bottom() + 4, width() - 2 * kMargin,
                height() - l->caption.bottom() - 4 - kMargin);

    // The legend: one entry a name and colour, right of the chart where the
    // widget is wide enough, else under it.
    const auto entry = [&l](const QString& text, const QColor& colour) -> LegendEntry& {
        for (LegendEntry& e : l->legend) {
            if (e.text == text && e.colour == colour)
                return e;
        }
        l->legend.push_back({text, colour, false, false, false, false, {}});
        return l->legend.back();
    };
    for (const SmithCurve& curve : m_curves) {
        if (!curve.name.isEmpty())
            entry(curve.name, curve.colour).line = true;
    }
    for (const SmithPathArc& path : m_arcs) {
        if (!path.name.isEmpty())
            entry(path.name, path.colour).thick = true;
    }
    for (const SmithPoint& point : m_points) {
        if (point.name.isEmpty())
            continue;
        // Beside its curve's entry when it has one; on its own with what it belongs to.
        LegendEntry* shown = nullptr;
        for (LegendEntry& e : l->legend) {
            if (e.line && e.text == point.name && e.colour == point.colour) {
                shown = &e;
                break;
            }
        }
        if (!shown)
            shown = &entry(point.name + SmithParameterText(point.parameter, point.parameterValue),
                           point.colour);
        (point.marker == SmithMarker::Ring ? shown->ring : shown->marker) = true;
    }
    const QFontMetricsF legendMetrics(chartFont(11));
    const double rowHeight = legendMetrics.height() + 4.0;
    constexpr double kSwatch = 22.0;
    double textWidth = 0.0;
    for (const LegendEntry& e : l->legend)
        textWidth = std::max(textWidth, legendMetrics.horizontalAdvance(e.text));
    const double legendWidth = std::min(kSwatch + textWidth + 4.0, area.width() * 0.4);
    QRectF chartArea = area;
    if (!l->legend.empty()) {
        const bool right = area.width() - legendWidth - 8.0 >= area.height() * 0.9;
        if (right) {
            chartArea.setRight(area.right() - legendWidth - 8.0);
            double y = area.top();
            for (LegendEntry& e : l->legend) {
                e.rect = QRectF(chartArea.right() + 8.0, y, legendWidth, rowHeight);
                y += rowHeight;
            }
        } else {
            const double legendHeight = rowHeight * static_cast<double>(l->legend.size());
            chartArea.setBottom(area.bottom() - legendHeight - 4.0);
            double y = chartArea.bottom() + 4.0;
            for (LegendEntry& e : l->legend) {
                e.rect = QRectF(area.left(), y, std::min(area.width(), kSwatch + textWidth + 4.0),
                                rowHeight);
                y += rowHeight;
            }
        }
    }

    // Room for the rim's labels outside the unit circle, or, with a larger
    // view, for the markers at its border.
    const QFontMetricsF labelMetrics(chartFont(10));
    const double pad = m_viewRadius > 1.0
                           ? kMarkerRadius + 8.0
                           : labelMetrics.horizontalAdvance(QStringLiteral("-j0,5")) + 6.0;
    const double border =
        std::max(8.0, std::min(chartArea.width(), chartArea.height()) / 2.0 - pad);
    l->border = border;
    l->map.scale = border / m_viewRadius;
    l->map.cx = chartArea.center().x();
    l->map.cy = chartArea.center().y();

    const double clip = m_viewRadius * 1.001;
    for (const SmithGridLine& line : impedanceGrid().circles) {
        if (line.value != 0.0) // the rim is drawn on its own
            for (QPolygonF& p : arcPolylines(line.arc, l->map, clip))
                l->grid.push_back(std::move(p));
    }
    for (const SmithGridLine& line : impedanceGrid().arcs)
        for (QPolygonF& p : arcPolylines(line.arc, l->map, clip))
            l->grid.push_back(std::move(p));
    if (m_viewRadius > 1.0) {
        const SmithGrid outer = SmithOuterImpedanceGrid(m_viewRadius);
        for (const std::vector<SmithGridLine>* lines : {&outer.circles, &outer.arcs})
            for (const SmithGridLine& line : *lines)
                for (QPolygonF& p : arcPolylines(line.arc, l->map, clip))
                    l->outerGrid.push_back(std::move(p));
        l->outerGrid.push_back(QPolygonF{l->map(outer.axis.from), l->map(outer.axis.to)});
        if (m_admittance) {
            const SmithGrid turned = AdmittanceGridOf(outer);
            for (const std::vector<SmithGridLine>* lines : {&turned.circles, &turned.arcs})
                for (const SmithGridLine& line : *lines)
                    for (QPolygonF& p : arcPolylines(line.arc, l->map, clip))
                        l->outerGrid.push_back(std::move(p));
        }
    }
    l->grid.push_back(
        QPolygonF{l->map(impedanceGrid().axis.from), l->map(impedanceGrid().axis.to)});
    if (m_admittance) {
        for (const std::vector<SmithGridLine>* lines :
             {&admittanceGrid().circles, &admittanceGrid().arcs})
            for (const SmithGridLine& line : *lines)
                if (!(lines == &admittanceGrid().circles && line.value == 0.0))
                    for (QPolygonF& p : arcPolylines(line.arc, l->map, clip))
                        l->admittance.push_back(std::move(p));
    }
    m_layout = std::move(l);
    return *m_layout;
}

const std::vector<SmithChart::DrawnCurve>& SmithChart::drawnCurves() const
{
    const Layout& l = layout();
    const std::array<double, 4> mapping{l.map.cx, l.map.cy, l.map.scale, m_viewRadius};
    if (m_drawn && m_drawnFor == mapping)
        return *m_drawn;
    auto drawn = std::make_unique<std::vector<DrawnCurve>>(m_curves.size());
    for (std::size_t c = 0; c < m_curves.size(); ++c)
        decimateCurve(curveReflections(c), m_curves[c].points.size(), l.map, m_viewRadius,
                      (*drawn)[c].pieces, (*drawn)[c].samples);
    m_drawn = std::move(drawn);
    m_drawnFor = mapping;
    return *m_drawn;
}

qsizetype SmithChart::drawnVertexCount() const
{
    qsizetype count = 0;
    for (const DrawnCurve& curve : drawnCurves())
        for (const QPolygonF& piece : curve.pieces)
            count += piece.size();
    return count;
}

double SmithChart::distanceToDrawnCurve(std::size_t curve, QPointF pos) const
{
    double nearest = std::numeric_limits<double>::infinity();
    const std::vector<DrawnCurve>& drawn = drawnCurves();
    if (curve >= drawn.size())
        return nearest;
    for (const QPolygonF& piece : drawn[curve].pieces)
        for (const QPointF& vertex : piece)
            nearest = std::min(nearest, std::hypot(vertex.x() - pos.x(), vertex.y() - pos.y()));
    return nearest;
}

QPointF SmithChart::pixelOf(std::complex<double> gamma) const
{
    return layout().map(gamma);
}

std::optional<std::complex<double>> SmithChart::markerPosition(std::size_t point,
                                                               bool& inside) const
{
    const std::optional<Complex>& gamma = m_pointReflections[point];
    inside = gamma && std::abs(*gamma) <= m_viewRadius;
    if (inside)
        return gamma;
    // Out of view: at the border, its way (Γ = ∞ has none: to the right).
    const double angle = gamma ? std::arg(*gamma) : 0.0;
    return std::polar(m_viewRadius, angle);
}

QString SmithChart::hoverText(QPointF pos) const
{
    const Layout& l = layout();
    double nearest = kPointReach;
    std::optional<std::size_t> point;
    for (std::size_t p = 0; p < m_points.size(); ++p) {
        bool inside = false;
        const QPointF at = l.map(*markerPosition(p, inside));
        const double distance = std::hypot(at.x() - pos.x(), at.y() - pos.y());
        if (distance <= nearest) {
            nearest = distance;
            point = p;
        }
    }
    if (point) {
        const SmithPoint& p = m_points[*point];
        return SmithHoverText(p.name, p.parameter, p.parameterValue, m_pointReflections[*point],
                              m_r0);
    }

    nearest = kLineReach;
    QString text;
    const std::vector<DrawnCurve>& drawn = drawnCurves();
    for (std::size_t c = 0; c < drawn.size(); ++c) {
        const SmithCurve& curve = m_curves[c];
        for (std::size_t k = 0; k < drawn[c].pieces.size(); ++k) {
            const QPolygonF& piece = drawn[c].pieces[k];
            for (qsizetype v = 0; v < piece.size(); ++v) {
                const double distance = std::hypot(piece[v].x() - pos.x(), piece[v].y() - pos.y());
                if (distance > nearest)
                    continue;
                const std::size_t sample = drawn[c].samples[k][static_cast<std::size_t>(v)];
                const Complex gamma = curveReflections(c)[sample];
                if (std::abs(gamma) > m_viewRadius * 1.001)
                    continue; // a cut at the edge, not a sample
                nearest = distance;
                const double parameter =
                    sample < curve.parameters.size() ? curve.parameters[sample] : 0.0;
                text = SmithHoverText(curve.name,
                                      sample < curve.parameters.size() ? curve.parameter
                                                                       : SmithParameter::None,
                                      parameter, gamma, m_r0);
            }
        }
    }
    for (const SmithPathArc& path : m_arcs) {
        for (const QPolygonF& line : arcPolylines(path.arc, l.map, m_viewRadius)) {
            for (const QPointF& vertex : line) {
                const double distance = std::hypot(vertex.x() - pos.x(), vertex.y() - pos.y());
                if (distance > nearest)
                    continue;
                nearest = distance;
                text = SmithHoverText(path.name, SmithParameter::None, 0.0, l.map.inverse(vertex),
                                      m_r0);
            }
        }
    }
    return text;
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
    m_chooseImageFile = std::move(choose);
}

void SmithChart::setMessageBox(MessageBox* box)
{
    m_box = box ? box : m_ownBox.get();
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
    const Layout& l = layout();
    const std::vector<DrawnCurve>& drawn = drawnCurves();
    const Mapping& map = l.map;
    const QPointF centre(map.cx, map.cy);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(kInk));
    painter.setFont(chartFont(12, true));
    painter.drawText(l.caption, Qt::AlignLeft | Qt::AlignVCenter, caption());

    // Everything below comes clipped to the view already: a clip path would
    // cost more than all the lines it cuts.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(cosmeticPen(kOuterGrid, 1.0, Qt::DashLine));
    for (const QPolygonF& line : l.outerGrid)
        painter.drawPolyline(line);
    painter.setPen(cosmeticPen(kGrid, 1.0));
    for (const QPolygonF& line : l.grid)
        painter.drawPolyline(line);
    painter.setPen(cosmeticPen(kAdmittance, 1.0));
    for (const QPolygonF& line : l.admittance)
        painter.drawPolyline(line);
    if (m_viewRadius > 1.0) {
        painter.setPen(cosmeticPen(kBorder, 1.0));
        painter.drawEllipse(centre, l.border, l.border);
    }
    painter.setPen(cosmeticPen(kRim, 1.5));
    painter.drawEllipse(centre, map.scale, map.scale);

    // The values: resistances above the axis right of their circle,
    // reactances outside the rim; the admittance grid's below the axis and
    // inside the rim, where they do not meet the others.
    painter.setFont(chartFont(10));
    const QFontMetricsF metrics(painter.font());
    const auto radial = [&](Complex at, const QString& text, double outward) {
        const QPointF p = map(at);
        const double angle = std::arg(at);
        const double w = metrics.horizontalAdvance(text);
        const double h = metrics.height();
        const double reach =
            outward *
            (3.0 + 0.5 * (std::fabs(std::cos(angle)) * w + std::fabs(std::sin(angle)) * h));
        const QPointF middle(p.x() + reach * std::cos(angle), p.y() - reach * std::sin(angle));
        painter.drawText(QRectF(middle.x() - w / 2.0, middle.y() - h / 2.0, w, h), Qt::AlignCenter,
                         text);
    };
    const auto onAxis = [&](Complex at, const QString& text, bool above) {
        const QPointF p = map(at);
        const double w = metrics.horizontalAdvance(text);
        const double h = metrics.height();
        const QRectF box = above ? QRectF(p.x() + 2.0, p.y() - h - 1.0, w, h)
                                 : QRectF(p.x() - w - 2.0, p.y() + 1.0, w, h);
        painter.drawText(box, Qt::AlignCenter, text);
    };
    painter.setPen(QColor(kGridLabel));
    for (const SmithGridLine& line : impedanceGrid().circles)
        if (line.label && line.value != 0.0)
            onAxis(*line.label, gridValueText(line.value, false), true);
    for (const SmithGridLine& line : impedanceGrid().arcs)
        if (line.label)
            radial(*line.label, gridValueText(line.value, true), 1.0);
    if (m_viewRadius > 1.0) {
        for (const SmithGridLine& line : SmithOuterImpedanceGrid(m_viewRadius).circles)
            if (line.label && std::abs(*line.label) < m_viewRadius - 0.05)
                onAxis(*line.label, gridValueText(line.value, false), true);
    }
    // On a small rim the admittance grid's values would cover the others'.
    if (m_admittance && map.scale >= kAdmittanceLabelsFrom) {
        painter.setPen(QColor(kAdmittanceLabel));
        for (const SmithGridLine& line : admittanceGrid().circles)
            if (line.label && line.value != 0.0)
                onAxis(*line.label, gridValueText(line.value, false), false);
        for (const SmithGridLine& line : admittanceGrid().arcs)
            if (line.label)
                radial(*line.label, gridValueText(line.value, true), -1.0);
    }

    // The items: arcs, then curves, then the markers on top.
    for (const SmithPathArc& path : m_arcs) {
        painter.setPen(cosmeticPen(path.colour, 2.5));
        for (const QPolygonF& line : arcPolylines(path.arc, map, m_viewRadius * 1.001))
            painter.drawPolyline(line);
    }
    for (std::size_t c = 0; c < drawn.size(); ++c) {
        painter.setPen(cosmeticPen(m_curves[c].colour, 1.5));
        for (const QPolygonF& piece : drawn[c].pieces) {
            if (piece.size() == 1) {
                painter.setBrush(m_curves[c].colour);
                painter.drawEllipse(piece.front(), 1.5, 1.5);
                painter.setBrush(Qt::NoBrush);
            } else {
                // In short runs: the raster engine fills a wide line's outline
                // at a cost that grows faster than its length.
                constexpr qsizetype kRun = 32;
                for (qsizetype first = 0; first + 1 < piece.size(); first += kRun)
                    painter.drawPolyline(
                        piece.constData() + first,
                        static_cast<int>(std::min(kRun + 1, piece.size() - first)));
            }
        }
    }

    // Rings first: a dot at the same place stays in sight inside one.
    std::vector<std::size_t> order(m_points.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_partition(order.begin(), order.end(), [this](std::size_t p) {
        return m_points[p].marker == SmithMarker::Ring;
    });
    for (const std::size_t p : order) {
        bool inside = false;
        const Complex at = *markerPosition(p, inside);
        const QColor& colour = m_points[p].colour;
        const bool ring = m_points[p].marker == SmithMarker::Ring;
        if (inside && ring) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, 4.0));
            painter.drawEllipse(map(at), kRingRadius, kRingRadius);
            painter.setPen(QPen(colour, 2.0));
            painter.drawEllipse(map(at), kRingRadius, kRingRadius);
            continue;
        }
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(colour);
        if (inside) {
            painter.drawEllipse(map(at), kMarkerRadius + 0.75, kMarkerRadius + 0.75);
            continue;
        }
        // A triangle on the border, pointing out the way the point lies.
        const double angle = std::arg(at);
        const QPointF out(std::cos(angle), -std::sin(angle));
        const QPointF across(-out.y(), out.x());
        const QPointF tip = centre + out * (l.border + 2.0);
        const QPointF base = centre + out * (l.border - 9.0);
        painter.drawPolygon(QPolygonF{tip, base + across * 5.5, base - across * 5.5});
    }

    // The legend.
    painter.setFont(chartFont(11));
    for (const LegendEntry& e : l.legend) {
        const double y = e.rect.center().y();
        const double x = e.rect.left();
        if (e.line || e.thick) {
            painter.setPen(cosmeticPen(e.colour, e.thick ? 2.5 : 1.5));
            painter.drawLine(QPointF(x + 1.0, y), QPointF(x + 17.0, y));
        }
        if (e.ring) {
            painter.setPen(QPen(e.colour, 2.0));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QPointF(x + 9.0, y), kMarkerRadius + 1.5, kMarkerRadius + 1.5);
        } else if (e.marker) {
            painter.setPen(QPen(Qt::white, 1.0));
            painter.setBrush(e.colour);
            painter.drawEllipse(QPointF(x + 9.0, y), kMarkerRadius, kMarkerRadius);
            painter.setBrush(Qt::NoBrush);
        }
        painter.setPen(QColor(kInk));
        const QRectF text = e.rect.adjusted(22.0, 0.0, 0.0, 0.0);
        painter.drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(painter.font()).elidedText(e.text, Qt::ElideRight, text.width()));
    }

    if (hasFocus() && !m_grabbing) {
        painter.setPen(QPen(QColor(kBorder), 1.0, Qt::DotLine));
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
    menu.addAction(m_copyImage);
    menu.addAction(m_saveImage);
    menu.exec(event->globalPos());
    event->accept();
}

void SmithChart::onCopyImageTriggered()
{
    QGuiApplication::clipboard()->setImage(image());
}

void SmithChart::onSaveImageTriggered()
{
    const QString path = m_chooseImageFile ? m_chooseImageFile(window()) : QString();
    if (!path.isEmpty())
        SaveImageFile(image(), path, *m_box);
}
