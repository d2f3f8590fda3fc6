// SPDX-License-Identifier: GPL-3.0-or-later
#include "Search.h"

#include "ArithmeticFault.h"
#include "CellOperations.h"
#include "CircuitState.h"
#include "CpuCount.h"
#include "PowerScan.h"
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
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__x86_64__) && defined(__SSE2__)
#include <emmintrin.h>
#define TREVALO1_STREAMING_STORES 1
#endif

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

// The fast sweep works on blocks of samples, a vector of lanes at a time,
// in four passes over small temporaries (X; Zout; r and u; IL and P): the
// divisions of one sample depend on each other, so a pass that does one
// stage for many samples keeps the divider busy instead of waiting for its
// latency. Every lane does the very operations of the reference in the same
// order (no fused or reciprocal forms), so the doubles are the same on any
// vector width. 32 samples a block measured fastest (16 to 128 tried).
//
// The divider sets the pace: a 256-bit division (AVX) takes about as long
// as a 128-bit one, so where the CPU has AVX the kernel runs on four lanes,
// about twice as fast, else on the two of SSE2. The kernel's functions are
// inlined into one entry per width, compiled for that width's instructions.
using V2 = double __attribute__((vector_size(16)));
#if defined(__x86_64__) && defined(__GNUC__)
#define TREVALO1_WIDE_SWEEP 1
using V4 = double __attribute__((vector_size(32)));
#endif

#define TREVALO1_KERNEL [[gnu::always_inline]] inline

// The kernel's functions take and give vectors by value. Always inlined into
// the entry of their width, no 256-bit vector crosses a call, so the
// warning that such a call's ABI differs without AVX does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

constexpr std::int64_t kBlock = 32;

template <typename V> constexpr std::int64_t kLanes = sizeof(V) / sizeof(double);
template <typename V> constexpr std::int64_t kGroups = kBlock / kLanes<V>;

template <typename V> TREVALO1_KERNEL V splat(double x)
{
    V v{};
    for (std::int64_t l = 0; l < kLanes<V>; ++l)
        v[l] = x;
    return v;
}

// What stays the same over the sweep, as doubles.
struct InvariantValues
{
    double half, b;
    double reZ11, imZ11, reZ11Squared;
    double pr, pi, prReZ11, piReZ11; // z12 z21 and its products with Re(z11)
    double reZ22, imZ22;
    double er, ei; // E z21
};

template <typename V> struct Invariants
{
    V half, b;
    V reZ11, imZ11, reZ11Squared;
    V pr, pi, prReZ11, piReZ11;
    V reZ22, imZ22;
    V er, ei;
};

template <typename V> TREVALO1_KERNEL Invariants<V> spread(const InvariantValues& w)
{
    return {splat<V>(w.half),
            splat<V>(w.b),
            splat<V>(w.reZ11),
            splat<V>(w.imZ11),
            splat<V>(w.reZ11Squared),
            splat<V>(w.pr),
            splat<V>(w.pi),
            splat<V>(w.prReZ11),
            splat<V>(w.piReZ11),
            splat<V>(w.reZ22),
            splat<V>(w.imZ22),
            splat<V>(w.er),
            splat<V>(w.ei)};
}

template <typename V> struct BlockTemps
{
    static constexpr std::size_t groups = static_cast<std::size_t>(kGroups<V>);
    V index[groups];
    V x[groups];
    V reZout[groups];
    V negImZout[groups];
    V c2[groups]; // z22 + ZL, the divisor of r and of u
    V d2[groups];
    V den2[groups];
    V ur[groups];
    V ui[groups];
    V c4[groups]; // Zi + Ze, the divisor of IL
    V d4[groups];
    V den4[groups];
    // As doubles, so the scan reads the block's powers where they are made,
    // with their extremes, found in registers beside the divisions.
    alignas(32) double power[kBlock];
    double low, high;
};

// A quotient faults exactly when c^2 + d^2 is 0, not finite, or its
// numerator is not finite. A non-finite numerator always shows up further
// down (in the next divisor or in the power), but a divisor that overflows
// under a finite numerator only gives a harmless-looking 0, so every divisor
// is watched itself. Divisors are never negative, so the smallest of them
// tells a zero; den - den is 0 for a finite value and NaN otherwise, and a
// NaN stays in the running sum.
template <typename V> struct Watch
{
    V smallest = splat<V>(DBL_MAX);
    V nonFinite = splat<V>(0.0);

    TREVALO1_KERNEL void divisor(const V& den)
    {
        smallest = den < smallest ? den : smallest;
        nonFinite += den - den;
    }
    TREVALO1_KERNEL void value(const V& x) { nonFinite += x - x; }
    TREVALO1_KERNEL bool clean() const
    {
        bool clean = true;
        for (std::int64_t l = 0; l < kLanes<V>; ++l)
            clean = clean && smallest[l] > 0.0 && nonFinite[l] == 0.0;
        return clean;
    }
};

