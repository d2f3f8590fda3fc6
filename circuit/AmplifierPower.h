// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Matching.h"
#include "TwoPort.h"

#include <complex>

struct CircuitState;

// A generator with a real resistance: E in series with Rg, and two lossless
// elements between it and port 1 that make Rg look like ZS from port 1.
// The input network is the load's L network problem with Rg in place of R0
// (LNetworks(ZS, Rg, f)), so its elements are listed from port 1 towards
// Rg: ShuntFirst is B across port 1, then X towards Rg; SeriesFirst is X
// from port 1, then B across Rg.
struct InputParts
{
    NetworkOrientation orientation = NetworkOrientation::Direct;
    Part series;
    Part shunt;
    double rg = 50.0; // ohm
};

// The generator with its input network as port 1 sees it: E' behind Ze.
struct TheveninSource
{
    std::complex<double> voltage;   // E', the open-circuit voltage at port 1
    std::complex<double> impedance; // Ze, what the network fed by Rg presents
};

// Walks the ladder from the generator to port 1: each series element adds
// to Z; each shunt admittance Y across the node divides both E' and Z by
// 1 + Y Z. A part that is a short or an open at f (0 Hz, say) can leave
// E' or Ze not finite.
TheveninSource InputThevenin(const InputParts& input, double e, double frequencyHz);

// The load power from E and Rg through the input network and the load's
// network (load.generator is not used: the input network stands in its
// place) at f, with the two-port's z at f: Ze and |E'| of the Thevenin
// source (its phase does not change a power), ZL = PresentedLoad(load, f),
// then AnalyzeCircuit and ComputeLoadPower on scratch, whose E, z, Ze, ZL
// and results are overwritten. Throws ArithmeticFault where the analysis
// does, and OutOfRange where a part is a short or an open at f.
double AmplifierLoadPower(CircuitState& scratch, const TwoPort& twoPort, const InputParts& input,
                          const PartSet& load, double frequencyHz);
