// SPDX-License-Identifier: GPL-3.0-or-later
#include "TwoPortConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Complex = std::complex<double>;
using Matrix = std::array<Complex, 4>;
using References = std::array<double, 2>;

// The other parameters of a z, by the textbook formulas in the direction
// opposite to the one under test.
Matrix sOfZ(const Matrix& z, const References& r)
{
    // The off-diagonal elements are divided by the root of both references, so b * c is z12 * z21
    // / (r1 * r2) and has no unit, like a * d. For the attenuator at 50 ohm, a = 1.2222 and b =
    // 0.7028 give den = 4.444, s21 = 0.316 and s11 of about -0.00003.
    const double q = std::sqrt(r[0] * r[1]);
    const Complex a = z[0] / r[0], b = z[1] / q, c = z[2] / q, d = z[3] / r[1];
    const Complex den = (a + 1.0) * (d + 1.0) - b * c;
    return {((a - 1.0) * (d + 1.0) - b * c) / den, 2.0 * b / den, 2.0 * c / den,
            ((a + 1.0) * (d - 1.0) - b * c) / den};
}

// Elements are stored row by row (11, 12, 21, 22), the order every formula here relies on.
Complex detOf(const Matrix& m)
{
    return m[0] * m[3] - m[1] * m[2];
}

// The inverse of z, so it needs a determinant other than zero; each two-port in knownCases has
// one.
Matrix yOfZ(const Matrix& z)
{
    const Complex d = detOf(z);
    return {z[3] / d, -z[1] / d, -z[2] / d, z[0] / d};
}

// Divides by z22, which therefore must not be zero. The last element is 1 / z22, so the way back
// to z has to divide by h22.
Matrix hOfZ(const Matrix& z)
{
    return {detOf(z) / z[3], z[1] / z[3], -z[2] / z[3], 1.0 / z[3]};
}

// The counterpart of hOfZ with the ports exchanged: z11 is the divisor here and must not be zero.
Matrix gOfZ(const Matrix& z)
{
    return {1.0 / z[0], -z[1] / z[0], z[2] / z[0], detOf(z) / z[0]};
}

// The start-up two-port of the window, an active one.
const Matrix kStartUp{Complex(8.71, 19.06), Complex(2.95, 6.82), Complex(130.7, 734),
                      Complex(80, -5.19)};
// A 10 dB T attenuator in 50 ohm: S nearly 0, the ordinary matched case.
const Matrix kAttenuator{Complex(61.11, 0), Complex(35.14, 0), Complex(35.14, 0),
                         Complex(61.11, 0)};
// A port nearly short-circuited: s11 near -1.
const Matrix kNearShort{Complex(0.05, 0.02), Complex(0.3, 0), Complex(0.3, 0), Complex(40, -10)};

// One round trip: values are computed from z by the formulas above, and z is also the answer that
// ConvertToZ has to give back.
struct KnownCase
{
    std::string name;
    TwoPortParameter parameter;
    Matrix values;
    References references;
    Matrix z;
};

// Three two-ports with six rows each give 18 cases. A new two-port needs z11, z22 and the
// determinant all different from zero, or the Y, H or G row holds infinities or NaNs.
std::vector<KnownCase> knownCases()
{
    std::vector<KnownCase> cases;
    const std::pair<const char*, Matrix> zs[] = {
        {"startup", kStartUp}, {"attenuator", kAttenuator}, {"near_short", kNearShort}};
    for (const auto& [name, z] : zs) {
        // A std::string, because the suffixes below cannot be added to a const char*.
        const std::string n = name;
        cases.push_back({n + "_S_50_50", TwoPortParameter::S, sOfZ(z, {50, 50}), {50, 50}, z});
        // Unequal references show up a conversion that mixes up the ports or uses one reference
        // for both; with 50 and 50 ohm such a mistake would go unnoticed.
        cases.push_back({n + "_S_50_75", TwoPortParameter::S, sOfZ(z, {50, 75}), {50, 75}, z});
        // From here on the values do not depend on the references; 50 ohm only fills the argument.
        cases.push_back({n + "_Y", TwoPortParameter::Y, yOfZ(z), {50, 50}, z});
        cases.push_back({n + "_H", TwoPortParameter::H, hOfZ(z), {50, 50}, z});
        cases.push_back({n + "_G", TwoPortParameter::G, gOfZ(z), {50, 50}, z});
        cases.push_back({n + "_Z", TwoPortParameter::Z, z, {50, 50}, z});
    }
    return cases;
}

