// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyAnalysis.h"

#include "CircuitState.h"
#include "SmithGeometry.h"
#include "TouchstoneFile.h"
#include "TouchstoneMemory.h"
#include "TouchstoneNoise.h"
#include "TwoPortFields.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstring>

namespace {

TwoPortParameter parameterOf(TouchstoneParameter p)
{
    switch (p) {
    case TouchstoneParameter::S:
        return TwoPortParameter::S;
    case TouchstoneParameter::Y:
        return TwoPortParameter::Y;
    case TouchstoneParameter::Z:
        return TwoPortParameter::Z;
    case TouchstoneParameter::H:
        return TwoPortParameter::H;
    case TouchstoneParameter::G:
        return TwoPortParameter::G;
    }
    return TwoPortParameter::S;
}

FrequencyAnalysis analyze(const TouchstoneTwoPort& file, std::size_t index,
                          TwoPortParameter parameter, double precision, CircuitState& state)
{
    const TouchstonePoint& point = file.points[index];
    FrequencyAnalysis row;
    row.frequencyHz = point.frequencyHz;
    row.conversion = ConvertToZ(parameter, point.values, file.referenceOhm, precision);
    if (row.conversion.verdict == ZVerdict::Available) {
        SetTwoPortZ(state, row.conversion.z);
        row.optimum = ComputeExactOptimum(state);
        row.amplifier = AmplifierFiguresAt(file, point, row.conversion);
    }
    return row;
}

} // namespace

std::vector<FrequencyAnalysis> AnalyzeFrequencies(const TouchstoneTwoPort& file, double e,
                                                  AnalysisProgress progress)
{
    const TwoPortParameter parameter = parameterOf(file.parameter);
    const double precision = RelativePrecisionOfDigits(file.significantDigits);
    // On huge pages, first written on all cores: the rows are
    // value-initialised on this thread, and a large file's would otherwise
    // take a page fault every 4 KiB, or the kernel's clearing of every huge
    // page one after the other (55 to 150 ms for 400 000 rows, against 3 to
    // 12 ms spread over the cores).
    std::vector<FrequencyAnalysis> rows;
    rows.reserve(file.points.size());
    const std::size_t bytes = file.points.size() * sizeof(FrequencyAnalysis);
    AdviseHugePages(rows.data(), bytes);
    constexpr std::size_t kPage = std::size_t{2} << 20;
    auto* storage = reinterpret_cast<unsigned char*>(rows.data());
    tbb::parallel_for(std::size_t{0}, (bytes + kPage - 1) / kPage, [&](std::size_t page) {
        const std::size_t from = page * kPage;
        std::memset(storage + from, 0, std::min(bytes - from, kPage));
    });
    rows.resize(file.points.size());
    const auto cancelled = [&progress] {
        return progress.cancel && progress.cancel->load(std::memory_order_relaxed);
    };
    const auto total = static_cast<std::int64_t>(rows.size());
    std::atomic<std::int64_t> rowsDone{0};
    std::int64_t reported = 0; // by the thread that reports
    std::atomic<bool> reporting{false};
    // A chunk is some milliseconds of work: a cancel is seen soon enough.
    constexpr std::size_t kChunk = 4096;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, rows.size(), kChunk),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          if (cancelled())
                              return;
                          // The closed form reads its inputs from a record.
                          CircuitState state;
                          state.E = e;
                          for (std::size_t i = range.begin(); i != range.end(); ++i)
                              rows[i] = analyze(file, i, parameter, precision, state);
                          rowsDone.fetch_add(static_cast<std::int64_t>(range.size()));
                          // One thread at a time turns rows into units, so the count only grows.
                          if (progress.done &&
                              !reporting.exchange(true, std::memory_order_acquire)) {
                              const std::int64_t units = progress.span * rowsDone.load() / total;
                              progress.done->fetch_add(units - reported, std::memory_order_relaxed);
                              reported = units;
                              reporting.store(false, std::memory_order_release);
                          }
                      });
    if (cancelled())
        throw TouchstoneReadCancelled{};
    if (progress.done && total > 0)
        progress.done->fetch_add(progress.span - reported, std::memory_order_relaxed);
    return rows;
}

std::optional<SMatrix> ScatteringAtPort2(const TouchstoneTwoPort& file,
                                         const TouchstonePoint& point,
                                         const ZConversion& conversion)
{
    if (conversion.verdict != ZVerdict::Available)
        return std::nullopt;
    const double r0 = file.referenceOhm[1];
    // The file's own numbers where they already are that S: no round trip.
    if (file.parameter == TouchstoneParameter::S && file.referenceOhm[0] == r0)
        return SMatrix{point.values[0], point.values[1], point.values[2], point.values[3]};
    return ScatteringOfZ(conversion.z, r0);
}

std::optional<NoiseParameters> NoiseAtPort2(const TouchstoneTwoPort& file, double hz)
{
    std::optional<NoiseParameters> noise = NoiseAt(file, hz);
    const double r1 = file.referenceOhm[0];
    const double r2 = file.referenceOhm[1];
    if (noise && r1 != r2) {
        // Through the source impedance Γopt stands for, which |Γopt| < 1
        // keeps finite with a positive real part.
        if (const auto z = ImpedanceOfReflection(noise->gammaOpt, r1))
            if (const auto gamma = ReflectionOfImpedance(*z, r2))
                noise->gammaOpt = *gamma;
    }
    return noise;
}

AmplifierFigures AmplifierFiguresAt(const TouchstoneTwoPort& file, const TouchstonePoint& point,
                                    const ZConversion& conversion)
{
    AmplifierFigures figures;
    const std::optional<SMatrix> s = ScatteringAtPort2(file, point, conversion);
    if (!s)
        return figures;
    const Stability stability = StabilityOf(*s);
    const MaximumGain gain = MaximumGainOf(*s, stability);
    figures.known = true;
    figures.gainKind = gain.kind;
    figures.mu = stability.mu;
    figures.gainDecibels = gain.decibels;
    return figures;
}

std::optional<std::size_t> FirstWithZ(const std::vector<FrequencyAnalysis>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].conversion.verdict == ZVerdict::Available)
            return i;
    }
    return std::nullopt;
}
