// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputImpedance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

std::complex<double> OutputImpedance(const ZMatrix& z, double reactance)
{
    const std::complex<double> feedback = z[1] * z[2];
    if (feedback == std::complex<double>(0.0, 0.0))
        return z[3];
    const std::complex<double> generator = z[0] + std::complex<double>(0.0, reactance);
    if (generator == std::complex<double>(0.0, 0.0)) {
        constexpr double kInf = std::numeric_limits<double>::infinity();
        return {kInf, kInf};
    }
    return z[3] - feedback / generator;
}

std::vector<OutputImpedanceSample> OutputImpedanceCurve(const ZMatrix& z, double first, double last,
                                                        int count)
{
    const double low = std::min(first, last);
    const double high = std::max(first, last);
    const int half = std::max(count / 2, 1);
    std::vector<double> xs;
    xs.reserve(static_cast<std::size_t>(2 * half + 2));
    for (int k = 0; k <= half; ++k)
        xs.push_back(k == half ? high : low + (high - low) * k / half);
    const double pole = -z[0].imag();
    const double width = std::fabs(z[0].real());
    if (width > 0.0 && std::isfinite(pole) && std::isfinite(width)) {
        const double from = std::atan((low - pole) / width);
        const double to = std::atan((high - pole) / width);
        for (int k = 1; k < half; ++k) {
            const double x = pole + width * std::tan(from + (to - from) * k / half);
            if (x > low && x < high)
                xs.push_back(x);
        }
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<OutputImpedanceSample> curve;
    curve.reserve(xs.size());
    for (const double x : xs)
        curve.push_back({x, OutputImpedance(z, x)});
    return curve;
}
