// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FrequencyAnalysis.h"

#include <QString>

#include <array>
#include <cstddef>
#include <vector>

// What a window keeps of the file its z boxes were filled from, for as
// long as the source label says so: every frequency's z, which one was
// taken, and the ports' reference resistances.
struct ImportedTwoPort
{
    QString fileName;
    QString source;     // the source label's text
    QString sourceKind; // what it says of the parameters: "S, 50 Ω"
    std::array<double, 2> referenceOhm{50.0, 50.0};
    std::size_t chosen = 0;
    std::vector<FrequencyAnalysis> rows;
};
