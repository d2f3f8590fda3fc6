// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Ladder.h"

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

// Three-element networks that make R0 look like ZL from port 2 with a
// chosen nodal Q: two L sections back to back through a virtual resistance
// Rv at the middle node.
//  - Pi (shunt, series, shunt): Rv = Rhigh / (1 + Q^2), Rhigh the larger of
//    R0 and Rp = |ZL|^2 / RL. The port-2 section is a shunt-first L network
//    from Rv to ZL, the R0 one (seen from the middle) a series-first L
//    network from R0 to Rv; their series elements merge.
//  - T (series, shunt, series): Rv = Rlow (1 + Q^2), Rlow the smaller of R0
//    and RL. The port-2 section is a series-first L network from Rv to ZL,
//    the R0 one a shunt-first L network from R0 to Rv; their shunt elements
//    merge.

enum class ThreeElementKind : std::uint8_t { Pi, T };

struct ThreeElementNetwork
{
    ThreeElementKind kind = ThreeElementKind::Pi;
    // From port 2 towards R0: the susceptance B (siemens) of a shunt
    // element, the reactance X (ohm) of a series one; 0 is no part.
    // Pi: B, X, B. T: X, B, X.
    std::array<double, 3> immittances{};
    std::array<Part, 3> parts;
    double virtualResistance = 0.0; // Rv, ohm
    // The impedances looking towards R0: at R0, after the third element,
    // after the second, and at port 2 (which is ZL).
    std::array<std::complex<double>, 4> path{};
    double q = 0.0; // the largest |X| / R along the path
};

// Whether element k (0 at port 2) of a network of this kind is in series.
Placement ElementPlacement(ThreeElementKind kind, std::size_t k);

// The smallest target Q for which a network of the kind has that nodal Q:
// the Q at which Rv reaches the nearer of its two bounds, but never below
// the load's own |XL| / RL, which every network's path ends on. NaN for a
// load without Re > 0 or an r0 that is not positive, or any of them not
// finite.
double SmallestPiQ(std::complex<double> load, double r0);
double SmallestTQ(std::complex<double> load, double r0);

// Every network of the kind with nodal Q q at f, for a load with Re > 0 and
// r0 > 0: up to four, the port-2 section's + root then its - root, each with
// the R0 section's + then - root. An element that is 0 within rounding is no
// part, and a network that repeats an earlier one (a double root) is not
// listed again. None for q below the smallest Q or not finite.
std::vector<ThreeElementNetwork> PiNetworks(std::complex<double> load, double r0,
                                            double frequencyHz, double q);
std::vector<ThreeElementNetwork> TNetworks(std::complex<double> load, double r0, double frequencyHz,
                                           double q);

// The network's parts as a ladder, with the generator's part and R0, all
// ideal.
PartNetwork NetworkOf(const Part& generator, const ThreeElementNetwork& network, double r0);