class KnownConversion : public testing::TestWithParam<KnownCase>
{
};

TEST_P(KnownConversion, gives_back_the_z_to_twelve_digits)
{
    const KnownCase& c = GetParam();
    const ZConversion result =
        ConvertToZ(c.parameter, c.values, c.references, RelativePrecisionOfDigits(15));
    // Stops the test here on a refusal, so that the elements are compared only when z is reported
    // as available.
    ASSERT_EQ(result.verdict, ZVerdict::Available);
    EXPECT_GE(result.correctDigits, kMinCorrectDigits);
    // The error is measured against the magnitude of the whole complex element, so a small
    // imaginary part beside a large real part is not held to twelve digits of its own.
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_LE(std::abs(result.z[k] - c.z[k]), 1e-12 * std::abs(c.z[k]))
            << "element " << k << ": " << result.z[k] << " instead of " << c.z[k];
}

// The name of each row becomes part of the test name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(TwoPortConversion, KnownConversion, testing::ValuesIn(knownCases()),
                         [](const testing::TestParamInfo<KnownCase>& row) {
                             return row.param.name;
                         });

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A relativePrecision of 0 takes the values as exact. Several verdicts are allowed where rounding
// alone decides whether a matrix comes out exactly singular or only very nearly so.
struct VerdictCase
{
    std::string name;
    TwoPortParameter parameter;
    Matrix values;
    References references;
    double relativePrecision;
    std::vector<ZVerdict> allowed;
};

// S of a 1 ohm series resistor between 50 ohm ports, and of an ideal
// junction of 50 and 75 ohm, as a file with 12 digits writes them.
constexpr double kSeriesS11 = 0.00990099009901;
// Exactly, s11 = 1/101 and s21 = 100/101 add up to 1, which makes I - S singular. The rounded
// constants add up to 1.00000000000001, so the determinant is about -2e-14 instead of 0, well
// within what the twelfth digit can move.
constexpr double kSeriesS21 = 0.990099009901;
// This is 2 * sqrt(50 * 75) / 125. With s11 = 0.2 and s22 = -0.2 the determinant of I - S is 0.8 *
// 1.2 - 0.96 = 0 before rounding.
constexpr double kJunctionS21 = 0.979795897113;

// A T of 0.5 ohm arms and a 10 kohm leg: nearly a series resistor, its z
// survives nine digits of S but not six.
const Matrix kNearSeries = sOfZ(
    {Complex(10000.5, 0), Complex(10000, 0), Complex(10000, 0), Complex(10000.5, 0)}, {50, 50});

