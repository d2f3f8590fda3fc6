// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Matching.h"

#include <QString>

#include <string_view>

// How the parts dialog names its parts; their numbers come from the
// formatting library (NumberFormat.h).

// The dialog's heading for the reactive generator: which networks it
// designs and, with the parts' Q, that its powers count their losses.
// Neither gives the heading the dialog has always had.
QString DesignHeadingText(bool threeElementNetworks, bool lossyParts);

// What a part is, as the dialog names it: "induttore in serie",
// "condensatore in parallelo", "nessuno".
QString SeriesPartName(PartKind kind);
QString ShuntPartName(PartKind kind);
// The generator's element: "induttore in serie", "condensatore in serie" or
// "collegamento diretto".
QString GeneratorPartName(PartKind kind);
// "H" or "F"; empty for none.
std::string_view PartUnit(PartKind kind);

// A part's value, "10 nH", digits as FormatSi takes them, ending in "*"
// where marked (a preferred value that is not the nearest); "non
// realizzabile" for a part that cannot be built.
QString PartValueText(const Part& part, int digits, bool marked = false);

// A series' tolerance: "±5 %".
QString ToleranceText(double tolerance);
