// SPDX-License-Identifier: GPL-3.0-or-later
#include "LadderSmithPath.h"

#include "FiniteComplex.h"

#include <cmath>
#include <numbers>

namespace {

using Complex = std::complex<double>;

constexpr double kTurn = 2.0 * std::numbers::pi;
// Points this close to a line, relative to their distances, are in it.
constexpr double kCollinear = 1e-12;

// The angle from a to b counter-clockwise, in 0 .. 2 pi.
double turnFrom(double a, double b)
{
    const double d = std::fmod(b - a, kTurn);
    return d < 0.0 ? d + kTurn : d;
}

} // namespace

std::optional<SmithArc> ArcThroughPoints(Complex a, Complex m, Complex b)
{
    if (!IsFinite(a) || !IsFinite(m) || !IsFinite(b))
        return std::nullopt;
    const Complex p = m - a;
    const Complex q = b - a;
    const double cross = (std::conj(p) * q).imag();
    if (std::fabs(cross) <= kCollinear * std::abs(p) * std::abs(q))
        return StraightArc(a, b);
    // The centre of the circle through 0, p and q, moved back by a.
    const Complex centre = a + (std::norm(p) * q - std::norm(q) * p) / Complex(0.0, 2.0 * cross);
    const double radius = std::abs(a - centre);
    if (!IsFinite(centre) || !(radius <= kLargestRadius))
        return StraightArc(a, b);
    const double start = std::arg(a - centre);
    const double toEnd = turnFrom(start, std::arg(b - centre));
    const double toMiddle = turnFrom(start, std::arg(m - centre));
    SmithArc arc;
    arc.centre = centre;
    arc.radius = radius;
    arc.startAngle = start;
    // Counter-clockwise when the middle comes before the end that way.
    arc.span = toMiddle <= toEnd ? toEnd : toEnd - kTurn;
    arc.from = a;
    arc.to = b;
    return arc;
}

std::vector<LadderArc> LadderArcs(const PartNetwork& network, double frequencyHz,
                                  double chartReference)
{
    std::vector<LadderArc> arcs;
    Complex z{network.r0, 0.0};
    for (std::size_t k = network.ladder.size(); k-- > 0;) {
        const LadderElement& e = network.ladder[k];
        const bool series = e.placement == Placement::Series;
        const Complex step =
            series ? ElementImpedance(e, frequencyHz) : ElementAdmittance(e, frequencyHz);
        // As LadderPath steps, so that the arcs end on its points.
        const Complex next = ThroughElement(z, e.placement, step);
        if (e.part.kind != PartKind::None) {
            std::optional<SmithArc> arc;
            if (e.resistance == 0.0) {
                arc = series ? SeriesReactanceArc(z, step.imag(), chartReference)
                             : ShuntSusceptanceArc(z, step.imag(), chartReference);
            } else {
                const Complex middle = ThroughElement(z, e.placement, 0.5 * step);
                const auto from = ReflectionOfImpedance(z, chartReference);
                const auto through = ReflectionOfImpedance(middle, chartReference);
                const auto to = ReflectionOfImpedance(next, chartReference);
                if (from && through && to)
                    arc = ArcThroughPoints(*from, *through, *to);
            }
            if (arc)
                arcs.push_back({k, *arc});
        }
        z = next;
    }
    return arcs;
}
