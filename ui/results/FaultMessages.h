// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

class ArithmeticFault;

// The Italian message for a fault of the analysis.
QString AnalysisFaultMessage(const ArithmeticFault& fault);

// The search refuses an N or a k whose rounded value is out of its range.
QString SampleCountRangeMessage();
QString ExplorationCoefficientRangeMessage();

// The sample arrays for N need more memory than the system can give.
QString SampleMemoryMessage(std::int32_t n, std::uint64_t needed, std::uint64_t available);
// The allocation of the arrays failed all the same.
QString SampleAllocationMessage(std::int32_t n, std::uint64_t needed);

// A fault of the sweep, with the sample and its Im(Ze) when it got that far.
QString SearchFaultMessage(const ArithmeticFault& fault, double imZe);
