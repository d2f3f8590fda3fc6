// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchstoneNoise.h"
#include "TouchstoneFile.h"
#include "TouchstoneParser.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <numbers>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using C = std::complex<double>;

// A network row of version 1 (MA) at frequency f, in the file's unit.
std::string row(const std::string& f)
{
    return f + " 0.5 -30 2 100 0.05 40 0.6 -20\n";
}

const std::string kThreeRows = row("1") + row("2") + row("3");

struct Noise
{
    double hz;
    double nfMinDb;
    C gammaOpt;
    double rnOhm;
};

struct NoiseFile
{
    const char* name;
    const char* fileName;
    std::string text;
    std::size_t networkPoints;
    std::vector<Noise> noise;
};

void PrintTo(const NoiseFile& c, std::ostream* os)
{
    *os << c.name;
}

class NoiseRowsTest : public testing::TestWithParam<NoiseFile>
{
};

TEST_P(NoiseRowsTest, reads_the_noise_rows)
{
    const NoiseFile& c = GetParam();
    const TouchstoneTwoPort t = ParseTouchstone(c.text, c.fileName);
    EXPECT_EQ(t.points.size(), c.networkPoints);
    ASSERT_EQ(t.noise.size(), c.noise.size());
    for (std::size_t i = 0; i < c.noise.size(); ++i) {
        const TouchstoneNoisePoint& found = t.noise[i];
        const Noise& expected = c.noise[i];
        EXPECT_DOUBLE_EQ(found.frequencyHz, expected.hz) << "row " << i;
        EXPECT_DOUBLE_EQ(found.parameters.nfMinDb, expected.nfMinDb) << "row " << i;
        EXPECT_NEAR(found.parameters.gammaOpt.real(), expected.gammaOpt.real(), 1e-12) << i;
        EXPECT_NEAR(found.parameters.gammaOpt.imag(), expected.gammaOpt.imag(), 1e-12) << i;
        EXPECT_DOUBLE_EQ(found.parameters.rnOhm, expected.rnOhm) << "row " << i;
    }
}

const double kHalfRoot2 = std::numbers::sqrt2 / 2;

INSTANTIATE_TEST_SUITE_P(
    File, NoiseRowsTest,
    testing::Values(
        // rn is normalized to R: 0.2 of 75 ohm is 15 ohm.
        NoiseFile{"v1_rn_times_the_reference",
                  "a.s2p",
                  "# GHz S MA R 75\n" + kThreeRows +
                      "! noise\n1 1.2 0.4 90 0.2\n2.5 1.6 0.45 180 0.3\n",
                  3,
                  {{1e9, 1.2, C(0, 0.4), 15}, {2.5e9, 1.6, C(-0.45, 0), 22.5}}},
        // Two references: Γopt and Rn belong to the source, port 1.
        NoiseFile{"v1_1_megahertz_port_1_reference",
                  "a.s2p",
                  "# MHz S MA R 50 75\n" + row("800") + row("1000") + "900 1.1 0.3 -90 0.25\n",
                  2,
                  {{9e8, 1.1, C(0, -0.3), 12.5}}},
        // A row at the last network frequency that holds five numbers, followed by
        // another such row, starts the noise data.
        NoiseFile{"v1_noise_from_the_last_network_frequency",
                  "a.s2p",
                  "# GHz S MA R 50\n" + kThreeRows + "3 1.5 0.3 45 0.2\n4 1.7 0.35 -45 0.22\n",
                  3,
                  {{3e9, 1.5, C(0.3 * kHalfRoot2, 0.3 * kHalfRoot2), 10},
                   {4e9, 1.7, C(0.35 * kHalfRoot2, -0.35 * kHalfRoot2), 11}}},
        NoiseFile{"v1_one_noise_row_at_the_last_frequency",
                  "a.s2p",
                  "# GHz S MA R 50\n" + row("1") + row("2") + "2 1.4 0.25 180 0.3\n",
                  2,
                  {{2e9, 1.4, C(-0.25, 0), 15}}},
        // The same frequency again, wrapped after five numbers, is a network row.
        NoiseFile{"v1_wrapped_repeat_is_a_network_row",
                  "a.s2p",
                  "# GHz S MA R 50\n" + row("1") + row("2") + "2 0.5 -30 2 100\n 0.05 40 0.6 -20\n",
                  3,
                  {}},
        // Version 2: Rn in ohm, whatever the network parameters' reference or kind.
        NoiseFile{"v2_rn_in_ohm",
                  "a.ts",
                  "[Version] 2.0\n# GHz Z RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] "
                  "12_21\n[Number of Frequencies] 1\n[Number of Noise Frequencies] 2\n"
                  "[Reference] 75 75\n[Network Data]\n1 30 5 2 1 400 -30 80 10\n[Noise Data]\n"
                  "1 0.8 0.5 -180 12.5\n2 1.1 0.45 0 10 ! in ohm\n[End]\n",
                  1,
                  {{1e9, 0.8, C(-0.5, 0), 12.5}, {2e9, 1.1, C(0.45, 0), 10}}}),
    [](const testing::TestParamInfo<NoiseFile>& row) { return std::string(row.param.name); });

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string kSampleV1 = std::string(TREVALO1_SOURCE_DIR) + "/docs/transistore-rumore.s2p";
const std::string kSampleV2 =
    std::string(TREVALO1_SOURCE_DIR) + "/tests/touchstone/data/transistore-rumore.ts";

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameBits(C a, C b)
{
    return sameBits(a.real(), b.real()) && sameBits(a.imag(), b.imag());
}

