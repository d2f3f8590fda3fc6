#include "Search.h"

#include "ArithmeticFault.h"
#include "CellOperations.h"
#include "CircuitState.h"
#include "CpuCount.h"
#include "SearchProgress.h"
#include "SweepDecimation.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using cells::checked;
using cells::divide;
using cells::multiply;
using cells::setOperands;
using cells::store;

std::size_t at(std::int64_t index)
{
    return static_cast<std::size_t>(index);
}

// Indexing below is unchecked, so a short array is refused up front.
void requireSamples(const CircuitState& s)
{
    if (s.SampleCount < 0)
        return;
    const std::size_t needed = at(s.SampleCount) + 1;
    if (s.ImZeSamples.size() < needed || s.ReZLSamples.size() < needed ||
        s.ImZLSamples.size() < needed || s.PowerSamples.size() < needed)
        throw std::length_error("sample arrays shorter than SampleCount + 1");
}

double halfSampleCount(const CircuitState& s)
{
    return static_cast<double>(s.SampleCount) / 2.0;
}

// One sample of the sweep, step by step and checked at every step.
void referenceSample(CircuitState& s, std::int64_t i, double half)
{
    try {
        s.SampleIndex = static_cast<std::int32_t>(i);
        try {
            const double a = checked(static_cast<double>(i) - half);
            const double b = checked(static_cast<double>(s.K) * s.ImZ11);
            const double c = checked(a * b);
            if (half == 0.0)
                throw ArithmeticFault(FaultKind::ZeroDivisor);
            store(s.ImZe, c / half);
        } catch (ArithmeticFault& fault) {
            fault.setDivisor(FaultDivisor::HalfSampleCount);
            throw;
        }
        s.ImZeSamples[at(i)] = s.ImZe;
        MatchLoadToOutput(s);
        ComputeSweepLoadCurrent(s);
        store(s.PowerSamples[at(i)], (s.ILRe * s.ILRe + s.ILIm * s.ILIm) * s.ReZout);
    } catch (ArithmeticFault& fault) {
        fault.setSample(static_cast<std::int32_t>(i));
        throw;
    }
}

// The fast sweep works on blocks of samples, two lanes at a time, in four
// passes over small temporaries (X; Zout; r and u; IL and P): the divisions
// of one sample depend on each other, so a pass that does one stage for many
// samples keeps the divider busy instead of waiting for its latency. Every
// lane does the very operations of the reference in the same order (no fused
// or reciprocal forms), so the doubles are the same. 32 samples a block
// measured fastest (16 to 128 tried).
using V2 = double __attribute__((vector_size(16)));

constexpr std::int64_t kBlock = 32;
constexpr std::int64_t kPairs = kBlock / 2;

V2 splat(double x)
{
    return V2{x, x};
}

struct Invariants
{
    V2 half, b;
    V2 reZ11, imZ11, reZ11Squared;
    V2 pr, pi, prReZ11, piReZ11; // z12 z21 and its products with Re(z11)
    V2 reZ22, imZ22;
    V2 er, ei; // E z21
};

struct BlockTemps
{
    V2 index[kPairs];
    V2 x[kPairs];
    V2 reZout[kPairs];
    V2 negImZout[kPairs];
    V2 c2[kPairs]; // z22 + ZL, the divisor of r and of u
    V2 d2[kPairs];
    V2 den2[kPairs];
    V2 ur[kPairs];
    V2 ui[kPairs];
    V2 c4[kPairs]; // Zi + Ze, the divisor of IL
    V2 d4[kPairs];
    V2 den4[kPairs];
    V2 power[kPairs];
};

// A quotient faults exactly when c^2 + d^2 is 0, not finite, or its
// numerator is not finite. A non-finite numerator always shows up further
// down (in the next divisor or in the power), but a divisor that overflows
// under a finite numerator only gives a harmless-looking 0, so every divisor
// is watched itself. Divisors are never negative, so the smallest of them
// tells a zero; den - den is 0 for a finite value and NaN otherwise, and a
// NaN stays in the running sum.
struct Watch
{
    V2 smallest = splat(DBL_MAX);
    V2 nonFinite = splat(0.0);

    void divisor(V2 den)
    {
        smallest = den < smallest ? den : smallest;
        nonFinite += den - den;
    }
    void value(V2 x) { nonFinite += x - x; }
    bool clean() const
    {
        return smallest[0] > 0.0 && smallest[1] > 0.0 && nonFinite[0] == 0.0 && nonFinite[1] == 0.0;
    }
};

