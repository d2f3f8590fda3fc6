// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParallelSweep.h"

#include "CircuitState.h"
#include "CpuCount.h"
#include "PowerScan.h"
#include "Search.h"
#include "SearchProgress.h"
#include "SweepDecimation.h"
#include "SweepKernel.h"
#include "SweepReference.h"

#include <algorithm>
#include <atomic>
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

using kernel::BlockTemps;
using kernel::Invariants;
using kernel::InvariantValues;
using kernel::kBlock;

std::size_t at(std::int64_t index)
{
    return static_cast<std::size_t>(index);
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
        const Invariants<V> spread = kernel::spread<V>(v);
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
            kernel::fillIndices(t, block, end - 1);
            if (!kernel::computeBlock(spread, t)) {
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

// The kernel's two entries, each compiled for its width. The wide one runs
// only where hasWideVectors() holds, as sweep() below checks.
void sweepChunkNarrow(SweepRun& run, std::int64_t first, std::int64_t end, ChunkOutcome& outcome,
                      PowerScan::Chunk* scan)
{
    run.chunk<kernel::V2>(first, end, outcome, scan);
}

#ifdef TREVALO1_WIDE_SWEEP
__attribute__((target("avx"))) void sweepChunkWide(SweepRun& run, std::int64_t first,
                                                   std::int64_t end, ChunkOutcome& outcome,
                                                   PowerScan::Chunk* scan)
{
    run.chunk<kernel::V4>(first, end, outcome, scan);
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

} // namespace

namespace parallel {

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

// The sweep, and with a request the scan of its powers in the same pass.
void sweep(CircuitState& s, SearchProgress* progress, int threads, int lanes,
           const ScanRequest* request)
{
    const std::int64_t n = s.SampleCount;
    reference::requireSamples(s);
    const double half = reference::halfSampleCount(s);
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
        reference::sample(s, i, half);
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

} // namespace parallel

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

int SweepVectorLanes()
{
    return hasWideVectors() ? 4 : 2;
}
