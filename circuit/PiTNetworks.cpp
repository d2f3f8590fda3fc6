// SPDX-License-Identifier: GPL-3.0-or-later
#include "PiTNetworks.h"

#include "FiniteComplex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Complex = std::complex<double>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A sum or difference within this many ulps of its terms' size is 0.
constexpr double kRounding = 16.0 * std::numeric_limits<double>::epsilon();

bool validLoad(Complex load, double r0)
{
    return load.real() > 0.0 && IsFinite(load) && r0 > 0.0 && std::isfinite(r0);
}

// sqrt(high / low - 1) for high >= low > 0.
double ratioQ(double a, double b)
{
    const double high = std::max(a, b);
    const double low = std::min(a, b);
    return std::sqrt((high - low) / low);
}

double loadQ(Complex load)
{
    return std::fabs(load.imag()) / load.real();
}

double snapped(double value, double scale)
{
    return std::fabs(value) <= kRounding * scale ? 0.0 : value;
}

// One L section's two elements.
struct Section
{
    double x = 0.0; // series reactance
    double b = 0.0; // shunt susceptance
};

// The root of factor * scale, where factor is a difference that rounding
// may leave a little away from 0 when it is 0: then the root is 0, not the
// square root of a rounding error. Negative when there is none.
double rootOf(double factor, double scale)
{
    if (std::fabs(factor) <= kRounding)
        return 0.0;
    return factor > 0.0 ? std::sqrt(factor * scale) : -1.0;
}

// As LNetworks: B across the port, then X, then r, presenting load. With
// YL = GL + jBL, t = BL - B solves t^2 = GL (1 - GL r) / r, and
// X = -t / (GL^2 + t^2). The + root first.
std::vector<Section> shuntFirst(Complex load, double r)
{
    const Complex admittance = 1.0 / load;
    const double g = admittance.real();
    const double t = rootOf(1.0 - g * r, g / r);
    if (t < 0.0)
        return {};
    std::vector<Section> found;
    for (const double ts : {t, -t})
        found.push_back({-ts / (g * g + ts * ts), admittance.imag() - ts});
    return found;
}

// As LNetworks: X from the port, then B across r, presenting load:
// B = +-sqrt(r / RL - 1) / r and X = XL + B r^2 / (1 + (B r)^2).
std::vector<Section> seriesFirst(Complex load, double r)
{
    const double rl = load.real();
    const double root = rootOf((r - rl) / std::max(r, rl), std::max(r, rl) / rl);
    if (root < 0.0)
        return {};
    std::vector<Section> found;
    for (const double sign : {1.0, -1.0}) {
        const double b = sign * root / r;
        const double br = b * r;
        found.push_back({load.imag() + b * r * r / (1.0 + br * br), b});
    }
    return found;
}

ThreeElementNetwork finished(ThreeElementKind kind, std::array<double, 3> immittances, double rv,
                             double r0, double omega)
{
    ThreeElementNetwork n;
    n.kind = kind;
    n.immittances = immittances;
    n.virtualResistance = rv;
    for (std::size_t k = 0; k < 3; ++k)
        n.parts[k] = ElementPlacement(kind, k) == Placement::Series
                         ? SeriesPartOf(immittances[k], omega)
                         : ShuntPartOf(immittances[k], omega);
    const Complex r{r0, 0.0};
    n.path[0] = r;
    for (std::size_t step = 1; step < 4; ++step) {
        const std::size_t k = 3 - step;
        const Complex previous = n.path[step - 1];
        n.path[step] = ElementPlacement(kind, k) == Placement::Series
                           ? previous + Complex{0.0, immittances[k]}
                           : 1.0 / (1.0 / previous + Complex{0.0, immittances[k]});
    }
    n.q = PathQ(n.path);
    return n;
}

void addDistinct(std::vector<ThreeElementNetwork>& networks, const ThreeElementNetwork& n)
{
    const bool repeated =
        std::any_of(networks.begin(), networks.end(),
                    [&](const ThreeElementNetwork& m) { return m.immittances == n.immittances; });
    if (!repeated)
        networks.push_back(n);
}

} // namespace

Placement ElementPlacement(ThreeElementKind kind, std::size_t k)
{
    const bool middle = k == 1;
    return (kind == ThreeElementKind::Pi) == middle ? Placement::Series : Placement::Shunt;
}

double SmallestPiQ(Complex load, double r0)
{
    if (!validLoad(load, r0))
        return kNaN;
    const double rp = std::norm(load) / load.real();
    return std::max(ratioQ(r0, rp), loadQ(load));
}

double SmallestTQ(Complex load, double r0)
{
    if (!validLoad(load, r0))
        return kNaN;
    return std::max(ratioQ(r0, load.real()), loadQ(load));
}

std::vector<ThreeElementNetwork> PiNetworks(Complex load, double r0, double frequencyHz, double q)
{
    std::vector<ThreeElementNetwork> networks;
    if (!std::isfinite(q) || !(q >= SmallestPiQ(load, r0)))
        return networks;
    const double rp = std::norm(load) / load.real();
    const double rv = std::max(r0, rp) / (1.0 + q * q);
    if (!(rv > 0.0))
        return networks;
    const double omega = AngularFrequency(frequencyHz);
    const Complex admittance = 1.0 / load;
    const double admittanceSize = std::fabs(admittance.real()) + std::fabs(admittance.imag());
    for (const Section& port : shuntFirst(load, rv)) {
        for (const Section& end : seriesFirst({rv, 0.0}, r0)) {
            const double x = snapped(port.x + end.x, std::fabs(port.x) + std::fabs(end.x));
            addDistinct(networks,
                        finished(ThreeElementKind::Pi, {snapped(port.b, admittanceSize), x, end.b},
                                 rv, r0, omega));
        }
    }
    return networks;
}

std::vector<ThreeElementNetwork> TNetworks(Complex load, double r0, double frequencyHz, double q)
{
    std::vector<ThreeElementNetwork> networks;
    if (!std::isfinite(q) || !(q >= SmallestTQ(load, r0)))
        return networks;
    const double rv = std::min(r0, load.real()) * (1.0 + q * q);
    if (!std::isfinite(rv))
        return networks;
    const double omega = AngularFrequency(frequencyHz);
    const double loadSize = std::fabs(load.real()) + std::fabs(load.imag());
    for (const Section& port : seriesFirst(load, rv)) {
        for (const Section& end : shuntFirst({rv, 0.0}, r0)) {
            const double b = snapped(port.b + end.b, std::fabs(port.b) + std::fabs(end.b));
            addDistinct(networks, finished(ThreeElementKind::T,
                                           {snapped(port.x, loadSize), b, end.x}, rv, r0, omega));
        }
    }
    return networks;
}

PartNetwork NetworkOf(const Part& generator, const ThreeElementNetwork& network, double r0)
{
    PartNetwork ladder;
    ladder.generator = {Placement::Series, generator, 0.0};
    ladder.r0 = r0;
    for (std::size_t k = 0; k < 3; ++k)
        ladder.ladder.push_back({ElementPlacement(network.kind, k), network.parts[k], 0.0});
    return ladder;
}
