// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CircuitState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

// Compares search results by their bits instead of by ==, so 0.0 and -0.0 count as different and a
// NaN equals a NaN with the same bits. The state comparison applies this to the scalar fields
// first and then to the leading part of each sample array, while the integer indices use plain
// equality. Tests fill an array through the setter, run two forms of the search on copies of one
// state and hand both results to these checks.
inline bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every double and every integer the search can touch, to the last bit, and
// the first `written` elements of the four arrays.
inline void ExpectSameState(const CircuitState& fast, const CircuitState& reference,
                            std::size_t written)
{
    // Pointers to members let one loop check and name each field. A double added to CircuitState
    // is not compared until it is listed here.
    static const std::vector<std::pair<const char*, double CircuitState::*>> doubles = {
        {"E", &CircuitState::E},           {"ReZ11", &CircuitState::ReZ11},
        {"ImZ11", &CircuitState::ImZ11},   {"ReZ12", &CircuitState::ReZ12},
        {"ImZ12", &CircuitState::ImZ12},   {"ReZ21", &CircuitState::ReZ21},
        {"ImZ21", &CircuitState::ImZ21},   {"ReZ22", &CircuitState::ReZ22},
        {"ImZ22", &CircuitState::ImZ22},   {"ReZe", &CircuitState::ReZe},
        {"ImZe", &CircuitState::ImZe},     {"ReZL", &CircuitState::ReZL},
        {"ImZL", &CircuitState::ImZL},     {"ReZi", &CircuitState::ReZi},
        {"ImZi", &CircuitState::ImZi},     {"ReZout", &CircuitState::ReZout},
        {"ImZout", &CircuitState::ImZout}, {"OpA", &CircuitState::OpA},
        {"OpB", &CircuitState::OpB},       {"OpC", &CircuitState::OpC},
        {"OpD", &CircuitState::OpD},       {"ResRe", &CircuitState::ResRe},
        {"ResIm", &CircuitState::ResIm},   {"ILRe", &CircuitState::ILRe},
        {"ILIm", &CircuitState::ILIm},     {"MaxPower", &CircuitState::MaxPower},
    };
    // These checks do not stop at the first difference, so one run reports each field that
    // differs.
    for (const auto& [name, field] : doubles)
        EXPECT_TRUE(SameBits(fast.*field, reference.*field))
            << name << ": " << fast.*field << " vs " << reference.*field;
    EXPECT_EQ(fast.SampleIndex, reference.SampleIndex);
    EXPECT_EQ(fast.MaxIndex, reference.MaxIndex);

    static const std::vector<std::pair<const char*, SampleArray CircuitState::*>> arrays = {
        {"ImZeSamples", &CircuitState::ImZeSamples},
        {"ReZLSamples", &CircuitState::ReZLSamples},
        {"ImZLSamples", &CircuitState::ImZLSamples},
        {"PowerSamples", &CircuitState::PowerSamples}};
    for (const auto& [name, array] : arrays) {
        const SampleArray& a = fast.*array;
        const SampleArray& b = reference.*array;
        // Both size checks come before the indexing below. A failed ASSERT returns from this
        // function only; the calling test goes on.
        ASSERT_EQ(a.size(), b.size()) << name;
        ASSERT_LE(written, a.size()) << name;
        // Elements from `written` on may differ. After a fault at sample 5 a caller passes 6,
        // which covers samples 0 to 5.
        for (std::size_t i = 0; i < written; ++i)
            ASSERT_TRUE(SameBits(a[i], b[i]))
                << name << "[" << i << "]: " << a[i] << " vs " << b[i];
    }
}

// An array holding exactly these values.
inline void SetSamples(SampleArray& array, const std::vector<double>& values)
{
    // The bytes are copied, so signed zeros and NaNs arrive unchanged. The copy is skipped for an
    // empty vector, whose data() may be null, which memcpy does not allow even for zero bytes.
    array.resize(values.size(), 0);
    if (!values.empty())
        std::memcpy(array.data(), values.data(), values.size() * sizeof(double));
}
