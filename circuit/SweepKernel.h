// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The vector kernel of the sweep. Internal to circuit/: ParallelSweep.cpp
// holds its entries, one a vector width, the choice among them at run time,
// and the split of the samples among threads.
//
// The fast sweep works on blocks of samples, a vector of lanes at a time,
// in four passes over small temporaries (X; Zout; r and u; IL and P): the
// divisions of one sample depend on each other, so a pass that does one
// stage for many samples keeps the divider busy instead of waiting for its
// latency. Every lane does the very operations of the reference
// (SweepReference.cpp) in the same order (no fused or reciprocal forms), so
// the doubles are the same on any vector width. 32 samples a block measured
// fastest (16 to 128 tried).
//
// The divider sets the pace: a 256-bit division (AVX) takes about as long
// as a 128-bit one, so where the CPU has AVX the kernel runs on four lanes,
// about twice as fast, else on the two of SSE2. The kernel's functions are
// inlined into one entry per width, compiled for that width's instructions.

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kernel {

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

inline constexpr std::int64_t kBlock = 32;

template <typename V> inline constexpr std::int64_t kLanes = sizeof(V) / sizeof(double);
template <typename V> inline constexpr std::int64_t kGroups = kBlock / kLanes<V>;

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

#pragma GCC diagnostic pop

} // namespace kernel
