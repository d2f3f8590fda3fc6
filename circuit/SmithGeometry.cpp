// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithGeometry.h"

#include "FiniteComplex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using Complex = std::complex<double>;

constexpr double kPi = std::numbers::pi;
constexpr double kTurn = 2.0 * std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();

bool isInfinite(Complex z)
{
    return std::isinf(z.real()) || std::isinf(z.imag());
}

bool goodReference(double r0)
{
    return std::isfinite(r0) && r0 > 0.0;
}

// Into (-π, π].
double principal(double angle)
{
    const double a = std::remainder(angle, kTurn);
    return a <= -kPi ? a + kTurn : a;
}

std::optional<Complex> reflectionOfNormalized(Complex z)
{
    if (isInfinite(z))
        return Complex(1.0, 0.0);
    if (!IsFinite(z))
        return std::nullopt;
    const Complex sum = z + 1.0;
    if (sum == Complex(0.0, 0.0))
        return std::nullopt;
    const Complex gamma = (z - 1.0) / sum;
    if (!IsFinite(gamma))
        return std::nullopt;
    return gamma;
}

SmithArc pointArc(Complex at)
{
    SmithArc arc;
    arc.centre = at;
    arc.from = at;
    arc.to = at;
    return arc;
}

// On the circle of constant resistance r (normalized), from x0 to x1 (either
// may be infinite). Around its centre r/(r+1) the angle, counted from the
// direction of Γ = 1, is π - 2 atan(x/(r+1)): smooth in x, 0 or 2π only at
// x = ±∞, so the way between two reactances is never in doubt.
std::optional<SmithArc> constantResistanceArc(double r, double x0, double x1)
{
    const std::optional<Complex> from = reflectionOfNormalized({r, x0});
    const std::optional<Complex> to = reflectionOfNormalized({r, x1});
    const double s = r + 1.0;
    if (s == 0.0) {
        // The line Re(Γ) = 1, Γ = 1 + 2j/x, which meets Γ = ∞ at x = 0.
        if (!(x0 * x1 > 0.0) || !from || !to)
            return std::nullopt;
        return StraightArc(*from, *to);
    }
    if (!from || !to)
        return std::nullopt;
    SmithArc arc;
    arc.centre = Complex(r / s, 0.0);
    arc.radius = 1.0 / std::fabs(s);
    const double phi0 = kPi - 2.0 * std::atan(x0 / s);
    const double phi1 = kPi - 2.0 * std::atan(x1 / s);
    arc.startAngle = principal((s > 0.0 ? 0.0 : kPi) + phi0);
    arc.span = phi1 - phi0;
    arc.from = *from;
    arc.to = *to;
    if (!IsFinite(arc.centre) || !std::isfinite(arc.radius))
        return std::nullopt;
    return arc;
}

// On the circle of constant reactance x != 0 (normalized), centre 1 + j/x,
// from r0 to r1 (either may be infinite). Counted from the direction of
// Γ = 1, the angle is -2 atan2(x, r + 1), brought into 0 .. 2π.
SmithArc constantReactanceArc(double x, double r0, double r1)
{
    const auto phi = [x](double r) {
        const double a = -2.0 * std::atan2(x, r + 1.0);
        return x > 0.0 ? a + kTurn : a;
    };
    SmithArc arc;
    arc.centre = Complex(1.0, 1.0 / x);
    arc.radius = 1.0 / std::fabs(x);
    arc.startAngle = principal((x > 0.0 ? -kPi / 2.0 : kPi / 2.0) + phi(r0));
    arc.span = phi(r1) - phi(r0);
    arc.from = reflectionOfNormalized({r0, x}).value_or(Complex(1.0, 0.0));
    arc.to = reflectionOfNormalized({r1, x}).value_or(Complex(1.0, 0.0));
    return arc;
}

Complex onCircle(const SmithArc& arc, double angle)
{
    return arc.centre + std::polar(arc.radius, angle);
}

// The arc between two angles, in the direction of sign.
SmithArc arcBetween(const SmithArc& circle, double start, double span)
{
    SmithArc arc = circle;
    arc.startAngle = principal(start);
    arc.span = span;
    arc.from = onCircle(circle, start);
    arc.to = onCircle(circle, start + span);
    return arc;
}

// A part of a segment, its own ends kept exactly where the part reaches them.
SmithArc segmentPart(const SmithArc& arc, double t0, double t1)
{
    const Complex d = arc.to - arc.from;
    const Complex from = t0 == 0.0 ? arc.from : arc.from + t0 * d;
    const Complex to = t1 == 1.0 ? arc.to : arc.from + t1 * d;
    return StraightArc(from, to);
}

