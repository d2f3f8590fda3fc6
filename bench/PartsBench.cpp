// SPDX-License-Identifier: GPL-3.0-or-later
#include "BestValues.h"
#include "Ladder.h"
#include "LossyParts.h"
#include "Matching.h"
#include "NetworkBand.h"
#include "PiTNetworks.h"
#include "StartUpTwoPort.h"

#include <benchmark/benchmark.h>

#include <vector>

// The parts dialog's core with parts as bought: the -1 dB band of a
// design's four networks, and the best set of preferred values.

namespace {

constexpr double kF = 1e9;
constexpr double kR0 = 50.0;
const PartQuality kQuality{40.0, 200.0};

MatchingDesign design()
{
    return DesignMatching(StartUpTwoPort(), kF, kR0);
}

// The four L networks with E24 values and lossy parts.
std::vector<PartNetwork> lNetworks()
{
    const MatchingDesign d = design();
    std::vector<PartNetwork> networks;
    for (const MatchingNetwork& n : d.networks)
        networks.push_back(
            WithLosses(NetworkOf(RoundedParts(PartsOf(d, n), PreferredSeries::E24)), kQuality, kF));
    return networks;
}

// The four Pi networks of Q 10, exact and lossy.
std::vector<PartNetwork> piNetworks()
{
    const MatchingDesign d = design();
    std::vector<PartNetwork> networks;
    for (const ThreeElementNetwork& n : PiNetworks(d.load, kR0, kF, 10.0))
        networks.push_back(WithLosses(NetworkOf(d.generator, n, kR0), kQuality, kF));
    return networks;
}

void bandOfFour(benchmark::State& state, const std::vector<PartNetwork>& networks)
{
    if (networks.size() != 4)
        state.SkipWithError("the design has not four networks");
    const TwoPort tp = StartUpTwoPort();
    for (auto _ : state) {
        for (const PartNetwork& n : networks) {
            const NetworkBand band = MinusOneDbBand(tp, n, kF);
            benchmark::DoNotOptimize(band.upperHz);
        }
    }
}

void bandOfFourLNetworks(benchmark::State& state)
{
    bandOfFour(state, lNetworks());
}

void bandOfFourPiNetworks(benchmark::State& state)
{
    bandOfFour(state, piNetworks());
}

// 2^5 sets of a Pi network's parts with the generator's, each with its
// worst tolerance corner for the winner.
void bestValuesOfAPiNetwork(benchmark::State& state)
{
    const PartNetwork exact = piNetworks().front();
    const TwoPort tp = StartUpTwoPort();
    for (auto _ : state) {
        const PreferredChoice choice =
            ChoosePreferredValues(tp, exact, PreferredSeries::E24, kQuality, kF);
        benchmark::DoNotOptimize(choice.best.power);
    }
}

} // namespace

BENCHMARK(bandOfFourLNetworks)->Unit(benchmark::kMicrosecond);
BENCHMARK(bandOfFourPiNetworks)->Unit(benchmark::kMicrosecond);
BENCHMARK(bestValuesOfAPiNetwork)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
