// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyserFile.h"
#include "CircuitState.h"
#include "ExactOptimum.h"
#include "FrequencyAnalysis.h"
#include "TouchstoneFile.h"
#include "TwoPortFields.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A version 1 S file in RI with n frequencies in Hz and 13 significant
// digits, as a simulator writes one: about 170 bytes a row, so 400 000
// frequencies are 68 MB.
std::string simulatorFile(std::int64_t n)
{
    std::string text = "! generated\n# Hz S RI R 50\n";
    text.reserve(static_cast<std::size_t>(n) * 170 + 64);
    char row[512];
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const double f = 1e7 + 4e10 / 3.0 * t;
        std::snprintf(row, sizeof row, "%.15g %.12e %.12e %.12e %.12e %.12e %.12e %.12e %.12e\n", f,
                      0.9 - 0.3 * t, -0.2 + 0.35 * t, 3.2 - t, 1.75 - 0.8 * t, 0.006 + t / 1000.0,
                      0.086 - 0.03 * t, 0.33 + 0.01 * t, -0.44 * t);
        text += row;
    }
    return text;
}

// The text of simulatorFile(n), and the same on disk (removed with the
// object): the disk's copy is read from the page cache.
class SimulatorFile
{
public:
    explicit SimulatorFile(std::int64_t n)
        : m_text(simulatorFile(n)),
          m_path(std::filesystem::temp_directory_path() /
                 ("touchstone_bench_" + std::to_string(::getpid()) + ".s2p"))
    {
        std::ofstream(m_path, std::ios::binary) << m_text;
    }
    ~SimulatorFile() { std::filesystem::remove(m_path); }
    SimulatorFile(const SimulatorFile&) = delete;
    SimulatorFile& operator=(const SimulatorFile&) = delete;

    const std::string& text() const { return m_text; }
    std::string path() const { return m_path.string(); }

private:
    std::string m_text;
    std::filesystem::path m_path;
};