std::vector<SmithArc> clipStraight(const SmithArc& arc, const SmithCircleSide& keep)
{
    const std::optional<SegmentFractions> in =
        ClipSegmentToDisk(arc.from - keep.centre, arc.to - keep.centre, keep.radius);
    std::vector<SmithArc> parts;
    if (keep.side == SmithSide::Inside) {
        if (in && in->from < in->to)
            parts.push_back(segmentPart(arc, in->from, in->to));
        return parts;
    }
    if (!in)
        return {arc};
    if (in->from > 0.0)
        parts.push_back(segmentPart(arc, 0.0, in->from));
    if (in->to < 1.0)
        parts.push_back(segmentPart(arc, in->to, 1.0));
    return parts;
}

bool goodSide(const SmithCircleSide& side)
{
    return IsFinite(side.centre) && std::isfinite(side.radius) && side.radius > 0.0;
}

// Where the circle of arc meets the circle of keep, as the interval of the
// arc's angles on keep's side: counter-clockwise from q through width.
// Empty when the whole circle is on one side (all tells which).
struct SideInterval
{
    double q = 0.0;
    double width = 0.0;
};
std::optional<SideInterval> sideInterval(const SmithArc& arc, const SmithCircleSide& keep,
                                         bool& all)
{
    const Complex toward = keep.centre - arc.centre;
    const double d = std::abs(toward);
    const double rho = arc.radius;
    const double big = keep.radius;
    const bool inside = keep.side == SmithSide::Inside;
    if (d + rho <= big) { // within keep's circle
        all = inside;
        return std::nullopt;
    }
    if (rho == 0.0 || d >= rho + big || rho >= d + big) { // beyond it, or round it
        all = !inside;
        return std::nullopt;
    }
    // The half angle, about the direction toward keep's centre, of the part
    // within keep's circle: tan²(half/2) = (1 - cos) / (1 + cos) from the
    // law of cosines, in factors that keep their digits for a circle far
    // larger than the other.
    const double half = 2.0 * std::atan2(std::sqrt((big - rho + d) * (big + rho - d)),
                                         std::sqrt((rho + d - big) * (rho + d + big)));
    const double direction = std::arg(toward);
    if (inside)
        return SideInterval{direction - half, 2.0 * half};
    return SideInterval{direction + half, kTurn - 2.0 * half};
}

SmithGridLine line(const SmithArc& arc, double value, std::optional<Complex> label)
{
    return {arc, value, label};
}

} // namespace

SmithArc StraightArc(Complex from, Complex to)
{
    SmithArc arc;
    arc.straight = true;
    arc.from = from;
    arc.to = to;
    return arc;
}

std::optional<SegmentFractions> ClipSegmentToDisk(std::complex<double> a, std::complex<double> b,
                                                  double radius)
{
    // |a + t d|^2 = radius^2 for t in 0 .. 1.
    const Complex d = b - a;
    const double qa = std::norm(d);
    const double qb = 2.0 * (a.real() * d.real() + a.imag() * d.imag());
    const double qc = std::norm(a) - radius * radius;
    if (qa == 0.0)
        return qc <= 0.0 ? std::optional(SegmentFractions{0.0, 1.0}) : std::nullopt;
    const double disc = qb * qb - 4.0 * qa * qc;
    if (!(disc >= 0.0))
        return std::nullopt;
    const double root = std::sqrt(disc);
    const double t0 = std::max(0.0, (-qb - root) / (2.0 * qa));
    const double t1 = std::min(1.0, (-qb + root) / (2.0 * qa));
    if (!(t0 <= t1))
        return std::nullopt;
    return SegmentFractions{t0, t1};
}

std::optional<std::complex<double>> ReflectionOfImpedance(std::complex<double> z, double r0)
{
    if (!goodReference(r0))
        return std::nullopt;
    return reflectionOfNormalized(z / r0);
}

std::optional<std::complex<double>> ImpedanceOfReflection(std::complex<double> gamma, double r0)
{
    if (!goodReference(r0) || !IsFinite(gamma) || gamma == Complex(1.0, 0.0))
        return std::nullopt;
    const Complex z = r0 * ((1.0 + gamma) / (1.0 - gamma));
    if (!IsFinite(z))
        return std::nullopt;
    return z;
}

std::complex<double> PointOnArc(const SmithArc& arc, double t)
{
    if (t <= 0.0)
        return arc.from;
    if (t >= 1.0)
        return arc.to;
    if (arc.straight)
        return arc.from + t * (arc.to - arc.from);
    return onCircle(arc, arc.startAngle + t * arc.span);
}

