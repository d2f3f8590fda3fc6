// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SampleStorage.h"
#include "Search.h"

#if defined(__x86_64__) && defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Only the stores of a click: the four arrays written on that many threads
// over the sweep's static chunks, the values nothing but the index, so that
// memory alone sets the time. Plain stores, as a cache-line write needs its
// line read first; with `streaming` non-temporal ones, which need not.

using StoreFloorV2 = double __attribute__((vector_size(16)));

inline void WriteFloorArrays(double* const* out, std::int64_t first, std::int64_t end,
                             bool streaming)
{
    StoreFloorV2 value = {static_cast<double>(first), static_cast<double>(first + 1)};
    std::int64_t i = first;
#if defined(__x86_64__) && defined(__SSE2__)
    if (streaming) {
        for (; i + 2 <= end; i += 2) {
            for (std::size_t a = 0; a < 4; ++a)
                _mm_stream_pd(out[a] + i, value);
            value += StoreFloorV2{2.0, 2.0};
        }
        _mm_sfence();
    }
#else
    (void)streaming;
#endif
    for (; i + 2 <= end; i += 2) {
        for (std::size_t a = 0; a < 4; ++a)
            __builtin_memcpy(out[a] + i, &value, sizeof value);
        value += StoreFloorV2{2.0, 2.0};
    }
    for (; i < end; ++i)
        for (std::size_t a = 0; a < 4; ++a)
            out[a][i] = static_cast<double>(i);
}

// Four arrays of at least n + 1 elements written for samples 0 .. n.
inline void StoreFloorArrays(double* const* out, std::int64_t n, int threads, bool streaming)
{
    const std::vector<std::int64_t> starts =
        SweepChunkStarts(static_cast<std::int32_t>(n), threads);
    std::vector<std::jthread> workers;
    for (std::size_t c = 1; c + 1 < starts.size(); ++c)
        workers.emplace_back([out, &starts, c, streaming] {
            WriteFloorArrays(out, starts[c], starts[c + 1], streaming);
        });
    WriteFloorArrays(out, starts[0], starts[1], streaming);
    // The sample after the chunks, as the sweep's tail writes it.
    for (std::size_t a = 0; a < 4; ++a)
        out[a][n] = static_cast<double>(n);
}

inline void StoreFloorArrays(SampleArray* arrays, std::int64_t n, int threads, bool streaming)
{
    double* const out[] = {arrays[0].data(), arrays[1].data(), arrays[2].data(), arrays[3].data()};
    StoreFloorArrays(out, n, threads, streaming);
}

// What the kernel says could still be mapped without swapping, so that a
// size that does not fit is skipped rather than thrashed.
inline std::uint64_t AvailableBytes()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kibibytes = 0;
    std::string unit;
    while (meminfo >> key >> kibibytes >> unit) {
        if (key == "MemAvailable:")
            return kibibytes << 10;
    }
    return 0;
}
