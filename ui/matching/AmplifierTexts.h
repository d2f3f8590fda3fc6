// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AmplifierDesign.h"

#include <QString>

// The amplifier's words in the parts dialog; its numbers come from the
// formatting library (NumberFormat.h).

// The dialog's heading with Rg set: which problem this is, and that the
// search's reactive generator is another.
QString AmplifierHeadingText();

// "incondizionatamente stabile (μ > 1)" or "potenzialmente instabile (μ ≤ 1)".
QString StabilityVerdictText(const Stability& stability);

// "MAG = 12,3 dB", "MSG = 15,2 dB"; "MSG = ∞ (S12 = 0)" and "MSG = 0 (S21 = 0)"
// where the ratio has no finite dB.
QString MaximumGainText(const MaximumGain& gain);
// Its exact figures: "MAG = 16.98 = 12.299 dB".
QString MaximumGainExact(const MaximumGain& gain);

// The exact figure of a factor that is 1 at the edge of stability (μ, |Δ|),
// which StabilityFactorText writes: "infinito" where it is infinite, empty
// where it is undefined.
QString FactorExact(double value);

// Why the design has no networks, in the words of the readout for a
// bound that does not exist ("Nessun adattamento coniugato simultaneo: il
// quadripolo è potenzialmente instabile (μ ≤ 1): …", with MSG); empty for an
// unconditionally stable one.
QString AmplifierNoPartsReason(const AmplifierDesign& design);
