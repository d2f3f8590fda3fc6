// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "NoiseParameters.h"

#include <array>
#include <atomic>
#include <complex>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

// The letter of the option line: what the network data are.
enum class TouchstoneParameter : std::uint8_t { S, Y, Z, H, G };

// How each value is written: real and imaginary part, magnitude and angle
// in degrees, or 20 log10 of the magnitude and angle in degrees.
enum class TouchstoneFormat : std::uint8_t { RI, MA, DB };

// A file without [Version] is version 1 (1.0 or 1.1: they differ only in
// the per-port references of the option line).
enum class TouchstoneVersion : std::uint8_t { V1, V2_0, V2_1 };

// One frequency of a two-port: the matrix in row order N11, N12, N21, N22,
// whatever order the file wrote it in, as complex numbers. Version 1's
// normalized Z, Y, H and G are already scaled by R: z and h11 in ohm, y and
// h22 in siemens, g11 in siemens, g22 in ohm; S has no unit.
struct TouchstonePoint
{
    double frequencyHz = 0.0;
    std::array<std::complex<double>, 4> values{};
};

// Γopt referenced to port 1's resistance; Rn in ohm (version 1's rn
// scaled by R).
struct TouchstoneNoisePoint
{
    double frequencyHz = 0.0;
    NoiseParameters parameters;
};

// The numbers of a noise row: the frequency, NFmin, |Γopt|, the angle of
// Γopt in degrees and Rn.
constexpr std::uint64_t kTouchstoneNoiseRowNumbers = 5;

struct TouchstoneTwoPort
{
    TouchstoneVersion version = TouchstoneVersion::V1;
    TouchstoneParameter parameter = TouchstoneParameter::S;
    TouchstoneFormat format = TouchstoneFormat::MA;
    // Hz per unit of the file's frequencies: 1, 1e3, 1e6 or 1e9.
    double frequencyUnitHz = 1e9;
    // The reference resistance of each port, ohm.
    std::array<double, 2> referenceOhm{50.0, 50.0};
    // In file order; frequencies never decrease.
    std::vector<TouchstonePoint> points;
    // The most significant digits that any number of the network data
    // carries (frequencies left out): how precise the file is.
    int significantDigits = 0;
    // The noise parameters that followed the network data, in file order;
    // frequencies increase. Empty when the file has none.
    std::vector<TouchstoneNoisePoint> noise;
};

// Why a file is refused. line is 1-based (0: the file as a whole); word is
// the text at fault, keyword the bracketed keyword concerned, expected and
// found the counts (or bytes for TooLarge) where the problem has them.
enum class TouchstoneProblem : std::uint8_t {
    CannotOpen,             // the file cannot be opened or read
    NotText,                // a byte that no text file holds (NUL, other controls)
    Empty,                  // no network data: nothing, or only comments and blanks
    NotTwoPort,             // found = ports, by the extension or [Number of Ports]
    ValueMissing,           // a row with fewer numbers than expected
    ValueExtra,             // a row with more numbers than expected (expected: 9, 7 or,
                            // for a noise row, kTouchstoneNoiseRowNumbers)
    NotANumber,             // word: a word among the numbers
    BadReference,           // word: a reference that is not positive and finite
    UnknownOption,          // word: an option-line word that is none of the known ones
    FrequencyNotIncreasing, // word: the frequency that does not exceed the one before
    FrequencyCountMismatch, // keyword: [Number of Frequencies] or [Number of Noise
                            // Frequencies], expected: its count, found: the rows
    MissingDataOrder,       // a version 2 two-port without [Two-Port Data Order]
    MissingKeyword,         // keyword: a keyword version 2 requires
    BadKeywordValue,        // keyword, word: a value the keyword does not take
    UnknownKeyword,         // keyword: a bracketed word no version knows
    MisplacedKeyword,       // keyword: out of its place (e.g. before [Version])
    UnsupportedVersion,     // word: the value of [Version]
    MissingEnd,             // a version 2 file without [End]
    TooLarge,               // expected: bytes reading may need, found: bytes available
    BadNoiseFigure,         // word: an NFmin below 0 dB
    BadNoiseReflection,     // word: a |Γopt| that is not from 0 to below 1
    BadNoiseResistance,     // word: a negative Rn
    EmptyNoiseData,         // expected: [Number of Noise Frequencies]; line: [Noise Data]'s
};

class TouchstoneError : public std::exception
{
public:
    TouchstoneError(TouchstoneProblem why, std::int64_t where) : problem(why), line(where) {}
    const char* what() const noexcept override { return "Touchstone file refused"; }

    TouchstoneProblem problem;
    std::int64_t line = 0;
    std::string word;
    std::string keyword;
    std::uint64_t expected = 0;
    std::uint64_t found = 0;
};

// Thrown when the watcher asked the read to stop.
class TouchstoneReadCancelled
{
};

// What a running read shares with the thread that watches it. Either
// pointer may be null.
struct TouchstoneReadProgress
{
    std::atomic<std::int64_t>* bytesDone = nullptr;
    const std::atomic<bool>* cancelRequested = nullptr;
};

// The text of a two-port file. fileName is used only for its extension
// (.s2p, .z2p, .s3p, .ts ...; case does not matter). Throws TouchstoneError
// or TouchstoneReadCancelled.
TouchstoneTwoPort ParseTouchstone(std::string_view text, std::string_view fileName,
                                  TouchstoneReadProgress progress = {});

// The most memory reading a file of this many bytes may take: its text and
// the most points it can hold (reserved once, so the vector never grows).
std::uint64_t TouchstoneMemoryBound(std::uint64_t fileBytes);

// Opens the file, refuses it with TooLarge when TouchstoneMemoryBound of its
// size exceeds availableBytes (before reading it), then reads and parses it.
TouchstoneTwoPort ReadTouchstoneFile(const std::string& path, std::uint64_t availableBytes,
                                     TouchstoneReadProgress progress = {});
