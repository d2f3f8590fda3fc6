// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SmithItems.h"

#include <QString>

#include <complex>
#include <optional>

// The chart's words; its numbers come from the formatting library
// (NumberFormat.h, FrequencyFormat.h).

// A plain number as FormatPlain writes it ("37,72", "1,235E+04", "∞"); "—"
// for NaN.
QString SmithNumberText(double value);

// An impedance as FormatImpedance writes it ("25,00 − j30,00 Ω"); "∞" when
// there is none.
QString SmithImpedanceText(std::optional<std::complex<double>> z);

// Γ as FormatReflection writes it ("0,953 ∠ 19,4°"); "∞" for an infinite Γ.
QString SmithReflectionText(std::optional<std::complex<double>> gamma);

// "VSWR = 2,054", "VSWR = ∞" on the rim; beyond it a VSWR has no meaning,
// and the text says so.
QString SmithVswrText(std::optional<std::complex<double>> gamma);

// What a point belongs to: "1,4 GHz", "X = 37,72 Ω", "X = 38,12 mΩ", or nothing.
QString SmithParameterValueText(SmithParameter parameter, double value);

// The same after a name: " a 1,4 GHz", " per X = 37,72 Ω", or nothing.
QString SmithParameterText(SmithParameter parameter, double value);

// The chart's caption, naming its reference: "Carta di Smith normalizzata a 50 Ω".
QString SmithCaption(double r0Ohm);

// A point in words: "ZL a 1,4 GHz: Γ = 0,953 ∠ 19,4°".
QString SmithPointWords(const QString& name, SmithParameter parameter, double parameterValue,
                        std::optional<std::complex<double>> gamma);

// What the hover shows of a point: its name and parameter, Z, Γ and VSWR,
// one a line.
QString SmithHoverText(const QString& name, SmithParameter parameter, double parameterValue,
                       std::optional<std::complex<double>> gamma, double r0Ohm);
