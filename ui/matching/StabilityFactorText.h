// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// K as the parts dialog shows it: four significant digits, or as many more
// as it takes for a K that is not 1 not to read as 1 ("1,000001"); the
// regional decimal separator and U+2212 as the minus. "∞" and "−∞" where it
// is infinite, "—" where it is undefined (NaN).
QString StabilityFactorText(double k);

// What a screen reader and the tooltip give for it: the exact figure with
// "." as the point, or why it is infinite or undefined.
QString StabilityFactorExact(double k);
