// SPDX-License-Identifier: GPL-3.0-or-later
#include "CircuitState.h"
#include "CsvExport.h"
#include "Search.h"
#include "StartUpTwoPort.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <memory>

namespace {

// The samples of a search at the window's start-up inputs with N samples.
CircuitState searched(std::int32_t n)
{
    CircuitState s;
    SetStartUpTwoPort(s);
    s.K = 10;
    s.SampleCount = n;
    ResetSampleArrays(s);
    SweepGeneratorReactance(s);
    FindMaximumPower(s);
    return s;
}

std::int32_t sampleCount(const benchmark::State& state)
{
    // The benchmark argument is 64-bit and is narrowed here, so a registered size must stay at or
    // below 2,147,483,647; 10,000,000 fits.
    return static_cast<std::int32_t>(state.range(0));
}

// The rows alone, formatted into a buffer that is reused.
void formatRows(benchmark::State& state)
{
    // The search runs once, ahead of the loop, so its cost stays out of the measured time.
    const CircuitState s = searched(sampleCount(state));
    const SampleColumns samples = SearchSampleColumns(s);
    constexpr std::size_t kBuffer = std::size_t{1} << 21;
    const auto buffer = std::make_unique<char[]>(kBuffer);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        char* out = buffer.get();
        for (std::size_t i = 0; i < samples.imZe.size(); ++i) {
            // Wraps while a row of the maximum length still fits: at exactly kMaxSampleRowChars
            // bytes left the row is written, one byte fewer and writing restarts at the front. The
            // filled length is added first, since resetting the pointer loses it.
            if (out > buffer.get() + kBuffer - kMaxSampleRowChars) {
                bytes += out - buffer.get();
                out = buffer.get();
            }
            out = FormatSampleRow(out, i, samples);
        }
        // Counts the rows written since the last wrap.
        bytes += out - buffer.get();
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
    // The total already spans all iterations, so unlike the item count it isn't multiplied.
    state.SetBytesProcessed(bytes);
}

// The whole write: rows, checks and the file in /tmp through QSaveFile.
void writeCsv(benchmark::State& state)
{
    const CircuitState s = searched(sampleCount(state));
    const SampleColumns samples = SearchSampleColumns(s);
    const QString path = QStringLiteral("/tmp/trevalo1-csv-bench.csv");
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const CsvOutcome outcome = WriteSamplesCsv(path, samples);
        if (outcome.status != CsvOutcome::Status::Written)
            state.SkipWithError("the write failed");
        bytes += QFileInfo(path).size();
    }
    // Removed only after the loop, so later iterations replace an existing file.
    QFile::remove(path);
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(formatRows)->Arg(10000000)->Unit(benchmark::kMillisecond);
// Wall time includes waiting for the disk, which CPU time would miss.
BENCHMARK(writeCsv)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
