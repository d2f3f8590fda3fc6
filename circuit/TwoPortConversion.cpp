// SPDX-License-Identifier: GPL-3.0-or-later
#include "TwoPortConversion.h"

#include "FiniteComplex.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Complex = std::complex<double>;
using Matrix = std::array<Complex, 4>;

constexpr double kInf = std::numeric_limits<double>::infinity();

bool allFinite(const Matrix& m)
{
    return std::all_of(m.begin(), m.end(), IsFinite);
}

// The z of the values, each quotient by the determinant or pivot d taken as
// quotientsBy(d)(x); nothing when d is exactly zero as computed.
template <class QuotientsBy>
std::optional<Matrix> zOf(TwoPortParameter parameter, const Matrix& n,
                          const std::array<double, 2>& referenceOhm, QuotientsBy quotientsBy)
{
    const Complex zero(0.0, 0.0);
    const Complex one(1.0, 0.0);
    switch (parameter) {
    case TwoPortParameter::S: {
        // (I - S)^-1 (I + S) written out: the off-diagonal numerators are
        // exactly 2 s12 and 2 s21 and nothing subtracts I afterwards, so a
        // matched two-port (S near 0, det near 1) loses no digits.
        const Complex s11 = n[0], s12 = n[1], s21 = n[2], s22 = n[3];
        const Complex s12s21 = s12 * s21;
        const Complex det = (one - s11) * (one - s22) - s12s21;
        if (det == zero)
            return std::nullopt;
        const auto over = quotientsBy(det);
        const double r1 = referenceOhm[0];
        const double r2 = referenceOhm[1];
        // sqrt R1 * sqrt R2, not sqrt(R1 R2): the product may overflow.
        const double r12 = std::sqrt(r1) * std::sqrt(r2);
        return Matrix{r1 * over((one + s11) * (one - s22) + s12s21), r12 * over(2.0 * s12),
                      r12 * over(2.0 * s21), r2 * over((one - s11) * (one + s22) + s12s21)};
    }
    case TwoPortParameter::Y: {
        const Complex det = n[0] * n[3] - n[1] * n[2];
        if (det == zero)
            return std::nullopt;
        const auto over = quotientsBy(det);
        return Matrix{over(n[3]), over(-n[1]), over(-n[2]), over(n[0])};
    }
    case TwoPortParameter::H: {
        const Complex h22 = n[3];
        if (h22 == zero)
            return std::nullopt;
        const auto over = quotientsBy(h22);
        return Matrix{over(n[0] * h22 - n[1] * n[2]), over(n[1]), over(-n[2]), over(one)};
    }
    case TwoPortParameter::G: {
        const Complex g11 = n[0];
        if (g11 == zero)
            return std::nullopt;
        const auto over = quotientsBy(g11);
        return Matrix{over(one), over(-n[1]), over(n[2]), over(g11 * n[3] - n[1] * n[2])};
    }
    case TwoPortParameter::Z:
        return n;
    }
    return std::nullopt;
}

std::optional<Matrix> toZ(TwoPortParameter parameter, const Matrix& n,
                          const std::array<double, 2>& referenceOhm)
{
    return zOf(parameter, n, referenceOhm,
               [](Complex d) { return [d](Complex x) { return x / d; }; });
}

// 1 / v as conj(v) / |v|^2 where the square can neither overflow nor
// underflow, C's careful quotient elsewhere.
Complex reciprocal(Complex v)
{
    const double largest = std::max(std::fabs(v.real()), std::fabs(v.imag()));
    if (largest > 0x1p-500 && largest < 0x1p500) {
        const double norm = v.real() * v.real() + v.imag() * v.imag();
        return {v.real() / norm, -v.imag() / norm};
    }
    return 1.0 / v;
}

// The z of moved values, only to see how far they move it: toZ's formulas
// with one reciprocal of the determinant in place of the quotients by it.
// They differ from toZ's by rounding alone, far below the moves measured,
// and take a fraction of the time (every frequency of a file moves eight
// times).
std::optional<Matrix> movedZ(TwoPortParameter parameter, const Matrix& n,
                             const std::array<double, 2>& referenceOhm)
{
    return zOf(parameter, n, referenceOhm, [](Complex d) {
        const Complex inverse = reciprocal(d);
        return [inverse](Complex x) { return x * inverse; };
    });
}