// Fills the temporaries; false when some sample of the block would fault.
bool computeBlock(const Invariants& v, BlockTemps& t)
{
    Watch watch;
    for (std::int64_t j = 0; j < kPairs; ++j)
        t.x[j] = ((t.index[j] - v.half) * v.b) / v.half;
    for (std::int64_t j = 0; j < kPairs; ++j) {
        const V2 x = t.x[j];
        const V2 d1 = v.imZ11 + x;
        const V2 den1 = v.reZ11Squared + d1 * d1;
        const V2 qr = (v.prReZ11 + v.pi * d1) / den1;
        const V2 qi = (v.piReZ11 - v.pr * d1) / den1;
        const V2 reZout = v.reZ22 - qr;
        const V2 imZout = v.imZ22 - qi;
        const V2 c2 = reZout + v.reZ22;
        const V2 d2 = v.imZ22 - imZout;
        t.reZout[j] = reZout;
        t.negImZout[j] = -imZout;
        t.c2[j] = c2;
        t.d2[j] = d2;
        t.den2[j] = c2 * c2 + d2 * d2;
        watch.divisor(den1);
    }
    for (std::int64_t j = 0; j < kPairs; ++j) {
        const V2 c2 = t.c2[j];
        const V2 d2 = t.d2[j];
        const V2 den2 = t.den2[j];
        const V2 rr = (v.pr * c2 + v.pi * d2) / den2;
        const V2 ri = (v.pi * c2 - v.pr * d2) / den2;
        t.ur[j] = (v.er * c2 + v.ei * d2) / den2;
        t.ui[j] = (v.ei * c2 - v.er * d2) / den2;
        const V2 c4 = v.reZ11 - rr;
        const V2 d4 = (v.imZ11 - ri) + t.x[j];
        t.c4[j] = c4;
        t.d4[j] = d4;
        t.den4[j] = c4 * c4 + d4 * d4;
        watch.divisor(den2);
    }
    for (std::int64_t j = 0; j < kPairs; ++j) {
        const V2 ur = t.ur[j];
        const V2 ui = t.ui[j];
        const V2 c4 = t.c4[j];
        const V2 d4 = t.d4[j];
        const V2 den4 = t.den4[j];
        const V2 ilRe = (ur * c4 + ui * d4) / den4;
        const V2 ilIm = (ui * c4 - ur * d4) / den4;
        const V2 power = (ilRe * ilRe + ilIm * ilIm) * t.reZout[j];
        t.power[j] = power;
        watch.divisor(den4);
        watch.value(power);
    }
    return watch.clean();
}

void fillIndices(BlockTemps& t, std::int64_t first, std::int64_t last)
{
    if (first + kBlock - 1 <= last) {
        V2 index = {static_cast<double>(first), static_cast<double>(first + 1)};
        for (std::int64_t j = 0; j < kPairs; ++j) {
            t.index[j] = index;
            index += splat(2.0);
        }
        return;
    }
    // The short last block repeats its last sample in the spare lanes, which
    // are computed but never stored.
    for (std::int64_t j = 0; j < kPairs; ++j) {
        t.index[j] = V2{static_cast<double>(std::min(first + 2 * j, last)),
                        static_cast<double>(std::min(first + 2 * j + 1, last))};
    }
}

void commit(SampleArray& samples, const V2* values, std::int64_t first, std::int64_t count)
{
    double* target = samples.data() + first;
    if (count == kBlock) {
        // A fixed length, so the copy is plain vector moves.
        for (std::int64_t j = 0; j < kPairs; ++j)
            std::memcpy(target + 2 * j, &values[j], sizeof(V2));
        return;
    }
    std::memcpy(target, values, at(count) * sizeof(double));
}

// Samples between two looks at the cancel request and the other chunks: at
// a few nanoseconds a sample, well under a millisecond.
constexpr std::int64_t kLookInterval = 65536;

// Each thread takes at least this many samples: starting and joining one
// costs tens of microseconds, while a sample of the sweep costs about 8 ns
// and one of the scan well under 1 ns. Measured with search_bench's
// threshold runs: two threads lose to one at N = 32768 and break even at
// N = 65536, so the sweep stays on one thread below that.
constexpr std::int64_t kSweepSamplesPerThread = 32768;
constexpr std::int64_t kScanSamplesPerThread = 1 << 20;

