// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmplifierTolerance.h"

#include "ToleranceCorners.h"

double WorstCaseAmplifierPower(CircuitState& scratch, const TwoPort& twoPort,
                               const InputParts& input, const PartSet& load, double frequencyHz,
                               double tolerance)
{
    InputParts inputCorner = input;
    PartSet loadCorner = load;
    // The load network's generator part is not used: the input network stands there.
    loadCorner.generator = {};
    return LowestOverCorners(
        {&inputCorner.series, &inputCorner.shunt, &loadCorner.series, &loadCorner.shunt}, tolerance,
        [&] { return AmplifierLoadPower(scratch, twoPort, inputCorner, loadCorner, frequencyHz); });
}
