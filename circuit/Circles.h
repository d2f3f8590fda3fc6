// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Scattering.h"

#include <complex>
#include <cstdint>

// Circles in the Γ plane of R0 for the amplifier: where the two-port is
// stable, where a gain is reached, where a noise figure is. A painter draws
// them through SmithGeometry's arcs, clipped to the chart's view.

enum class BoundaryShape : std::uint8_t {
    Circle, // |Γ - centre| = radius (a radius of 0 is the single point centre)
    Line,   // Re(conj(normal) Γ) = offset: a circle through Γ = ∞
    None,   // no such Γ
};

// Every field is finite; only those of the shape are meaningful.
struct GammaBoundary
{
    BoundaryShape shape = BoundaryShape::None;
    std::complex<double> centre;
    double radius = 0.0;
    std::complex<double> normal; // |normal| = 1
    double offset = 0.0;         // the signed distance of the line from Γ = 0
};

// Where |Γin| < 1 (load side) or |Γout| < 1 (source side) lies.
enum class StableSide : std::uint8_t {
    Inside,     // inside the circle; for a line, the half-plane Re(conj(normal) Γ) < offset
    Outside,    // outside the circle (a line's boundary always has its stable side Inside)
    Everywhere, // no boundary: every Γ is stable (shape None)
    Nowhere,    // no boundary: no Γ is stable (shape None)
};

// The load stability circle, the ΓL where |Γin| = 1, or the source
// stability circle, the ΓS where |Γout| = 1, and its stable side.
//   |Γin|² < 1  <=>  a |ΓL|² - 2 Re(C2 ΓL) + 1 - |S11|² > 0,
// a = |S22|² - |Δ|², C2 = S22 - Δ conj(S11): a circle stable outside for
// a > 0 and inside for a < 0 (the chart's centre is stable when |S11| < 1,
// so this is the rule that side gives, and it needs no |S11| != 1). With a
// zero within its rounding, or a radius above 1e6 (which no view can tell
// from its tangent, and whose centre and radius would cancel to digits of
// noise there), the circle is the straight line
// Re(C2 Γ) = (1 - |S11|²) / 2, its normal pointing away from the stable
// side; with S12 S21 = 0 too there is no boundary. The source side is the
// same with S11 and S22 exchanged. For S12 S21 = 0 the circle is the point
// 1/S22 (1/S11), radius 0.
struct StabilityCircle
{
    GammaBoundary boundary;
    StableSide stableSide = StableSide::Everywhere;
};

StabilityCircle LoadStabilityCircle(const SMatrix& s);
StabilityCircle SourceStabilityCircle(const SMatrix& s);

// Whether a Γ lies on the stable side (strictly; a point of the boundary is not).
bool IsOnStableSide(const StabilityCircle& circle, std::complex<double> gamma);

// The ΓS with an available gain GA of gainDecibels (source side), or the ΓL
// with an operating gain GP of gainDecibels (load side). None where no Γ
// has that gain (a negative radicand, S21 = 0, a gain that is not finite);
// a Line where 1 + g (|S11|² - |Δ|²) (resp. |S22|²) is 0, or the radius is
// above 1e6, as for the stability circles. Where the two-port
// is potentially unstable, only the part on the stable side is a design.
GammaBoundary AvailableGainCircle(const SMatrix& s, double gainDecibels);
GammaBoundary OperatingGainCircle(const SMatrix& s, double gainDecibels);