// Must stay below kNearSeries, which is computed during start-up in order of definition. For that
// two-port 1 - s11 - s21 is about 0.005: an error of 0.5e-5 at six digits is a thousandth of it,
// one of 0.5e-8 at nine digits a millionth.
const std::vector<VerdictCase> kVerdictCases = {
    {"thru", TwoPortParameter::S, {0, 1, 1, 0}, {50, 50}, 0.0, {ZVerdict::Singular}},
    {"series_resistor_exact",
     TwoPortParameter::S,
     {1.0 / 101, 100.0 / 101, 100.0 / 101, 1.0 / 101},
     {50, 50},
     0.0,
     {ZVerdict::Singular, ZVerdict::BeyondPrecision}},
    {"series_resistor_12_digits",
     TwoPortParameter::S,
     {kSeriesS11, kSeriesS21, kSeriesS21, kSeriesS11},
     {50, 50},
     RelativePrecisionOfDigits(12),
     {ZVerdict::BeyondPrecision}},
    {"junction_50_75_12_digits",
     TwoPortParameter::S,
     {0.2, kJunctionS21, kJunctionS21, -0.2},
     {50, 75},
     RelativePrecisionOfDigits(12),
     {ZVerdict::BeyondPrecision}},
    // Exact in the double sense, yet I - S is singular but for rounding.
    {"junction_50_75_exact",
     TwoPortParameter::S,
     {0.2, 2 * std::sqrt(50.0 * 75.0) / 125, 2 * std::sqrt(50.0 * 75.0) / 125, -0.2},
     {50, 75},
     0.0,
     {ZVerdict::Singular, ZVerdict::BeyondPrecision}},
    {"near_series_6_digits",
     TwoPortParameter::S,
     kNearSeries,
     {50, 50},
     RelativePrecisionOfDigits(6),
     {ZVerdict::BeyondPrecision}},
    {"near_series_9_digits",
     TwoPortParameter::S,
     kNearSeries,
     {50, 50},
     RelativePrecisionOfDigits(9),
     {ZVerdict::Available}},
    {"series_element_Y",
     TwoPortParameter::Y,
     {0.5, -0.5, -0.5, 0.5},
     {50, 50},
     RelativePrecisionOfDigits(12),
     {ZVerdict::Singular}},
    {"h22_zero", TwoPortParameter::H, {100, 0.01, 50, 0}, {50, 50}, 0.0, {ZVerdict::Singular}},
    {"g11_zero", TwoPortParameter::G, {0, 0.01, 50, 100}, {50, 50}, 0.0, {ZVerdict::Singular}},
    // Written with one digit, counted as six: a well-conditioned two-port
    // keeps its z.
    {"one_digit_matched_S",
     TwoPortParameter::S,
     {0.5, 0.1, 0.1, 0.5},
     {50, 50},
     RelativePrecisionOfDigits(1),
     {ZVerdict::Available}},
    {"nan_in_S",
     TwoPortParameter::S,
     {0, Complex(1, kNaN), 1, 0},
     {50, 50},
     0.0,
     {ZVerdict::NotFinite}},
    {"inf_in_Z", TwoPortParameter::Z, {kInf, 1, 1, 1}, {50, 50}, 0.0, {ZVerdict::NotFinite}},
    {"zero_reference",
     TwoPortParameter::S,
     {0.5, 0.1, 0.1, 0.5},
     {0, 50},
     0.0,
     {ZVerdict::NotFinite}},
    {"negative_reference",
     TwoPortParameter::S,
     {0.5, 0.1, 0.1, 0.5},
     {50, -75},
     0.0,
     {ZVerdict::NotFinite}},
    {"nan_precision", TwoPortParameter::Z, {1, 2, 3, 4}, {50, 50}, kNaN, {ZVerdict::NotFinite}},
    // 1 / h22 overflows.
    {"z_overflows",
     TwoPortParameter::H,
     {100, 0.01, 50, 1e-320},
     {50, 50},
     0.0,
     {ZVerdict::NotFinite}},
};

class ConversionVerdict : public testing::TestWithParam<VerdictCase>
{
};

// Checks the verdict and, for BeyondPrecision, the digit count; z is only printed when the verdict
// is wrong.
TEST_P(ConversionVerdict, is_the_expected_one)
{
    const VerdictCase& c = GetParam();
    const ZConversion result = ConvertToZ(c.parameter, c.values, c.references, c.relativePrecision);
    EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), result.verdict), c.allowed.end())
        << "verdict " << static_cast<int>(result.verdict) << ", z11 " << result.z[0] << ", z21 "
        << result.z[2] << ", digits " << result.correctDigits;
    // The other side of the bound in KnownConversion: too few digits is the reason for this
    // verdict. The count is not checked for the other verdicts.
    if (result.verdict == ZVerdict::BeyondPrecision) {
        EXPECT_LT(result.correctDigits, kMinCorrectDigits);
    }
}