void countBytes(benchmark::State& state, const std::string& text)
{
    state.counters["text_bytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// What no read of the text can beat on one thread: each of its numbers
// through std::from_chars and nothing else (the lines split at blanks, the
// comment and the option line passed over).
void fromCharsFloor(benchmark::State& state)
{
    const std::string text = simulatorFile(state.range(0));
    std::int64_t numbers = 0;
    for (auto _ : state) {
        numbers = 0;
        double sum = 0.0;
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p < end) {
            const char* const lineEnd = std::find(p, end, '\n');
            if (*p != '!' && *p != '#') {
                while (p < lineEnd) {
                    while (p < lineEnd && (*p == ' ' || *p == '\t'))
                        ++p;
                    if (p == lineEnd)
                        break;
                    double value = 0.0;
                    p = std::from_chars(p, lineEnd, value).ptr;
                    sum += value;
                    ++numbers;
                }
            }
            p = lineEnd == end ? end : lineEnd + 1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["numbers"] = static_cast<double>(numbers);
    countBytes(state, text);
}

// What opening the file through the window takes before the chooser shows:
// the file read and parsed, then every frequency's z and optimum, on all
// cores.
void wholeRead(benchmark::State& state)
{
    const SimulatorFile file(state.range(0));
    for (auto _ : state) {
        const TouchstoneTwoPort t = ReadTouchstoneFile(file.path(), 1ull << 40);
        std::vector<FrequencyAnalysis> rows = AnalyzeFrequencies(t, 1.0);
        benchmark::DoNotOptimize(rows.data());
    }
    countBytes(state, file.text());
}

// The same from the text in memory.
void wholeParse(benchmark::State& state)
{
    const std::string text = simulatorFile(state.range(0));
    for (auto _ : state) {
        const TouchstoneTwoPort t = ParseTouchstone(text, "bench.s2p");
        std::vector<FrequencyAnalysis> rows = AnalyzeFrequencies(t, 1.0);
        benchmark::DoNotOptimize(rows.data());
    }
    countBytes(state, text);
}

// Its parts: the file read and parsed; the text parsed; every frequency's z.
void readFile(benchmark::State& state)
{
    const SimulatorFile file(state.range(0));
    for (auto _ : state) {
        TouchstoneTwoPort t = ReadTouchstoneFile(file.path(), 1ull << 40);
        benchmark::DoNotOptimize(t.points.data());
    }
    countBytes(state, file.text());
}

void parseText(benchmark::State& state)
{
    const std::string text = simulatorFile(state.range(0));
    for (auto _ : state) {
        TouchstoneTwoPort t = ParseTouchstone(text, "bench.s2p");
        benchmark::DoNotOptimize(t.points.data());
    }
    countBytes(state, text);
}

void analyzeText(benchmark::State& state)
{
    const TouchstoneTwoPort file = ParseTouchstone(simulatorFile(state.range(0)), "bench.s2p");
    for (auto _ : state) {
        std::vector<FrequencyAnalysis> rows = AnalyzeFrequencies(file, 1.0);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The reader alone: bytes a second over the whole text.
void parseFile(benchmark::State& state)
{
    const std::string text = AnalyserFile(state.range(0));
    for (auto _ : state) {
        TouchstoneTwoPort file = ParseTouchstone(text, "bench.s2p");
        benchmark::DoNotOptimize(file.points.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// What the chooser needs of every frequency: z and the exact optimum.
void analyzeFrequencies(benchmark::State& state)
{
    const TouchstoneTwoPort file = ParseTouchstone(AnalyserFile(state.range(0)), "bench.s2p");
    for (auto _ : state) {
        std::vector<FrequencyAnalysis> rows = AnalyzeFrequencies(file, 1.0);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The rows of one analyser file, kept across the benchmarks that time one
// part of their analysis.
struct AnalysedFile
{
    TouchstoneTwoPort file;
    std::vector<FrequencyAnalysis> rows;
};

const AnalysedFile& analysed(std::int64_t n)
{
    static std::int64_t size = -1;
    static AnalysedFile kept;
    if (size != n) {
        kept.file = ParseTouchstone(AnalyserFile(n), "bench.s2p");
        kept.rows = AnalyzeFrequencies(kept.file, 1.0);
        size = n;
    }
    return kept;
}

// The part of the analysis the search's closed form takes, on one thread.
void exactOptimum(benchmark::State& state)
{
    const AnalysedFile& a = analysed(state.range(0));
    CircuitState record;
    record.E = 1.0;
    for (auto _ : state) {
        double sum = 0.0;
        for (const FrequencyAnalysis& row : a.rows) {
            SetTwoPortZ(record, row.conversion.z);
            sum += ComputeExactOptimum(record).maxPower;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The part the amplifier's columns take: S at port 2's reference, μ and MAG
// or MSG, on one thread. With the second argument 0 the S is the file's
// own; with 1 it comes from z, as for Y, Z, H or G data or two references
// (port 1's is changed for that: other numbers, the same work).
void amplifierFigures(benchmark::State& state)
{
    const AnalysedFile& a = analysed(state.range(0));
    TouchstoneTwoPort file;
    file.parameter = a.file.parameter;
    file.referenceOhm = a.file.referenceOhm;
    if (state.range(1) == 1)
        file.referenceOhm[0] = 75.0;
    for (auto _ : state) {
        double sum = 0.0;
        for (std::size_t i = 0; i < a.rows.size(); ++i) {
            const AmplifierFigures f =
                AmplifierFiguresAt(file, a.file.points[i], a.rows[i].conversion);
            sum += f.mu + f.gainDecibels;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// 10^4 frequencies is a large analyser export (0.8 MB); 10^6 (80 MB) is
// beyond any real one. Both must stay well under the 0.4 s after which a
// read shows its progress dialog.
BENCHMARK(parseFile)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(analyzeFrequencies)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// Two of its parts at 10^6 frequencies, each on one thread: the optimum, and
// μ with MAG or MSG.
BENCHMARK(exactOptimum)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(amplifierFigures)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

// A 68 MB file of 400 000 frequencies: the whole read against the floor
// of its numbers on one thread (bench/run.sh sets the target), and the
// read's parts.
BENCHMARK(fromCharsFloor)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeRead)->Arg(400000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(wholeParse)->Arg(400000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readFile)->Arg(400000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(parseText)->Arg(400000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(analyzeText)->Arg(400000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
