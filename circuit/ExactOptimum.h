// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct CircuitState;
struct TwoPort;

// Whether the sweep's load power has a finite maximum, and if not, why.
// When several causes hold, the first in this order is given: OutOfRange
// for an input that is not finite, then NonPositiveR11, NonPositiveR22,
// PotentiallyUnstable (K compares the ports' resistances with the feedback,
// so it speaks only once both are positive), and OutOfRange again when a
// result would leave the double range.
enum class OptimumVerdict : std::uint8_t {
    Bounded,             // the power is a Lorentzian in X with a finite peak
    PotentiallyUnstable, // K <= 1: the power has a pole or needs a negative load
    NonPositiveR11,      // Re(z11) <= 0
    NonPositiveR22,      // Re(z22) <= 0
    OutOfRange,          // an input, or X*, Pmax or R, is not a finite double
};

// The closed form of the sweep: Ze = jX, the load conjugate-matched to the
// output. Values other than the verdict and K are meaningful only when
// the verdict is Bounded; otherwise they stay 0.
struct ExactOptimum
{
    OptimumVerdict verdict = OptimumVerdict::Bounded;
    double reactance = 0.0;   // X*, ohm
    double maxPower = 0.0;    // Pmax, W; 0 when z21 = 0 or E = 0
    double halfWidth = 0.0;   // R, ohm: P(X* +- R) = Pmax / 2; > 0 when Bounded
    // False when z12 z21 = 0, where K's formula divides by zero (StabilityFactor
    // in Matching.h gives what it comes to there).
    bool hasRollettK = false;
    // Set whenever hasRollettK, whatever the verdict (not for OutOfRange
    // inputs); +-inf when |z12 z21| is negligible against 2 Re(z11) Re(z22).
    double rollettK = 0.0;
};

// From E and the four z-parameters; the record's other fields are not read,
// and nothing is written.
ExactOptimum ComputeExactOptimum(const TwoPort& twoPort);
ExactOptimum ComputeExactOptimum(const CircuitState& s);

// P(X) of the closed form, for a Bounded optimum; NaN for any other verdict.
// Far from X* it goes smoothly to 0, never to NaN.
double ExactSweepPower(const ExactOptimum& optimum, double reactance);
