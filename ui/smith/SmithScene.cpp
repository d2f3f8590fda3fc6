// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithScene.h"

#include "FiniteComplex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Complex = std::complex<double>;

constexpr double kLargestView = 3.0;
constexpr double kViewStep = 0.5;

} // namespace

bool SmithScene::setReference(double r0Ohm)
{
    if (!std::isfinite(r0Ohm) || !(r0Ohm > 0.0))
        return false;
    m_r0 = r0Ohm;
    placeCurves();
    return true;
}

void SmithScene::setCurves(std::vector<SmithCurve> curves)
{
    m_curves = std::move(curves);
    placeCurves();
}

void SmithScene::setPoints(std::vector<SmithPoint> points)
{
    m_points = std::move(points);
    placeOthers();
}

void SmithScene::setArcs(std::vector<SmithPathArc> arcs)
{
    m_arcs = std::move(arcs);
    placeOthers();
}

void SmithScene::setCircles(std::vector<SmithCircle> circles)
{
    m_circles = std::move(circles);
    placeOthers();
}

void SmithScene::clear()
{
    m_curves.clear();
    m_points.clear();
    m_arcs.clear();
    m_circles.clear();
    placeCurves();
}

std::optional<std::complex<double>> SmithScene::reflectionOf(const SmithPoint& point) const
{
    if (point.values == SmithValues::Reflection)
        return IsFinite(point.value) ? std::optional(point.value) : std::nullopt;
    return ReflectionOfImpedance(point.value, m_r0);
}

std::complex<double> SmithScene::markerPosition(std::size_t point, bool& inside) const
{
    const std::optional<Complex>& gamma = m_pointReflections[point];
    inside = gamma && std::abs(*gamma) <= m_viewRadius;
    if (inside)
        return *gamma;
    const double angle = gamma ? std::arg(*gamma) : 0.0;
    return std::polar(m_viewRadius, angle);
}

std::span<const std::complex<double>> SmithScene::curveReflections(std::size_t curve) const
{
    if (m_curves[curve].values == SmithValues::Reflection)
        return m_curves[curve].points;
    return m_curveReflections[curve];
}

void SmithScene::placeCurves()
{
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
        for (const Complex g : curveReflections(c)) {
            if (IsFinite(g))
                m_curvesLargest = std::max(m_curvesLargest, std::abs(g));
        }
    }
    placeOthers();
}

void SmithScene::placeOthers()
{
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

    m_circleArcs.clear();
    m_circleShades.clear();
    for (const SmithCircle& circle : m_circles) {
        std::vector<SmithArc> arcs = ClipCircleToDisk(circle.centre, circle.radius, clipRadius());
        if (circle.within)
            arcs = KeepArcsOnSide(arcs, *circle.within);
        m_circleArcs.push_back(std::move(arcs));
        std::vector<std::vector<SmithArc>> shade;
        if (circle.shade != SmithShade::None)
            shade = SideInDisk(
                {circle.centre, circle.radius,
                 circle.shade == SmithShade::Inside ? SmithSide::Inside : SmithSide::Outside},
                clipRadius());
        m_circleShades.push_back(std::move(shade));
    }
}
