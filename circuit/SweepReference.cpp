// SPDX-License-Identifier: GPL-3.0-or-later
#include "SweepReference.h"

#include "ArithmeticFault.h"
#include "CellOperations.h"
#include "CircuitState.h"
#include "Search.h"

#include <cstddef>
#include <stdexcept>

namespace {

using cells::checked;
using cells::divide;
using cells::multiply;
using cells::setOperands;
using cells::store;

// A negative index would wrap to a huge size_t, so callers pass only counts and sample numbers
// already known to be zero or more.
std::size_t at(std::int64_t index)
{
    return static_cast<std::size_t>(index);
}

} // namespace

namespace reference {

void requireSamples(const CircuitState& s)
{
    // A negative count makes the sweep loop run zero times, so no array element is needed.
    if (s.SampleCount < 0)
        return;
    // The sweep includes both ends: a SampleCount of 4 visits samples 0 to 4 and needs five
    // elements.
    const std::size_t needed = at(s.SampleCount) + 1;
    if (s.ImZeSamples.size() < needed || s.ReZLSamples.size() < needed ||
        s.ImZLSamples.size() < needed || s.PowerSamples.size() < needed)
        throw std::length_error("sample arrays shorter than SampleCount + 1");
}

double halfSampleCount(const CircuitState& s)
{
    return static_cast<double>(s.SampleCount) / 2.0;
}

// X = (i - half) * K * ImZ11 / half runs evenly from -K * ImZ11 at i = 0 to +K * ImZ11 at i =
// SampleCount. With SampleCount 4, half is 2 and sample 2 gives X = 0.
void sample(CircuitState& s, std::int64_t i, double half)
{
    try {
        s.SampleIndex = static_cast<std::int32_t>(i);
        try {
            const double a = checked(static_cast<double>(i) - half);
            const double b = checked(static_cast<double>(s.K) * s.ImZ11);
            const double c = checked(a * b);
            // Reached when SampleCount is 0, since the loop still runs once for i = 0.
            if (half == 0.0)
                throw ArithmeticFault(FaultKind::ZeroDivisor);
            store(s.ImZe, c / half);
        } catch (ArithmeticFault& fault) {
            // Tags only faults raised while forming X; the rethrow then passes through the outer
            // handler, which adds the sample number.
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

} // namespace reference

// Needs SampleIndex and ImZe set beforehand, and leaves Zout and Zi for ComputeSweepLoadCurrent.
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
    // The load is the conjugate of Zout, hence the minus sign here and in the z22 + ZL sums.
    s.ImZLSamples[i] = -s.ImZout;

    // r <- z12 z21 / (z22 + ZL)
    setOperands(s, s.ReZ12, s.ImZ12, s.ReZ21, s.ImZ21);
    // The product is formed again because the division above replaced ResRe and ResIm with its
    // quotient.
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
    reference::requireSamples(s);
    const double half = reference::halfSampleCount(s);
    // The 64-bit counter can step past a SampleCount of 2147483647 without overflowing.
    for (std::int64_t i = 0; i <= s.SampleCount; ++i)
        reference::sample(s, i, half);
}