// Fills the temporaries; false when some sample of the block would fault.
template <typename V> TREVALO1_KERNEL bool computeBlock(const Invariants<V>& v, BlockTemps<V>& t)
{
    constexpr std::int64_t groups = kGroups<V>;
    Watch<V> watch;
    for (std::int64_t j = 0; j < groups; ++j)
        t.x[j] = ((t.index[j] - v.half) * v.b) / v.half;
    for (std::int64_t j = 0; j < groups; ++j) {
        const V x = t.x[j];
        const V d1 = v.imZ11 + x;
        const V den1 = v.reZ11Squared + d1 * d1;
        const V qr = (v.prReZ11 + v.pi * d1) / den1;
        const V qi = (v.piReZ11 - v.pr * d1) / den1;
        const V reZout = v.reZ22 - qr;
        const V imZout = v.imZ22 - qi;
        const V c2 = reZout + v.reZ22;
        const V d2 = v.imZ22 - imZout;
        t.reZout[j] = reZout;
        t.negImZout[j] = -imZout;
        t.c2[j] = c2;
        t.d2[j] = d2;
        t.den2[j] = c2 * c2 + d2 * d2;
        watch.divisor(den1);
    }
    for (std::int64_t j = 0; j < groups; ++j) {
        const V c2 = t.c2[j];
        const V d2 = t.d2[j];
        const V den2 = t.den2[j];
        const V rr = (v.pr * c2 + v.pi * d2) / den2;
        const V ri = (v.pi * c2 - v.pr * d2) / den2;
        t.ur[j] = (v.er * c2 + v.ei * d2) / den2;
        t.ui[j] = (v.ei * c2 - v.er * d2) / den2;
        const V c4 = v.reZ11 - rr;
        const V d4 = (v.imZ11 - ri) + t.x[j];
        t.c4[j] = c4;
        t.d4[j] = d4;
        t.den4[j] = c4 * c4 + d4 * d4;
        watch.divisor(den2);
    }
    V low = splat<V>(std::numeric_limits<double>::infinity());
    V high = -low;
    for (std::int64_t j = 0; j < groups; ++j) {
        const V ur = t.ur[j];
        const V ui = t.ui[j];
        const V c4 = t.c4[j];
        const V d4 = t.d4[j];
        const V den4 = t.den4[j];
        const V ilRe = (ur * c4 + ui * d4) / den4;
        const V ilIm = (ui * c4 - ur * d4) / den4;
        const V power = (ilRe * ilRe + ilIm * ilIm) * t.reZout[j];
        std::memcpy(&t.power[kLanes<V> * j], &power, sizeof power);
        low = power < low ? power : low;
        high = power > high ? power : high;
        watch.divisor(den4);
        watch.value(power);
    }
    // Spare lanes of a short block repeat its last sample, so they change
    // neither extreme.
    t.low = low[0];
    t.high = high[0];
    for (std::int64_t l = 1; l < kLanes<V>; ++l) {
        t.low = low[l] < t.low ? low[l] : t.low;
        t.high = high[l] > t.high ? high[l] : t.high;
    }
    return watch.clean();
}

// The short last block repeats its last sample in the spare lanes, which
// are computed but never stored.
template <typename V>
TREVALO1_KERNEL void fillIndices(BlockTemps<V>& t, std::int64_t first, std::int64_t last)
{
    if (first + kBlock - 1 <= last) {
        V index{};
        for (std::int64_t l = 0; l < kLanes<V>; ++l)
            index[l] = static_cast<double>(first + l);
        for (std::int64_t j = 0; j < kGroups<V>; ++j) {
            t.index[j] = index;
            index += splat<V>(static_cast<double>(kLanes<V>));
        }
        return;
    }
    for (std::int64_t j = 0; j < kGroups<V>; ++j) {
        V index{};
        for (std::int64_t l = 0; l < kLanes<V>; ++l)
            index[l] = static_cast<double>(std::min(first + kLanes<V> * j + l, last));
        t.index[j] = index;
    }
}

