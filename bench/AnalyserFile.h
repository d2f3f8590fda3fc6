// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// A version 1 S file in MA with n frequencies from 10 MHz to 18 GHz, six
// significant digits and tabs, as an analyser writes one: about 80 bytes a
// row; stable at the low end and not at the high one.
inline std::string AnalyserFile(std::int64_t n)
{
    std::string text = "! generated\n# GHz S MA R 50\n";
    char row[256];
    for (std::int64_t i = 0; i < n; ++i) {
        const double f = 0.01 + 18.0 * static_cast<double>(i) / static_cast<double>(n);
        std::snprintf(row, sizeof row, "%.9g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\n", f,
                      0.9 - 0.3 * f / 18.0, -10.0 * f, 3.2 - f / 10.0, 175.0 - 8.0 * f,
                      0.006 + f / 1000.0, 86.0 - 3.0 * f, 0.33, -4.4 * f);
        text += row;
    }
    return text;
}
