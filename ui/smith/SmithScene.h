// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SmithItems.h"

#include <complex>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// What a Smith chart shows, in Γ: the items it was given, their reflection
// coefficients on its reference, and the radius of the view they need.
//
// The view is the unit circle while every point, curve and arc lies in it;
// one beyond grows it, in steps of 0.5, up to |Γ| = 3. Circles do not grow
// it (a stability circle can be huge): each is cut to the view.
class SmithScene
{
public:
    // Positive and finite; anything else is refused (false) and changes
    // nothing.
    bool setReference(double r0Ohm);
    double reference() const { return m_r0; }

    // Each replaces the items of its kind.
    void setCurves(std::vector<SmithCurve> curves);
    void setPoints(std::vector<SmithPoint> points);
    void setArcs(std::vector<SmithPathArc> arcs);
    void setCircles(std::vector<SmithCircle> circles);
    void clear();

    const std::vector<SmithCurve>& curves() const { return m_curves; }
    const std::vector<SmithPoint>& points() const { return m_points; }
    const std::vector<SmithPathArc>& arcs() const { return m_arcs; }
    const std::vector<SmithCircle>& circles() const { return m_circles; }

    // |Γ| at the border of the view: 1, 1.5, 2, 2.5 or 3.
    double viewRadius() const { return m_viewRadius; }
    // The radius lines are cut to: a hair beyond the border, so that a line
    // on it is drawn whole.
    double clipRadius() const { return m_viewRadius * 1.001; }

    // Γ of a point; empty for Γ = ∞.
    std::optional<std::complex<double>> reflectionOf(const SmithPoint& point) const;
    const std::optional<std::complex<double>>& pointReflection(std::size_t point) const
    {
        return m_pointReflections[point];
    }
    // Where a point's marker goes: at its Γ when that is in the view
    // (inside), else at the border, its way (Γ = ∞ to the right).
    std::complex<double> markerPosition(std::size_t point, bool& inside) const;

    // Γ of each sample of a curve (NaN where Γ = ∞).
    std::span<const std::complex<double>> curveReflections(std::size_t curve) const;

    // A circle as drawn, in Γ: its arcs in the view (and on its side of the
    // other circle), and its shaded side of the view as closed loops.
    const std::vector<SmithArc>& circleArcs(std::size_t circle) const
    {
        return m_circleArcs[circle];
    }
    const std::vector<std::vector<SmithArc>>& circleShade(std::size_t circle) const
    {
        return m_circleShades[circle];
    }

private:
    void placeCurves();
    void placeOthers();

    double m_r0 = 50.0;
    std::vector<SmithCurve> m_curves;
    std::vector<SmithPoint> m_points;
    std::vector<SmithPathArc> m_arcs;
    std::vector<SmithCircle> m_circles;
    // Γ of each curve given as impedances; empty for one given as Γ, which
    // is read as it is.
    std::vector<std::vector<std::complex<double>>> m_curveReflections;
    std::vector<std::optional<std::complex<double>>> m_pointReflections;
    std::vector<std::vector<SmithArc>> m_circleArcs;
    std::vector<std::vector<std::vector<SmithArc>>> m_circleShades;
    double m_curvesLargest = 0.0; // the largest finite |Γ| of the curves
    double m_viewRadius = 1.0;
};
