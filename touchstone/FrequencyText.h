// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TouchstoneFile.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// A frequency as typed on the command line: a number with "." as the point
// and an optional exponent, then optionally (blanks allowed) Hz, kHz, MHz
// or GHz in any case: "1.5GHz", "750MHz", "1e9". Empty when it is none, or
// is negative or not finite.
std::optional<double> ParseFrequency(std::string_view text);

// The i-th of count frequencies in increasing order, for the searches below
// over any list of a file's frequencies.
using FrequencyAt = std::function<double(std::size_t)>;

// The index of the point whose frequency lies within a relative 1e-9 of hz
// (the nearest if several do).
std::optional<std::size_t> FindFrequency(const std::vector<TouchstonePoint>& points, double hz);
std::optional<std::size_t> FindFrequency(std::size_t count, const FrequencyAt& frequencyAt,
                                         double hz);

// The listed frequencies nearest hz: the highest below it and the lowest
// above it, where there are such.
struct NearestFrequencies
{
    std::optional<std::size_t> below;
    std::optional<std::size_t> above;
};
NearestFrequencies FindNearestFrequencies(const std::vector<TouchstonePoint>& points, double hz);
NearestFrequencies FindNearestFrequencies(std::size_t count, const FrequencyAt& frequencyAt,
                                          double hz);
