// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExactOptimum.h"

#include <QString>

// Why the exact optimum has no finite value, in the words the sweep's
// readout uses: "Nessun massimo finito: il quadripolo è potenzialmente
// instabile (K ≤ 1)", without the readout's note on the sampled maximum
// and without a full stop. Empty for Bounded.
QString NoFiniteOptimumReason(OptimumVerdict verdict);

// The whole sentence for an optimum out of the doubles' range.
QString OptimumOutOfRangeText();
