// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToleranceCorners.h"

#include <algorithm>
#include <limits>

double LowestOverCorners(const std::vector<Part*>& parts, double tolerance,
                         const std::function<double()>& power)
{
    std::vector<Part*> varied;
    std::vector<double> nominal;
    for (Part* part : parts) {
        if (part->kind != PartKind::None) {
            varied.push_back(part);
            nominal.push_back(part->value);
        }
    }
    double worst = std::numeric_limits<double>::infinity();
    const std::size_t count = varied.size();
    for (std::size_t mask = 0; mask < (std::size_t{1} << count); ++mask) {
        for (std::size_t k = 0; k < count; ++k)
            varied[k]->value =
                nominal[k] * (((mask >> k) & 1U) != 0 ? 1.0 + tolerance : 1.0 - tolerance);
        worst = std::min(worst, power());
    }
    return worst;
}
