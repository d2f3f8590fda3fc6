// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmplifierDesign.h"

#include "FiniteComplex.h"
#include "SmithGeometry.h"

#include <cmath>
#include <optional>

namespace {

using Complex = std::complex<double>;

bool positiveFinite(double v)
{
    return std::isfinite(v) && v > 0.0;
}

// A matched impedance that LNetworks can take: finite, with Re > 0.
bool isPassive(const std::optional<Complex>& z)
{
    return z && IsFinite(*z) && z->real() > 0.0;
}

} // namespace

AmplifierDesign DesignAmplifier(const TwoPort& twoPort, double frequencyHz, double r0, double rg)
{
    AmplifierDesign d;
    d.frequencyHz = frequencyHz;
    d.r0 = r0;
    d.rg = rg;
    bool finite = std::isfinite(twoPort.e);
    for (const Complex& v : twoPort.z)
        finite = finite && IsFinite(v);
    if (!finite)
        return d; // OutOfRange
    if (!positiveFinite(frequencyHz)) {
        d.verdict = AmplifierVerdict::BadFrequency;
        return d;
    }
    if (!positiveFinite(r0)) {
        d.verdict = AmplifierVerdict::BadReference;
        return d;
    }
    if (!positiveFinite(rg)) {
        d.verdict = AmplifierVerdict::BadGeneratorResistance;
        return d;
    }
    const std::optional<SMatrix> s = ScatteringOfZ(twoPort.z, r0);
    if (!s) {
        d.verdict = AmplifierVerdict::NoScattering;
        return d;
    }
    d.s = *s;
    d.stability = StabilityOf(d.s);
    d.gain = MaximumGainOf(d.s, d.stability);
    const std::optional<ConjugateMatch> match = SimultaneousMatch(d.s, d.stability);
    if (!match) {
        d.verdict = AmplifierVerdict::PotentiallyUnstable;
        return d;
    }

    const std::optional<Complex> zs = ImpedanceOfReflection(match->gammaS, r0);
    const std::optional<Complex> zl = ImpedanceOfReflection(match->gammaL, r0);
    const double pavs = twoPort.e * twoPort.e / (4.0 * rg);
    const double power = pavs * d.gain.ratio;
    // Near K = 1 the match nears the rim; one that rounds onto it has no network.
    if (!isPassive(zs) || !isPassive(zl) || !std::isfinite(pavs) || !std::isfinite(power)) {
        d.verdict = AmplifierVerdict::OutOfRange;
        return d;
    }
    d.verdict = AmplifierVerdict::UnconditionallyStable;
    d.match = *match;
    d.sourceImpedance = *zs;
    d.loadImpedance = *zl;
    d.availablePower = pavs;
    d.matchedLoadPower = power;
    d.inputNetworks = LNetworks(*zs, rg, frequencyHz);
    d.loadNetworks = LNetworks(*zl, r0, frequencyHz);
    return d;
}

InputParts InputPartsOf(const AmplifierDesign& design, const MatchingNetwork& inputNetwork)
{
    return {inputNetwork.orientation, inputNetwork.series, inputNetwork.shunt, design.rg};
}

PartSet LoadPartsOf(const AmplifierDesign& design, const MatchingNetwork& loadNetwork)
{
    return {{}, loadNetwork.orientation, loadNetwork.series, loadNetwork.shunt, design.r0};
}
