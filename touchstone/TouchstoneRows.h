// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TouchstoneFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// How the rows of network data are written, once the header has said it.
struct TouchstoneRowFormat
{
    TouchstoneParameter parameter = TouchstoneParameter::S;
    TouchstoneFormat format = TouchstoneFormat::MA;
    double frequencyUnitHz = 1e9;
    std::array<double, 2> referenceOhm{50.0, 50.0};
    // A frequency and four pairs, or three for the symmetric matrices.
    std::size_t numbers = 9;
    // The pair each of N11 N12 N21 N22 was written as.
    std::array<std::size_t, 4> from{0, 2, 1, 3};
    // Version 1: Z, Y, H and G divided by the references, and the frequency
    // may repeat (going back starts the noise data). Version 2: neither.
    bool version1 = true;

    bool operator==(const TouchstoneRowFormat&) const = default;
};

// The point of a row from its numbers (format.numbers of them, the frequency
// first). Its frequency or values may come out infinite or NaN: the caller
// refuses those.
TouchstonePoint PointOfRow(const TouchstoneRowFormat& format, const double* numbers);

// The lines from begin on that hold a whole row each, or nothing (blank,
// comment), read as the grammar reads them between the header and the noise
// data, up to the first line it would read otherwise: a keyword, an option
// line, a row wrapped, short or long, a word, a frequency that goes back (or
// repeats, in version 2), a value that is not finite. What those lines mean
// in the file, and whether the first row follows the one before, the grammar
// decides at the join.
struct TouchstonePlainRows
{
    std::size_t end = 0;         // the line start where the reading stopped
    std::int64_t lines = 0;      // the lines read, from begin to end
    std::size_t points = 0;      // rows read, written to out
    double firstFrequency = 0.0; // as written, in the file's unit
    double lastFrequency = 0.0;
    int significantDigits = 0; // the most of any value of these rows
};

// begin and end are line starts of text (or end is its size). At most room
// points are written.
TouchstonePlainRows ReadPlainRows(std::string_view text, std::size_t begin, std::size_t end,
                                  const TouchstoneRowFormat& format, TouchstonePoint* out,
                                  std::size_t room);
