// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Matching.h"

#include <complex>
#include <vector>

// The parts of a design as a ladder: any number of series and shunt
// elements from port 2 towards the load resistor R0, each part with the
// resistance of its losses in series, and the generator's series part.
// An L network is a ladder of two elements, a Pi or a T one of three.

enum class Placement : std::uint8_t {
    Series, // in the line: its impedance adds
    Shunt,  // across the line: its admittance adds
};

struct LadderElement
{
    Placement placement = Placement::Series;
    Part part;
    // In series with the part, ohm; 0 for an ideal part. It stays the same
    // at every frequency, as a datasheet's ESR does.
    double resistance = 0.0;
};

struct PartNetwork
{
    // Between the source E and port 1, always in series (its placement is
    // not read).
    LadderElement generator;
    std::vector<LadderElement> ladder; // from port 2 towards R0
    double r0 = 50.0;
};

// An L network's parts as a ladder: shunt then series for ShuntFirst,
// series then shunt for SeriesFirst, no element for Direct. An element whose
// part is None is kept, so that the load is worked out as PresentedLoad does,
// to the bit.
PartNetwork NetworkOf(const PartSet& parts);

// True when no part has a resistance: then the ladder takes no power.
bool IsLossless(const PartNetwork& network);

// The same parts without their losses: every resistance 0, the generator's too.
PartNetwork WithoutLosses(PartNetwork network);

// The parts of a network that are not None, the generator's first, to be
// given other values in place.
std::vector<Part*> PartsToVary(PartNetwork& network);

// Every part can be built (IsRealizable) and every resistance is finite and
// not negative.
bool IsRealizable(const PartNetwork& network);

// The impedance of an element's branch at f: the part's reactance with its
// resistance. A None part is 0 (a short) in series and an open in shunt.
std::complex<double> ElementImpedance(const LadderElement& element, double frequencyHz);

// The admittance of a shunt element's branch at f; 0 for a None part.
std::complex<double> ElementAdmittance(const LadderElement& element, double frequencyHz);

// The load seen through one more element from the R0 side: step is the
// element's impedance added in series, or its admittance added in shunt.
std::complex<double> ThroughElement(std::complex<double> load, Placement placement,
                                    std::complex<double> step);

// What the ladder with R0 presents to port 2 at f. For an ideal L network
// it is PresentedLoad's value, to the bit.
std::complex<double> LadderImpedance(const PartNetwork& network, double frequencyHz);

// The impedances looking towards R0 at every node, from R0 itself (first)
// to port 2 (last, the value of LadderImpedance): one more than the ladder's
// elements. A Smith chart draws this path.
std::vector<std::complex<double>> LadderPath(const PartNetwork& network, double frequencyHz);