// |v| without hypot's care where the squares can neither overflow nor
// underflow, which is nearly always; with it elsewhere. For the sizes of
// moves and errors, where a unit in the last place is of no account.
double magnitude(Complex v)
{
    const double largest = std::max(std::fabs(v.real()), std::fabs(v.imag()));
    if (largest > 0x1p-500 && largest < 0x1p500)
        return std::sqrt(v.real() * v.real() + v.imag() * v.imag());
    return std::abs(v);
}

// The four moves of an S matrix's values along one axis side by side, a
// move a lane (S is what nearly every file holds): movedZ's operations and
// magnitude's in the same order, so the same bits, the errors added move by
// move as the scalar loop adds them. Lanes left unmoved add zero, which
// changes nothing but the sign of a zero. False, with error untouched, where
// a lane's determinant or difference leaves the range of the plain forms or
// a lane's z is not finite: the scalar loop then decides.
//
// Always inlined into one entry compiled for SSE2 and one for AVX, so no
// 256-bit vector crosses a call and the ABI warning does not apply (GCC
// gives it at the file's end, so it is off from here on). Nothing in them
// may call a function that is not always inlined, whatever the build type.
#pragma GCC diagnostic ignored "-Wpsabi"

#define TREVALO1_LANES [[gnu::always_inline]] inline

using Lanes = double __attribute__((vector_size(32)));
using LaneBits = std::uint64_t __attribute__((vector_size(32)));

struct ComplexLanes
{
    Lanes re;
    Lanes im;
};

TREVALO1_LANES ComplexLanes operator+(const ComplexLanes& a, const ComplexLanes& b)
{
    return {a.re + b.re, a.im + b.im};
}

TREVALO1_LANES ComplexLanes operator-(const ComplexLanes& a, const ComplexLanes& b)
{
    return {a.re - b.re, a.im - b.im};
}

