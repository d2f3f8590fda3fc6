// SPDX-License-Identifier: GPL-3.0-or-later
#include "Scattering.h"

#include "FiniteComplex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Complex = std::complex<double>;

constexpr double kInf = std::numeric_limits<double>::infinity();

template <typename Matrix> bool allFinite(const Matrix& m)
{
    for (const Complex& v : m)
        if (!IsFinite(v))
            return false;
    return true;
}

// |z| as sqrt(|z|²), hypot's answer without its cost wherever |z|² is a
// normal double; hypot itself where it would overflow or lose digits.
double magnitude(Complex z)
{
    const double n = std::norm(z);
    if (n >= std::numeric_limits<double>::min() && n <= std::numeric_limits<double>::max())
        return std::sqrt(n);
    return std::abs(z);
}

bool goodReference(double r0)
{
    return std::isfinite(r0) && r0 > 0.0;
}

// a / b where a 0 numerator means 0 whatever b, and a 0 denominator ±inf.
double ratioOrLimit(double numerator, double denominator)
{
    if (numerator == 0.0)
        return 0.0;
    if (denominator == 0.0)
        return numerator > 0.0 ? kInf : -kInf;
    return numerator / denominator;
}

// N = 1 - |S11|² - |S22|² + |Δ|² and |S12 S21|: K = N / (2 |S12 S21|).
struct KTerms
{
    double n;
    double p;
};

KTerms kTerms(const SMatrix& s, Complex delta)
{
    return {1.0 - std::norm(s[0]) - std::norm(s[3]) + std::norm(delta), magnitude(s[1] * s[2])};
}

// sqrt(N² - 4 P²) = 2 P sqrt(K² - 1), which is also sqrt(B1² - 4|C1|²) and
// sqrt(B2² - 4|C2|²). The factored form keeps K - 1's cancellation to the
// one subtraction; a rounding below 0 at K = 1 is the double root.
double matchRoot(const KTerms& t)
{
    return std::sqrt(std::max(0.0, (t.n - 2.0 * t.p) * (t.n + 2.0 * t.p)));
}

} // namespace

std::optional<SMatrix> ScatteringOfZ(const ZMatrix& z, double r0)
{
    if (!goodReference(r0) || !allFinite(z))
        return std::nullopt;
    const Complex feedback = z[1] * z[2];
    const Complex d = (z[0] + r0) * (z[3] + r0) - feedback;
    if (d == Complex(0.0, 0.0) || !IsFinite(d))
        return std::nullopt;
    // One quotient, then products: the cheap way through a million frequencies.
    const Complex inverse = 1.0 / d;
    const SMatrix s{((z[0] - r0) * (z[3] + r0) - feedback) * inverse, 2.0 * r0 * z[1] * inverse,
                    2.0 * r0 * z[2] * inverse, ((z[0] + r0) * (z[3] - r0) - feedback) * inverse};
    if (!allFinite(s))
        return std::nullopt;
    return s;
}

std::optional<ZMatrix> ZOfScattering(const SMatrix& s, double r0)
{
    if (!goodReference(r0) || !allFinite(s))
        return std::nullopt;
    const Complex feedback = s[1] * s[2];
    const Complex d = (1.0 - s[0]) * (1.0 - s[3]) - feedback;
    if (d == Complex(0.0, 0.0) || !IsFinite(d))
        return std::nullopt;
    const ZMatrix z{r0 * (((1.0 + s[0]) * (1.0 - s[3]) + feedback) / d), r0 * (2.0 * s[1] / d),
                    r0 * (2.0 * s[2] / d), r0 * (((1.0 - s[0]) * (1.0 + s[3]) + feedback) / d)};
    if (!allFinite(z))
        return std::nullopt;
    return z;
}

Complex InputReflection(const SMatrix& s, Complex gammaL)
{
    return s[0] + s[1] * s[2] * gammaL / (1.0 - s[3] * gammaL);
}

Complex OutputReflection(const SMatrix& s, Complex gammaS)
{
    return s[3] + s[1] * s[2] * gammaS / (1.0 - s[0] * gammaS);
}

Stability StabilityOf(const SMatrix& s)
{
    Stability st;
    st.delta = s[0] * s[3] - s[1] * s[2];
    const KTerms t = kTerms(s, st.delta);
    st.k = ratioOrLimit(t.n, 2.0 * t.p);
    st.mu = ratioOrLimit(1.0 - std::norm(s[0]), magnitude(s[3] - st.delta * std::conj(s[0])) + t.p);
    st.muPrime =
        ratioOrLimit(1.0 - std::norm(s[3]), magnitude(s[0] - st.delta * std::conj(s[3])) + t.p);
    st.unconditionallyStable = st.mu > 1.0;
    return st;
}

MaximumGain MaximumGainOf(const SMatrix& s, const Stability& stability)
{
    MaximumGain gain;
    if (stability.unconditionallyStable) {
        // K > 1 makes N > 2 P >= 0, so the denominator is positive.
        const KTerms t = kTerms(s, stability.delta);
        gain.kind = GainKind::MaximumAvailable;
        gain.ratio = 2.0 * std::norm(s[2]) / (t.n + matchRoot(t));
    } else {
        const double s21 = magnitude(s[2]);
        const double s12 = magnitude(s[1]);
        gain.kind = GainKind::MaximumStable;
        gain.ratio = s21 == 0.0 ? 0.0 : (s12 == 0.0 ? kInf : s21 / s12);
    }
    gain.decibels = Decibels(gain.ratio);
    return gain;
}

std::optional<ConjugateMatch> SimultaneousMatch(const SMatrix& s, const Stability& stability)
{
    if (!stability.unconditionallyStable)
        return std::nullopt;
    const Complex delta = stability.delta;
    const double root = matchRoot(kTerms(s, delta));
    const double s11 = std::norm(s[0]);
    const double s22 = std::norm(s[3]);
    const double d = std::norm(delta);
    // B1, B2 > 0 when unconditionally stable.
    const double b1 = 1.0 + s11 - s22 - d;
    const double b2 = 1.0 + s22 - s11 - d;
    const Complex c1 = s[0] - delta * std::conj(s[3]);
    const Complex c2 = s[3] - delta * std::conj(s[0]);
    return ConjugateMatch{2.0 * std::conj(c1) / (b1 + root), 2.0 * std::conj(c2) / (b2 + root)};
}

double TransducerGain(const SMatrix& s, Complex gammaS, Complex gammaL)
{
    const Complex den =
        (1.0 - s[0] * gammaS) * (1.0 - s[3] * gammaL) - s[1] * s[2] * gammaS * gammaL;
    return std::norm(s[2]) * (1.0 - std::norm(gammaS)) * (1.0 - std::norm(gammaL)) / std::norm(den);
}

double AvailableGain(const SMatrix& s, Complex gammaS)
{
    const Complex delta = s[0] * s[3] - s[1] * s[2];
    // |1 - S11 ΓS|² (1 - |Γout|²), without Γout's division.
    const double den = std::norm(1.0 - s[0] * gammaS) - std::norm(s[3] - delta * gammaS);
    return std::norm(s[2]) * (1.0 - std::norm(gammaS)) / den;
}

double OperatingGain(const SMatrix& s, Complex gammaL)
{
    const Complex delta = s[0] * s[3] - s[1] * s[2];
    const double den = std::norm(1.0 - s[3] * gammaL) - std::norm(s[0] - delta * gammaL);
    return std::norm(s[2]) * (1.0 - std::norm(gammaL)) / den;
}

double Decibels(double ratio)
{
    return 10.0 * std::log10(ratio);
}
