// SPDX-License-Identifier: GPL-3.0-or-later
#include "Ladder.h"

#include <algorithm>
#include <cmath>

namespace {

using Complex = std::complex<double>;

// The load seen through one more element, from the R0 side.
Complex throughElement(Complex load, const LadderElement& element, double frequencyHz)
{
    const bool series = element.placement == Placement::Series;
    return ThroughElement(load, element.placement,
                          series ? ElementImpedance(element, frequencyHz)
                                 : ElementAdmittance(element, frequencyHz));
}

} // namespace

// The same expressions as PresentedLoad, so that an ideal L network gives
// its bits.
Complex ThroughElement(Complex load, Placement placement, Complex step)
{
    return placement == Placement::Series ? load + step : 1.0 / (1.0 / load + step);
}

PartNetwork NetworkOf(const PartSet& parts)
{
    PartNetwork network;
    network.generator = {Placement::Series, parts.generator, 0.0};
    network.r0 = parts.r0;
    const LadderElement series{Placement::Series, parts.series, 0.0};
    const LadderElement shunt{Placement::Shunt, parts.shunt, 0.0};
    switch (parts.orientation) {
    case NetworkOrientation::ShuntFirst:
        network.ladder = {shunt, series};
        break;
    case NetworkOrientation::SeriesFirst:
        network.ladder = {series, shunt};
        break;
    case NetworkOrientation::Direct:
        break;
    }
    return network;
}

bool IsLossless(const PartNetwork& network)
{
    return network.generator.resistance == 0.0 &&
           std::all_of(network.ladder.begin(), network.ladder.end(),
                       [](const LadderElement& e) { return e.resistance == 0.0; });
}

PartNetwork WithoutLosses(PartNetwork network)
{
    network.generator.resistance = 0.0;
    for (LadderElement& e : network.ladder)
        e.resistance = 0.0;
    return network;
}

std::vector<Part*> PartsToVary(PartNetwork& network)
{
    std::vector<Part*> parts;
    if (network.generator.part.kind != PartKind::None)
        parts.push_back(&network.generator.part);
    for (LadderElement& e : network.ladder)
        if (e.part.kind != PartKind::None)
            parts.push_back(&e.part);
    return parts;
}

bool IsRealizable(const PartNetwork& network)
{
    const auto buildable = [](const LadderElement& e) {
        return IsRealizable(e.part) && e.resistance >= 0.0 && std::isfinite(e.resistance);
    };
    return buildable(network.generator) &&
           std::all_of(network.ladder.begin(), network.ladder.end(), buildable);
}

Complex ElementImpedance(const LadderElement& element, double frequencyHz)
{
    // Adding 0 leaves an ideal part's bits as they are.
    return SeriesImpedance(element.part, frequencyHz) + element.resistance;
}

Complex ElementAdmittance(const LadderElement& element, double frequencyHz)
{
    // The ideal part's admittance as ShuntAdmittance forms it, not as the
    // reciprocal of its impedance, which rounds differently.
    if (element.resistance == 0.0 || element.part.kind == PartKind::None)
        return ShuntAdmittance(element.part, frequencyHz);
    return 1.0 / ElementImpedance(element, frequencyHz);
}

Complex LadderImpedance(const PartNetwork& network, double frequencyHz)
{
    Complex load{network.r0, 0.0};
    for (auto e = network.ladder.rbegin(); e != network.ladder.rend(); ++e)
        load = throughElement(load, *e, frequencyHz);
    return load;
}

std::vector<Complex> LadderPath(const PartNetwork& network, double frequencyHz)
{
    std::vector<Complex> path{Complex{network.r0, 0.0}};
    for (auto e = network.ladder.rbegin(); e != network.ladder.rend(); ++e)
        path.push_back(throughElement(path.back(), *e, frequencyHz));
    return path;
}