// Chunk starts are multiples of unit samples (a block for the sweep), so no
// two threads write the same cache line.
std::vector<std::int64_t> chunkStarts(std::int64_t samples, int threads, std::int64_t unit)
{
    const std::int64_t units = (samples + unit - 1) / unit;
    const std::int64_t chunks =
        std::clamp<std::int64_t>(threads, 1, std::max<std::int64_t>(units, 1));
    std::vector<std::int64_t> starts(at(chunks + 1));
    for (std::int64_t c = 0; c < chunks; ++c)
        starts[at(c)] = samples * c / chunks / unit * unit;
    starts[at(chunks)] = samples;
    return starts;
}

// Runs body(c) for every chunk c: chunk 0 on the calling thread, the others
// each on a thread of its own, all joined before it returns. Where a thread
// cannot be started, the caller runs its chunk too. Nothing thrown in a
// chunk leaves it: body catches.
template <typename Body> void runChunks(std::size_t chunks, const Body& body)
{
    std::vector<std::jthread> workers;
    workers.reserve(chunks);
    std::size_t started = 1;
    for (; started < chunks; ++started) {
        try {
            workers.emplace_back([&body, started] { body(started); });
        } catch (const std::system_error&) {
            break;
        }
    }
    body(0);
    for (std::size_t c = started; c < chunks; ++c)
        body(c);
}

// What one chunk of the sweep ends with.
struct ChunkOutcome
{
    std::int64_t faultBlock = -1; // first sample of the block that faults
    bool cancelled = false;
    std::exception_ptr error;
};

void lowerTo(std::atomic<std::int64_t>& value, std::int64_t candidate)
{
    std::int64_t current = value.load(std::memory_order_relaxed);
    while (candidate < current &&
           !value.compare_exchange_weak(current, candidate, std::memory_order_relaxed)) {
    }
}

struct SweepRun
{
    CircuitState& s;
    const Invariants& v;
    SearchProgress* progress;
    // The lowest block known to fault: chunks above it may stop, since
    // nothing past the fault is ever shown.
    std::atomic<std::int64_t> lowestFault{std::numeric_limits<std::int64_t>::max()};

    // The fast kernel over samples first .. end - 1; writes the four arrays
    // and nothing else of the state.
    void chunk(std::int64_t first, std::int64_t end, ChunkOutcome& outcome)
    {
        BlockTemps t;
        std::int64_t counted = first;
        for (std::int64_t block = first; block < end; block += kBlock) {
            if ((block - first) % kLookInterval == 0) {
                if (progress) {
                    if (progress->cancelRequested.load(std::memory_order_relaxed)) {
                        outcome.cancelled = true;
                        return;
                    }
                    progress->samplesDone.fetch_add(block - counted, std::memory_order_relaxed);
                    counted = block;
                }
                if (lowestFault.load(std::memory_order_relaxed) < block)
                    return;
            }
            const std::int64_t count = std::min(kBlock, end - block);
            fillIndices(t, block, end - 1);
            if (!computeBlock(v, t)) {
                // Nothing of this block is stored; the reference finds the
                // sample and the cause once every thread is done.
                outcome.faultBlock = block;
                lowerTo(lowestFault, block);
                return;
            }
            commit(s.ImZeSamples, t.x, block, count);
            commit(s.ReZLSamples, t.reZout, block, count);
            commit(s.ImZLSamples, t.negImZout, block, count);
            commit(s.PowerSamples, t.power, block, count);
        }
        if (progress)
            progress->samplesDone.fetch_add(end - counted, std::memory_order_relaxed);
    }
};

int automaticThreads(std::int64_t samples, std::int64_t perThread)
{
    return static_cast<int>(std::clamp<std::int64_t>(samples / perThread, 1, UsableCpuCount()));
}

void scanChunk(const double* powers, std::int64_t first, std::int64_t end, double& maxPower,
               std::int64_t& maxIndex)
{
    double m = -std::numeric_limits<double>::infinity();
    std::int64_t index = -1;
    for (std::int64_t i = first; i < end; ++i) {
        if (powers[i] >= m) {
            m = powers[i];
            index = i;
        }
    }
    maxPower = m;
    maxIndex = index;
}

} // namespace

