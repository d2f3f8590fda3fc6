// SPDX-License-Identifier: GPL-3.0-or-later
#include "StabilityFactorText.h"

#include "ResultFormat.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

const QString kMinus = QStringLiteral("\u2212");

} // namespace

QString StabilityFactorText(double k)
{
    if (std::isnan(k))
        return QStringLiteral("—");
    if (std::isinf(k))
        return k > 0 ? QStringLiteral("∞") : kMinus + QStringLiteral("∞");
    // 17 significant digits tell every double from 1.
    std::array<char, 64> buffer{};
    std::to_chars_result written{};
    for (int digits = 4; digits <= 17; ++digits) {
        written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), k,
                                std::chars_format::general, digits);
        if (k == 1.0 || std::string_view(buffer.data(), written.ptr) != "1")
            break;
    }
    QString text = QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
    text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
    text.replace(QLatin1Char('-'), kMinus);
    return text;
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
