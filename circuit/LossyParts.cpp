// SPDX-License-Identifier: GPL-3.0-or-later
#include "LossyParts.h"

#include "Analysis.h"
#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "FiniteComplex.h"
#include "ToleranceCorners.h"
#include "TwoPortFields.h"

#include <cmath>

namespace {

using Complex = std::complex<double>;

// From port 2, where the voltage is v2 and the current into the ladder
// v2 / ZL, to R0: a series branch drops its voltage, a shunt branch draws
// its current.
double walkToR0(const PartNetwork& network, Complex v2, Complex load, double frequencyHz)
{
    Complex v = v2;
    Complex i = v2 / load;
    for (const LadderElement& e : network.ladder) {
        if (e.placement == Placement::Series)
            v -= i * ElementImpedance(e, frequencyHz);
        else
            i -= v * ElementAdmittance(e, frequencyHz);
    }
    const double p = std::norm(v) / network.r0;
    if (!std::isfinite(p))
        throw ArithmeticFault(FaultKind::OutOfRange);
    return p;
}

} // namespace

double LossResistance(const Part& part, const PartQuality& quality, double frequencyHz)
{
    const double omega = AngularFrequency(frequencyHz);
    switch (part.kind) {
    case PartKind::Inductor:
        return quality.inductor ? omega * part.value / *quality.inductor : 0.0;
    case PartKind::Capacitor:
        return quality.capacitor ? 1.0 / (omega * part.value * *quality.capacitor) : 0.0;
    case PartKind::None:
        break;
    }
    return 0.0;
}

PartNetwork WithLosses(PartNetwork network, const PartQuality& quality, double frequencyHz)
{
    network.generator.resistance = LossResistance(network.generator.part, quality, frequencyHz);
    for (LadderElement& e : network.ladder)
        e.resistance = LossResistance(e.part, quality, frequencyHz);
    return network;
}

double LoadPowerInR0(CircuitState& scratch, const PartNetwork& network, double frequencyHz)
{
    const Complex zl = LadderImpedance(network, frequencyHz);
    const double lossless =
        LoadPowerBetween(scratch, ElementImpedance(network.generator, frequencyHz), zl);
    if (IsLossless(network))
        return lossless;
    return walkToR0(network, {scratch.ReV2, scratch.ImV2}, zl, frequencyHz);
}

std::optional<double> LoadPowerInR0OrNone(CircuitState& scratch, const PartNetwork& network,
                                          double frequencyHz)
{
    try {
        return LoadPowerInR0(scratch, network, frequencyHz);
    } catch (const ArithmeticFault&) {
        return std::nullopt;
    }
}

double LoadPowerInR0(const TwoPort& twoPort, const PartNetwork& network, double frequencyHz)
{
    CircuitState scratch;
    SetTwoPort(scratch, twoPort);
    return LoadPowerInR0(scratch, network, frequencyHz);
}

double WorstCaseLoadPowerInR0(CircuitState& scratch, const PartNetwork& network, double frequencyHz,
                              double tolerance)
{
    PartNetwork corner = network;
    return LowestOverCorners(PartsToVary(corner), tolerance,
                             [&] { return LoadPowerInR0(scratch, corner, frequencyHz); });
}

double WorstCaseLoadPowerInR0(const TwoPort& twoPort, const PartNetwork& network,
                              double frequencyHz, double tolerance)
{
    CircuitState scratch;
    SetTwoPort(scratch, twoPort);
    return WorstCaseLoadPowerInR0(scratch, network, frequencyHz, tolerance);
}
