// SPDX-License-Identifier: GPL-3.0-or-later
#include "StabilityFactorText.h"

#include "NumberFormat.h"
#include "ResultFormat.h"

#include <cmath>

QString StabilityFactorText(double k)
{
    if (std::isnan(k))
        return QStringLiteral("—");
    // Where K is near 1, whether it is above or below is the point.
    return FormatPlainApartFrom(k, 1.0);
}

QString StabilityFactorExact(double k)
{
    if (std::isnan(k))
        return QStringLiteral("K non è definito: z12·z21 = 0 e Re(z11)·Re(z22) = 0.");
    if (std::isinf(k))
        return QStringLiteral("K è %1infinito: z12·z21 è nullo o trascurabile rispetto a "
                              "2·Re(z11)·Re(z22).")
            .arg(k > 0 ? QString() : QStringLiteral("meno "));
    return ShortestRoundTrip(k);
}
