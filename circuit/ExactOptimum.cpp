// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExactOptimum.h"

#include "CircuitState.h"
#include "FiniteComplex.h"
#include "TwoPortFields.h"

#include <cmath>
#include <limits>

// With Ze = jX, port 2 sees the Thevenin source Vth = E z21 / w, w = z11 + jX,
// behind Zout = z22 - p / w, p = z12 z21. The conjugate match takes the
// available power P = |Vth|^2 / (4 Re Zout), and with y = Im z11 + X
//   4 |w|^2 Re Zout = 4 (r22 |w|^2 - Re(p conj w))
//                   = 4 r22 (y - Im p / (2 r22))^2 + D / r22,
// D = (2 r11 r22 - Re p)^2 - |p|^2. So for r22 > 0 and D > 0, P is the
// Lorentzian Pmax / (1 + ((X - X*) / R)^2) with X* = -Im z11 + Im p / (2 r22),
// Pmax = E^2 r22 |z21|^2 / D and R = sqrt(D) / (2 r22). Otherwise Re Zout
// reaches 0 (a pole) or goes negative. With r11, r22 > 0, D > 0 is K > 1.

namespace {

// The x86-64 long double has 15 exponent bits: products of four doubles
// neither overflow nor underflow in it, so only true results leave the
// double range. Where long double is double, extreme inputs give OutOfRange.
using Wide = long double;

bool finiteInputs(const TwoPort& t)
{
    if (!std::isfinite(t.e))
        return false;
    for (const std::complex<double>& z : t.z)
        if (!IsFinite(z))
            return false;
    return true;
}

ExactOptimum withVerdict(ExactOptimum o, OptimumVerdict verdict)
{
    o.verdict = verdict;
    return o;
}

} // namespace

ExactOptimum ComputeExactOptimum(const CircuitState& s)
{
    return ComputeExactOptimum(TwoPortOf(s));
}

ExactOptimum ComputeExactOptimum(const TwoPort& twoPort)
{
    ExactOptimum o;
    if (!finiteInputs(twoPort))
        return withVerdict(o, OptimumVerdict::OutOfRange);

    const auto& [z11, z12, z21, z22] = twoPort.z;
    const Wide r11 = z11.real();
    const Wide r22 = z22.real();
    const Wide pRe = Wide{z12.real()} * z21.real() - Wide{z12.imag()} * z21.imag();
    const Wide pIm = Wide{z12.real()} * z21.imag() + Wide{z12.imag()} * z21.real();
    const Wide pAbs = std::hypot(pRe, pIm);
    const Wide twoR = 2 * r11 * r22;

    if (pAbs > 0) {
        o.hasRollettK = true;
        o.rollettK = static_cast<double>((twoR - pRe) / pAbs);
    }
    if (!(r11 > 0))
        return withVerdict(o, OptimumVerdict::NonPositiveR11);
    if (!(r22 > 0))
        return withVerdict(o, OptimumVerdict::NonPositiveR22);

    // D = (2 r11 r22 - (|p| + Re p)) (2 r11 r22 + (|p| - Re p)). Whichever of
    // |p| +- Re p would cancel is formed as (Im p)^2 over the other, so the
    // only cancellation left is the first factor's, which is K - 1 itself.
    const Wide pAbsPlusRe = pRe >= 0 ? pAbs + pRe : pIm * pIm / (pAbs - pRe);
    const Wide pAbsMinusRe = pRe <= 0 ? pAbs - pRe : pIm * pIm / (pAbs + pRe);
    const Wide lower = twoR - pAbsPlusRe; // |p| (K - 1), or 2 r11 r22 for p = 0
    if (!(lower > 0))
        return withVerdict(o, OptimumVerdict::PotentiallyUnstable);
    const Wide d = lower * (twoR + pAbsMinusRe);

    const Wide e = twoPort.e;
    const Wide z21Squared = Wide{z21.real()} * z21.real() + Wide{z21.imag()} * z21.imag();
    const double reactance = static_cast<double>(pIm / (2 * r22) - Wide{z11.imag()});
    const double maxPower = static_cast<double>(e * e * r22 * z21Squared / d);
    const double halfWidth = static_cast<double>(std::sqrt(d) / (2 * r22));
    if (!std::isfinite(reactance) || !std::isfinite(maxPower) || !std::isfinite(halfWidth) ||
        !(halfWidth > 0))
        return withVerdict(o, OptimumVerdict::OutOfRange);

    o.reactance = reactance;
    o.maxPower = maxPower;
    o.halfWidth = halfWidth;
    return o;
}

double ExactSweepPower(const ExactOptimum& optimum, double reactance)
{
    if (optimum.verdict != OptimumVerdict::Bounded)
        return std::numeric_limits<double>::quiet_NaN();
    // An infinite u (X far from X*, or a tiny R) gives 0, not NaN.
    const double u = (reactance - optimum.reactance) / optimum.halfWidth;
    return optimum.maxPower / (1.0 + u * u);
}