void MatchLoadToOutput(CircuitState& s)
{
    const std::size_t i = at(s.SampleIndex);

    // q <- z12 z21 / (z11 + Ze)
    setOperands(s, s.ReZ12, s.ImZ12, s.ReZ21, s.ImZ21);
    multiply(s);
    s.OpA = s.ResRe;
    s.OpB = s.ResIm;
    s.OpC = s.ReZ11;
    store(s.OpD, s.ImZ11 + s.ImZe);
    divide(s, FaultDivisor::Z11PlusZe);

    store(s.ReZout, s.ReZ22 - s.ResRe);
    store(s.ImZout, s.ImZ22 - s.ResIm);
    s.ReZLSamples[i] = s.ReZout;
    s.ImZLSamples[i] = -s.ImZout;

    // r <- z12 z21 / (z22 + ZL)
    setOperands(s, s.ReZ12, s.ImZ12, s.ReZ21, s.ImZ21);
    multiply(s);
    s.OpA = s.ResRe;
    s.OpB = s.ResIm;
    store(s.OpC, s.ReZout + s.ReZ22);
    store(s.OpD, s.ImZ22 - s.ImZout);
    divide(s, FaultDivisor::Z22PlusZL);

    store(s.ReZi, s.ReZ11 - s.ResRe);
    store(s.ImZi, s.ImZ11 - s.ResIm);
}

void ComputeSweepLoadCurrent(CircuitState& s)
{
    // u <- E z21 / (z22 + ZL)
    store(s.OpA, s.E * s.ReZ21);
    store(s.OpB, s.E * s.ImZ21);
    store(s.OpC, s.ReZ22 + s.ReZout);
    store(s.OpD, s.ImZ22 - s.ImZout);
    divide(s, FaultDivisor::Z22PlusZL);

    // IL <- u / (Zi + Ze)
    s.OpA = s.ResRe;
    s.OpB = s.ResIm;
    s.OpC = s.ReZi;
    store(s.OpD, s.ImZi + s.ImZe);
    divide(s, FaultDivisor::ZiPlusZe);
    s.ILRe = s.ResRe;
    s.ILIm = s.ResIm;
}

void SweepGeneratorReactanceReference(CircuitState& s)
{
    requireSamples(s);
    const double half = halfSampleCount(s);
    for (std::int64_t i = 0; i <= s.SampleCount; ++i)
        referenceSample(s, i, half);
}

int SweepThreadCount(std::int32_t sampleCount)
{
    return automaticThreads(sampleCount, kSweepSamplesPerThread);
}

int ScanThreadCount(std::int32_t sampleCount)
{
    return automaticThreads(std::int64_t{sampleCount} + 1, kScanSamplesPerThread);
}

std::vector<std::int64_t> SweepChunkStarts(std::int32_t sampleCount, int threads)
{
    return chunkStarts(std::max<std::int64_t>(sampleCount, 0), threads, kBlock);
}

void SweepGeneratorReactance(CircuitState& s, SearchProgress* progress)
{
    SweepGeneratorReactance(s, progress, SweepThreadCount(s.SampleCount));
}

