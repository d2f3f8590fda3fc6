// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <exception>

// What a failed computation step throws. The circuit code only says which
// divisor or step failed; the user interface phrases it.
enum class FaultKind : std::uint8_t {
    ZeroDivisor, // c^2 + d^2 of a complex quotient is 0 (or a real divisor is 0)
    OutOfRange,  // a value left the double range, or an invalid operation
};

enum class FaultDivisor : std::uint8_t {
    None,               // a plain step, or a product
    ZLPlusZ22,          // analysis steps 5 and 8
    ZePlusZ11,          // analysis step 7
    ZePlusZi,           // analysis steps 9 and 10
    LoadCurrentDivisor, // (z22 + ZL)(Ze + Zi) in the load power
    HalfSampleCount,    // N/2 in the sweep's grid
    Z11PlusZe,          // output match, step 2
    Z22PlusZL,          // output match step 6, load current step 1
    ZiPlusZe,           // load current, step 2
};

class ArithmeticFault : public std::exception
{
public:
    ArithmeticFault(FaultKind kind, FaultDivisor divisor = FaultDivisor::None)
        : m_kind(kind), m_divisor(divisor)
    {
    }

    FaultKind kind() const noexcept { return m_kind; }
    // The divisor whose quotient failed, or None when a plain step or a product failed.
    FaultDivisor divisor() const noexcept { return m_divisor; }
    void setDivisor(FaultDivisor divisor) noexcept { m_divisor = divisor; }

    // Which step failed: 1..10 for AnalyzeCircuit, 1..3 for ComputeLoadPower
    // (marked by inLoadPower()); 0 when not set.
    int step() const noexcept { return m_step; }
    bool inLoadPower() const noexcept { return m_inLoadPower; }
    void setStep(int step, bool inLoadPower) noexcept
    {
        m_step = step;
        m_inLoadPower = inLoadPower;
    }

    // For the search: the sample at which the sweep stopped, -1 otherwise.
    std::int32_t sample() const noexcept { return m_sample; }
    void setSample(std::int32_t sample) noexcept { m_sample = sample; }

    const char* what() const noexcept override;

private:
    FaultKind m_kind;
    FaultDivisor m_divisor;
    int m_step = 0;
    bool m_inLoadPower = false;
    std::int32_t m_sample = -1;
};
