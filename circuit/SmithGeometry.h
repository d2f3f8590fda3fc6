// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <optional>
#include <vector>

// The geometry of a Smith chart in the plane of the reflection coefficient
// Γ = (Z - R0) / (Z + R0): the grid's lines and the paths of series and
// shunt elements, each as an arc that a painter draws as it is. Angles are
// in radians, counter-clockwise from the positive real axis with Im(Γ) up.
// Nothing here gives a NaN or an infinity: where there is no finite answer
// there is none (an empty optional).

// A circle larger than this, against the chart's unit rim, is drawn as its
// straight line: within the largest view, |Γ| <= 3, the two part by less
// than 9 / (2 R) = 5e-6, while the circle's own centre and radius would
// cancel to about R * 1e-16 there.
inline constexpr double kLargestRadius = 1e6;

// Γ of the impedance z (ohm) on the reference r0 (ohm, positive and finite).
// An infinite z (a part infinite, whatever the other, as C's complex
// division gives one) is an open circuit: Γ = 1. Empty for Z + R0 = 0
// (Γ = ∞), for a z with a NaN and no infinite part, and for a bad r0.
std::optional<std::complex<double>> ReflectionOfImpedance(std::complex<double> z, double r0);

// The impedance of Γ: Z = R0 (1 + Γ) / (1 - Γ). Empty for Γ = 1 (Z = ∞), for
// a Γ that is not finite and for a bad r0.
std::optional<std::complex<double>> ImpedanceOfReflection(std::complex<double> gamma, double r0);

// Part of a circle: from centre + radius·e^(j·startAngle) through span
// radians (positive counter-clockwise, negative clockwise; ±2π a whole
// circle, 0 a single point). Where the circle is a straight line (radius
// infinite), straight is set and the arc is the segment from → to. from and
// to, the two ends, are always set. Every field is finite.
struct SmithArc
{
    std::complex<double> centre;
    double radius = 0.0;
    double startAngle = 0.0;
    double span = 0.0;
    bool straight = false;
    std::complex<double> from;
    std::complex<double> to;
};

// The segment from → to, as a straight arc.
SmithArc StraightArc(std::complex<double> from, std::complex<double> to);

// The point at fraction t (0 .. 1) of the way along the arc.
std::complex<double> PointOnArc(const SmithArc& arc, double t);

// The arc turned half a turn about the centre of the chart (Γ → -Γ): what
// the impedance z's arc is for the admittance 1/z.
SmithArc HalfTurn(const SmithArc& arc);

// The path of a series reactance X (ohm) added to z (ohm): from Γ(z) to
// Γ(z + jX) along the circle of constant resistance r = Re(z)/R0, the way
// X grows or shrinks (clockwise for X > 0 where r > -1; it never passes
// Γ = 1, which only X = ±∞ reaches, so the span can exceed half a turn).
// X = 0 gives a single point; X = ±∞ ends at Γ = 1. For an infinite z the
// arc is the point Γ = 1. Empty where the path would pass Γ = ∞ (only on
// the line r = -1), for a z or X with a NaN and for a bad r0.
std::optional<SmithArc> SeriesReactanceArc(std::complex<double> z, double reactance, double r0);

// The path of a shunt susceptance B (siemens) across z (ohm): from Γ(z) to
// Γ(1 / (1/z + jB)) along the circle of constant conductance g = Re(R0/z),
// clockwise for B > 0 where g > -1 (the series arc of the admittance, half
// a turn about the centre). B = ±∞ ends at Γ = -1 (a short); z = 0 gives
// the point Γ = -1. Empty as for the series arc, where g = -1.
std::optional<SmithArc> ShuntSusceptanceArc(std::complex<double> z, double susceptance, double r0);

// One line of the grid and where its value goes: on the real axis for a
// circle of constant resistance (conductance), on the rim for an arc of
// constant reactance (susceptance); nothing for a line labelled elsewhere.
struct SmithGridLine
{
    SmithArc arc;
    double value = 0.0; // r or x (g or b), normalized to R0
    std::optional<std::complex<double>> label;
};

struct SmithGrid
{
    std::vector<SmithGridLine> circles; // constant r (g)
    std::vector<SmithGridLine> arcs;    // constant x (b)
    SmithArc axis;                      // the real axis, x = 0 (b = 0)
};