void SweepGeneratorReactance(CircuitState& s, SearchProgress* progress, int threads)
{
    const std::int64_t n = s.SampleCount;
    requireSamples(s);
    const double half = halfSampleCount(s);
    if (progress && progress->cancelRequested.load(std::memory_order_relaxed))
        throw SearchCancelled{};

    // What stays the same over the sweep. If it already fails, the reference
    // names the fault at sample 0.
    const double b = static_cast<double>(s.K) * s.ImZ11;
    const double pr = s.ReZ12 * s.ReZ21 - s.ImZ12 * s.ImZ21;
    const double pi = s.ReZ12 * s.ImZ21 + s.ImZ12 * s.ReZ21;
    const double er = s.E * s.ReZ21;
    const double ei = s.E * s.ImZ21;
    if (n < 1 || !std::isfinite(b) || !std::isfinite(pr) || !std::isfinite(pi) ||
        !std::isfinite(er) || !std::isfinite(ei)) {
        SweepGeneratorReactanceReference(s);
        if (progress)
            progress->samplesDone.store(n + 1, std::memory_order_relaxed);
        return;
    }
    const Invariants v{splat(half),
                       splat(b),
                       splat(s.ReZ11),
                       splat(s.ImZ11),
                       splat(s.ReZ11 * s.ReZ11),
                       splat(pr),
                       splat(pi),
                       splat(pr * s.ReZ11),
                       splat(pi * s.ReZ11),
                       splat(s.ReZ22),
                       splat(s.ImZ22),
                       splat(er),
                       splat(ei)};

    // Samples 0 .. N-1 through the fast kernel in static chunks, one a
    // thread; each thread first touches the pages it fills.
    const std::vector<std::int64_t> starts = chunkStarts(n, threads, kBlock);
    const std::size_t chunks = starts.size() - 1;
    std::vector<ChunkOutcome> outcomes(chunks);
    SweepRun run{s, v, progress};
    runChunks(chunks, [&](std::size_t c) {
        try {
            run.chunk(starts[c], starts[c + 1], outcomes[c]);
        } catch (...) {
            outcomes[c].error = std::current_exception();
        }
    });
    for (const ChunkOutcome& outcome : outcomes) {
        if (outcome.error)
            std::rethrow_exception(outcome.error);
    }
    for (const ChunkOutcome& outcome : outcomes) {
        if (outcome.cancelled)
            throw SearchCancelled{};
    }

    // The working fields are the reference's own: it runs again from the
    // sample before the lowest faulting block (which it stops in), or on
    // the last two samples, so every field ends as the reference leaves it.
    std::int64_t resume = n - 1;
    for (const ChunkOutcome& outcome : outcomes) {
        if (outcome.faultBlock >= 0) {
            resume = std::max<std::int64_t>(outcome.faultBlock - 1, 0);
            break;
        }
    }
    for (std::int64_t i = resume; i <= n; ++i)
        referenceSample(s, i, half);
    if (progress)
        progress->samplesDone.store(n + 1, std::memory_order_relaxed);
}

void FindMaximumPower(CircuitState& s)
{
    FindMaximumPower(s, ScanThreadCount(s.SampleCount));
}

void FindMaximumPower(CircuitState& s, int threads)
{
    const std::int64_t n = s.SampleCount;
    if (s.PowerSamples.empty() || (n >= 0 && s.PowerSamples.size() < at(n) + 1))
        throw std::length_error("power samples shorter than SampleCount + 1");
    const double* powers = s.PowerSamples.data();
    double maxPower = powers[0];
    std::int32_t maxIndex = s.MaxIndex;
    if (threads <= 1 || n < 1 || std::isnan(powers[0])) {
        for (std::int64_t i = 0; i <= n; ++i) {
            if (powers[i] >= maxPower) {
                maxPower = powers[i];
                maxIndex = static_cast<std::int32_t>(i);
            }
        }
    } else {
        // Each chunk gives the last of its largest powers; a later chunk wins
        // a tie, as a later sample does in one pass. A NaN is passed over in
        // both; only a NaN at sample 0 (left to the single pass) sticks.
        const std::vector<std::int64_t> starts = chunkStarts(n + 1, threads, 8);
        const std::size_t chunks = starts.size() - 1;
        std::vector<double> chunkMax(chunks);
        std::vector<std::int64_t> chunkIndex(chunks);
        runChunks(chunks, [&](std::size_t c) {
            scanChunk(powers, starts[c], starts[c + 1], chunkMax[c], chunkIndex[c]);
        });
        for (std::size_t c = 0; c < chunks; ++c) {
            if (chunkIndex[c] >= 0 && chunkMax[c] >= maxPower) {
                maxPower = chunkMax[c];
                maxIndex = static_cast<std::int32_t>(chunkIndex[c]);
            }
        }
    }
    if (n >= 0)
        s.SampleIndex = static_cast<std::int32_t>(n);
    s.MaxPower = maxPower;
    s.MaxIndex = maxIndex;
}

void FindMaximumPowerAndColumns(CircuitState& s, int columns, std::vector<SweepColumn>& out)
{
    FindMaximumPowerAndColumns(s, columns, out, ScanThreadCount(s.SampleCount));
}

