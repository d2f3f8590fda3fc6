// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PreferredValues.h"

#include <QString>

#include <optional>

// The name of a series of preferred values, "E6" to "E192"; "esatti" for
// none, the parts at their exact values.
QString SeriesName(std::optional<PreferredSeries> series);
