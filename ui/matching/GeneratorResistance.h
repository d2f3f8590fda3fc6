// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MatchingInputs.h"

#include <QString>

// "Rg [Ω]", the generator's own resistance. Empty is the purely reactive
// generator of the search (no value and no problem); otherwise a number of
// ohm as R0 is read ("." as the point, an optional exponent, the whole text
// but for blanks round it), positive and finite, or why it is not.
FieldReading ReadGeneratorResistance(const QString& text);

// What the field is for, for a screen reader while it holds no mistake.
QString GeneratorResistanceDescription();