void FindMaximumPowerAndColumns(CircuitState& s, int columns, std::vector<SweepColumn>& out,
                                int threads)
{
    const std::int64_t n = s.SampleCount;
    if (s.PowerSamples.empty() || (n >= 0 && s.PowerSamples.size() < at(n) + 1))
        throw std::length_error("power samples shorter than SampleCount + 1");
    if (n < 0 || columns < 1) {
        out.clear();
        FindMaximumPower(s, threads);
        return;
    }
    const std::int64_t samples = n + 1;
    const std::int64_t count = std::min<std::int64_t>(columns, samples);
    const double* powers = s.PowerSamples.data();

    // The scan's chunks; a column that straddles two of them is found in
    // pieces, one a chunk, folded in sample order afterwards.
    const std::vector<std::int64_t> starts = chunkStarts(samples, threads, 8);
    const std::size_t chunks = starts.size() - 1;
    std::vector<std::int64_t> firstPiece(chunks + 1);
    std::vector<std::int64_t> firstColumn(chunks);
    for (std::size_t c = 0; c < chunks; ++c) {
        firstColumn[c] = SweepColumnOf(starts[c], samples, count);
        const std::int64_t lastColumn = SweepColumnOf(starts[c + 1] - 1, samples, count);
        firstPiece[c + 1] = firstPiece[c] + lastColumn - firstColumn[c] + 1;
    }
    std::vector<SampleExtremes> pieces(at(firstPiece[chunks]));
    runChunks(chunks, [&](std::size_t c) {
        std::int64_t first = starts[c];
        for (std::int64_t k = firstPiece[c]; k < firstPiece[c + 1]; ++k) {
            const std::int64_t column = firstColumn[c] + (k - firstPiece[c]);
            const std::int64_t end =
                std::min(SweepColumnStart(column + 1, samples, count), starts[c + 1]);
            pieces[at(k)] = FindSampleExtremes(powers, first, end - 1);
            first = end;
        }
    });

    std::vector<SampleExtremes> merged(at(count));
    for (std::size_t c = 0; c < chunks; ++c) {
        for (std::int64_t k = firstPiece[c]; k < firstPiece[c + 1]; ++k)
            AppendSampleExtremes(merged[at(firstColumn[c] + (k - firstPiece[c]))], pieces[at(k)]);
    }
    out.resize(at(count));
    SampleExtremes all;
    for (std::int64_t c = 0; c < count; ++c) {
        const std::int64_t first = SweepColumnStart(c, samples, count);
        const SampleExtremes& e = merged[at(c)];
        out[at(c)] = {first, SweepColumnStart(c + 1, samples, count) - 1,
                      e.lowIndex < 0 ? first : e.lowIndex, e.highIndex < 0 ? first : e.highIndex};
        AppendSampleExtremes(all, e);
    }

    // The last of the largest numbers, as the single pass finds it; a NaN at
    // sample 0 sticks there, with MaxIndex as it was.
    s.SampleIndex = static_cast<std::int32_t>(n);
    if (std::isnan(powers[0])) {
        s.MaxPower = powers[0];
        return;
    }
    s.MaxIndex = static_cast<std::int32_t>(all.highIndex);
    s.MaxPower = powers[all.highIndex];
}

std::uint64_t SampleArrayBytes(std::int32_t n)
{
    if (n < -2)
        return 0;
    return 4 *
           SampleArray::storageBytes(static_cast<std::uint64_t>(static_cast<std::int64_t>(n) + 2));
}

std::uint64_t HeldSampleArrayBytes(const CircuitState& s)
{
    return std::uint64_t{s.ImZeSamples.heldBytes()} + s.ReZLSamples.heldBytes() +
           s.ImZLSamples.heldBytes() + s.PowerSamples.heldBytes();
}

void ResetSampleArrays(CircuitState& s)
{
    if (s.SampleCount < -1 || s.SampleCount > 2147483646)
        throw std::length_error("SampleCount outside -1 .. 2147483646");
    const std::size_t count = at(static_cast<std::int64_t>(s.SampleCount) + 2);
    SampleArray* arrays[] = {&s.ImZeSamples, &s.ReZLSamples, &s.ImZLSamples, &s.PowerSamples};

    // Storage that cannot be reused goes back first, so the old and the new
    // arrays are never held together. No element is written here: the
    // threads of the sweep touch each page first.
    for (SampleArray* array : arrays) {
        if (!array->reusableFor(count, kSampleArraySlack))
            array->release();
    }
    try {
        for (SampleArray* array : arrays)
            array->resize(count, kSampleArraySlack);
    } catch (const std::bad_alloc&) {
        for (SampleArray* array : arrays)
            array->release();
        throw;
    }
}