// Where the four arrays go past the caches, a sweep's stores stream to
// memory (non-temporal stores): a plain store first reads the line it
// writes, and nothing reads the arrays back while the sweep runs, as the
// scan takes the powers from the block. Below this many samples the arrays
// stay in the caches, which plain stores keep and streaming ones give up.
// A core streams slower than it stores, though, so streaming pays only when
// enough threads share the memory: at N = 10^8 measured 15 % faster warm
// and 20 % faster fresh on 8 and 15 threads, 7 % slower on 1 and 4.
constexpr std::int64_t kStreamingSamples = std::int64_t{1} << 21;
constexpr std::size_t kStreamingThreads = 8;

// How a chunk writes its blocks: streaming ones wait in write-combining
// buffers, so the chunk fences them before its thread reports being done.
class BlockWriter
{
public:
    explicit BlockWriter(bool streaming) : m_streaming(streaming) {}
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;
    ~BlockWriter()
    {
#ifdef TREVALO1_STREAMING_STORES
        if (m_streaming)
            _mm_sfence();
#endif
    }

    // values[0 .. count - 1] to samples first .. first + count - 1; a full
    // block starts on a multiple of kBlock, so on a 16-byte boundary.
    void commit(SampleArray& samples, const void* values, std::int64_t first,
                std::int64_t count) const
    {
        double* target = samples.data() + first;
        if (count != kBlock) {
            std::memcpy(target, values, at(count) * sizeof(double));
            return;
        }
#ifdef TREVALO1_STREAMING_STORES
        if (m_streaming) {
            const auto* source = static_cast<const double*>(values);
            for (std::int64_t j = 0; j < kBlock; j += 2)
                _mm_stream_pd(target + j, _mm_load_pd(source + j));
            return;
        }
#endif
        // A fixed length, so the copy is plain vector moves.
        std::memcpy(target, values, at(kBlock) * sizeof(double));
    }

private:
    bool m_streaming;
};

bool streamingFits(const CircuitState& s, std::size_t threads)
{
#ifdef TREVALO1_STREAMING_STORES
    for (const SampleArray* array :
         {&s.ImZeSamples, &s.ReZLSamples, &s.ImZLSamples, &s.PowerSamples})
        if (reinterpret_cast<std::uintptr_t>(array->data()) % 16 != 0)
            return false;
    return s.SampleCount >= kStreamingSamples && threads >= kStreamingThreads;
#else
    (void)s;
    (void)threads;
    return false;
#endif
}

// Samples between two looks at the cancel request and the other chunks: at
// a few nanoseconds a sample, well under a millisecond.
constexpr std::int64_t kLookInterval = 65536;

// Each thread takes at least this many samples: starting and joining one
// costs tens of microseconds, while a sample of the sweep costs about 8 ns
// on two lanes (5 ns on four) and one of the scan well under 1 ns. Measured
// with search_bench's threshold runs: on two lanes two threads lose to one
// at N = 32768 and break even at N = 65536, so the sweep stays on one
// thread below that; on four, two still lose at N = 65536 (357 against
// 327 us) and four win at 131072, so there each thread takes twice as many.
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
    bool complete = false; // every sample written (and scanned)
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
    const InvariantValues& v;
    SearchProgress* progress;
    bool streaming;
    // The lowest block known to fault: chunks above it may stop, since
    // nothing past the fault is ever shown.
    std::atomic<std::int64_t> lowestFault{std::numeric_limits<std::int64_t>::max()};

    // The fast kernel over samples first .. end - 1; writes the four arrays
    // and nothing else of the state. With a scan, every block's powers go
    // through it as soon as they are made, while they are in registers and
    // the first cache, instead of being read back from memory afterwards.
    template <typename V>
    TREVALO1_KERNEL void chunk(std::int64_t first, std::int64_t end, ChunkOutcome& outcome,
                               PowerScan::Chunk* scan)
    {
        const Invariants<V> spread = ::spread<V>(v);
        const BlockWriter writer(streaming);
        BlockTemps<V> t;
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
            if (!computeBlock(spread, t)) {
                // Nothing of this block is stored; the reference finds the
                // sample and the cause once every thread is done.
                outcome.faultBlock = block;
                lowerTo(lowestFault, block);
                return;
            }
            writer.commit(s.ImZeSamples, t.x, block, count);
            writer.commit(s.ReZLSamples, t.reZout, block, count);
            writer.commit(s.ImZLSamples, t.negImZout, block, count);
            writer.commit(s.PowerSamples, t.power, block, count);
            if (scan)
                scan->add(t.power, block, count, t.low, t.high);
        }
        if (scan)
            scan->close();
        outcome.complete = true;
        if (progress)
            progress->samplesDone.fetch_add(end - counted, std::memory_order_relaxed);
    }
};