SmithArc HalfTurn(const SmithArc& arc)
{
    SmithArc turned = arc;
    turned.centre = -arc.centre;
    turned.startAngle = principal(arc.startAngle + kPi);
    turned.from = -arc.from;
    turned.to = -arc.to;
    return turned;
}

std::optional<SmithArc> SeriesReactanceArc(std::complex<double> z, double reactance, double r0)
{
    if (!goodReference(r0) || std::isnan(reactance))
        return std::nullopt;
    const Complex zn = z / r0;
    if (isInfinite(zn))
        return pointArc(Complex(1.0, 0.0));
    if (!IsFinite(zn))
        return std::nullopt;
    return constantResistanceArc(zn.real(), zn.imag(), (z.imag() + reactance) / r0);
}

std::optional<SmithArc> ShuntSusceptanceArc(std::complex<double> z, double susceptance, double r0)
{
    if (!goodReference(r0) || std::isnan(susceptance))
        return std::nullopt;
    const Complex zn = z / r0;
    if (!isInfinite(zn) && !IsFinite(zn))
        return std::nullopt;
    if (zn == Complex(0.0, 0.0))
        return pointArc(Complex(-1.0, 0.0));
    // The series arc of the admittance y = 1/z, half a turn about the centre:
    // Γ = (1 - y) / (1 + y) = -(y - 1) / (y + 1).
    const Complex y = isInfinite(zn) ? Complex(0.0, 0.0) : 1.0 / zn;
    if (isInfinite(y))
        return pointArc(Complex(-1.0, 0.0));
    const std::optional<SmithArc> arc =
        constantResistanceArc(y.real(), y.imag(), y.imag() + susceptance * r0);
    if (!arc)
        return std::nullopt;
    return HalfTurn(*arc);
}

std::vector<SmithArc> ClipArcToDisk(const SmithArc& arc, double radius)
{
    return ClipArcToSide(arc, {Complex(0.0, 0.0), radius, SmithSide::Inside});
}

SmithArc WholeCircle(std::complex<double> centre, double radius)
{
    SmithArc arc;
    arc.centre = centre;
    arc.radius = radius;
    arc.span = kTurn;
    arc.from = centre + radius;
    arc.to = arc.from;
    return arc;
}

std::vector<SmithArc> ClipArcToSide(const SmithArc& arc, const SmithCircleSide& keep)
{
    if (!goodSide(keep))
        return {};
    if (arc.straight)
        return clipStraight(arc, keep);
    bool all = false;
    const std::optional<SideInterval> interval = sideInterval(arc, keep, all);
    if (!interval)
        return all ? std::vector<SmithArc>{arc} : std::vector<SmithArc>{};
    const double q = interval->q;
    const double width = interval->width;

    // The arc as a counter-clockwise interval p .. p + length.
    const double length = std::min(std::fabs(arc.span), kTurn);
    const double p = arc.span >= 0.0 ? arc.startAngle : arc.startAngle + arc.span;
    if (length >= kTurn)
        return {arcBetween(arc, arc.span >= 0.0 ? q : q + width, arc.span >= 0.0 ? width : -width)};
    double offset = std::fmod(q - p, kTurn);
    if (offset < 0.0)
        offset += kTurn;
    std::vector<std::pair<double, double>> pieces; // relative to p
    if (offset - kTurn + width > 0.0)
        pieces.emplace_back(0.0, std::min(length, offset - kTurn + width));
    if (offset < length)
        pieces.emplace_back(offset, std::min(length, offset + width));
    std::vector<SmithArc> clipped;
    for (const auto& [low, high] : pieces) {
        if (!(high > low))
            continue;
        if (arc.span >= 0.0)
            clipped.push_back(arcBetween(arc, p + low, high - low));
        else
            clipped.push_back(arcBetween(arc, p + high, low - high));
    }
    // In the arc's own direction.
    if (arc.span < 0.0)
        std::reverse(clipped.begin(), clipped.end());
    return clipped;
}

std::vector<SmithArc> ClipCircleToDisk(std::complex<double> centre, double radius,
                                       double viewRadius)
{
    if (!IsFinite(centre) || !std::isfinite(radius) || !(radius >= 0.0))
        return {};
    return ClipArcToDisk(WholeCircle(centre, radius), viewRadius);
}

