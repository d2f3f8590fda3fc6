// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Two-ports for the amplifier suites, and the window's own analysis as
// their oracle.

#include "Analysis.h"
#include "CircuitState.h"
#include "TwoPort.h"
#include "TwoPortConversion.h"
#include "TwoPortFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace amplifier_cases {

using Complex = std::complex<double>;

struct AmplifierCase
{
    std::string name;
    ZMatrix z;
    double r0 = 50.0;
};

inline std::ostream& operator<<(std::ostream& os, const AmplifierCase& c)
{
    return os << c.name;
}

inline std::string caseName(const testing::TestParamInfo<AmplifierCase>& info)
{
    return info.param.name;
}

inline Complex polar(double magnitude, double degrees)
{
    return std::polar(magnitude, degrees * std::numbers::pi / 180.0);
}

// A two-port given by S at 50 ohm, its z from the import's own conversion.
inline AmplifierCase fromScattering(std::string name, Complex s11, Complex s12, Complex s21,
                                    Complex s22)
{
    const ZConversion c = ConvertToZ(TwoPortParameter::S, {s11, s12, s21, s22}, {50.0, 50.0}, 0.0);
    EXPECT_EQ(c.verdict, ZVerdict::Available) << name;
    return {std::move(name), c.z, 50.0};
}

// Unconditionally stable two-ports: a simultaneous match exists.
inline std::vector<AmplifierCase> StableCases()
{
    return {
        // A GaAs FET at 4 GHz, the textbook's design example.
        fromScattering("fet_4ghz", polar(0.72, -116), polar(0.03, 57), polar(2.60, 76),
                       polar(0.73, -54)),
        // A bipolar transistor at 1 and at 2 GHz.
        fromScattering("bipolar_1ghz", polar(0.38, -169), polar(0.06, 60), polar(4.2, 78),
                       polar(0.32, -43)),
        fromScattering("bipolar_2ghz", polar(0.42, 165), polar(0.09, 58), polar(2.3, 60),
                       polar(0.26, -55)),
        // The window's start-up two-port (K = 1.0856).
        {"start_up", {{{8.71, 19.06}, {2.95, 6.82}, {130.7, 734}, {80, -5.19}}}, 50.0},
        // The same at a reference of 75 ohm.
        {"start_up_75_ohm", {{{8.71, 19.06}, {2.95, 6.82}, {130.7, 734}, {80, -5.19}}}, 75.0},
        // z12 z21 = 1160 real and Re z22 chosen for K = 1.000001.
        {"near_k_1", {{{20, 10}, {5, 2}, {200, -80}, {58.000029, 30}}}, 50.0},
        // No feedback: S12 = 0.
        {"unilateral", {{{30, 20}, {0, 0}, {400, -100}, {120, -60}}}, 50.0},
        // No feedback and z11 = R0: S11 = 0, so C1 = 0 and ΓS = 0.
        {"unilateral_matched_input", {{{50, 0}, {0, 0}, {300, 50}, {25, 10}}}, 50.0},
        // Almost so: |C1| ~ 1e-9, where B1 - sqrt(B1² - 4|C1|²) loses every digit.
        {"nearly_unilateral_nearly_matched_input",
         {{{50, 1e-7}, {1e-9, 0}, {300, 50}, {25, 10}}},
         50.0},
    };
}

// Potentially unstable two-ports: K < 1, or a port with |S| > 1.
inline std::vector<AmplifierCase> UnstableCases()
{
    return {
        fromScattering("bipolar_500mhz", polar(0.55, -150), polar(0.08, 62), polar(6.0, 100),
                       polar(0.45, -40)),
        // The start-up two-port with Im z12 = -6.82: |S11| = 4.3, |S22| = 1.46.
        {"start_up_feedback_reversed",
         {{{8.71, 19.06}, {2.95, -6.82}, {130.7, 734}, {80, -5.19}}},
         50.0},
        // A negative output resistance and no feedback: |S22| > 1.
        {"unilateral_negative_output", {{{30, 20}, {0, 0}, {400, -100}, {-20, 15}}}, 50.0},
    };
}

// One case of either table by its name.
inline AmplifierCase CaseNamed(const std::string& name)
{
    for (const auto& table : {StableCases(), UnstableCases()})
        for (const AmplifierCase& c : table)
            if (c.name == name)
                return c;
    ADD_FAILURE() << "no case " << name;
    return {};
}

// What the window's analysis gives for a generator E behind Ze and a load ZL.
struct Terminated
{
    Complex zi;
    Complex zout;
    double power = 0.0;
};

inline Terminated Analyze(const ZMatrix& z, double e, Complex ze, Complex zl)
{
    CircuitState s;
    SetTwoPort(s, {e, z});
    s.ReZe = ze.real();
    s.ImZe = ze.imag();
    s.ReZL = zl.real();
    s.ImZL = zl.imag();
    AnalyzeCircuit(s);
    ComputeLoadPower(s);
    return {{s.ReZi, s.ImZi}, {s.ReZout, s.ImZout}, s.P};
}

// Z of a Γ on r0, written out here rather than taken from the code under test.
inline Complex ImpedanceOf(Complex gamma, double r0)
{
    return r0 * (1.0 + gamma) / (1.0 - gamma);
}

inline Complex ReflectionOf(Complex z, double r0)
{
    return (z - r0) / (z + r0);
}

// |a - b| against the larger of |a|, |b| and floor.
inline double relativeDistance(Complex a, Complex b, double floor = 0.0)
{
    return std::abs(a - b) / std::max({std::abs(a), std::abs(b), floor});
}

} // namespace amplifier_cases
