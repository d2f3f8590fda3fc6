// SPDX-License-Identifier: GPL-3.0-or-later
#include "GainName.h"

QString GainName(GainKind kind)
{
    return kind == GainKind::MaximumAvailable ? QStringLiteral("MAG") : QStringLiteral("MSG");
}
