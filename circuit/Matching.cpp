// SPDX-License-Identifier: GPL-3.0-or-later
#include "Matching.h"

#include "Analysis.h"
#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "FiniteComplex.h"
#include "ToleranceCorners.h"
#include "TwoPortFields.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using Complex = std::complex<double>;

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// sqrt of a radicand formed with rounding: one that is within that rounding
// of zero, on either side, is a double root, not two roots a hair apart or
// the absence of one. Negative when there is no real root.
double rootOf(double radicand, double scale)
{
    const double rounding = 8.0 * kEpsilon * scale;
    if (std::fabs(radicand) <= rounding)
        return 0.0;
    return radicand > 0.0 ? std::sqrt(radicand) : -1.0;
}

// A value formed as a sum whose terms, and whose error, are of the given
// size: within that error of zero it is zero, no part at all.
double unlessRounding(double value, double size)
{
    return std::fabs(value) <= 8.0 * kEpsilon * size ? 0.0 : value;
}

// One network from its element values. An element that is zero leaves a
// single part, which both orientations reach: it is the one ZL itself asks
// for (X = XL when RL = R0, B = Im(1/ZL) when GL = 1/R0), and it is given
// under the orientation that starts with it, so that the two coincide.
MatchingNetwork network(NetworkOrientation orientation, double x, double b, Complex load, double r0,
                        double omega)
{
    if (b == 0.0 && x != 0.0) {
        orientation = NetworkOrientation::SeriesFirst;
        x = load.imag();
    } else if (x == 0.0 && b != 0.0) {
        orientation = NetworkOrientation::ShuntFirst;
        b = (1.0 / load).imag();
    }
    const Complex r{r0, 0.0};
    MatchingNetwork n;
    if (x == 0.0 && b == 0.0) {
        // ZL = R0 to rounding: no network.
        n.path = {r, r, r};
        return n;
    }
    n.orientation = orientation;
    n.seriesReactance = x;
    n.shuntSusceptance = b;
    n.series = SeriesPartOf(x, omega);
    n.shunt = ShuntPartOf(b, omega);
    if (orientation == NetworkOrientation::ShuntFirst) {
        const Complex afterSeries = r + Complex{0.0, x};
        n.path = {r, afterSeries, 1.0 / (1.0 / afterSeries + Complex{0.0, b})};
    } else {
        const Complex afterShunt = 1.0 / (1.0 / r + Complex{0.0, b});
        n.path = {r, afterShunt, afterShunt + Complex{0.0, x}};
    }
    n.q = PathQ(n.path);
    return n;
}

// B across port 2, then X, then R0: with YL = GL + jBL, t = BL - B solves
// t^2 = GL / R0 - GL^2, and X = -t / (GL^2 + t^2).
void addShuntFirst(std::vector<MatchingNetwork>& networks, Complex load, double r0, double omega)
{
    const Complex admittance = 1.0 / load;
    const double g = admittance.real();
    const double bl = admittance.imag();
    const double t = rootOf(g * (1.0 - g * r0) / r0, g / r0);
    if (t < 0.0)
        return;
    // B = BL - t cancels where t is near BL; t carries the radicand's
    // rounding, g / R0 eps, as g / (2 R0 t) eps.
    const double size = std::abs(admittance) + t + (t > 0.0 ? g / (2.0 * r0 * t) : 0.0);
    for (const double sign : {1.0, -1.0}) {
        const double ts = sign * t;
        networks.push_back(network(NetworkOrientation::ShuntFirst, -ts / (g * g + ts * ts),
                                   unlessRounding(bl - ts, size), load, r0, omega));
        if (t == 0.0)
            break;
    }
}