// The values of the grid, normalized: the resistance circles, and the
// reactance arcs at each of these with either sign.
inline constexpr std::array<double, 6> kSmithGridResistances{0.0, 0.2, 0.5, 1.0, 2.0, 5.0};
inline constexpr std::array<double, 5> kSmithGridReactances{0.2, 0.5, 1.0, 2.0, 5.0};

// The impedance grid inside the unit circle: the circles r = 0 (the rim),
// 0.2, 0.5, 1, 2, 5, whole, each labelled where it crosses the real axis;
// the arcs x = ±0.2, ±0.5, ±1, ±2, ±5 from the rim to Γ = 1, each labelled
// at the rim; the axis from -1 to 1.
SmithGrid SmithImpedanceGrid();

// The impedance grid beyond the rim, out to |Γ| = viewRadius (> 1, at most
// 1e3): the circles of the negative resistances -0.2, -0.5, -1 (the line
// Re(Γ) = 1), -2 and -5 and the reactance arcs' parts with r < 0, each
// clipped to the view (a line can leave it and come back, so it may come in
// two pieces), and the axis from -viewRadius to viewRadius. Empty grid for
// viewRadius <= 1.
SmithGrid SmithOuterImpedanceGrid(double viewRadius);

// The admittance grid from an impedance grid: the same lines half a turn
// about the centre (constant conductance g and susceptance b, y = 1/z).
SmithGrid AdmittanceGridOf(const SmithGrid& impedance);

// The fractions t0 .. t1 (0 <= t0 <= t1 <= 1) of the segment a -> b that lie
// in the disk |Γ| <= radius; empty where none does. A segment that only
// touches the circle gives t0 = t1; one of no length is wholly in or out.
struct SegmentFractions
{
    double from = 0.0;
    double to = 1.0;
};
std::optional<SegmentFractions> ClipSegmentToDisk(std::complex<double> a, std::complex<double> b,
                                                  double radius);

// The parts of an arc inside the disk |Γ| <= radius, in the arc's own
// direction: none, one or two arcs.
std::vector<SmithArc> ClipArcToDisk(const SmithArc& arc, double radius);

// --- Circles given by their centre and radius in Γ ---------------------
// (stability, gain or noise circles, say: a circle can be far larger than
// the chart, and a painter is only ever given its part in the view).

// One side of a circle: the closed disk it bounds, or the plane beyond it
// with the circle itself. A side of a circle whose centre is not finite, or
// whose radius is not finite and positive, holds nothing.
enum class SmithSide : std::uint8_t { Inside, Outside };
struct SmithCircleSide
{
    std::complex<double> centre;
    double radius = 0.0;
    SmithSide side = SmithSide::Inside;
};

// A whole circle as an arc: counter-clockwise from angle 0, from = to =
// centre + radius.
SmithArc WholeCircle(std::complex<double> centre, double radius);

// The parts of an arc on one side of a circle, in the arc's own direction:
// none, one or two arcs. ClipArcToDisk is its side {0, radius, Inside}.
std::vector<SmithArc> ClipArcToSide(const SmithArc& arc, const SmithCircleSide& keep);

// The circle (centre, radius) inside the view disk |Γ| <= viewRadius: the
// whole circle where it lies in the view, else the one arc of it there,
// counter-clockwise; none where it lies beyond the view or round all of it,
// or where centre or radius is not finite (or radius < 0).
std::vector<SmithArc> ClipCircleToDisk(std::complex<double> centre, double radius,
                                       double viewRadius);

// The parts of arcs on one side of a circle, each arc's in order.
std::vector<SmithArc> KeepArcsOnSide(const std::vector<SmithArc>& arcs,
                                     const SmithCircleSide& keep);

// The part of the view disk |Γ| <= viewRadius on one side of a circle, as
// closed loops of arcs (each arc's end the next one's start): counter-
// clockwise round the region, clockwise round a hole in it (a circle inside
// the view, its outside kept). None where the region is empty; the view's
// border alone where it is all of the view.
std::vector<std::vector<SmithArc>> SideInDisk(const SmithCircleSide& side, double viewRadius);
