// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AmplifierPower.h"
#include "Matching.h"
#include "Scattering.h"
#include "TwoPort.h"

#include <complex>
#include <cstdint>
#include <vector>

// The two-port as an amplifier between a generator E with a real Rg and a
// load resistor R0, both matched by L networks at f: the simultaneous
// conjugate match, which gives the load Pavs MAG. The reactive generator of
// the sweep (Rg = 0, Ze = jX*) is a different problem with its own Pmax
// (DesignMatching); this one does not tend to it as Rg goes to 0.

// The inputs are checked first (OutOfRange, BadFrequency, BadReference,
// BadGeneratorResistance, in that order), then S, then the stability.
enum class AmplifierVerdict : std::uint8_t {
    UnconditionallyStable,  // mu > 1: the match, MAG, the powers and the networks are set
    PotentiallyUnstable,    // mu <= 1: S, the stability and MSG only; no match exists
    OutOfRange,             // E or a z is not finite, or ZS or ZL rounds out of Re > 0
    BadFrequency,           // f is not positive and finite
    BadReference,           // R0 is not positive and finite
    BadGeneratorResistance, // Rg is not positive and finite
    NoScattering,           // (z11 + R0)(z22 + R0) = z12 z21: no S at R0
};

struct AmplifierDesign
{
    AmplifierVerdict verdict = AmplifierVerdict::OutOfRange;
    double frequencyHz = 0.0;
    double r0 = 0.0; // the load resistor and the reference of S and every Γ
    double rg = 0.0; // the generator's resistance

    // Set once S exists (PotentiallyUnstable, UnconditionallyStable, and
    // OutOfRange for a match that rounds out of Re > 0).
    SMatrix s{};
    Stability stability;
    MaximumGain gain; // MAG when unconditionally stable, MSG otherwise

    // Set only when UnconditionallyStable.
    ConjugateMatch match;                 // ΓS and ΓL on R0
    std::complex<double> sourceImpedance; // ZS, ohm, Re > 0
    std::complex<double> loadImpedance;   // ZL, ohm, Re > 0
    double availablePower = 0.0;          // Pavs = E² / (4 Rg), W
    double matchedLoadPower = 0.0;        // Pavs MAG, W
    // The networks that make Rg look like ZS from port 1, elements listed
    // from port 1 towards Rg, and those that make R0 look like ZL from port
    // 2, from port 2 towards R0; each as LNetworks gives them.
    std::vector<MatchingNetwork> inputNetworks;
    std::vector<MatchingNetwork> loadNetworks;
};

// From E and the z of the two-port at f (Hz), the load resistor r0 and the
// generator's rg (ohm). Never throws for bad numbers: the verdict says.
AmplifierDesign DesignAmplifier(const TwoPort& twoPort, double frequencyHz, double r0, double rg);

// The parts of one of the design's input networks, with its Rg.
InputParts InputPartsOf(const AmplifierDesign& design, const MatchingNetwork& inputNetwork);

// The parts of one of the design's load networks, with its R0 (no
// generator's part: the input network stands in its place).
PartSet LoadPartsOf(const AmplifierDesign& design, const MatchingNetwork& loadNetwork);
