// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExactOptimum.h"
#include "NoiseParameters.h"
#include "Scattering.h"
#include "TwoPortConversion.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct TouchstonePoint;
struct TouchstoneTwoPort;

// The two-port as an amplifier between port 2's reference on both ports.
struct AmplifierFigures
{
    // Whether there is an S: only where the row has z. The rest is
    // meaningful only when it is set.
    bool known = false;
    GainKind gainKind = GainKind::MaximumStable;
    double mu = 0.0;           // Edwards–Sinsky's μ, the load side
    double gainDecibels = 0.0; // MAG or MSG; +inf for MSG with S12 = 0
};

// One frequency of a file as the chooser shows it.
struct FrequencyAnalysis
{
    double frequencyHz = 0.0;
    // The z at this frequency, or why there is none.
    ZConversion conversion;
    // The closed form of the search for the E used; meaningful only when
    // conversion.verdict is Available.
    ExactOptimum optimum;
    AmplifierFigures amplifier;
};

// The S of a file's point at port 2's reference, where its z is known: the
// file's own S where the data are S on one reference for both ports,
// otherwise S from z. Empty where there is no z (nor, then, any S that
// the chooser may use).
std::optional<SMatrix> ScatteringAtPort2(const TouchstoneTwoPort& file,
                                         const TouchstonePoint& point,
                                         const ZConversion& conversion);

// The file's noise parameters at hz, between its noise rows as they lie
// (never beyond them), with Γopt moved from port 1's reference, which the
// file gives it on, to port 2's. Empty outside the rows' frequencies and
// for a file without them.
std::optional<NoiseParameters> NoiseAtPort2(const TouchstoneTwoPort& file, double hz);

// μ, and MAG or MSG, of that S.
AmplifierFigures AmplifierFiguresAt(const TouchstoneTwoPort& file, const TouchstonePoint& point,
                                    const ZConversion& conversion);

// How far the work has got and whether to stop, as a read shares them:
// span units are added to done over the whole work.
struct AnalysisProgress
{
    std::atomic<std::int64_t>* done = nullptr;
    std::int64_t span = 0;
    const std::atomic<bool>* cancel = nullptr;
};

// Every frequency of the file in file order: its z, the exact optimum of
// the search with generator voltage e, and the amplifier's figures. Rows
// are independent, so they are worked on all cores; each row's bits do not
// depend on how. When cancel is set meanwhile, throws
// TouchstoneReadCancelled.
std::vector<FrequencyAnalysis> AnalyzeFrequencies(const TouchstoneTwoPort& file, double e,
                                                  AnalysisProgress progress = {});

// The index of the first frequency that has a z.
std::optional<std::size_t> FirstWithZ(const std::vector<FrequencyAnalysis>& rows);