#pragma GCC diagnostic pop

// The two entries of the kernel, each compiled for its width.
void sweepChunkNarrow(SweepRun& run, std::int64_t first, std::int64_t end, ChunkOutcome& outcome,
                      PowerScan::Chunk* scan)
{
    run.chunk<V2>(first, end, outcome, scan);
}

#ifdef TREVALO1_WIDE_SWEEP
__attribute__((target("avx"))) void sweepChunkWide(SweepRun& run, std::int64_t first,
                                                   std::int64_t end, ChunkOutcome& outcome,
                                                   PowerScan::Chunk* scan)
{
    run.chunk<V4>(first, end, outcome, scan);
}
#endif

bool hasWideVectors()
{
#ifdef TREVALO1_WIDE_SWEEP
    // Checks that the system saves the 256-bit registers too.
    static const bool wide = __builtin_cpu_supports("avx");
    return wide;
#else
    return false;
#endif
}

int automaticThreads(std::int64_t samples, std::int64_t perThread)
{
    return static_cast<int>(std::clamp<std::int64_t>(samples / perThread, 1, UsableCpuCount()));
}

void requirePowers(const CircuitState& s)
{
    const std::int64_t n = s.SampleCount;
    if (s.PowerSamples.empty() || (n >= 0 && s.PowerSamples.size() < at(n) + 1))
        throw std::length_error("power samples shorter than SampleCount + 1");
}

// What the scan leaves in the fields, from the extremes of samples 0 .. N:
// the last of the largest powers, as a single pass with >= finds it. That
// pass starts from sample 0, so a NaN there compares false with everything
// and stays as MaxPower, MaxIndex keeping its value; other NaNs are passed
// over by both. MaxPower is read from the array, whose bits may be -0 where
// the extremes hold +0.
void keepMaximum(CircuitState& s, const SampleExtremes& all)
{
    const double* powers = s.PowerSamples.data();
    s.SampleIndex = s.SampleCount;
    if (std::isnan(powers[0])) {
        s.MaxPower = powers[0];
        return;
    }
    s.MaxIndex = static_cast<std::int32_t>(all.highIndex);
    s.MaxPower = powers[all.highIndex];
}

// The scan of powers already in the array: the chunks on their threads,
// each read once, through the same kernel as the sweep's own scan. Chunk
// starts are multiples of 8 samples, a cache line.
void scanPowers(CircuitState& s, int columns, std::vector<SweepColumn>* out, int threads)
{
    requirePowers(s);
    const std::int64_t n = s.SampleCount;
    if (n < 0) {
        // No sample to scan: only the first step of the scan is taken.
        s.MaxPower = s.PowerSamples[0];
        if (out)
            out->clear();
        return;
    }
    const std::int64_t samples = n + 1;
    PowerScan scan(samples, columns, chunkStarts(samples, threads, 8));
    const double* powers = s.PowerSamples.data();
    runChunks(scan.chunks(), [&](std::size_t c) {
        const std::int64_t first = scan.starts()[c];
        PowerScan::Chunk chunk = scan.chunk(c);
        chunk.add(powers + first, first, scan.starts()[c + 1] - first);
        chunk.close();
    });
    keepMaximum(s, scan.finish(columns >= 1 ? out : nullptr));
    if (out && columns < 1)
        out->clear();
}

// What the sweep is asked to scan as it goes: the maximum and, with `out`,
// that many columns.
struct ScanRequest
{
    int columns = 0;
    std::vector<SweepColumn>* out = nullptr;
};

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
    return automaticThreads(sampleCount, kSweepSamplesPerThread * (SweepVectorLanes() / 2));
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

