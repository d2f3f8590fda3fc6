// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

struct CircuitState;
struct SearchProgress;
struct SweepColumn;

// The maximum-power search: Ze = jX swept over SampleCount + 1 points from
// -K*Im(z11) to +K*Im(z11), the load conjugate-matched to the output at each
// point, the power of every sample kept in the four sample arrays.
//
// Faults throw ArithmeticFault with the sample index and the failing divisor
// set. The run stops at that sample: earlier samples are in the arrays, the
// working fields hold what the failing sample had computed.

// The sweep the program runs. It leaves every array element and every
// working field (ImZe, Zout, Zi, IL, SampleIndex, the operand and result
// cells) bit for bit as SweepGeneratorReactanceReference does, faults included.
// The arrays must hold at least SampleCount + 1 elements.
// With a progress record, the sweep counts its samples in it and throws
// SearchCancelled soon after a cancel is requested.
// Runs on SweepThreadCount(SampleCount) threads, each on a static chunk of
// the samples; the result does not depend on the thread count.
void SweepGeneratorReactance(CircuitState& s, SearchProgress* progress = nullptr);

// The same on exactly that many threads (at most one a block of samples).
void SweepGeneratorReactance(CircuitState& s, SearchProgress* progress, int threads);

// The lanes of the vectors the sweep computes on: 4 where the CPU has
// 256-bit ones (AVX), else 2. Every width gives the same bits.
int SweepVectorLanes();

// The sweep on vectors of that many lanes: 2, or 4 where SweepVectorLanes()
// gives 4 (otherwise 2 again). So the narrower kernel can be checked on a
// CPU that would not choose it.
void SweepGeneratorReactance(CircuitState& s, SearchProgress* progress, int threads, int lanes);

// The threads the sweep and the scan use for N samples: every usable CPU,
// as far as each thread gets enough samples to pay for starting it.
int SweepThreadCount(std::int32_t sampleCount);
int ScanThreadCount(std::int32_t sampleCount);

// The first sample of each chunk of the sweep on that many threads, then N.
std::vector<std::int64_t> SweepChunkStarts(std::int32_t sampleCount, int threads);

// The same sweep one sample at a time through MatchLoadToOutput and
// ComputeSweepLoadCurrent: the definition the fast sweep is held to.
void SweepGeneratorReactanceReference(CircuitState& s);

// For the sample in SampleIndex with X in ImZe: Zout, the matched load into
// ReZLSamples/ImZLSamples, and Zi with that load.
void MatchLoadToOutput(CircuitState& s);

// IL = E z21 / ((z22 + ZL)(Zi + Ze)) into ILRe, ILIm.
void ComputeSweepLoadCurrent(CircuitState& s);

// MaxPower and MaxIndex over PowerSamples[0..SampleCount]; among equal
// powers the later sample wins. Runs on ScanThreadCount(SampleCount)
// threads, or on exactly that many.
void FindMaximumPower(CircuitState& s);
void FindMaximumPower(CircuitState& s, int threads);

// FindMaximumPower and DecimateSweep over samples 0 .. SampleCount in one
// pass: the fields as FindMaximumPower leaves them, bit for bit, and into
// `out` the columns DecimateSweep gives for that many columns. So a plot
// needs no second read of the powers. Runs on ScanThreadCount(SampleCount)
// threads, or on exactly that many.
void FindMaximumPowerAndColumns(CircuitState& s, int columns, std::vector<SweepColumn>& out);
void FindMaximumPowerAndColumns(CircuitState& s, int columns, std::vector<SweepColumn>& out,
                                int threads);

// SweepGeneratorReactance and then FindMaximumPower, with the scan done in
// the sweep's own pass: each block's powers are scanned as they are made,
// so the arrays are written once and never read back. Leaves every field
// and element bit for bit as the two calls do, faults and cancels included.
// Runs on SweepThreadCount(SampleCount) threads, or on exactly that many.
void SweepAndFindMaximumPower(CircuitState& s, SearchProgress* progress = nullptr);
void SweepAndFindMaximumPower(CircuitState& s, SearchProgress* progress, int threads);

// The same with FindMaximumPowerAndColumns in place of FindMaximumPower.
// `out` is left as it was when the sweep throws.
void SweepAndFindMaximumPowerAndColumns(CircuitState& s, SearchProgress* progress, int columns,
                                        std::vector<SweepColumn>& out);
void SweepAndFindMaximumPowerAndColumns(CircuitState& s, SearchProgress* progress, int columns,
                                        std::vector<SweepColumn>& out, int threads);

// Bytes the four arrays take for n samples: 4 arrays of n + 2 doubles, each
// rounded up to its storage (SampleArray::storageBytes).
std::uint64_t SampleArrayBytes(std::int32_t n);

// Bytes the four arrays hold now (their storage).
std::uint64_t HeldSampleArrayBytes(const CircuitState& s);

// The four arrays anew with SampleCount + 2 elements each (in the order
// ImZe, ReZL, ImZL, Power), their values unspecified: the sweep writes every
// element it shows. Storage already held is reused when it is no larger than
// the storage for a small constant more elements; otherwise it is released
// before the new arrays are made, so the arrays never hold more than
// storage for SampleCount + 2 plus that constant. Throws std::bad_alloc,
// leaving the arrays empty. SampleCount must be from -1 to 2147483646.
void ResetSampleArrays(CircuitState& s);

// The slack ResetSampleArrays keeps per array, in elements.
inline constexpr std::uint64_t kSampleArraySlack = 32768;
