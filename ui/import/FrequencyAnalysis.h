// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExactOptimum.h"
#include "TwoPortConversion.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct TouchstoneTwoPort;

// One frequency of a file as the chooser shows it.
struct FrequencyAnalysis
{
    double frequencyHz = 0.0;
    // The z at this frequency, or why there is none.
    ZConversion conversion;
    // The closed form of the search for the E used; meaningful only when
    // conversion.verdict is Available.
    ExactOptimum optimum;
};

// How far the work has got and whether to stop, as a read shares them:
// span units are added to done over the whole work.
struct AnalysisProgress
{
    std::atomic<std::int64_t>* done = nullptr;
    std::int64_t span = 0;
    const std::atomic<bool>* cancel = nullptr;
};

// Every frequency of the file in file order: its z, and the exact optimum
// of the search with generator voltage e. Rows are independent, so they are
// worked on all cores; each row's bits do not depend on how. When cancel is
// set meanwhile, throws TouchstoneReadCancelled.
std::vector<FrequencyAnalysis> AnalyzeFrequencies(const TouchstoneTwoPort& file, double e,
                                                  AnalysisProgress progress = {});

// The index of the first frequency that has a z.
std::optional<std::size_t> FirstWithZ(const std::vector<FrequencyAnalysis>& rows);