// X from port 2, then B across R0: B = +-sqrt(R0 / RL - 1) / R0 and
// X = XL + B R0^2 / (1 + (B R0)^2).
void addSeriesFirst(std::vector<MatchingNetwork>& networks, Complex load, double r0, double omega)
{
    const double rl = load.real();
    const double root = rootOf((r0 - rl) / rl, r0 / rl);
    if (root < 0.0)
        return;
    for (const double sign : {1.0, -1.0}) {
        const double b = sign * root / r0;
        const double br = b * r0;
        const double turn = b * r0 * r0 / (1.0 + br * br);
        // X = XL + turn cancels where the two are opposite; the root carries
        // the radicand's rounding, R0 / RL eps, into turn as R0 / (2 root) eps.
        const double size =
            std::abs(load) + std::fabs(turn) + (root > 0.0 ? r0 / (2.0 * root) : 0.0);
        networks.push_back(network(NetworkOrientation::SeriesFirst,
                                   unlessRounding(load.imag() + turn, size), b, load, r0, omega));
        if (root == 0.0)
            break;
    }
}

bool sameNetwork(const MatchingNetwork& a, const MatchingNetwork& b)
{
    return a.orientation == b.orientation && a.seriesReactance == b.seriesReactance &&
           a.shuntSusceptance == b.shuntSusceptance;
}

} // namespace

double AngularFrequency(double frequencyHz)
{
    return 2.0 * std::numbers::pi * frequencyHz;
}

double PathQ(std::span<const Complex> path)
{
    double q = 0.0;
    for (const Complex& z : path)
        q = std::max(q, std::fabs(z.imag()) / z.real());
    return q;
}

// L = X / omega, C = -1 / (omega X).
Part SeriesPartOf(double reactance, double omega)
{
    if (reactance > 0.0)
        return {PartKind::Inductor, reactance / omega};
    if (reactance < 0.0)
        return {PartKind::Capacitor, -1.0 / (omega * reactance)};
    return {};
}

// C = B / omega, L = -1 / (omega B).
Part ShuntPartOf(double susceptance, double omega)
{
    if (susceptance > 0.0)
        return {PartKind::Capacitor, susceptance / omega};
    if (susceptance < 0.0)
        return {PartKind::Inductor, -1.0 / (omega * susceptance)};
    return {};
}

bool IsRealizable(const Part& part)
{
    return part.kind == PartKind::None || (part.value > 0.0 && std::isfinite(part.value));
}

MatchingDesign DesignMatching(const TwoPort& twoPort, double frequencyHz, double r0)
{
    MatchingDesign design;
    design.frequencyHz = frequencyHz;
    design.r0 = r0;
    design.optimum = ComputeExactOptimum(twoPort);
    if (design.optimum.verdict != OptimumVerdict::Bounded)
        return design;

    // Zout(X*) = z22 - z12 z21 / (z11 + jX*), in the wider type the closed
    // form uses, then rounded once.
    using Wide = std::complex<long double>;
    const auto wide = [](Complex z) { return Wide{z.real(), z.imag()}; };
    const Wide z11 = wide(twoPort.z[0]);
    const Wide z12 = wide(twoPort.z[1]);
    const Wide z21 = wide(twoPort.z[2]);
    const Wide z22 = wide(twoPort.z[3]);
    const Wide zout = z22 - z12 * z21 / (z11 + Wide{0.0L, design.optimum.reactance});
    design.outputImpedance = {static_cast<double>(zout.real()), static_cast<double>(zout.imag())};
    design.load = std::conj(design.outputImpedance);
    // Bounded means Re Zout(X*) > 0; a result that rounds away from it has
    // no network either.
    if (!(design.load.real() > 0.0) || !IsFinite(design.load)) {
        design.optimum.verdict = OptimumVerdict::OutOfRange;
        return design;
    }

    design.generator = SeriesPartOf(design.optimum.reactance, AngularFrequency(frequencyHz));
    design.networks = LNetworks(design.load, r0, frequencyHz);
    return design;
}

std::vector<MatchingNetwork> LNetworks(Complex load, double r0, double frequencyHz)
{
    std::vector<MatchingNetwork> networks;
    if (load == Complex{r0, 0.0}) {
        MatchingNetwork direct;
        direct.path = {load, load, load};
        networks.push_back(direct);
        return networks;
    }
    const double omega = AngularFrequency(frequencyHz);
    std::vector<MatchingNetwork> found;
    addShuntFirst(found, load, r0, omega);
    addSeriesFirst(found, load, r0, omega);
    // A lone part moved to its own orientation: shunt-first ones first still.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.orientation < b.orientation; });
    for (const MatchingNetwork& n : found) {
        if (std::none_of(networks.begin(), networks.end(),
                         [&](const MatchingNetwork& listed) { return sameNetwork(listed, n); }))
            networks.push_back(n);
    }
    return networks;
}