std::vector<SmithArc> KeepArcsOnSide(const std::vector<SmithArc>& arcs, const SmithCircleSide& keep)
{
    std::vector<SmithArc> kept;
    for (const SmithArc& arc : arcs) {
        for (SmithArc& part : ClipArcToSide(arc, keep))
            kept.push_back(std::move(part));
    }
    return kept;
}

std::vector<std::vector<SmithArc>> SideInDisk(const SmithCircleSide& side, double viewRadius)
{
    if (!goodSide(side) || !(viewRadius > 0.0) || !std::isfinite(viewRadius))
        return {};
    // The region's border: the circle's part in the view (clockwise round an
    // outside, so that the region is on its left), and the view's border on
    // the kept side. Two circles meet in two points at most, so each gives
    // a whole circle or one arc.
    SmithArc circle = WholeCircle(side.centre, side.radius);
    if (side.side == SmithSide::Outside)
        circle.span = -kTurn;
    const std::vector<SmithArc> own = ClipArcToDisk(circle, viewRadius);
    const std::vector<SmithArc> border =
        ClipArcToSide(WholeCircle(Complex(0.0, 0.0), viewRadius), side);
    std::vector<std::vector<SmithArc>> loops;
    std::vector<SmithArc> open;
    for (const std::vector<SmithArc>* arcs : {&own, &border}) {
        for (const SmithArc& arc : *arcs) {
            if (std::fabs(arc.span) >= kTurn)
                loops.push_back({arc});
            else
                open.push_back(arc);
        }
    }
    // The circle's arc and the border's meet at both ends: the border's
    // part begins where the circle's ends.
    if (!open.empty())
        loops.push_back(open);
    return loops;
}

SmithGrid SmithImpedanceGrid()
{
    SmithGrid grid;
    for (const double r : kSmithGridResistances) {
        if (const std::optional<SmithArc> circle = constantResistanceArc(r, -kInf, kInf))
            grid.circles.push_back(line(*circle, r, Complex((r - 1.0) / (r + 1.0), 0.0)));
    }
    for (const double magnitude : kSmithGridReactances) {
        for (const double x : {magnitude, -magnitude}) {
            grid.arcs.push_back(
                line(constantReactanceArc(x, 0.0, kInf), x, reflectionOfNormalized({0.0, x})));
        }
    }
    grid.axis = StraightArc({-1.0, 0.0}, {1.0, 0.0});
    return grid;
}

SmithGrid SmithOuterImpedanceGrid(double viewRadius)
{
    SmithGrid grid;
    if (!(viewRadius > 1.0) || !(viewRadius <= 1e3)) {
        grid.axis = pointArc({0.0, 0.0});
        return grid;
    }
    const double reach = std::sqrt(viewRadius * viewRadius - 1.0);
    for (const double magnitude : kSmithGridResistances) {
        if (magnitude == 0.0)
            continue;
        const double r = -magnitude;
        if (r == -1.0) {
            grid.circles.push_back(
                line(StraightArc({1.0, -reach}, {1.0, reach}), r, Complex(1.0, reach / 2.0)));
            continue;
        }
        const std::optional<SmithArc> circle = constantResistanceArc(r, -kInf, kInf);
        if (!circle)
            continue;
        const Complex crossing((r - 1.0) / (r + 1.0), 0.0);
        std::optional<Complex> label;
        if (std::abs(crossing) <= viewRadius)
            label = crossing;
        for (const SmithArc& piece : ClipArcToDisk(*circle, viewRadius)) {
            grid.circles.push_back(line(piece, r, label));
            label.reset();
        }
    }
    for (const double magnitude : kSmithGridReactances) {
        for (const double x : {magnitude, -magnitude}) {
            for (const SmithArc& piece :
                 ClipArcToDisk(constantReactanceArc(x, -kInf, 0.0), viewRadius))
                grid.arcs.push_back(line(piece, x, std::nullopt));
        }
    }
    grid.axis = StraightArc({-viewRadius, 0.0}, {viewRadius, 0.0});
    return grid;
}

SmithGrid AdmittanceGridOf(const SmithGrid& impedance)
{
    SmithGrid grid;
    const auto turn = [](const SmithGridLine& l) {
        std::optional<Complex> label;
        if (l.label)
            label = -*l.label;
        return line(HalfTurn(l.arc), l.value, label);
    };
    std::transform(impedance.circles.begin(), impedance.circles.end(),
                   std::back_inserter(grid.circles), turn);
    std::transform(impedance.arcs.begin(), impedance.arcs.end(), std::back_inserter(grid.arcs),
                   turn);
    grid.axis = HalfTurn(impedance.axis);
    return grid;
}
