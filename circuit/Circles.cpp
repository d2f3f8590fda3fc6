// SPDX-License-Identifier: GPL-3.0-or-later
#include "Circles.h"

#include "FiniteComplex.h"
#include "SmithGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Complex = std::complex<double>;

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

GammaBoundary circle(Complex centre, double radius)
{
    GammaBoundary b;
    if (!IsFinite(centre) || !std::isfinite(radius))
        return b;
    b.shape = BoundaryShape::Circle;
    b.centre = centre;
    b.radius = radius;
    return b;
}

// Re(conj(n) Γ) = offset with n = conj(w) / |w|: the points where Re(w Γ) = level.
GammaBoundary line(Complex w, double level)
{
    GammaBoundary b;
    const double size = std::abs(w);
    if (!(size > 0.0) || !std::isfinite(size))
        return b;
    const double offset = level / size;
    if (!std::isfinite(offset))
        return b;
    b.shape = BoundaryShape::Line;
    b.normal = std::conj(w) / size;
    b.offset = offset;
    return b;
}

// The stability boundary of the port whose Γ is terminated (the load's for
// the input side): with own = S22, other = S11 for the load circle,
//   a |Γ|² - 2 Re(C Γ) + 1 - |other|² > 0 is stable,
// a = |own|² - |Δ|², C = own - Δ conj(other).
StabilityCircle stabilityCircle(Complex own, Complex other, Complex feedback)
{
    const Complex delta = own * other - feedback;
    const double ownSquared = std::norm(own);
    const double deltaSquared = std::norm(delta);
    const double a = ownSquared - deltaSquared;
    const Complex c = own - delta * std::conj(other);
    const double constant = 1.0 - std::norm(other);

    StabilityCircle result;
    if (std::fabs(a) > 4.0 * kEpsilon * (ownSquared + deltaSquared) &&
        std::abs(feedback) <= kLargestRadius * std::fabs(a)) {
        result.boundary = circle(std::conj(c) / a, std::abs(feedback) / std::fabs(a));
        if (result.boundary.shape == BoundaryShape::Circle) {
            result.stableSide = a > 0.0 ? StableSide::Outside : StableSide::Inside;
            return result;
        }
    }
    // a is 0 as far as its rounding tells, or the circle is so large (or
    // beyond the double range) that the line is what any view shows.
    result.boundary = line(c, constant / 2.0);
    if (result.boundary.shape == BoundaryShape::Line)
        result.stableSide = StableSide::Inside;
    else
        result.stableSide = constant > 0.0 ? StableSide::Everywhere : StableSide::Nowhere;
    return result;
}

// The gain circle with own = S11, other = S22 for GA (ΓS), exchanged for GP.
//   α |Γ|² - 2 g Re(C Γ) + g (1 - |other|²) - 1 = 0,
// α = 1 + g (|own|² - |Δ|²), C = own - Δ conj(other); the radicand
// g² |C|² - α (g (1 - |other|²) - 1) is 1 - 2 K |S12 S21| g + |S12 S21|² g².
GammaBoundary gainCircle(const SMatrix& s, Complex own, Complex other, double gainDecibels)
{
    const double s21 = std::norm(s[2]);
    const double g = std::pow(10.0, gainDecibels / 10.0) / s21;
    if (!(g > 0.0) || !std::isfinite(g))
        return {};
    const Complex delta = s[0] * s[3] - s[1] * s[2];
    const double ownSquared = std::norm(own);
    const double deltaSquared = std::norm(delta);
    const double p = std::abs(s[1] * s[2]);
    const double n = 1.0 - ownSquared - std::norm(other) + deltaSquared;
    const Complex c = own - delta * std::conj(other);
    const double alpha = 1.0 + g * (ownSquared - deltaSquared);

    const auto asLine = [&] { return line(c, (g * (1.0 - std::norm(other)) - 1.0) / (2.0 * g)); };
    if (std::fabs(alpha) <= 4.0 * kEpsilon * (1.0 + g * (ownSquared + deltaSquared)))
        return asLine();
    const double pg = p * g;
    const double radicand = 1.0 - n * g + pg * pg;
    // A radicand negative by no more than its rounding is the single point
    // of the largest gain.
    const double scale = 1.0 + std::fabs(n * g) + pg * pg;
    if (!(radicand >= -8.0 * kEpsilon * scale))
        return {};
    const double root = std::sqrt(std::max(radicand, 0.0));
    if (root > kLargestRadius * std::fabs(alpha))
        return asLine();
    return circle(g * std::conj(c) / alpha, root / std::fabs(alpha));
}

} // namespace

StabilityCircle LoadStabilityCircle(const SMatrix& s)
{
    return stabilityCircle(s[3], s[0], s[1] * s[2]);
}

StabilityCircle SourceStabilityCircle(const SMatrix& s)
{
    return stabilityCircle(s[0], s[3], s[1] * s[2]);
}

bool IsOnStableSide(const StabilityCircle& circle, Complex gamma)
{
    const GammaBoundary& b = circle.boundary;
    switch (circle.stableSide) {
    case StableSide::Everywhere:
        return true;
    case StableSide::Nowhere:
        return false;
    case StableSide::Inside:
        if (b.shape == BoundaryShape::Line)
            return (std::conj(b.normal) * gamma).real() < b.offset;
        return std::abs(gamma - b.centre) < b.radius;
    case StableSide::Outside:
        return std::abs(gamma - b.centre) > b.radius;
    }
    return false;
}

GammaBoundary AvailableGainCircle(const SMatrix& s, double gainDecibels)
{
    return gainCircle(s, s[0], s[3], gainDecibels);
}

GammaBoundary OperatingGainCircle(const SMatrix& s, double gainDecibels)
{
    return gainCircle(s, s[3], s[0], gainDecibels);
}
