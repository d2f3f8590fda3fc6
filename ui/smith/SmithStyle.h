// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>

// The Smith chart's look, shared by its layout (which measures texts) and
// its painting.
namespace SmithStyle {

inline constexpr QRgb kInk = qRgb(30, 30, 30);
inline constexpr QRgb kRim = qRgb(40, 40, 40);
inline constexpr QRgb kGrid = qRgb(178, 184, 204);
inline constexpr QRgb kOuterGrid = qRgb(206, 210, 222);
inline constexpr QRgb kGridLabel = qRgb(88, 94, 124);
inline constexpr QRgb kAdmittance = qRgb(226, 160, 128);
inline constexpr QRgb kAdmittanceLabel = qRgb(176, 92, 52);
inline constexpr QRgb kBorder = qRgb(196, 196, 196);
// A shaded side: the circle's colour over what lies under it.
inline constexpr int kShadeAlpha = 56;

inline constexpr int kMargin = 6;
inline constexpr double kMarkerRadius = 4.0;
inline constexpr double kRingRadius = 7.5;
inline constexpr double kSwatch = 22.0; // a legend entry's sign, before its text

inline QFont font(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}
inline QFont captionFont()
{
    return font(12, true);
}
inline QFont legendFont()
{
    return font(11);
}
inline QFont gridLabelFont()
{
    return font(10);
}

} // namespace SmithStyle
