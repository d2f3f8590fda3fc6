// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmplifierPower.h"

#include "FiniteComplex.h"

#include "Analysis.h"
#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "TwoPortFields.h"

#include <cmath>

namespace {

using Complex = std::complex<double>;

void addSeries(TheveninSource& source, const Part& part, double frequencyHz)
{
    source.impedance += SeriesImpedance(part, frequencyHz);
}

void addShunt(TheveninSource& source, const Part& part, double frequencyHz)
{
    if (part.kind == PartKind::None)
        return;
    const Complex divisor = 1.0 + ShuntAdmittance(part, frequencyHz) * source.impedance;
    source.voltage /= divisor;
    source.impedance /= divisor;
}

} // namespace

TheveninSource InputThevenin(const InputParts& input, double e, double frequencyHz)
{
    TheveninSource source{{e, 0.0}, {input.rg, 0.0}};
    switch (input.orientation) {
    case NetworkOrientation::ShuntFirst: // from the generator: X, then B across port 1
        addSeries(source, input.series, frequencyHz);
        addShunt(source, input.shunt, frequencyHz);
        break;
    case NetworkOrientation::SeriesFirst: // from the generator: B across Rg, then X
        addShunt(source, input.shunt, frequencyHz);
        addSeries(source, input.series, frequencyHz);
        break;
    case NetworkOrientation::Direct:
        break;
    }
    return source;
}

double AmplifierLoadPower(CircuitState& scratch, const TwoPort& twoPort, const InputParts& input,
                          const PartSet& load, double frequencyHz)
{
    const TheveninSource source = InputThevenin(input, twoPort.e, frequencyHz);
    const Complex zl = PresentedLoad(load, frequencyHz);
    const double e = std::abs(source.voltage);
    if (!IsFinite(source.impedance) || !std::isfinite(e) || !IsFinite(zl))
        throw ArithmeticFault(FaultKind::OutOfRange);
    SetTwoPort(scratch, {e, twoPort.z});
    scratch.ReZe = source.impedance.real();
    scratch.ImZe = source.impedance.imag();
    scratch.ReZL = zl.real();
    scratch.ImZL = zl.imag();
    AnalyzeCircuit(scratch);
    ComputeLoadPower(scratch);
    return scratch.P;
}