TREVALO1_LANES ComplexLanes operator*(const ComplexLanes& a, const ComplexLanes& b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

TREVALO1_LANES ComplexLanes operator*(double a, const ComplexLanes& b)
{
    return {a * b.re, a * b.im};
}

// A vector cast, not std::bit_cast: that is a function, left out of line
// at -O0 and compiled without AVX, so the lanes would cross an ABI.
TREVALO1_LANES Lanes absolute(const Lanes& v)
{
    return reinterpret_cast<Lanes>(reinterpret_cast<LaneBits>(v) & 0x7fffffffffffffffu);
}

// Whether every lane's larger part lies in (2^-500, 2^500), where the squares
// neither overflow nor underflow.
TREVALO1_LANES bool plainRange(const ComplexLanes& v)
{
    const Lanes re = absolute(v.re);
    const Lanes im = absolute(v.im);
    const Lanes largest = re > im ? re : im;
    const auto inside = largest > 0x1p-500 && largest < 0x1p500;
    return (inside[0] & inside[1] & inside[2] & inside[3]) != 0;
}

// Whether every lane is finite: x - x is 0 only then.
TREVALO1_LANES bool allFinite(const ComplexLanes& v)
{
    const auto finite = (v.re - v.re == 0.0) & (v.im - v.im == 0.0);
    return (finite[0] & finite[1] & finite[2] & finite[3]) != 0;
}

TREVALO1_LANES Lanes squareRoot(const Lanes& v)
{
#if defined(__SSE2__)
    const __m128d low = _mm_sqrt_pd(_mm_set_pd(v[1], v[0]));
    const __m128d high = _mm_sqrt_pd(_mm_set_pd(v[3], v[2]));
    return Lanes{low[0], low[1], high[0], high[1]};
#else
    return Lanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

TREVALO1_LANES bool addMovedErrorsOfSLanes(const Matrix& n, const std::array<double, 4>& radii,
                                           bool imaginary,
                                           const std::array<double, 2>& referenceOhm,
                                           const Matrix& z, std::array<double, 4>& error)
{
    const std::array<Lanes, 4> moves{Lanes{radii[0], 0.0, 0.0, 0.0}, Lanes{0.0, radii[1], 0.0, 0.0},
                                     Lanes{0.0, 0.0, radii[2], 0.0},
                                     Lanes{0.0, 0.0, 0.0, radii[3]}};
    std::array<ComplexLanes, 4> s;
    for (std::size_t i = 0; i < n.size(); ++i) {
        const Lanes re = Lanes{} + n[i].real();
        const Lanes im = Lanes{} + n[i].imag();
        s[i] = imaginary ? ComplexLanes{re, im + moves[i]} : ComplexLanes{re + moves[i], im};
    }
    const ComplexLanes one{Lanes{} + 1.0, Lanes{}};
    const ComplexLanes s12s21 = s[1] * s[2];
    const ComplexLanes det = (one - s[0]) * (one - s[3]) - s12s21;
    if (!plainRange(det))
        return false;
    const Lanes norm = det.re * det.re + det.im * det.im;
    const ComplexLanes inverse{det.re / norm, -det.im / norm};
    const double r1 = referenceOhm[0];
    const double r2 = referenceOhm[1];
    const double r12 = std::sqrt(r1) * std::sqrt(r2);
    const std::array<ComplexLanes, 4> moved{
        r1 * (((one + s[0]) * (one - s[3]) + s12s21) * inverse), r12 * (2.0 * s[1] * inverse),
        r12 * (2.0 * s[2] * inverse), r2 * (((one - s[0]) * (one + s[3]) + s12s21) * inverse)};
    std::array<Lanes, 4> size;
    for (std::size_t k = 0; k < moved.size(); ++k) {
        if (!allFinite(moved[k]))
            return false;
        const ComplexLanes d{moved[k].re - z[k].real(), moved[k].im - z[k].imag()};
        if (!plainRange(d))
            return false;
        size[k] = squareRoot(d.re * d.re + d.im * d.im);
    }
    for (std::size_t i = 0; i < radii.size(); ++i) {
        if (radii[i] == 0.0)
            continue; // zero is exact
        for (std::size_t k = 0; k < error.size(); ++k)
            error[k] += size[k][static_cast<int>(i)];
    }
    return true;
}

bool addMovedErrorsOfSNarrow(const Matrix& n, const std::array<double, 4>& radii, bool imaginary,
                             const std::array<double, 2>& referenceOhm, const Matrix& z,
                             std::array<double, 4>& error)
{
    return addMovedErrorsOfSLanes(n, radii, imaginary, referenceOhm, z, error);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) bool
addMovedErrorsOfSWide(const Matrix& n, const std::array<double, 4>& radii, bool imaginary,
                      const std::array<double, 2>& referenceOhm, const Matrix& z,
                      std::array<double, 4>& error)
{
    return addMovedErrorsOfSLanes(n, radii, imaginary, referenceOhm, z, error);
}
#endif

bool addMovedErrorsOfS(const Matrix& n, const std::array<double, 4>& radii, bool imaginary,
                       const std::array<double, 2>& referenceOhm, const Matrix& z,
                       std::array<double, 4>& error)
{
#if defined(__x86_64__) && defined(__GNUC__)
    // Checks that the system saves the 256-bit registers too.
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide)
        return addMovedErrorsOfSWide(n, radii, imaginary, referenceOhm, z, error);
#endif
    return addMovedErrorsOfSNarrow(n, radii, imaginary, referenceOhm, z, error);
}

} // namespace

double RelativePrecisionOfDigits(int significantDigits)
{
    return 0.5 * std::pow(10.0, 1.0 - static_cast<double>(std::max(significantDigits, 6)));
}