namespace {

// The sweep, and with a request the scan of its powers in the same pass.
void sweep(CircuitState& s, SearchProgress* progress, int threads, int lanes,
           const ScanRequest* request)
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
        if (request)
            scanPowers(s, request->columns, request->out, threads);
        return;
    }
    const InvariantValues v{
        half,    b,       s.ReZ11, s.ImZ11, s.ReZ11 * s.ReZ11, pr, pi, pr * s.ReZ11, pi * s.ReZ11,
        s.ReZ22, s.ImZ22, er,      ei};
    const bool wide = lanes == 4 && hasWideVectors();

    // Samples 0 .. N-1 through the fast kernel in static chunks, one a
    // thread; each thread first touches the pages it fills. The scan has
    // one chunk more, sample N, which only the reference below computes.
    std::vector<std::int64_t> starts = chunkStarts(n, threads, kBlock);
    const std::size_t chunks = starts.size() - 1;
    std::optional<PowerScan> scan;
    if (request) {
        std::vector<std::int64_t> scanStarts = starts;
        scanStarts.push_back(n + 1);
        scan.emplace(n + 1, request->columns, std::move(scanStarts));
    }
    std::vector<ChunkOutcome> outcomes(chunks);
    SweepRun run{s, v, progress, streamingFits(s, chunks)};
    runChunks(chunks, [&](std::size_t c) {
        try {
            std::optional<PowerScan::Chunk> scanned;
            if (scan)
                scanned.emplace(scan->chunk(c));
            PowerScan::Chunk* scanning = scanned ? &*scanned : nullptr;
#ifdef TREVALO1_WIDE_SWEEP
            if (wide) {
                sweepChunkWide(run, starts[c], starts[c + 1], outcomes[c], scanning);
                return;
            }
#endif
            sweepChunkNarrow(run, starts[c], starts[c + 1], outcomes[c], scanning);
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
    if (!scan)
        return;

    // Sample N rewritten last, so scanned last. A fault always ends the run
    // above; a chunk that stopped early without one (should the kernel's
    // check be stricter than the reference's) left samples unscanned, which
    // are then read back from the arrays.
    const bool scannedAll = std::all_of(outcomes.begin(), outcomes.end(),
                                        [](const ChunkOutcome& o) { return o.complete; });
    if (!scannedAll) {
        scanPowers(s, request->columns, request->out, threads);
        return;
    }
    PowerScan::Chunk last = scan->chunk(chunks);
    last.add(&s.PowerSamples[at(n)], n, 1);
    last.close();
    keepMaximum(s, scan->finish(request->columns >= 1 ? request->out : nullptr));
    if (request->out && request->columns < 1)
        request->out->clear();
}

} // namespace

void SweepGeneratorReactance(CircuitState& s, SearchProgress* progress, int threads)
{
    sweep(s, progress, threads, SweepVectorLanes(), nullptr);
}

void SweepGeneratorReactance(CircuitState& s, SearchProgress* progress, int threads, int lanes)
{
    sweep(s, progress, threads, lanes, nullptr);
}

int SweepVectorLanes()
{
    return hasWideVectors() ? 4 : 2;
}

void SweepAndFindMaximumPower(CircuitState& s, SearchProgress* progress)
{
    SweepAndFindMaximumPower(s, progress, SweepThreadCount(s.SampleCount));
}

void SweepAndFindMaximumPower(CircuitState& s, SearchProgress* progress, int threads)
{
    const ScanRequest request;
    sweep(s, progress, threads, SweepVectorLanes(), &request);
}

void SweepAndFindMaximumPowerAndColumns(CircuitState& s, SearchProgress* progress, int columns,
                                        std::vector<SweepColumn>& out)
{
    SweepAndFindMaximumPowerAndColumns(s, progress, columns, out, SweepThreadCount(s.SampleCount));
}

void SweepAndFindMaximumPowerAndColumns(CircuitState& s, SearchProgress* progress, int columns,
                                        std::vector<SweepColumn>& out, int threads)
{
    // The columns come out only with the fields: a faulted or cancelled
    // run leaves `out` as it was, as the two calls it stands for do.
    std::vector<SweepColumn> found;
    const ScanRequest request{columns, &found};
    sweep(s, progress, threads, SweepVectorLanes(), &request);
    out = std::move(found);
}

void FindMaximumPower(CircuitState& s)
{
    FindMaximumPower(s, ScanThreadCount(s.SampleCount));
}

void FindMaximumPower(CircuitState& s, int threads)
{
    scanPowers(s, 0, nullptr, threads);
}

void FindMaximumPowerAndColumns(CircuitState& s, int columns, std::vector<SweepColumn>& out)
{
    FindMaximumPowerAndColumns(s, columns, out, ScanThreadCount(s.SampleCount));
}

void FindMaximumPowerAndColumns(CircuitState& s, int columns, std::vector<SweepColumn>& out,
                                int threads)
{
    scanPowers(s, columns, &out, threads);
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