INSTANTIATE_TEST_SUITE_P(TwoPortConversion, ConversionVerdict, testing::ValuesIn(kVerdictCases),
                         [](const testing::TestParamInfo<VerdictCase>& row) {
                             return row.param.name;
                         });

// Z input needs no arithmetic, so the elements are compared for exact equality. Six digits mean a
// relative precision of 0.5e-5, hence about 5.3 correct digits; a precision of 0 gives infinitely
// many, compared with EXPECT_EQ because the difference of two infinities is NaN.
TEST(TwoPortConversion, copied_z_keeps_the_digits_it_was_given)
{
    const ZConversion six =
        ConvertToZ(TwoPortParameter::Z, kStartUp, {50, 50}, RelativePrecisionOfDigits(6));
    EXPECT_EQ(six.verdict, ZVerdict::Available);
    EXPECT_EQ(six.z, kStartUp);
    EXPECT_NEAR(six.correctDigits, -std::log10(0.5e-5), 1e-12);
    EXPECT_EQ(ConvertToZ(TwoPortParameter::Z, kStartUp, {50, 50}, 0.0).correctDigits, kInf);
}

// z scales with the references, and its digits are relative: the same near-
// singular S on references of 1e-200 ohm or 1e200 ohm, where the moves' squares
// underflow or overflow, keeps the digits it has on 50 ohm; to a thousandth
// with 17 digits, whose moves of an ulp see the references' own rounding.
TEST(TwoPortConversion, digits_do_not_depend_on_the_scale_of_the_references)
{
    for (const auto& [digits, tolerance] : {std::pair{9, 1e-9}, std::pair{17, 2e-3}}) {
        const double precision = RelativePrecisionOfDigits(digits);
        const ZConversion base = ConvertToZ(TwoPortParameter::S, kNearSeries, {50, 50}, precision);
        ASSERT_EQ(base.verdict, ZVerdict::Available) << digits << " digits";
        // The squares of these references leave the normal range in different ways: at 1e-200 they
        // become 0, at 1e-160 about 2.5e-317, a subnormal with few digits left, and at 1e160 and
        // 1e200 infinity. The resulting z, near 1e4 times the scale, stays representable
        // throughout.
        for (const double scale : {1e-200, 1e-160, 1e160, 1e200}) {
            const ZConversion scaled =
                ConvertToZ(TwoPortParameter::S, kNearSeries, {50 * scale, 50 * scale}, precision);
            EXPECT_EQ(scaled.verdict, ZVerdict::Available) << digits << " digits, " << scale;
            EXPECT_NEAR(scaled.correctDigits, base.correctDigits, tolerance)
                << digits << " digits, " << scale;
            // Dividing by the scale brings z back to the 50 ohm level before the comparison. The
            // strict bound works because no element of the base z is zero.
            for (std::size_t k = 0; k < base.z.size(); ++k)
                EXPECT_LT(std::abs(scaled.z[k] / scale - base.z[k]), 1e-12 * std::abs(base.z[k]))
                    << digits << " digits, " << scale << ", z" << k;
        }
    }
}

// With D digits the last one is worth 10^(1 - D) relative to a leading 1, and half of that is the
// precision: 12 digits give 0.5e-11. One digit counts as six and gives the same 0.5e-5.
TEST(RelativePrecisionOfDigits, is_half_a_unit_of_the_last_digit_with_a_six_digit_floor)
{
    EXPECT_DOUBLE_EQ(RelativePrecisionOfDigits(1), 0.5e-5);
    EXPECT_DOUBLE_EQ(RelativePrecisionOfDigits(6), 0.5e-5);
    EXPECT_DOUBLE_EQ(RelativePrecisionOfDigits(12), 0.5e-11);
    EXPECT_DOUBLE_EQ(RelativePrecisionOfDigits(17), 0.5e-16);
}

} // namespace
