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

SmithArc straightArc(Complex from, Complex to)
{
    SmithArc arc;
    arc.straight = true;
    arc.from = from;
    arc.to = to;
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
        return straightArc(*from, *to);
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

std::vector<SmithArc> clipStraight(const SmithArc& arc, double radius)
{
    // |from + t d|^2 = radius^2 for t in 0 .. 1.
    const Complex d = arc.to - arc.from;
    const double a = std::norm(d);
    const double b = 2.0 * (arc.from.real() * d.real() + arc.from.imag() * d.imag());
    const double c = std::norm(arc.from) - radius * radius;
    if (a == 0.0)
        return c <= 0.0 ? std::vector<SmithArc>{arc} : std::vector<SmithArc>{};
    const double disc = b * b - 4.0 * a * c;
    if (!(disc > 0.0))
        return {};
    const double root = std::sqrt(disc);
    const double t0 = std::max(0.0, (-b - root) / (2.0 * a));
    const double t1 = std::min(1.0, (-b + root) / (2.0 * a));
    if (!(t0 < t1))
        return {};
    const Complex from = t0 == 0.0 ? arc.from : arc.from + t0 * d;
    const Complex to = t1 == 1.0 ? arc.to : arc.from + t1 * d;
    return {straightArc(from, to)};
}

SmithGridLine line(const SmithArc& arc, double value, std::optional<Complex> label)
{
    return {arc, value, label};
}

} // namespace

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
    if (!(radius > 0.0) || !std::isfinite(radius))
        return {};
    if (arc.straight)
        return clipStraight(arc, radius);
    const double d = std::abs(arc.centre);
    const double rho = arc.radius;
    if (d + rho <= radius)
        return {arc};
    if (rho == 0.0 || d >= rho + radius || rho >= d + radius)
        return {};
    // The circle's part inside the disk, counter-clockwise from q through
    // width, about the direction from the circle's centre to the chart's.
    const double cosine = (rho * rho + d * d - radius * radius) / (2.0 * rho * d);
    const double half = std::acos(std::clamp(cosine, -1.0, 1.0));
    const double q = std::arg(-arc.centre) - half;
    const double width = 2.0 * half;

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
    grid.axis = straightArc({-1.0, 0.0}, {1.0, 0.0});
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
                line(straightArc({1.0, -reach}, {1.0, reach}), r, Complex(1.0, reach / 2.0)));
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
    grid.axis = straightArc({-viewRadius, 0.0}, {viewRadius, 0.0});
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