void expectSameNetwork(const TouchstoneTwoPort& a, const TouchstoneTwoPort& b)
{
    EXPECT_EQ(a.parameter, b.parameter);
    EXPECT_EQ(a.format, b.format);
    EXPECT_EQ(a.frequencyUnitHz, b.frequencyUnitHz);
    EXPECT_EQ(a.referenceOhm, b.referenceOhm);
    EXPECT_EQ(a.significantDigits, b.significantDigits);
    ASSERT_EQ(a.points.size(), b.points.size());
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        EXPECT_TRUE(sameBits(a.points[i].frequencyHz, b.points[i].frequencyHz)) << "row " << i;
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_TRUE(sameBits(a.points[i].values[k], b.points[i].values[k]))
                << "row " << i << " element " << k;
    }
}

TEST(SampleFileTest, the_transistor_reads_its_noise_in_both_versions)
{
    const TouchstoneTwoPort v1 = ParseTouchstone(fileText(kSampleV1), kSampleV1);
    const TouchstoneTwoPort v2 = ParseTouchstone(fileText(kSampleV2), kSampleV2);
    EXPECT_EQ(v2.version, TouchstoneVersion::V2_1);
    ASSERT_EQ(v1.points.size(), 26u);
    EXPECT_DOUBLE_EQ(v1.points.back().frequencyHz, 3e9);
    expectSameNetwork(v1, v2);
    // The first row, as the file writes it: 0.5 GHz, 0.96 dB, 0.288 at 23.4 degrees,
    // rn 0.1932 (9.66 ohm on 50 ohm; the version 2 file writes 9.66).
    ASSERT_EQ(v1.noise.size(), 6u);
    ASSERT_EQ(v2.noise.size(), 6u);
    const NoiseParameters& first = v1.noise[0].parameters;
    EXPECT_DOUBLE_EQ(v1.noise[0].frequencyHz, 0.5e9);
    EXPECT_DOUBLE_EQ(first.nfMinDb, 0.96);
    EXPECT_NEAR(std::abs(first.gammaOpt), 0.288, 1e-15);
    EXPECT_NEAR(std::arg(first.gammaOpt) * 180 / std::numbers::pi, 23.4, 1e-12);
    EXPECT_NEAR(first.rnOhm, 9.66, 1e-12);
    for (std::size_t i = 0; i < 6; ++i) {
        const NoiseParameters& a = v1.noise[i].parameters;
        const NoiseParameters& b = v2.noise[i].parameters;
        EXPECT_EQ(v1.noise[i].frequencyHz, v2.noise[i].frequencyHz) << i;
        EXPECT_EQ(a.nfMinDb, b.nfMinDb) << i;
        EXPECT_EQ(a.gammaOpt, b.gammaOpt) << i;
        EXPECT_NEAR(a.rnOhm, b.rnOhm, 1e-12) << i;
    }
    // NFmin rises with frequency, as a bipolar transistor's does.
    for (std::size_t i = 1; i < 6; ++i)
        EXPECT_GT(v1.noise[i].parameters.nfMinDb, v1.noise[i - 1].parameters.nfMinDb);
}

// The same file without its noise rows.
std::string withoutNoise(const std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t begin = text.find(from);
    const std::size_t end = to.empty() ? text.size() : text.find(to, begin);
    return text.substr(0, begin) + text.substr(end);
}

// A large version 1 file: its rows read in pieces on all cores.
std::string largeFile(bool withNoise)
{
    std::string text = "! large\n# MHz S MA R 50\n";
    char line[256];
    for (int i = 0; i < 40000; ++i) {
        std::snprintf(line, sizeof line, "%d %.9f %.6f %.9f %.6f %.9f %.6f %.9f %.6f\n", 100 + i,
                      0.9 - i * 1e-6, -10.0 - i * 1e-3, 3.2, 175.0, 0.006, 86.0, 0.33, -4.4);
        text += line;
    }
    if (withNoise)
        text += "! noise\n500 1.1 0.3 20 0.2\n1500 1.4 0.25 60 0.18\n";
    return text;
}

