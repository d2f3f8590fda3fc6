// SPDX-License-Identifier: GPL-3.0-or-later
#include "Matching.h"

#include "Analysis.h"
#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "TwoPortFields.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using Complex = std::complex<double>;

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

double angularFrequency(double frequencyHz)
{
    return 2.0 * std::numbers::pi * frequencyHz;
}

// A series reactance X at omega: L = X / omega, C = -1 / (omega X).
Part seriesPart(double reactance, double omega)
{
    if (reactance > 0.0)
        return {PartKind::Inductor, reactance / omega};
    if (reactance < 0.0)
        return {PartKind::Capacitor, -1.0 / (omega * reactance)};
    return {};
}

// A shunt susceptance B at omega: C = B / omega, L = -1 / (omega B).
Part shuntPart(double susceptance, double omega)
{
    if (susceptance > 0.0)
        return {PartKind::Capacitor, susceptance / omega};
    if (susceptance < 0.0)
        return {PartKind::Inductor, -1.0 / (omega * susceptance)};
    return {};
}

// sqrt of a radicand formed with rounding: one that is negative by no more
// than that rounding is a double root, not the absence of one. Negative
// when there is no real root.
double rootOf(double radicand, double scale)
{
    if (radicand >= 0.0)
        return std::sqrt(radicand);
    return radicand >= -8.0 * kEpsilon * scale ? 0.0 : -1.0;
}

double nodalQ(const std::array<Complex, 3>& path)
{
    double q = 0.0;
    for (const Complex& z : path)
        q = std::max(q, std::fabs(z.imag()) / z.real());
    return q;
}

MatchingNetwork network(NetworkOrientation orientation, double x, double b, double r0, double omega)
{
    MatchingNetwork n;
    n.orientation = orientation;
    n.seriesReactance = x;
    n.shuntSusceptance = b;
    n.series = seriesPart(x, omega);
    n.shunt = shuntPart(b, omega);
    const Complex r{r0, 0.0};
    if (orientation == NetworkOrientation::ShuntFirst) {
        const Complex afterSeries = r + Complex{0.0, x};
        n.path = {r, afterSeries, 1.0 / (1.0 / afterSeries + Complex{0.0, b})};
    } else {
        const Complex afterShunt = 1.0 / (1.0 / r + Complex{0.0, b});
        n.path = {r, afterShunt, afterShunt + Complex{0.0, x}};
    }
    n.q = nodalQ(n.path);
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
    for (const double sign : {1.0, -1.0}) {
        const double ts = sign * t;
        networks.push_back(
            network(NetworkOrientation::ShuntFirst, -ts / (g * g + ts * ts), bl - ts, r0, omega));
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
        networks.push_back(network(NetworkOrientation::SeriesFirst,
                                   load.imag() + b * r0 * r0 / (1.0 + br * br), b, r0, omega));
        if (root == 0.0)
            break;
    }
}

} // namespace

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
    if (!(design.load.real() > 0.0) || !std::isfinite(design.load.real()) ||
        !std::isfinite(design.load.imag())) {
        design.optimum.verdict = OptimumVerdict::OutOfRange;
        return design;
    }

    design.generator = seriesPart(design.optimum.reactance, angularFrequency(frequencyHz));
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
    const double omega = angularFrequency(frequencyHz);
    addShuntFirst(networks, load, r0, omega);
    addSeriesFirst(networks, load, r0, omega);
    return networks;
}

PartSet PartsOf(const MatchingDesign& design, const MatchingNetwork& network)
{
    return {design.generator, network.orientation, network.series, network.shunt, design.r0};
}

Complex SeriesImpedance(const Part& part, double frequencyHz)
{
    const double omega = angularFrequency(frequencyHz);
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
    const double omega = angularFrequency(frequencyHz);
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

double LoadPowerWithParts(CircuitState& scratch, const PartSet& parts, double frequencyHz)
{
    const Complex ze = SeriesImpedance(parts.generator, frequencyHz);
    const Complex zl = PresentedLoad(parts, frequencyHz);
    // A part that is a short or an open at this frequency (0 Hz, say)
    // leaves no finite load: no analysis to run.
    if (!std::isfinite(ze.real()) || !std::isfinite(ze.imag()) || !std::isfinite(zl.real()) ||
        !std::isfinite(zl.imag()))
        throw ArithmeticFault(FaultKind::OutOfRange);
    scratch.ReZe = ze.real();
    scratch.ImZe = ze.imag();
    scratch.ReZL = zl.real();
    scratch.ImZL = zl.imag();
    AnalyzeCircuit(scratch);
    ComputeLoadPower(scratch);
    return scratch.P;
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
    std::array<Part*, 3> varied{};
    std::array<double, 3> nominal{};
    std::size_t count = 0;
    for (Part* part : {&corner.generator, &corner.series, &corner.shunt}) {
        if (part->kind != PartKind::None) {
            varied[count] = part;
            nominal[count] = part->value;
            ++count;
        }
    }
    double worst = std::numeric_limits<double>::infinity();
    for (unsigned mask = 0; mask < (1U << count); ++mask) {
        for (std::size_t k = 0; k < count; ++k)
            varied[k]->value =
                nominal[k] * (((mask >> k) & 1U) != 0 ? 1.0 + tolerance : 1.0 - tolerance);
        worst = std::min(worst, LoadPowerWithParts(scratch, corner, frequencyHz));
    }
    return worst;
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
