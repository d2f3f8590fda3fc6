// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkBand.h"

#include "ArithmeticFault.h"
#include "CircuitState.h"
#include "LossyParts.h"
#include "TwoPortFields.h"

#include <boost/math/tools/toms748_solve.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// 1 dB down, as a power ratio.
const double kOneDbDown = std::pow(10.0, -0.1);

// The first offset in log f, and the steps out: a quarter of the offset,
// but no more than 1 % of f while within a factor e of it, where a
// network's features lie. A dip narrower than a step can be stepped over.
constexpr double kFirstOffset = 1e-6;
constexpr double kGrowth = 0.25;
constexpr double kNearOffset = 1.0;
constexpr double kNearStep = 0.01;

double nextOffset(double u)
{
    const double step = kGrowth * u;
    return u + (u < kNearOffset ? std::min(step, kNearStep) : step);
}

class BandPower
{
public:
    BandPower(const TwoPort& twoPort, const PartNetwork& network, double referenceHz)
        : m_network(network)
    {
        SetTwoPort(m_scratch, twoPort);
        m_reference = LoadPowerInR0(m_scratch, m_network, referenceHz);
        if (!(m_reference > 0.0) || !std::isfinite(m_reference))
            throw ArithmeticFault(FaultKind::OutOfRange);
    }

    double reference() const { return m_reference; }

    // Above 0 inside the band, 0 on its edge.
    double margin(double frequencyHz)
    {
        const double p = LoadPowerInR0(m_scratch, m_network, frequencyHz);
        if (!std::isfinite(p))
            throw ArithmeticFault(FaultKind::OutOfRange);
        return p / m_reference - kOneDbDown;
    }

private:
    CircuitState m_scratch;
    const PartNetwork& m_network;
    double m_reference = 0.0;
};

// The edge on one side (direction +1 above f, -1 below), if it lies within
// the reach.
std::optional<double> edge(BandPower& power, double frequencyHz, double direction)
{
    const double reach = std::log(kBandReach);
    double inside = frequencyHz;
    double insideMargin = 1.0 - kOneDbDown;
    for (double u = kFirstOffset;; u = nextOffset(u)) {
        u = std::min(u, reach);
        const double outside = frequencyHz * std::exp(direction * u);
        const double outsideMargin = power.margin(outside);
        if (outsideMargin == 0.0)
            return outside;
        if (outsideMargin < 0.0) {
            const bool above = outside > inside;
            std::uintmax_t iterations = 100;
            const auto [a, b] = boost::math::tools::toms748_solve(
                [&](double f) { return power.margin(f); }, above ? inside : outside,
                above ? outside : inside, above ? insideMargin : outsideMargin,
                above ? outsideMargin : insideMargin,
                [](double x, double y) {
                    return std::fabs(x - y) <= kBandEdgeTolerance * std::min(x, y);
                },
                iterations);
            return 0.5 * (a + b);
        }
        if (u == reach)
            break;
        inside = outside;
        insideMargin = outsideMargin;
    }
    return std::nullopt;
}

} // namespace

std::optional<double> NetworkBand::widthHz() const
{
    if (lowerHz && upperHz)
        return *upperHz - *lowerHz;
    return std::nullopt;
}

NetworkBand MinusOneDbBand(const TwoPort& twoPort, const PartNetwork& network, double frequencyHz)
{
    BandPower power(twoPort, network, frequencyHz);
    NetworkBand band;
    band.referencePower = power.reference();
    band.lowerHz = edge(power, frequencyHz, -1.0);
    band.upperHz = edge(power, frequencyHz, 1.0);
    return band;
}
