// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TouchstoneFile.h"

#include <optional>

// The file's noise parameters at hz: a noise row's own at its frequency,
// and between two rows the line between them in frequency, for NFmin in dB,
// |Γopt|, the angle of Γopt (the shorter way round) and Rn. Nothing outside
// the noise rows' frequencies: they are never extrapolated.
std::optional<NoiseParameters> NoiseAt(const TouchstoneTwoPort& file, double hz);
