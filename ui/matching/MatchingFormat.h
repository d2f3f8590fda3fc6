// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Matching.h"

#include <QString>

#include <string_view>

// How the parts dialog names its parts; their numbers come from the
// formatting library (NumberFormat.h).

// What a part is, as the dialog names it: "induttore in serie",
// "condensatore in parallelo", "nessuno".
QString SeriesPartName(PartKind kind);
QString ShuntPartName(PartKind kind);
// The generator's element: "induttore in serie", "condensatore in serie" or
// "collegamento diretto".
QString GeneratorPartName(PartKind kind);
// "H" or "F"; empty for none.
std::string_view PartUnit(PartKind kind);
