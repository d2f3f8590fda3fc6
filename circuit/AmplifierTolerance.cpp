// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmplifierTolerance.h"

#include <algorithm>
#include <array>
#include <limits>

double WorstCaseAmplifierPower(CircuitState& scratch, const TwoPort& twoPort,
                               const InputParts& input, const PartSet& load, double frequencyHz,
                               double tolerance)
{
    InputParts inputCorner = input;
    PartSet loadCorner = load;
    // The load network's generator part is not used: the input network stands there.
    loadCorner.generator = {};
    std::array<Part*, 4> varied{};
    std::array<double, 4> nominal{};
    std::size_t count = 0;
    for (Part* part :
         {&inputCorner.series, &inputCorner.shunt, &loadCorner.series, &loadCorner.shunt}) {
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
        worst = std::min(
            worst, AmplifierLoadPower(scratch, twoPort, inputCorner, loadCorner, frequencyHz));
    }
    return worst;
}