PartSet PartsOf(const MatchingDesign& design, const MatchingNetwork& network)
{
    return {design.generator, network.orientation, network.series, network.shunt, design.r0};
}

Complex SeriesImpedance(const Part& part, double frequencyHz)
{
    const double omega = AngularFrequency(frequencyHz);
    switch (part.kind) {
    case PartKind::Inductor:
        return {0.0, omega * part.value};
    case PartKind::Capacitor:
        return {0.0, -1.0 / (omega * part.value)};
    case PartKind::None:
        break;
    }
    return {};
}

Complex ShuntAdmittance(const Part& part, double frequencyHz)
{
    const double omega = AngularFrequency(frequencyHz);
    switch (part.kind) {
    case PartKind::Capacitor:
        return {0.0, omega * part.value};
    case PartKind::Inductor:
        return {0.0, -1.0 / (omega * part.value)};
    case PartKind::None:
        break;
    }
    return {};
}

Complex PresentedLoad(const PartSet& parts, double frequencyHz)
{
    const Complex r{parts.r0, 0.0};
    switch (parts.orientation) {
    case NetworkOrientation::ShuntFirst:
        return 1.0 / (1.0 / (r + SeriesImpedance(parts.series, frequencyHz)) +
                      ShuntAdmittance(parts.shunt, frequencyHz));
    case NetworkOrientation::SeriesFirst:
        return 1.0 / (1.0 / r + ShuntAdmittance(parts.shunt, frequencyHz)) +
               SeriesImpedance(parts.series, frequencyHz);
    case NetworkOrientation::Direct:
        break;
    }
    return r;
}

double LoadPowerBetween(CircuitState& scratch, Complex ze, Complex zl)
{
    // A part that is a short or an open at this frequency (0 Hz, say)
    // leaves no finite termination: no analysis to run.
    if (!IsFinite(ze) || !IsFinite(zl))
        throw ArithmeticFault(FaultKind::OutOfRange);
    scratch.ReZe = ze.real();
    scratch.ImZe = ze.imag();
    scratch.ReZL = zl.real();
    scratch.ImZL = zl.imag();
    AnalyzeCircuit(scratch);
    ComputeLoadPower(scratch);
    return scratch.P;
}

double LoadPowerWithParts(CircuitState& scratch, const PartSet& parts, double frequencyHz)
{
    return LoadPowerBetween(scratch, SeriesImpedance(parts.generator, frequencyHz),
                            PresentedLoad(parts, frequencyHz));
}

double LoadPowerWithParts(const TwoPort& twoPort, const PartSet& parts, double frequencyHz)
{
    CircuitState scratch;
    SetTwoPort(scratch, twoPort);
    return LoadPowerWithParts(scratch, parts, frequencyHz);
}

double WorstCaseLoadPower(CircuitState& scratch, const PartSet& parts, double frequencyHz,
                          double tolerance)
{
    PartSet corner = parts;
    return LowestOverCorners({&corner.generator, &corner.series, &corner.shunt}, tolerance,
                             [&] { return LoadPowerWithParts(scratch, corner, frequencyHz); });
}

PartSet RoundedParts(const PartSet& parts, PreferredSeries series)
{
    PartSet rounded = parts;
    for (Part* part : {&rounded.generator, &rounded.series, &rounded.shunt}) {
        if (part->kind != PartKind::None)
            part->value = NearestPreferredValue(part->value, series);
    }
    return rounded;
}

double StabilityFactor(const TwoPort& twoPort)
{
    const ExactOptimum optimum = ComputeExactOptimum(twoPort);
    if (optimum.hasRollettK)
        return optimum.rollettK;
    const double r11 = twoPort.z[0].real();
    const double r22 = twoPort.z[3].real();
    const bool finite = std::all_of(twoPort.z.begin(), twoPort.z.end(), IsFinite);
    if (!finite || r11 == 0.0 || r22 == 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    return (r11 > 0.0) == (r22 > 0.0) ? kInfinity : -kInfinity;
}
