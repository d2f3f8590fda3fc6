// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Scattering.h"

#include <QString>

// The name of a two-port's largest gain: "MAG" where the simultaneous match
// exists, "MSG" where it does not.
QString GainName(GainKind kind);
