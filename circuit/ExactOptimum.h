#pragma once

#include <cstdint>

struct CircuitState;

// Whether the sweep's load power has a finite maximum, and if not, why.
enum class OptimumVerdict : std::uint8_t {
    Bounded,             // the power is a Lorentzian in X with a finite peak
    PotentiallyUnstable, // K <= 1: the power has a pole or needs a negative load
    NonPositiveR11,      // Re(z11) <= 0
    NonPositiveR22,      // Re(z22) <= 0
};

// The closed form of the sweep: Ze = jX, the load conjugate-matched to the
// output. Values other than the verdict and K are meaningful only when
// the verdict is Bounded.
struct ExactOptimum
{
    OptimumVerdict verdict = OptimumVerdict::Bounded;
    double reactance = 0.0; // X*, ohm
    double maxPower = 0.0;  // Pmax, W
    double halfWidth = 0.0; // R, ohm: P(X* +- R) = Pmax / 2
    bool hasRollettK = false; // false when z12 z21 = 0, where K is undefined
    double rollettK = 0.0;
};

// From E and the four z-parameters of the state; reads nothing else and
// writes nothing.
ExactOptimum ComputeExactOptimum(const CircuitState& s);

// P(X) of the closed form, for a Bounded optimum.
double ExactSweepPower(const ExactOptimum& optimum, double reactance);
