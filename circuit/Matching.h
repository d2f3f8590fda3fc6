// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExactOptimum.h"
#include "PreferredValues.h"
#include "TwoPort.h"

#include <array>
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

struct CircuitState;

// Turning the sweep's exact optimum into parts at a frequency: the
// generator's series element for Ze = jX*, and the lossless L networks that
// make a load resistor R0 look like ZL = conj(Zout(X*)) from port 2.

enum class PartKind : std::uint8_t {
    None,      // no part: a direct connection (series) or nothing (shunt)
    Inductor,  // value in henry
    Capacitor, // value in farad
};

struct Part
{
    PartKind kind = PartKind::None;
    double value = 0.0;
};

// A part that can be built: none, or a positive finite value. Extreme
// frequencies or reactances give values beyond the double range, or 0.
bool IsRealizable(const Part& part);

// The order of the two elements seen from port 2.
enum class NetworkOrientation : std::uint8_t {
    ShuntFirst,  // B across port 2, then X in series towards R0
    SeriesFirst, // X in series from port 2, then B across R0
    Direct,      // ZL = R0: no network
};

// One L network at the design frequency.
struct MatchingNetwork
{
    NetworkOrientation orientation = NetworkOrientation::Direct;
    double seriesReactance = 0.0;  // X, ohm; 0: no series part
    double shuntSusceptance = 0.0; // B, siemens; 0: no shunt part
    Part series;
    Part shunt;
    // The impedances looking towards R0: at R0, after the element next to
    // it, and at port 2 (which is ZL). A Smith chart draws this path.
    std::array<std::complex<double>, 3> path{};
    // The nodal Q: the largest |X| / R along the path, never below the
    // load's own |XL| / RL.
    double q = 0.0;
};

struct MatchingDesign
{
    // The closed form's verdict, X*, Pmax and K; the rest is set only when
    // the verdict is Bounded.
    ExactOptimum optimum;
    std::complex<double> outputImpedance; // Zout(X*), ohm
    std::complex<double> load;            // ZL = conj(Zout(X*)), ohm; Re > 0
    double frequencyHz = 0.0;
    double r0 = 0.0;
    // Ze = jX*: an inductor for X* > 0, a capacitor for X* < 0, none for 0.
    Part generator;
    // Every distinct L network, shunt-first ones first, each with its + then
    // - root; a double root gives one network. An element within rounding of
    // zero is no part, and a network of one part is listed once, under the
    // orientation that starts with it. One Direct network when ZL = R0.
    std::vector<MatchingNetwork> networks;
};

// From E and the z, a frequency f > 0 in Hz and a load resistance r0 > 0
// in ohm.
MatchingDesign DesignMatching(const TwoPort& twoPort, double frequencyHz, double r0);

// The networks alone, for a load with Re > 0 and r0 > 0.
std::vector<MatchingNetwork> LNetworks(std::complex<double> load, double r0, double frequencyHz);

// The parts of one design: the generator's element and one network's, with
// the load resistance at its end.
struct PartSet
{
    Part generator;
    NetworkOrientation orientation = NetworkOrientation::Direct;
    Part series;
    Part shunt;
    double r0 = 50.0;
};

PartSet PartsOf(const MatchingDesign& design, const MatchingNetwork& network);

// The part of a series reactance X (ohm) or a shunt susceptance B (siemens)
// at the angular frequency omega: an inductor, a capacitor, or none for 0.
Part SeriesPartOf(double reactance, double omega);
Part ShuntPartOf(double susceptance, double omega);

// omega = 2 pi f, in rad/s, for f in Hz.
double AngularFrequency(double frequencyHz);

// The largest |X| / R along a path of impedances, from 0 and in order: a
// network's nodal Q.
double PathQ(std::span<const std::complex<double>> path);

// The impedance of a series part, or the admittance of a shunt one, at f.
std::complex<double> SeriesImpedance(const Part& part, double frequencyHz);
std::complex<double> ShuntAdmittance(const Part& part, double frequencyHz);

// What the network with these parts and R0 presents to port 2 at f.
std::complex<double> PresentedLoad(const PartSet& parts, double frequencyHz);

// The load power into zl from a generator behind ze, the two-port's E and z
// being in scratch: AnalyzeCircuit and ComputeLoadPower on scratch (its Ze,
// ZL and results are overwritten). Throws ArithmeticFault where either
// termination is not finite or the analysis fails.
double LoadPowerBetween(CircuitState& scratch, std::complex<double> ze, std::complex<double> zl);

// The load power with these parts at f, the two-port's E and z at f being
// in scratch: Ze and ZL from the parts, then AnalyzeCircuit and
// ComputeLoadPower on scratch (its Ze, ZL and results are overwritten).
// Throws ArithmeticFault where the analysis does.
double LoadPowerWithParts(CircuitState& scratch, const PartSet& parts, double frequencyHz);
// The same on a record of its own holding the two-port's E and z at f.
double LoadPowerWithParts(const TwoPort& twoPort, const PartSet& parts, double frequencyHz);

// The lowest load power over the 2^n corners of the n parts (the generator's
// and the network's, R0 exact), each part at value * (1 - tolerance) or
// value * (1 + tolerance). Throws ArithmeticFault where the analysis does.
double WorstCaseLoadPower(CircuitState& scratch, const PartSet& parts, double frequencyHz,
                          double tolerance);

// The parts with each value replaced by its nearest of the series (R0 is
// the given load and stays); a value without one becomes NaN, which
// IsRealizable refuses.
PartSet RoundedParts(const PartSet& parts, PreferredSeries series);

// Rollett's K = (2 Re z11 Re z22 - Re(z12 z21)) / |z12 z21| as the formula
// gives it: the closed form's value where z12 z21 != 0; where z12 z21 = 0,
// +inf or -inf by the sign of Re z11 Re z22 (a two-port that does not feed
// back is as stable as its ports), and NaN where that is 0 as well (0 / 0)
// or an input is not finite.
double StabilityFactor(const TwoPort& twoPort);