TEST(NetworkWithNoiseTest, the_network_data_read_as_without_the_noise_rows)
{
    const std::string v1 = fileText(kSampleV1);
    const std::string v2 = fileText(kSampleV2);
    struct Pair
    {
        const char* name;
        std::string fileName;
        std::string with;
        std::string without;
    };
    const Pair pairs[] = {
        {"version 1 sample", "a.s2p", v1, withoutNoise(v1, "! PARAMETRI DI RUMORE", "")},
        {"version 2 sample", "a.ts", v2,
         withoutNoise(withoutNoise(v2, "[Noise Data]", "[End]"), "[Number of Noise Frequencies]",
                      "[Reference]")},
        {"version 1, noise at the last frequency", "a.s2p",
         "# GHz S MA R 50\n" + kThreeRows + "3 1.5 0.3 45 0.2\n4 1.7 0.35 -45 0.22\n",
         "# GHz S MA R 50\n" + kThreeRows},
        {"large version 1 file", "a.s2p", largeFile(true), largeFile(false)},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        const TouchstoneTwoPort with = ParseTouchstone(p.with, p.fileName);
        const TouchstoneTwoPort without = ParseTouchstone(p.without, p.fileName);
        EXPECT_FALSE(with.noise.empty());
        EXPECT_TRUE(without.noise.empty());
        expectSameNetwork(with, without);
    }
    ASSERT_GT(largeFile(true).size(), 8 * TouchstoneParser::kPieceBytes);
}

// Noise rows at 1, 2 and 3 GHz: across the negative real axis from 1 to 2 GHz, and to
// a Γopt of zero at 3 GHz.
const TouchstoneTwoPort& noiseFile()
{
    static const TouchstoneTwoPort file = ParseTouchstone(
        "# GHz S MA R 50\n" + kThreeRows + "1 1.0 0.4 170 0.2\n2 1.4 0.5 -170 0.3\n3 2.0 0 0 0.3\n",
        "a.s2p");
    return file;
}

void expectNoise(const std::optional<NoiseParameters>& found, double nfMinDb, C gammaOpt,
                 double rnOhm)
{
    ASSERT_TRUE(found.has_value());
    EXPECT_NEAR(found->nfMinDb, nfMinDb, 1e-12);
    EXPECT_NEAR(found->gammaOpt.real(), gammaOpt.real(), 1e-12);
    EXPECT_NEAR(found->gammaOpt.imag(), gammaOpt.imag(), 1e-12);
    EXPECT_NEAR(found->rnOhm, rnOhm, 1e-12);
}

C polarDegrees(double magnitude, double degrees)
{
    return std::polar(magnitude, degrees * std::numbers::pi / 180);
}

TEST(NoiseAtTest, interpolates_between_noise_rows)
{
    ASSERT_EQ(noiseFile().noise.size(), 3u);
    // Midway from 0.4 at 170 degrees to 0.5 at -170: 0.45 at 180, the short way round
    // (the long way would pass 0 degrees); NFmin 1.2 dB, Rn 12.5 ohm.
    expectNoise(NoiseAt(noiseFile(), 1.5e9), 1.2, C(-0.45, 0), 12.5);
    // A quarter of the way: 0.425 at 175 degrees.
    expectNoise(NoiseAt(noiseFile(), 1.25e9), 1.1, polarDegrees(0.425, 175), 11.25);
    // Towards a Γopt of zero its magnitude falls along the other row's angle.
    expectNoise(NoiseAt(noiseFile(), 2.5e9), 1.7, polarDegrees(0.25, -170), 15);
}

TEST(NoiseAtTest, gives_a_noise_row_its_own_values)
{
    for (const TouchstoneNoisePoint& point : noiseFile().noise) {
        const auto found = NoiseAt(noiseFile(), point.frequencyHz);
        ASSERT_TRUE(found.has_value()) << point.frequencyHz;
        EXPECT_EQ(found->nfMinDb, point.parameters.nfMinDb);
        EXPECT_EQ(found->gammaOpt, point.parameters.gammaOpt);
        EXPECT_EQ(found->rnOhm, point.parameters.rnOhm);
    }
}

TEST(NoiseAtTest, never_extrapolates)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (const double hz :
         {0.999999e9, 3.000001e9, 0.0, -1e9, kInf, -kInf, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(NoiseAt(noiseFile(), hz).has_value()) << hz;
    const TouchstoneTwoPort noNoise = ParseTouchstone("# GHz S MA R 50\n" + kThreeRows, "a.s2p");
    EXPECT_FALSE(NoiseAt(noNoise, 2e9).has_value());
    const TouchstoneTwoPort oneRow =
        ParseTouchstone("# GHz S MA R 50\n" + kThreeRows + "2 1.4 0.5 30 0.3\n", "a.s2p");
    EXPECT_TRUE(NoiseAt(oneRow, 2e9).has_value());
    EXPECT_FALSE(NoiseAt(oneRow, 2.0001e9).has_value());
    EXPECT_FALSE(NoiseAt(oneRow, 1.9999e9).has_value());
}

} // namespace
