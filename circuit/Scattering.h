// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TwoPort.h"

#include <array>
#include <complex>
#include <cstdint>
#include <optional>

// The two-port as an amplifier between two real references: S from z at
// one reference R0 on both ports (power waves), the stability factors, the
// maximum gain and the simultaneous conjugate match. Every routine here is
// per frequency and allocates nothing.

using SMatrix = std::array<std::complex<double>, 4>; // S11, S12, S21, S22

// S at the reference r0 (ohm) from z. Empty for an r0 that is not positive
// and finite, a z that is not finite, (z11 + R0)(z22 + R0) = z12 z21 (the
// two-port between two R0 has no S) and an S that leaves the double range.
std::optional<SMatrix> ScatteringOfZ(const ZMatrix& z, double r0);

// z from S at r0: z = R0 (I - S)^-1 (I + S). Empty for a bad r0, an S that
// is not finite, a singular I - S (no z) and a z beyond the double range.
std::optional<ZMatrix> ZOfScattering(const SMatrix& s, double r0);

// What port 1 shows with port 2 terminated in gammaL, and port 2 with port
// 1 terminated in gammaS. Infinite where 1 - S22 ΓL (1 - S11 ΓS) is 0.
std::complex<double> InputReflection(const SMatrix& s, std::complex<double> gammaL);
std::complex<double> OutputReflection(const SMatrix& s, std::complex<double> gammaS);

struct Stability
{
    std::complex<double> delta; // Δ = S11 S22 - S12 S21
    // Rollett's K; ±inf when S12 S21 = 0 (the sign of (1 - |S11|²)(1 - |S22|²)),
    // 0 when that is 0 too.
    double k = 0.0;
    // Edwards–Sinsky: mu for the load side, muPrime for the source side;
    // ±inf where the denominator is 0, 0 where the numerator is.
    double mu = 0.0;
    double muPrime = 0.0;
    // mu > 1: every passive source and load leaves both ports with |Γ| < 1.
    // The same as K > 1 and |Δ| < 1.
    bool unconditionallyStable = false;
};

// For a finite S.
Stability StabilityOf(const SMatrix& s);

enum class GainKind : std::uint8_t {
    MaximumAvailable, // MAG: unconditionally stable, with the simultaneous match
    MaximumStable,    // MSG = |S21 / S12|: potentially unstable, no match exists
};

struct MaximumGain
{
    GainKind kind = GainKind::MaximumStable;
    // A power ratio. MAG is finite; MSG is +inf for S12 = 0 (S21 != 0) and 0
    // for S21 = 0.
    double ratio = 0.0;
    double decibels = 0.0; // 10 log10(ratio): ±inf with the ratio's 0 or +inf
};

// MAG = |S21 / S12| (K - sqrt(K² - 1)), written as 2 |S21|² / (N + sqrt(N² - 4 |S12 S21|²))
// with N = 1 - |S11|² - |S22|² + |Δ|² (= 2 K |S12 S21|): no cancellation for
// large K, and for S12 = 0 the unilateral |S21|² / ((1 - |S11|²)(1 - |S22|²)).
MaximumGain MaximumGainOf(const SMatrix& s, const Stability& stability);

// The simultaneous conjugate match: Γin(ΓL) = conj(ΓS), Γout(ΓS) = conj(ΓL),
// both inside the unit circle.
struct ConjugateMatch
{
    std::complex<double> gammaS;
    std::complex<double> gammaL;
};

// For an unconditionally stable S; empty otherwise. Each Γ is the root
// 2 conj(C) / (B + sqrt(B² - 4|C|²)) of the textbook's (B - sqrt(B² - 4|C|²)) / (2C):
// the same number, without the cancellation of B - sqrt(...) or the 0 / 0
// of C = 0 (ΓS = 0 when C1 = 0).
std::optional<ConjugateMatch> SimultaneousMatch(const SMatrix& s, const Stability& stability);

// The power gains for a source ΓS and a load ΓL, from their definitions:
// transducer GT = PL / Pavs, available GA = Pavo / Pavs, operating
// (power) GP = PL / Pin. Infinite or negative where the two-port with these
// terminations oscillates or Pavs, Pin or Pavo is not positive.
double TransducerGain(const SMatrix& s, std::complex<double> gammaS, std::complex<double> gammaL);
double AvailableGain(const SMatrix& s, std::complex<double> gammaS);
double OperatingGain(const SMatrix& s, std::complex<double> gammaL);

// 10 log10 of a power ratio.
double Decibels(double ratio);
