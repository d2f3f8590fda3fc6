// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// K as the parts dialog shows it, and any factor that is 1 at the edge of
// stability (μ, |Δ|): FormatPlainApartFrom(k, 1), so that a K that is not 1
// never reads as 1 ("1,000001"), "∞" and "−∞" where it is infinite, "—"
// where it is undefined (NaN).
QString StabilityFactorText(double k);

// What a screen reader and the tooltip give for it: the exact figure with
// "." as the point, or why it is infinite or undefined.
QString StabilityFactorExact(double k);
