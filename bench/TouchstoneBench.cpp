// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyAnalysis.h"
#include "TouchstoneFile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <charconv>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// A version 1 S file in MA with n frequencies, six significant digits and
// tabs, as an analyser writes one: about 80 bytes a row.
std::string analyserFile(std::int64_t n)
{
    std::string text = "! generated\n# GHz S MA R 50\n";
    char row[256];
    for (std::int64_t i = 0; i < n; ++i) {
        const double f = 0.01 + 18.0 * static_cast<double>(i) / static_cast<double>(n);
        std::snprintf(row, sizeof row, "%.9g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\n", f,
                      0.9 - 0.3 * f / 18.0, -10.0 * f, 3.2 - f / 10.0, 175.0 - 8.0 * f,
                      0.006 + f / 1000.0, 86.0 - 3.0 * f, 0.33, -4.4 * f);
        text += row;
    }
    return text;
}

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
        std::snprintf(row, sizeof row,
                      "%.15g %.12e %.12e %.12e %.12e %.12e %.12e %.12e %.12e\n", f,
                      0.9 - 0.3 * t, -0.2 + 0.35 * t, 3.2 - t, 1.75 - 0.8 * t, 0.006 + t / 1000.0,
                      0.086 - 0.03 * t, 0.33 + 0.01 * t, -0.44 * t);
        text += row;
    }
    return text;
}

// The file of simulatorFile(n) on disk, removed with the object.
class BenchFile
{
public:
    explicit BenchFile(std::int64_t n)
        : m_path(std::filesystem::temp_directory_path() /
                 ("touchstone_bench_" + std::to_string(::getpid()) + ".s2p"))
    {
        m_text = simulatorFile(n);
        std::ofstream(m_path, std::ios::binary) << m_text;
    }
    ~BenchFile() { std::filesystem::remove(m_path); }
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;

    std::string path() const { return m_path.string(); }
    const std::string& text() const { return m_text; }

private:
    std::filesystem::path m_path;
    std::string m_text;
};

// What no read of the text can beat on one thread: each number of it
// through from_chars, nothing else (the lines split at blanks, the comment
// and the option line passed over).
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
            const char* eol = std::find(p, end, '\n');
            if (*p != '!' && *p != '#') {
                while (p < eol) {
                    while (p < eol && (*p == ' ' || *p == '\t'))
                        ++p;
                    if (p == eol)
                        break;
                    double v = 0.0;
                    p = std::from_chars(p, eol, v).ptr;
                    sum += v;
                    ++numbers;
                }
            }
            p = eol + (eol < end ? 1 : 0);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["numbers"] = static_cast<double>(numbers);
    state.counters["text_bytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// What opening a file through the window does before the chooser: the file
// read and parsed, then every frequency's z and optimum, on all cores.
void wholeRead(benchmark::State& state)
{
    const BenchFile file(state.range(0));
    for (auto _ : state) {
        const TouchstoneTwoPort t = ReadTouchstoneFile(file.path(), 1ull << 40);
        std::vector<FrequencyAnalysis> rows = AnalyzeFrequencies(t, 1.0);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["text_bytes"] = static_cast<double>(file.text().size());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.text().size()));
}

// The parse alone of the same text, from memory.
void parseSimulatorFile(benchmark::State& state)
{
    const std::string text = simulatorFile(state.range(0));
    for (auto _ : state) {
        TouchstoneTwoPort file = ParseTouchstone(text, "bench.s2p");
        benchmark::DoNotOptimize(file.points.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The reader alone: bytes a second over the whole text.
void parseFile(benchmark::State& state)
{
    const std::string text = analyserFile(state.range(0));
    for (auto _ : state) {
        TouchstoneTwoPort file = ParseTouchstone(text, "bench.s2p");
        benchmark::DoNotOptimize(file.points.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// What the chooser needs of every frequency: z and the exact optimum.
void analyzeFrequencies(benchmark::State& state)
{
    const TouchstoneTwoPort file = ParseTouchstone(analyserFile(state.range(0)), "bench.s2p");
    for (auto _ : state) {
        std::vector<FrequencyAnalysis> rows = AnalyzeFrequencies(file, 1.0);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// 10^4 frequencies is a large analyser export (0.8 MB); 10^6 (80 MB) is
// beyond any real one. Both must stay well under the 0.4 s after which a
// read shows its progress dialog.
BENCHMARK(parseFile)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(analyzeFrequencies)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The whole read of a 68 MB file against the one-thread floor of its numbers.
BENCHMARK(fromCharsFloor)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeRead)->Arg(400000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(parseSimulatorFile)->Arg(400000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