ZConversion ConvertToZ(TwoPortParameter parameter,
                       const std::array<std::complex<double>, 4>& values,
                       const std::array<double, 2>& referenceOhm, double relativePrecision)
{
    ZConversion result;
    // A reference that is not a positive finite resistance (only S uses
    // them), or a precision that is no number, leaves no finite z to speak
    // of: NotFinite too.
    const bool referencesValid = parameter != TwoPortParameter::S ||
                                 std::all_of(referenceOhm.begin(), referenceOhm.end(),
                                             [](double r) { return std::isfinite(r) && r > 0.0; });
    if (!allFinite(values) || !referencesValid || !std::isfinite(relativePrecision) ||
        relativePrecision < 0.0) {
        result.verdict = ZVerdict::NotFinite;
        return result;
    }

    const std::optional<Matrix> z = toZ(parameter, values, referenceOhm);
    if (!z) {
        result.verdict = ZVerdict::Singular;
        return result;
    }
    if (!allFinite(*z)) {
        result.verdict = ZVerdict::NotFinite;
        return result;
    }

    // Copied values keep the precision they were given: nothing amplifies it.
    if (parameter == TwoPortParameter::Z) {
        result.z = *z;
        result.correctDigits = relativePrecision > 0.0 ? -std::log10(relativePrecision) : kInf;
        return result;
    }

    // Near a singular matrix the inversion amplifies the rounding of the
    // given numbers: move each value by its rounding, along the real and the
    // imaginary axis, and see how far the z moves. The values are doubles
    // and the arithmetic rounds too, so the rounding is never taken finer
    // than DBL_EPSILON: without that, exact-looking data such as 1/101 and
    // 100/101 would pass a z made of rounding noise.
    const double precision = std::max(relativePrecision, DBL_EPSILON);
    double scale = 0.0;
    for (const Complex v : *z)
        scale = std::max(scale, magnitude(v));
    // Each value moved along one axis; false where a move leaves no finite z.
    std::array<double, 4> error{};
    std::array<double, 4> radii{};
    for (std::size_t i = 0; i < values.size(); ++i)
        radii[i] = precision * magnitude(values[i]);
    const auto move = [&](bool imaginary) {
        if (parameter == TwoPortParameter::S &&
            addMovedErrorsOfS(values, radii, imaginary, referenceOhm, *z, error))
            return true;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const double radius = radii[i];
            if (radius == 0.0)
                continue; // zero is exact
            Matrix moved = values;
            moved[i] += imaginary ? Complex(0.0, radius) : Complex(radius, 0.0);
            const std::optional<Matrix> zMoved = movedZ(parameter, moved, referenceOhm);
            if (!zMoved || !allFinite(*zMoved))
                return false;
            for (std::size_t k = 0; k < error.size(); ++k)
                error[k] += magnitude((*zMoved)[k] - (*z)[k]);
        }
        return true;
    };
    const auto digits = [&](double factor) {
        const double maxError = *std::max_element(error.begin(), error.end()) * factor;
        // Digits are not negative: an error beyond the z itself leaves none.
        return maxError == 0.0 ? kInf : std::max(0.0, -std::log10(maxError / scale));
    };
    if (!move(false)) {
        result.verdict = ZVerdict::BeyondPrecision;
        result.correctDigits = 0.0;
        return result;
    }
    // z is a rational function of each value, so a move along the imaginary
    // axis moves it as far as one along the real axis, to first order; the
    // two differ by a share of the order of the move against the distance to
    // the nearest pole, which is what the digits measure: 10^-3 of it at the
    // threshold. So the real moves, counted twice, decide, and the imaginary
    // ones are made only within a quarter of a digit of the threshold: half
    // the work for nearly every frequency of a file. Not for moves of a few
    // units in the last place (files of more than 13 digits, exact-looking
    // values), which the rounding may take away along one axis alone.
    result.correctDigits = digits(2.0);
    constexpr double kRoundingFree = 1e-13;
    if (precision < kRoundingFree || std::fabs(result.correctDigits - kMinCorrectDigits) < 0.25) {
        if (!move(true)) {
            result.verdict = ZVerdict::BeyondPrecision;
            result.correctDigits = 0.0;
            return result;
        }
        result.correctDigits = digits(1.0);
    }
    if (result.correctDigits < kMinCorrectDigits) {
        result.verdict = ZVerdict::BeyondPrecision;
        return result;
    }
    result.z = *z;
    return result;
}
