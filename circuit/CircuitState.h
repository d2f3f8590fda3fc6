// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SampleStorage.h"

#include <cstdint>
#include <string>

// The whole working state of one window: inputs, results, the operand and
// result cells of the complex routines, intermediates, the sample arrays of
// the search and the state of the field check. Fields keep this order.
struct CircuitState
{
    double E = 0.0;
    double ReZ11 = 0.0, ImZ11 = 0.0;
    double ReZ12 = 0.0, ImZ12 = 0.0;
    double ReZ21 = 0.0, ImZ21 = 0.0;
    double ReZ22 = 0.0, ImZ22 = 0.0;
    double ReZe = 0.0, ImZe = 0.0;
    double ReZL = 0.0, ImZL = 0.0;
    double ReZi = 0.0, ImZi = 0.0;
    double ReZout = 0.0, ImZout = 0.0;
    double ReV1 = 0.0, ImV1 = 0.0;
    double ReV2 = 0.0, ImV2 = 0.0;
    double OpA = 0.0, OpB = 0.0, OpC = 0.0, OpD = 0.0;
    double ResRe = 0.0, ResIm = 0.0;
    double ReZ11Z22 = 0.0, ImZ11Z22 = 0.0;
    double ReZ12Z21 = 0.0, ImZ12Z21 = 0.0;
    double ReNumZi = 0.0, ImNumZi = 0.0;
    double ReNumZout = 0.0, ImNumZout = 0.0;
    double ReDetZ = 0.0, ImDetZ = 0.0;
    double ReDenIL = 0.0, ImDenIL = 0.0;
    double P = 0.0;
    SampleArray PowerSamples;
    SampleArray ImZeSamples;
    SampleArray ReZLSamples;
    SampleArray ImZLSamples;
    double ILRe = 0.0, ILIm = 0.0;
    double MaxPower = 0.0;
    std::int32_t SampleIndex = 0;
    std::int32_t MaxIndex = 0;
    std::int32_t SampleCount = 0;
    std::int16_t DotPosition = 0;
    std::int16_t K = 0;
    std::string CaptionText;
    std::string MissingMessage;
    std::string BadInputMessage;
    std::string FieldText;
    std::int16_t InputError = 0;
};
