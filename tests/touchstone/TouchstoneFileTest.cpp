// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchstoneFile.h"
#include "TouchstoneParser.h"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

using namespace std::string_literals;

namespace {

using C = std::complex<double>;
using Matrix = std::array<C, 4>;

// Each value tells its place: N21 is 0.21 - j0.021. Version 1 and 21_12
// write N11 N21 N12 N22, 12_21 writes row order.
const std::string kOrder21 = "0.11 -0.011 0.21 -0.021 0.12 -0.012 0.22 -0.022";
const std::string kOrder12 = "0.11 -0.011 0.12 -0.012 0.21 -0.021 0.22 -0.022";
const Matrix kN{C(0.11, -0.011), C(0.12, -0.012), C(0.21, -0.021), C(0.22, -0.022)};

Matrix scaled(std::array<double, 4> by)
{
    return {kN[0] * by[0], kN[1] * by[1], kN[2] * by[2], kN[3] * by[3]};
}

std::string withTabs(std::string s)
{
    std::replace(s.begin(), s.end(), ' ', '\t');
    return s;
}

std::string withLineEnds(std::string s, const std::string& end)
{
    std::string out;
    for (const char c : s) {
        if (c == '\n')
            out += end;
        else
            out += c;
    }
    return out;
}

const std::string kV1 = "# GHz S RI R 50\n";
const std::string kTwoRows = "1 " + kOrder21 + "\n2 " + kOrder21 + "\n";

// Lines 1 to 4 of a version 2.0 two-port.
const std::string kV2Head =
    "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n";
const std::string kV2OneRow =
    kV2Head + "[Number of Frequencies] 1\n[Network Data]\n1 " + kOrder12 + "\n";

void expectNear(const Matrix& found, const Matrix& expected, const std::string& what)
{
    for (std::size_t k = 0; k < 4; ++k) {
        const double tolerance = 1e-9 * std::max(1.0, std::abs(expected[k]));
        EXPECT_NEAR(found[k].real(), expected[k].real(), tolerance) << what << " element " << k;
        EXPECT_NEAR(found[k].imag(), expected[k].imag(), tolerance) << what << " element " << k;
    }
}

struct Accepted
{
    const char* name;
    const char* fileName;
    std::string text;
    TouchstoneVersion version;
    TouchstoneParameter parameter;
    TouchstoneFormat format;
    double unitHz;
    std::array<double, 2> referenceOhm;
    std::size_t points;
    double lastHz;
    Matrix last; // the last point, in row order, scaled to ohm and siemens
    bool noise;
};

void PrintTo(const Accepted& c, std::ostream* os)
{
    *os << c.name;
}

class AcceptedFileTest : public testing::TestWithParam<Accepted>
{
};

TEST_P(AcceptedFileTest, reads_the_two_port)
{
    const Accepted& c = GetParam();
    const TouchstoneTwoPort t = ParseTouchstone(c.text, c.fileName);
    EXPECT_EQ(t.version, c.version);
    EXPECT_EQ(t.parameter, c.parameter);
    EXPECT_EQ(t.format, c.format);
    EXPECT_EQ(t.frequencyUnitHz, c.unitHz);
    EXPECT_EQ(t.referenceOhm, c.referenceOhm);
    EXPECT_EQ(!t.noise.empty(), c.noise);
    ASSERT_EQ(t.points.size(), c.points);
    EXPECT_DOUBLE_EQ(t.points.back().frequencyHz, c.lastHz);
    expectNear(t.points.back().values, c.last, c.name);
}

using P = TouchstoneParameter;
using F = TouchstoneFormat;
using V = TouchstoneVersion;
constexpr std::array<double, 2> k50{50.0, 50.0};

const std::vector<Accepted> kAcceptedFiles{
    Accepted{"v1_ri_ghz", "a.s2p", kV1 + kTwoRows, V::V1, P::S, F::RI, 1e9, k50, 2, 2e9, kN, false},
    Accepted{"v1_ma_hz", "a.s2p", "# Hz S MA R 50\n100 0.11 0 0.21 180 0.12 90 0.22 -90\n", V::V1,
             P::S, F::MA, 1.0, k50, 1, 100.0,
             Matrix{C(0.11, 0), C(0, 0.12), C(-0.21, 0), C(0, -0.22)}, false},
    Accepted{"v1_db_khz", "a.s2p", "# kHz S DB R 50\n5 0 0 -20 90 20 180 -40 -90\n", V::V1, P::S,
             F::DB, 1e3, k50, 1, 5e3, Matrix{C(1, 0), C(-10, 0), C(0, 0.1), C(0, -0.01)}, false},
    Accepted{"v1_ri_mhz_default_reference", "a.s2p", "# MHz S RI\n" + kTwoRows, V::V1, P::S, F::RI,
             1e6, k50, 2, 2e6, kN, false},
    Accepted{"v1_z_times_r",
             "a.z2p",
             "# MHz Z RI R 75\n1 " + kOrder21 + "\n",
             V::V1,
             P::Z,
             F::RI,
             1e6,
             {75, 75},
             1,
             1e6,
             scaled({75, 75, 75, 75}),
             false},
    Accepted{"v1_y_over_r",
             "a.y2p",
             "# MHz Y RI R 75\n1 " + kOrder21 + "\n",
             V::V1,
             P::Y,
             F::RI,
             1e6,
             {75, 75},
             1,
             1e6,
             scaled({1 / 75., 1 / 75., 1 / 75., 1 / 75.}),
             false},
    Accepted{"v1_h",
             "a.h2p",
             "# MHz H RI R 75\n1 " + kOrder21 + "\n",
             V::V1,
             P::H,
             F::RI,
             1e6,
             {75, 75},
             1,
             1e6,
             scaled({75, 1, 1, 1 / 75.}),
             false},
    Accepted{"v1_g",
             "a.g2p",
             "# MHz G RI R 75\n1 " + kOrder21 + "\n",
             V::V1,
             P::G,
             F::RI,
             1e6,
             {75, 75},
             1,
             1e6,
             scaled({1 / 75., 1, 1, 75}),
             false},
    Accepted{"v1_1_z_two_references",
             "a.z2p",
             "# GHz Z RI R 50 200\n1 " + kOrder21 + "\n",
             V::V1,
             P::Z,
             F::RI,
             1e9,
             {50, 200},
             1,
             1e9,
             scaled({50, 100, 100, 200}),
             false},
    Accepted{"v1_1_h_two_references",
             "a.h2p",
             "# GHz H RI R 50 200\n1 " + kOrder21 + "\n",
             V::V1,
             P::H,
             F::RI,
             1e9,
             {50, 200},
             1,
             1e9,
             scaled({50, 0.5, 0.5, 1 / 200.}),
             false},
    Accepted{"v1_1_s_two_references",
             "a.s2p",
             "# GHz S RI R 50 75\n" + kTwoRows,
             V::V1,
             P::S,
             F::RI,
             1e9,
             {50, 75},
             2,
             2e9,
             kN,
             false},
    Accepted{"v2_order_12_21", "a.ts",
             kV2Head + "[Number of Frequencies] 2\n[Network Data]\n1 " + kOrder12 + "\n2 " +
                 kOrder12 + "\n[End]\n",
             V::V2_0, P::S, F::RI, 1e9, k50, 2, 2e9, kN, false},
    Accepted{"v2_order_21_12", "a.ts",
             "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] "
             "21_12\n[Number of Frequencies] 1\n[Network Data]\n1 " +
                 kOrder21 + "\n[End]\n",
             V::V2_0, P::S, F::RI, 1e9, k50, 1, 1e9, kN, false},
    Accepted{"v2_upper", "a.ts",
             kV2Head + "[Number of Frequencies] 1\n[Matrix Format] Upper\n[Network Data]\n"
                       "1 0.11 -0.011 0.12 -0.012 0.22 -0.022\n[End]\n",
             V::V2_0, P::S, F::RI, 1e9, k50, 1, 1e9, Matrix{kN[0], kN[1], kN[1], kN[3]}, false},
    Accepted{"v2_lower", "a.ts",
             kV2Head + "[Number of Frequencies] 1\n[Matrix Format] Lower\n[Network Data]\n"
                       "1 0.11 -0.011 0.21 -0.021 0.22 -0.022\n[End]\n",
             V::V2_0, P::S, F::RI, 1e9, k50, 1, 1e9, Matrix{kN[0], kN[2], kN[2], kN[3]}, false},
    Accepted{"v2_1_z_reference_next_line_not_normalized",
             "a.ts",
             "[Version] 2.1\n# GHz Z RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] "
             "12_21\n[Reference]\n75 100\n[Number of Frequencies] 1\n[Network Data]\n1 " +
                 kOrder12 + "\n[End]\n",
             V::V2_1,
             P::Z,
             F::RI,
             1e9,
             {75, 100},
             1,
             1e9,
             kN,
             false},
    Accepted{"v2_reference_over_two_lines",
             "a.ts",
             kV2Head +
                 "[Reference] 75\n  100 ! port 2\n[Number of Frequencies] 1\n"
                 "[Network Data]\n1 " +
                 kOrder12 + "\n[End]\n",
             V::V2_0,
             P::S,
             F::RI,
             1e9,
             {75, 100},
             1,
             1e9,
             kN,
             false},
    Accepted{"v2_information_block", "a.ts",
             "[Version] 2.1\n# GHz S RI R 50\n[Number of Ports] 2\n[Begin Information]\n"
             "[Manufacturer] Somebody\n[Number of Ports] 9\n1 2 3\n[End Information]\n"
             "[Two-Port Data Order] 12_21\n[Number of Frequencies] 1\n[Network Data]\n1 " +
                 kOrder12 + "\n[End]\n",
             V::V2_1, P::S, F::RI, 1e9, k50, 1, 1e9, kN, false},
    Accepted{"v1_noise_after_network_data", "a.s2p",
             kV1 + kTwoRows + "! noise\n1 0.5 0.3 120 0.2\n2 0.6 0.31 130 0.25\n", V::V1, P::S,
             F::RI, 1e9, k50, 2, 2e9, kN, true},
    Accepted{"v2_noise_data", "a.ts",
             kV2Head +
                 "[Number of Frequencies] 2\n[Number of Noise Frequencies] 2\n"
                 "[Network Data]\n1 " +
                 kOrder12 + "\n2 " + kOrder12 +
                 "\n[Noise Data]\n1 0.5 0.3 120 0.2\n2 0.6 0.31 130 0.25\n[End]\n",
             V::V2_0, P::S, F::RI, 1e9, k50, 2, 2e9, kN, true},
    Accepted{"comments_and_blank_lines", "a.s2p",
             "! first\n\n!# MHz\n# GHz S RI R 50 ! options\n   \n! between\n1 " + kOrder21 +
                 " ! a row\n  ! indented\n\n2 " + kOrder21 + "!glued\n\n",
             V::V1, P::S, F::RI, 1e9, k50, 2, 2e9, kN, false},
    Accepted{"tabs_and_trailing_tab", "a.s2p", withTabs("#\tGHz S RI R 50\t\n" + kTwoRows), V::V1,
             P::S, F::RI, 1e9, k50, 2, 2e9, kN, false},
    Accepted{"crlf", "a.s2p", withLineEnds(kV1 + kTwoRows, "\r\n"), V::V1, P::S, F::RI, 1e9, k50, 2,
             2e9, kN, false},
    Accepted{"cr_only", "a.s2p", withLineEnds(kV1 + kTwoRows, "\r"), V::V1, P::S, F::RI, 1e9, k50,
             2, 2e9, kN, false},
    Accepted{"utf8_byte_order_mark", "a.s2p", "\xEF\xBB\xBF" + kV1 + kTwoRows, V::V1, P::S, F::RI,
             1e9, k50, 2, 2e9, kN, false},
    Accepted{"wrapped_rows", "a.s2p",
             kV1 + "1 0.11 -0.011 0.21 -0.021\n   0.12 -0.012 0.22 -0.022\n2 0.11 -0.011\n"
                   "0.21 -0.021 0.12 -0.012\n0.22 -0.022\n",
             V::V1, P::S, F::RI, 1e9, k50, 2, 2e9, kN, false},
    Accepted{"option_words_in_any_order_and_case",
             "a.s2p",
             "# ri r 75 z mhz\n1 " + kOrder21,
             V::V1,
             P::Z,
             F::RI,
             1e6,
             {75, 75},
             1,
             1e6,
             scaled({75, 75, 75, 75}),
             false},
    Accepted{"defaults_without_option_line", "a.s2p", "1 0.11 0 0.21 180 0.12 90 0.22 -90\n", V::V1,
             P::S, F::MA, 1e9, k50, 1, 1e9,
             Matrix{C(0.11, 0), C(0, 0.12), C(-0.21, 0), C(0, -0.22)}, false},
    Accepted{"only_the_first_option_line_counts", "a.s2p",
             "# MHz S RI R 50\n# GHz Z MA R 75\n1 " + kOrder21 + "\n# Hz Y\n", V::V1, P::S, F::RI,
             1e6, k50, 1, 1e6, kN, false},
    Accepted{"v1_repeated_frequency", "a.s2p", kV1 + kTwoRows + "2 " + kOrder21 + "\n", V::V1, P::S,
             F::RI, 1e9, k50, 3, 2e9, kN, false},
    Accepted{"plus_signs_and_exponents", "a.s2p",
             kV1 + "+1.0E+0 +1.1e-1 -1.1E-2 21e-2 -2.1e-2 +.12 -0.012 0.22 -22E-3\n", V::V1, P::S,
             F::RI, 1e9, k50, 1, 1e9, kN, false},
    Accepted{"v2_keywords_in_any_case_and_spacing", "a.ts",
             "[version] 2.0\n# ghz s ri r 50\n[NUMBER OF PORTS] 2\n[two-port data order] "
             "12_21\n[ Number  of\tFrequencies ] 1\n[matrix format] FULL\n[network data]\n1 " +
                 kOrder12 + "\n[end]\n",
             V::V2_0, P::S, F::RI, 1e9, k50, 1, 1e9, kN, false},
    Accepted{"v1_other_extension_is_two_port", "data.txt", kV1 + kTwoRows, V::V1, P::S, F::RI, 1e9,
             k50, 2, 2e9, kN, false},
    Accepted{"v2_extension_does_not_decide", "dir.s3p/a.S4P", kV2OneRow + "[End]\n", V::V2_0, P::S,
             F::RI, 1e9, k50, 1, 1e9, kN, false}};

INSTANTIATE_TEST_SUITE_P(File, AcceptedFileTest, testing::ValuesIn(kAcceptedFiles),
                         [](const testing::TestParamInfo<Accepted>& row) {
                             return std::string(row.param.name);
                         });

struct Refused
{
    const char* name;
    const char* fileName;
    std::string text;
    TouchstoneProblem problem;
    std::int64_t line;
    const char* word = nullptr; // checked when given
    std::uint64_t expected = 0; // with found, checked when either is given
    std::uint64_t found = 0;
};

void PrintTo(const Refused& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedFileTest : public testing::TestWithParam<Refused>
{
};

TEST_P(RefusedFileTest, names_the_problem_and_its_line)
{
    const Refused& c = GetParam();
    try {
        ParseTouchstone(c.text, c.fileName);
        FAIL() << "read";
    } catch (const TouchstoneError& e) {
        EXPECT_EQ(e.problem, c.problem);
        EXPECT_EQ(e.line, c.line);
        if (c.word != nullptr) {
            EXPECT_EQ(e.word, c.word);
        }
        if (c.expected != 0 || c.found != 0) {
            EXPECT_EQ(e.expected, c.expected);
            EXPECT_EQ(e.found, c.found);
        }
    }
}

using T = TouchstoneProblem;
const std::string kEightNumbers = "0.11 -0.011 0.21 -0.021 0.12 -0.012 0.22";

const std::vector<Refused> kRefusedFiles{
    Refused{"nul_byte", "a.s2p", kV1 + "1 0.11\0 0"s, T::NotText, 2},
    Refused{"control_byte", "a.s2p", kV1 + "\n1 \x01\n", T::NotText, 3},
    Refused{"utf16_with_mark", "a.s2p", "\xFF\xFE#\0 \0G\0"s, T::NotText, 1},
    Refused{"utf16_without_mark", "a.s2p", "\0#\0 \0G"s, T::NotText, 1},
    Refused{"empty", "a.s2p", "", T::Empty, 0},
    Refused{"comments_and_option_line_only", "a.s2p", "! x\n" + kV1 + "\n", T::Empty, 0},
    Refused{"s1p", "a.s1p", kV1 + kTwoRows, T::NotTwoPort, 0, nullptr, 2, 1},
    Refused{"s4p_upper_case", "A.S4P", kV1 + kTwoRows, T::NotTwoPort, 0, nullptr, 2, 4},
    Refused{"s10p", "x/a.s10p", kV1 + kTwoRows, T::NotTwoPort, 0, nullptr, 2, 10},
    Refused{"v2_four_ports", "a.ts", "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 4\n",
            T::NotTwoPort, 3, nullptr, 2, 4},
    Refused{"number_missing", "a.s2p", kV1 + "1 " + kEightNumbers + "\n2 " + kOrder21,
            T::ValueMissing, 2, nullptr, 9, 8},
    Refused{"number_extra", "a.s2p", kV1 + "1 " + kOrder21 + " 0.5\n", T::ValueExtra, 2, nullptr, 9,
            10},
    Refused{"last_row_cut", "a.s2p", kV1 + kTwoRows + "3 0.11 -0.011\n", T::ValueMissing, 4,
            nullptr, 9, 3},
    Refused{"wrapped_row_overflows", "a.s2p",
            kV1 + "1 0.11 -0.011 0.21 -0.021\n" + kOrder21 + " 0.5 0.5\n", T::ValueExtra, 2,
            nullptr, 9, 15},
    Refused{"word_among_numbers", "a.s2p", kV1 + "1 0.11 abc 0.21 -0.021 0.12 -0.012 0.22 -0.022\n",
            T::NotANumber, 2, "abc"},
    Refused{"two_signs", "a.s2p", kV1 + "1 +-0.11 -0.011\n", T::NotANumber, 2, "+-0.11"},
    Refused{"decimal_comma", "a.s2p", kV1 + "1 0,11 -0.011\n", T::NotANumber, 2, "0,11"},
    Refused{"word_on_a_wrapped_line", "a.s2p", kV1 + "1 0.11 -0.011\n0.21 x1\n", T::NotANumber, 3,
            "x1"},
    Refused{"nan", "a.s2p", kV1 + "1 nan -0.011\n", T::NotANumber, 2, "nan"},
    Refused{"infinite_frequency", "a.s2p", kV1 + "inf " + kOrder21, T::NotANumber, 2, "inf"},
    Refused{"negative_frequency", "a.s2p", kV1 + kTwoRows + "-1 " + kOrder21, T::NotANumber, 4,
            "-1"},
    Refused{"db_beyond_doubles", "a.s2p", "# GHz S DB R 50\n1 7000 0 0 0 0 0 0 0\n", T::NotANumber,
            2, "7000"},
    Refused{"zero_reference", "a.s2p", "# GHz S RI R 0\n", T::BadReference, 1, "0"},
    Refused{"reference_missing", "a.s2p", "# GHz S RI R\n", T::BadReference, 1, ""},
    Refused{"second_reference_negative", "a.s2p", "# GHz S RI R 50 -75\n", T::BadReference, 1,
            "-75"},
    Refused{"keyword_reference_zero", "a.ts", kV2Head + "[Reference] 50 0\n", T::BadReference, 5,
            "0"},
    Refused{"unknown_option", "a.s2p", "# GHz S RI R 50 XY\n", T::UnknownOption, 1, "XY"},
    Refused{"repeated_option", "a.s2p", "# GHz S MHz\n", T::UnknownOption, 1, "MHz"},
    Refused{"v2_option_line_with_two_references", "a.ts", "[Version] 2.0\n# GHz S RI R 50 75\n",
            T::UnknownOption, 2, "75"},
    Refused{"v2_frequency_repeated", "a.ts",
            kV2Head + "[Number of Frequencies] 2\n[Network Data]\n1 " + kOrder12 + "\n1 " +
                kOrder12 + "\n[End]\n",
            T::FrequencyNotIncreasing, 8, "1"},
    Refused{"v2_frequency_falls", "a.ts",
            kV2Head + "[Number of Frequencies] 2\n[Network Data]\n2 " + kOrder12 + "\n1.5 " +
                kOrder12 + "\n[End]\n",
            T::FrequencyNotIncreasing, 8, "1.5"},
    Refused{"v2_fewer_rows_than_counted", "a.ts",
            kV2Head + "[Number of Frequencies] 3\n[Network Data]\n1 " + kOrder12 + "\n2 " +
                kOrder12 + "\n[End]\n",
            T::FrequencyCountMismatch, 9, nullptr, 3, 2},
    Refused{"v2_more_rows_than_counted", "a.ts",
            kV2OneRow + "2 " + kOrder12 + "\n3 " + kOrder12 + "\n[End]\n",
            T::FrequencyCountMismatch, 8, nullptr, 1, 3},
    Refused{"v2_without_data_order", "a.ts",
            "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 2\n[Number of Frequencies] 1\n"
            "[Network Data]\n",
            T::MissingDataOrder, 5},
    Refused{"v2_without_number_of_frequencies", "a.ts", kV2Head + "[Network Data]\n",
            T::MissingKeyword, 5},
    Refused{"v2_without_number_of_ports", "a.ts", "[Version] 2.0\n[Network Data]\n",
            T::MissingKeyword, 2},
    Refused{"v2_unknown_keyword", "a.ts", kV2Head + "[Foo] 1\n", T::UnknownKeyword, 5},
    Refused{"v1_unknown_keyword", "a.s2p", kV1 + "[Bar]\n", T::UnknownKeyword, 2},
    Refused{"version_3", "a.ts", "[Version] 3.0\n", T::UnsupportedVersion, 1, "3.0"},
    Refused{"version_1", "a.ts", "! c\n[Version] 1.0\n", T::UnsupportedVersion, 2, "1.0"},
    Refused{"v2_without_end", "a.ts", kV2OneRow + "! end of file\n", T::MissingEnd, 8},
    Refused{"bad_data_order", "a.ts",
            "[Version] 2.0\n[Number of Ports] 2\n[Two-Port Data Order] 11_22\n", T::BadKeywordValue,
            3, "11_22"},
    Refused{"bad_matrix_format", "a.ts", kV2Head + "[Matrix Format] Diagonal\n", T::BadKeywordValue,
            5, "Diagonal"},
    Refused{"number_of_frequencies_not_a_count", "a.ts", kV2Head + "[Number of Frequencies] ten\n",
            T::BadKeywordValue, 5, "ten"},
    Refused{"number_of_frequencies_zero", "a.ts", kV2Head + "[Number of Frequencies] 0\n",
            T::BadKeywordValue, 5, "0"},
    Refused{"mixed_mode_order", "a.ts", kV2Head + "[Mixed-Mode Order] D1,2 C1,2\n",
            T::BadKeywordValue, 5},
    Refused{"version_after_option_line", "a.ts", kV1 + "[Version] 2.0\n", T::MisplacedKeyword, 2},
    Refused{"v2_keyword_without_version", "a.s2p", kV1 + "[Number of Ports] 2\n",
            T::MisplacedKeyword, 2},
    Refused{"v1_option_line_after_data", "a.s2p", kTwoRows + kV1, T::MisplacedKeyword, 3},
    Refused{"v2_option_line_in_data", "a.ts",
            "[Version] 2.0\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
            "[Number of Frequencies] 1\n[Network Data]\n# GHz S RI\n",
            T::MisplacedKeyword, 6},
    Refused{"reference_before_number_of_ports", "a.ts", "[Version] 2.0\n[Reference] 50 50\n",
            T::MisplacedKeyword, 2},
    Refused{"reference_short", "a.ts", kV2Head + "[Reference] 50\n[Number of Frequencies] 1\n",
            T::ValueMissing, 5, nullptr, 2, 1},
    Refused{"reference_long", "a.ts", kV2Head + "[Reference] 50\n50 50\n", T::ValueExtra, 5,
            nullptr, 2, 3},
    Refused{"numbers_before_network_data", "a.ts",
            kV2Head + "[Number of Frequencies] 1\n1 " + kOrder12 + "\n", T::MissingKeyword, 6},
    Refused{"v2_noise_without_count", "a.ts", kV2OneRow + "[Noise Data]\n", T::MissingKeyword, 8},
    Refused{"v2_noise_count_mismatch", "a.ts",
            kV2Head +
                "[Number of Frequencies] 1\n[Number of Noise Frequencies] 2\n"
                "[Network Data]\n1 " +
                kOrder12 + "\n[Noise Data]\n1 0.5 0.3 120 0.2\n[End]\n",
            T::FrequencyCountMismatch, 11, nullptr, 2, 1},
    Refused{"v1_noise_row_short", "a.s2p", kV1 + kTwoRows + "1 0.5 0.3 120\n", T::ValueMissing, 4,
            nullptr, 5, 4},
    Refused{"v1_noise_row_long", "a.s2p",
            kV1 + kTwoRows + "1 0.5 0.3 120 0.2\n1.5 0.5 0.3 120 0.2 0.1\n", T::ValueExtra, 5,
            nullptr, 5, 6},
    Refused{"v1_noise_row_short_in_the_block", "a.s2p",
            kV1 + kTwoRows + "1 0.5 0.3 120 0.2\n1.5 0.5 0.3 120\n2 0.5 0.3 120 0.2\n",
            T::ValueMissing, 5, nullptr, 5, 4},
    Refused{"v1_noise_figure_negative", "a.s2p", kV1 + kTwoRows + "1 -0.5 0.3 120 0.2\n",
            T::BadNoiseFigure, 4, "-0.5"},
    Refused{"v1_noise_reflection_one", "a.s2p", kV1 + kTwoRows + "1 0.5 1 120 0.2\n",
            T::BadNoiseReflection, 4, "1"},
    Refused{"v1_noise_reflection_above_one", "a.s2p",
            kV1 + kTwoRows + "1 0.5 0.3 120 0.2\n1.5 0.5 1.5 120 0.2\n", T::BadNoiseReflection, 5,
            "1.5"},
    Refused{"v1_noise_reflection_negative", "a.s2p", kV1 + kTwoRows + "1 0.5 -0.3 120 0.2\n",
            T::BadNoiseReflection, 4, "-0.3"},
    Refused{"v1_noise_resistance_negative", "a.s2p", kV1 + kTwoRows + "1 0.5 0.3 120 -0.2\n",
            T::BadNoiseResistance, 4, "-0.2"},
    Refused{"v1_noise_wrapped_row_its_value_s_line", "a.s2p",
            kV1 + kTwoRows + "1 0.5 0.3\n120 -0.2\n", T::BadNoiseResistance, 5, "-0.2"},
    Refused{"v1_noise_resistance_beyond_the_doubles", "a.s2p",
            kV1 + kTwoRows + "1 0.5 0.3 120 1e307\n", T::NotANumber, 4, "1e307"},
    Refused{"v1_noise_frequency_repeated", "a.s2p",
            kV1 + kTwoRows + "1 0.5 0.3 120 0.2\n1 0.6 0.3 120 0.2\n", T::FrequencyNotIncreasing, 5,
            "1"},
    Refused{"v1_noise_frequency_falls", "a.s2p",
            kV1 + kTwoRows + "1.5 0.5 0.3 120 0.2\n1.2 0.6 0.3 120 0.2\n",
            T::FrequencyNotIncreasing, 5, "1.2"},
    Refused{"v1_last_frequency_again_then_a_network_row", "a.s2p",
            kV1 + kTwoRows + "2 0.5 0.3 120 0.2\n3 " + kOrder21 + "\n", T::ValueMissing, 4, nullptr,
            9, 5},
    Refused{"s1p_with_noise_rows", "a.s1p", kV1 + "1 0.5 0\n2 0.5 0\n1 0.5 0.3 120 0.2\n",
            T::NotTwoPort, 0, nullptr, 2, 1},
    Refused{"v2_one_port_with_noise_data", "a.ts",
            "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 1\n[Number of Noise "
            "Frequencies] 1\n[Network Data]\n1 0.5 0\n[Noise Data]\n1 0.5 0.3 120 10\n[End]\n",
            T::NotTwoPort, 3, nullptr, 2, 1},
    Refused{"v2_noise_data_without_rows", "a.ts",
            kV2Head +
                "[Number of Frequencies] 1\n[Number of Noise Frequencies] 2\n[Network Data]\n1 " +
                kOrder12 + "\n[Noise Data]\n! none\n[End]\n",
            T::EmptyNoiseData, 9, nullptr, 2, 0},
    Refused{"v2_noise_data_without_rows_nor_end", "a.ts",
            kV2Head +
                "[Number of Frequencies] 1\n[Number of Noise Frequencies] 2\n[Network Data]\n1 " +
                kOrder12 + "\n[Noise Data]\n",
            T::EmptyNoiseData, 9, nullptr, 2, 0},
    Refused{"v2_noise_resistance_negative", "a.ts",
            kV2Head +
                "[Number of Frequencies] 1\n[Number of Noise Frequencies] 1\n[Network Data]\n1 " +
                kOrder12 + "\n[Noise Data]\n1 0.5 0.3 120 -10\n[End]\n",
            T::BadNoiseResistance, 10, "-10"},
    Refused{"v2_noise_frequency_repeated", "a.ts",
            kV2Head +
                "[Number of Frequencies] 1\n[Number of Noise Frequencies] 2\n[Network Data]\n1 " +
                kOrder12 + "\n[Noise Data]\n1 0.5 0.3 120 10\n1 0.5 0.3 120 10\n[End]\n",
            T::FrequencyNotIncreasing, 11, "1"},
    Refused{"v2_noise_row_long", "a.ts",
            kV2Head +
                "[Number of Frequencies] 1\n[Number of Noise Frequencies] 1\n[Network Data]\n1 " +
                kOrder12 + "\n[Noise Data]\n1 0.5 0.3 120 10 0\n[End]\n",
            T::ValueExtra, 10, nullptr, 5, 6},
    Refused{"information_block_left_open", "a.ts",
            kV2Head + "[Begin Information]\n[Manufacturer] x\n", T::MissingKeyword, 6}};

INSTANTIATE_TEST_SUITE_P(File, RefusedFileTest, testing::ValuesIn(kRefusedFiles),
                         [](const testing::TestParamInfo<Refused>& row) {
                             return std::string(row.param.name);
                         });

struct Conversion
{
    const char* option;
    const char* pair;
    C expected;
};

class ConversionTest : public testing::TestWithParam<Conversion>
{
};

// N11 written as the pair (a, b); the other three as zeros.
TEST_P(ConversionTest, turns_the_pair_into_a_complex_number)
{
    const Conversion& c = GetParam();
    const std::string text = std::string(c.option) + "\n1 " + c.pair + " 0 0 0 0 0 0\n";
    const C n11 = ParseTouchstone(text, "a.s2p").points.at(0).values[0];
    EXPECT_NEAR(n11.real(), c.expected.real(), 1e-6);
    EXPECT_NEAR(n11.imag(), c.expected.imag(), 1e-6);
}

TEST(AxisTest, angles_on_the_axes_give_exact_parts)
{
    // A file's thru (1 at 180 degrees) must not become -1 + j1.2e-16.
    const Matrix n =
        ParseTouchstone("# GHz S MA\n1 1 180 2 90 3 -270 4 720\n", "a.s2p").points[0].values;
    EXPECT_EQ(n[0], C(-1, 0));
    EXPECT_EQ(n[2], C(0, 2));
    EXPECT_EQ(n[1], C(0, 3));
    EXPECT_EQ(n[3], C(4, 0));
}

INSTANTIATE_TEST_SUITE_P(
    File, ConversionTest,
    testing::Values(Conversion{"# GHz S DB", "-6.0206 0", C(0.5, 0)},
                    Conversion{"# GHz S DB", "20 45", std::polar(10.0, std::numbers::pi / 4)},
                    Conversion{"# GHz S MA", "2 30", C(std::sqrt(3.0), 1)},
                    Conversion{"# GHz S MA", "0.5 -150", C(-0.25 * std::sqrt(3.0), -0.25)},
                    Conversion{"# GHz S RI", "-0.25 0.75", C(-0.25, 0.75)}));

TEST(SignificantDigitsTest, counts_the_most_precise_network_number)
{
    const auto digits = [](const std::string& rows) {
        return ParseTouchstone(kV1 + rows, "a.s2p").significantDigits;
    };
    EXPECT_EQ(digits("1.23456789 0.5 0 0.5 0 0.5 0 0.5 0\n"), 1); // the frequency does not count
    EXPECT_EQ(digits("1 0.000 0 50 0 0.5 0 0.5 0\n"), 2);
    EXPECT_EQ(digits("1 1.500 0 0.5 0 0.5 0 0.5 0\n"), 4);
    EXPECT_EQ(digits("1 -0.00120 0 0.5 0 0.5 0 0.5 0\n"), 3);
    EXPECT_EQ(digits("1 1.234567890123E-3 0 0.5 0 0.5 0 0.5 0\n"), 13);
    EXPECT_EQ(digits("1 0.5 0 0.5 0 0.5 0 0.5 0\n1 0.5 0 0.5 0 0.5 0 0.5 0\n0.5 2.2345 0.5 1 1\n"),
              1); // noise data do not count
}

TEST(NumberTest, reads_below_the_doubles_as_zero)
{
    const Matrix n =
        ParseTouchstone(kV1 + "1 1e-400 -1e-999 0 0 0 0 0 0\n", "a.s2p").points[0].values;
    EXPECT_EQ(n[0], C(0, 0));
    EXPECT_TRUE(std::signbit(n[0].imag()));
}

// A big text: version 1 rows, each one as short as such a row can be.
std::string denseRows(std::size_t rows)
{
    std::string text = "# Hz S RI R 50\n";
    for (std::size_t i = 0; i < rows; ++i)
        text += "0 0 0 0 0 0 0 0 0\n";
    return text;
}

TEST(MemoryTest, reading_stays_within_the_bound)
{
    // So many that a vector grown by doubling would pass the bound.
    const std::string text = denseRows(70000);
    const TouchstoneTwoPort t = ParseTouchstone(text, "a.s2p");
    ASSERT_EQ(t.points.size(), 70000u);
    EXPECT_LE(text.size() + 1 + t.points.capacity() * sizeof(TouchstonePoint),
              TouchstoneMemoryBound(text.size()));
}

TEST(ProgressTest, a_set_cancel_flag_stops_the_read)
{
    const std::string text = denseRows(100000);
    std::atomic<std::int64_t> done{0};
    const std::atomic<bool> cancel{true};
    EXPECT_THROW(ParseTouchstone(text, "a.s2p", {&done, &cancel}), TouchstoneReadCancelled);
}

TEST(ProgressTest, a_watcher_sees_the_bytes_grow_to_the_size)
{
    const std::string text = denseRows(200000);
    const auto size = static_cast<std::int64_t>(text.size());
    std::atomic<std::int64_t> done{0};
    const std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    std::size_t points = 0;
    std::jthread reader([&] {
        points = ParseTouchstone(text, "a.s2p", {&done, &cancel}).points.size();
        finished.store(true);
    });
    std::int64_t last = 0;
    while (!finished.load()) {
        const std::int64_t now = done.load(std::memory_order_relaxed);
        EXPECT_GE(now, last);
        EXPECT_LE(now, size);
        last = now;
        std::this_thread::yield();
    }
    reader.join();
    EXPECT_EQ(points, 200000u);
    EXPECT_EQ(done.load(), size);
}

// A file of its own in the temporary directory, removed with the object.
class ScratchFile
{
public:
    ScratchFile(const std::string& name, const std::string& content)
        : m_path(std::filesystem::temp_directory_path() /
                 ("touchstone_test_" + std::to_string(::getpid()) + "_" + name))
    {
        std::ofstream(m_path, std::ios::binary) << content;
    }
    ~ScratchFile() { std::filesystem::remove_all(m_path); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    std::string path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

TouchstoneProblem readProblem(const std::string& path, std::uint64_t available)
{
    try {
        ReadTouchstoneFile(path, available);
    } catch (const TouchstoneError& e) {
        return e.problem;
    }
    ADD_FAILURE() << path << " was read";
    return TouchstoneProblem::CannotOpen;
}

TEST(ReadFileTest, reads_a_file_from_disk)
{
    const ScratchFile file("crlf.s2p", withLineEnds(kV1 + kTwoRows, "\r\n"));
    std::atomic<std::int64_t> done{0};
    const TouchstoneTwoPort t = ReadTouchstoneFile(file.path(), 1ull << 30, {&done, nullptr});
    ASSERT_EQ(t.points.size(), 2u);
    expectNear(t.points[1].values, kN, "crlf file");
    EXPECT_EQ(done.load(), static_cast<std::int64_t>(std::filesystem::file_size(file.path())));
}

TEST(ReadFileTest, refuses_too_large_before_reading)
{
    const ScratchFile file("large.s2p", kV1 + kTwoRows);
    const std::uint64_t bound = TouchstoneMemoryBound(std::filesystem::file_size(file.path()));
    try {
        ReadTouchstoneFile(file.path(), 10);
        FAIL() << "read";
    } catch (const TouchstoneError& e) {
        EXPECT_EQ(e.problem, TouchstoneProblem::TooLarge);
        EXPECT_EQ(e.expected, bound);
        EXPECT_EQ(e.found, 10u);
    }
    EXPECT_EQ(readProblem(file.path(), bound - 1), TouchstoneProblem::TooLarge);
    EXPECT_EQ(ReadTouchstoneFile(file.path(), bound).points.size(), 2u);
}

TEST(ReadFileTest, refuses_what_it_cannot_read)
{
    const ScratchFile directory("directory.s2p", "");
    std::filesystem::remove(directory.path());
    std::filesystem::create_directory(directory.path());
    EXPECT_EQ(readProblem(directory.path(), 1ull << 30), TouchstoneProblem::CannotOpen);
    EXPECT_EQ(readProblem(directory.path() + "/missing.s2p", 1ull << 30),
              TouchstoneProblem::CannotOpen);
    const ScratchFile binary("image.s2p", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s);
    EXPECT_EQ(readProblem(binary.path(), 1ull << 30), TouchstoneProblem::NotText);
}

// The reader cut into pieces reads what it reads in one piece: the same
// two-port to the bit, or the same refusal with the same line.

using Outcome = std::variant<TouchstoneTwoPort, TouchstoneError>;

Outcome readCut(const std::string& text, const std::string& fileName, std::vector<std::size_t> cuts)
{
    try {
        return TouchstoneParser(text, fileName, {}, std::move(cuts)).parse();
    } catch (const TouchstoneError& e) {
        return e;
    }
}

// Where the reader begins each line but the first.
std::vector<std::size_t> lineStarts(const std::string& text)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            starts.push_back(i + 1);
    }
    if (!starts.empty() && starts.back() == text.size())
        starts.pop_back();
    return starts;
}

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameBits(C a, C b)
{
    return sameBits(a.real(), b.real()) && sameBits(a.imag(), b.imag());
}

void expectSame(const Outcome& whole, const Outcome& cut, const std::string& how)
{
    ASSERT_EQ(whole.index(), cut.index()) << how << ": one reads, the other refuses";
    if (const auto* a = std::get_if<TouchstoneError>(&whole)) {
        const auto& b = std::get<TouchstoneError>(cut);
        EXPECT_EQ(a->problem, b.problem) << how;
        EXPECT_EQ(a->line, b.line) << how;
        EXPECT_EQ(a->word, b.word) << how;
        EXPECT_EQ(a->keyword, b.keyword) << how;
        EXPECT_EQ(a->expected, b.expected) << how;
        EXPECT_EQ(a->found, b.found) << how;
        return;
    }
    const auto& a = std::get<TouchstoneTwoPort>(whole);
    const auto& b = std::get<TouchstoneTwoPort>(cut);
    EXPECT_EQ(a.version, b.version) << how;
    EXPECT_EQ(a.parameter, b.parameter) << how;
    EXPECT_EQ(a.format, b.format) << how;
    EXPECT_EQ(a.frequencyUnitHz, b.frequencyUnitHz) << how;
    EXPECT_EQ(a.referenceOhm, b.referenceOhm) << how;
    EXPECT_EQ(a.significantDigits, b.significantDigits) << how;
    ASSERT_EQ(a.noise.size(), b.noise.size()) << how;
    for (std::size_t i = 0; i < a.noise.size(); ++i) {
        const NoiseParameters& m = a.noise[i].parameters;
        const NoiseParameters& n = b.noise[i].parameters;
        EXPECT_TRUE(sameBits(a.noise[i].frequencyHz, b.noise[i].frequencyHz) &&
                    sameBits(m.nfMinDb, n.nfMinDb) && sameBits(m.gammaOpt, n.gammaOpt) &&
                    sameBits(m.rnOhm, n.rnOhm))
            << how << " noise row " << i;
    }
    EXPECT_EQ(a.points.capacity(), b.points.capacity()) << how;
    ASSERT_EQ(a.points.size(), b.points.size()) << how;
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        EXPECT_TRUE(sameBits(a.points[i].frequencyHz, b.points[i].frequencyHz))
            << how << " row " << i;
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_TRUE(sameBits(a.points[i].values[k], b.points[i].values[k]))
                << how << " row " << i << " element " << k;
    }
}

struct CutFile
{
    std::string name;
    std::string fileName;
    std::string text;
};

void PrintTo(const CutFile& c, std::ostream* os)
{
    *os << c.name;
}

std::string rows(int first, int last, const std::string& pairs = kOrder21)
{
    std::string text;
    for (int f = first; f <= last; ++f)
        text += std::to_string(f) + " " + pairs + "\n";
    return text;
}

const std::string kV2Rows = kV2Head + "[Number of Frequencies] 6\n[Network Data]\n";

// Files whose traps lie where a piece may begin: wrapped rows, comments,
// keywords, the noise data, counts, faults far into the rows.
const std::vector<CutFile> kTrapFiles{
    {"v1_rows_comments_blank_lines", "a.s2p",
     "! head\n" + kV1 + "\n" + rows(1, 2) + "! between\n\n   \n" + rows(3, 3) + "4 " + kOrder21 +
         " ! after\n5 " + kOrder21 + "!glued\n\t\n" + rows(6, 6)},
    {"v1_noise_after_rows", "a.s2p",
     kV1 + rows(1, 5) + "! noise\n1 0.5 0.3 120 0.2\n2 0.6 0.31 130 0.25\n3 0.7 0.3 140 0.3\n"},
    {"v1_noise_right_after_rows", "a.s2p", kV1 + rows(1, 5) + "4 0.5 0.3 120 0.2\n5 0.5 0.3 1 1\n"},
    {"v1_noise_row_of_nine_numbers", "a.s2p", kV1 + rows(1, 4) + rows(2, 3)},
    {"v1_noise_row_short", "a.s2p", kV1 + rows(1, 4) + "1 0.5 0.3\n"},
    {"v1_rows_after_noise", "a.s2p", kV1 + rows(1, 4) + "1 0.5 0.3 120 0.2\n" + rows(5, 6)},
    {"v1_noise_from_the_last_network_frequency", "a.s2p",
     kV1 + rows(1, 4) + "4 0.5 0.3 120 0.2\n5 0.6 0.31 130 0.25\n6 0.7 0.3 140 0.3\n"},
    {"v1_noise_row_wrapped", "a.s2p",
     kV1 + rows(1, 4) + "1 0.5 0.3\n  120 0.2\n2 0.6 0.31 130 0.25\n3 0.7\n0.3 140 0.3\n"},
    {"v1_repeated_frequencies", "a.s2p", kV1 + rows(1, 1) + rows(1, 2) + rows(2, 3) + rows(3, 3)},
    {"v1_wrapped_rows", "a.s2p",
     kV1 + rows(1, 2) + "3 0.11 -0.011 0.21 -0.021\n0.12 -0.012 0.22 -0.022\n" + rows(4, 5) +
         "6 0.11\n-0.011 0.21 -0.021 0.12 -0.012\n0.22\n-0.022\n" + rows(7, 8)},
    {"v1_wrapped_row_cut_short", "a.s2p",
     kV1 + rows(1, 3) + "4 0.11 -0.011 0.21 -0.021\n" + rows(5, 6)},
    {"v1_wrapped_row_overflows", "a.s2p",
     kV1 + rows(1, 3) + "4 0.11 -0.011 0.21 -0.021\n" + kOrder21 + "\n" + rows(5, 6)},
    {"v1_without_option_line", "a.s2p", rows(1, 6)},
    {"v1_option_line_after_rows_ignored", "a.s2p", kV1 + rows(1, 3) + "# MHz Z\n" + rows(4, 6)},
    {"v1_option_line_after_rows_misplaced", "a.s2p", rows(1, 3) + "# MHz Z\n" + rows(4, 6)},
    {"v1_keyword_after_rows", "a.s2p", kV1 + rows(1, 3) + "[Network Data]\n" + rows(4, 6)},
    {"v1_two_faults_the_first_counts", "a.s2p",
     kV1 + rows(1, 2) + "3 0.11 x 0.21 -0.021 0.12 -0.012 0.22 -0.022\n" + rows(4, 5) +
         "6 0.11 -0.011 0.21 -0.021 0.12 -0.012 0.22\n"},
    {"v1_row_long_late", "a.s2p", kV1 + rows(1, 4) + "5 " + kOrder21 + " 1\n" + rows(6, 7)},
    {"v1_below_the_doubles", "a.s2p",
     kV1 + rows(1, 2) + "3 1e-400 -1e-999 0 0 0 0 0 0\n" + rows(4, 5)},
    {"v1_beyond_the_doubles_late", "a.s2p",
     "# GHz S DB R 50\n" + rows(1, 3, "0 0 0 0 0 0 0 0") + "4 7000 0 0 0 0 0 0 0\n"},
    {"v1_frequency_beyond_the_doubles_late", "a.s2p",
     "# GHz S RI R 50\n" + rows(1, 3) + "1e300 " + kOrder21 + "\n"},
    {"v1_negative_frequency_late", "a.s2p", kV1 + rows(1, 4) + "-5 " + kOrder21 + "\n"},
    {"v1_negative_first_frequency", "a.s2p", kV1 + "-1 " + kOrder21 + "\n" + rows(1, 2)},
    {"v2_negative_first_frequency", "a.ts",
     kV2Rows + "-1 " + kOrder12 + "\n" + rows(1, 5, kOrder12) + "[End]\n"},
    {"v1_numbers_glued", "a.s2p",
     kV1 + rows(1, 2) + "3 0.11-0.011 0.21 -0.021 0.12 -0.012 0.22 -0.022\n" + rows(4, 5)},
    {"v1_signs_and_exponents", "a.s2p",
     kV1 + rows(1, 2) + "+3.0E+0 +1.1e-1 -1.1E-2 21e-2 -2.1e-2 +.12 -0.012 0.22 -22E-3\n" +
         "4 +-1 0 0 0 0 0 0 0\n"},
    {"v1_crlf", "a.s2p", withLineEnds(kV1 + rows(1, 3) + "! c\n\n" + rows(4, 6), "\r\n")},
    {"v1_cr_only", "a.s2p", withLineEnds(kV1 + rows(1, 3) + "! c\n\n" + rows(4, 6), "\r")},
    {"v1_last_row_without_line_end", "a.s2p", kV1 + rows(1, 4) + "5 " + kOrder21},
    {"v1_byte_order_mark", "a.s2p", "\xEF\xBB\xBF" + kV1 + rows(1, 4)},
    {"v1_tabs", "a.s2p", withTabs(kV1 + rows(1, 4)) + "\t\n"},
    {"v1_z_two_references", "a.z2p", "# MHz Z MA R 50 200\n" + rows(1, 5, "1 0 2 90 3 180 4 45")},
    {"v1_dense_rows", "a.s2p", "# Hz S RI R 50\n" + rows(1, 8, "0 0 0 0 0 0 0 0")},
    {"v1_not_text_after_a_fault", "a.s2p", kV1 + rows(1, 2) + "3 x\n" + rows(4, 5) + "\x01\n"},
    {"v2_information_block_among_rows", "a.ts",
     kV2Rows + rows(1, 2, kOrder12) + "[Begin Information]\n" + rows(3, 4, kOrder12) +
         "[Number of Ports] 9\n" + rows(5, 6, kOrder12) + "[End Information]\n" +
         rows(5, 8, kOrder12) + "[End]\n"},
    {"v2_information_block_in_a_wrapped_row", "a.ts",
     kV2Rows + rows(1, 2, kOrder12) + "3 0.11 -0.011\n[Begin Information]\n" +
         rows(4, 6, kOrder12) + "[End Information]\n[End]\n"},
    {"v2_noise_data", "a.ts",
     kV2Head + "[Number of Frequencies] 4\n[Number of Noise Frequencies] 3\n[Network Data]\n" +
         rows(1, 4, kOrder12) +
         "[Noise Data]\n1 0.5 0.3 120 0.2\n2 0.6 0.31 130 0.25\n3 1 0.5 1 1\n[End]\n"},
    {"v2_noise_count_short", "a.ts",
     kV2Head + "[Number of Frequencies] 4\n[Number of Noise Frequencies] 3\n[Network Data]\n" +
         rows(1, 4, kOrder12) + "[Noise Data]\n1 0.5 0.3 120 0.2\n[End]\n"},
    {"v2_more_rows_than_counted", "a.ts", kV2Rows + rows(1, 9, kOrder12) + "[End]\n"},
    {"v2_fewer_rows_than_counted", "a.ts", kV2Rows + rows(1, 4, kOrder12) + "[End]\n"},
    {"v2_rows_as_counted", "a.ts", kV2Rows + rows(1, 6, kOrder12) + "[End]\n"},
    {"v2_frequency_repeated_late", "a.ts",
     kV2Rows + rows(1, 4, kOrder12) + rows(4, 5, kOrder12) + "[End]\n"},
    {"v2_upper", "a.ts",
     kV2Head + "[Number of Frequencies] 6\n[Matrix Format] Upper\n[Network Data]\n" +
         rows(1, 6, "0.11 -0.011 0.12 -0.012 0.22 -0.022") + "[End]\n"},
    {"v2_reference_lines_before_the_rows", "a.ts",
     kV2Head + "[Reference]\n50\n75\n[Number of Frequencies] 6\n[Network Data]\n" +
         rows(1, 6, kOrder12) + "[End]\n"},
    {"v2_end_then_anything", "a.ts",
     kV2Rows + rows(1, 6, kOrder12) + "[End]\nx y z\n1 2 3\n\x7F\n" + rows(1, 2)},
    {"v2_keyword_among_rows", "a.ts",
     kV2Rows + rows(1, 3, kOrder12) + "[Number of Ports] 2\n" + rows(4, 6, kOrder12) + "[End]\n"},
    {"v2_option_line_among_rows", "a.ts",
     kV2Rows + rows(1, 3, kOrder12) + "# MHz\n" + rows(4, 6, kOrder12) + "[End]\n"},
    {"v2_without_end", "a.ts", kV2Rows + rows(1, 6, kOrder12)},
};

std::vector<CutFile> everyFileToCut()
{
    std::vector<CutFile> files;
    for (const Accepted& c : kAcceptedFiles)
        files.push_back({"accepted_"s + c.name, c.fileName, c.text});
    for (const Refused& c : kRefusedFiles)
        files.push_back({"refused_"s + c.name, c.fileName, c.text});
    files.insert(files.end(), kTrapFiles.begin(), kTrapFiles.end());
    return files;
}

class CutFileTest : public testing::TestWithParam<CutFile>
{
};

TEST_P(CutFileTest, reads_the_same_cut_anywhere)
{
    const CutFile& c = GetParam();
    const Outcome whole = readCut(c.text, c.fileName, {});
    // One cut at every byte: at a line start, or moved on to the next.
    for (std::size_t at = 0; at <= c.text.size(); ++at)
        expectSame(whole, readCut(c.text, c.fileName, {at}), "cut at byte " + std::to_string(at));
    const std::vector<std::size_t> starts = lineStarts(c.text);
    expectSame(whole, readCut(c.text, c.fileName, starts), "cut at every line");
    for (std::size_t i = 0; i < starts.size(); ++i) {
        for (std::size_t j = i + 1; j < starts.size(); ++j)
            expectSame(whole, readCut(c.text, c.fileName, {starts[i], starts[j]}),
                       "cut at bytes " + std::to_string(starts[i]) + " and " +
                           std::to_string(starts[j]));
    }
}

INSTANTIATE_TEST_SUITE_P(File, CutFileTest, testing::ValuesIn(everyFileToCut()),
                         [](const testing::TestParamInfo<CutFile>& row) { return row.param.name; });

// About 3 MB in pieces of the default size: the traps far apart, as a large
// file has them, read by one thread and by all.
std::string largeFile(bool withFault)
{
    std::string text = "! large\r\n# MHz S MA R 50\r\n";
    char row[512];
    for (int i = 0; i < 30000; ++i) {
        const double f = 1.0 + i / 7; // repeats seven times
        if (i % 4001 == 17)
            text += "! a comment\r\n\r\n";
        if (withFault && i == 23456)
            text += "999 0.5 oops\r\n";
        if (i % 997 == 5) {
            std::snprintf(row, sizeof row,
                          "%.12g %.12e %.12e\r\n  %.12e %.12e %.12e %.12e\r\n%.12e %.12e\r\n", f,
                          0.9 - i * 1e-6, -10.0 - i * 1e-4, 3.2, 175.0, 0.006, 86.0, 0.33, -4.4);
        } else {
            std::snprintf(row, sizeof row,
                          "%.12g %.12e %.12e %.12e %.12e %.12e %.12e %.12e %.12e\r\n", f,
                          0.9 - i * 1e-6, -10.0 - i * 1e-4, 3.2, 175.0, 0.006, 86.0, 0.33, -4.4);
        }
        text += row;
    }
    text += "2 1.5 0.5 30 0.2\r\n3 1.6 0.5 31 0.25\r\n"; // noise data
    return text;
}

TEST(LargeFileTest, reads_the_same_on_one_thread_and_on_all)
{
    for (const bool withFault : {false, true}) {
        const std::string text = largeFile(withFault);
        ASSERT_GT(text.size(), 8 * TouchstoneParser::kPieceBytes);
        const Outcome whole = readCut(text, "a.s2p", {});
        const auto read = [&] {
            try {
                return Outcome(ParseTouchstone(text, "a.s2p"));
            } catch (const TouchstoneError& e) {
                return Outcome(e);
            }
        };
        expectSame(whole, read(), "all threads");
        tbb::task_arena oneThread(1);
        expectSame(whole, oneThread.execute(read), "one thread");
        ASSERT_EQ(whole.index(), withFault ? 1u : 0u);
        if (withFault) {
            EXPECT_EQ(std::get<TouchstoneError>(whole).problem, TouchstoneProblem::NotANumber);
        } else {
            EXPECT_EQ(std::get<TouchstoneTwoPort>(whole).noise.size(), 2u);
        }
    }
}

TEST(ReadFileTest, reads_a_large_file_as_its_text)
{
    // Read in pieces of 1 MiB on all cores: each lands where it belongs.
    const std::string text = largeFile(false);
    const ScratchFile file("large_text.s2p", text);
    expectSame(readCut(text, "a.s2p", {}), ReadTouchstoneFile(file.path(), 1ull << 30),
               "read from the file");
}

TEST(ReadFileTest, a_set_cancel_flag_stops_the_file_read)
{
    const ScratchFile file("cancelled.s2p", denseRows(100000));
    const std::atomic<bool> cancel{true};
    EXPECT_THROW(ReadTouchstoneFile(file.path(), 1ull << 30, {nullptr, &cancel}),
                 TouchstoneReadCancelled);
}

} // namespace
