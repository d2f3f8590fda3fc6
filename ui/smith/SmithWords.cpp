// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmithWords.h"

#include "SmithHitTest.h"
#include "SmithScene.h"
#include "SmithText.h"

#include <QStringList>

#include <complex>

namespace {

QString circleTitle(const SmithCircle& circle)
{
    return circle.name + SmithParameterText(circle.parameter, circle.parameterValue);
}

QString centreText(const SmithCircle& circle)
{
    return QStringLiteral("centro Γ = %1").arg(SmithReflectionText(circle.centre));
}

QString radiusText(const SmithCircle& circle)
{
    return QStringLiteral("raggio %1").arg(SmithNumberText(circle.radius));
}

} // namespace

QString SmithCircleWords(const SmithCircle& circle)
{
    QString words = QStringLiteral("%1: %2, %3")
                        .arg(circleTitle(circle), centreText(circle), radiusText(circle));
    if (!circle.words.isEmpty())
        words += QStringLiteral(", ") + circle.words;
    return words;
}

QString SmithDescription(const SmithScene& scene)
{
    QStringList lines;
    for (std::size_t p = 0; p < scene.points().size(); ++p) {
        const SmithPoint& point = scene.points()[p];
        const std::optional<std::complex<double>>& gamma = scene.pointReflection(p);
        QString words = SmithPointWords(point.name, point.parameter, point.parameterValue, gamma);
        if (!gamma || std::abs(*gamma) > scene.viewRadius())
            words += QStringLiteral(" (fuori dalla carta)");
        lines << words;
    }
    for (const SmithCurve& curve : scene.curves()) {
        if (curve.name.isEmpty())
            continue;
        QString words =
            QStringLiteral("Curva %1: %2 punti").arg(curve.name).arg(curve.points.size());
        if (!curve.parameters.empty() && curve.parameter != SmithParameter::None)
            words += QStringLiteral(", da %1 a %2")
                         .arg(SmithParameterValueText(curve.parameter, curve.parameters.front()),
                              SmithParameterValueText(curve.parameter, curve.parameters.back()));
        lines << words;
    }
    for (const SmithPathArc& path : scene.arcs()) {
        if (path.name.isEmpty())
            continue;
        lines << QStringLiteral("Arco %1: da Γ = %2 a Γ = %3")
                     .arg(path.name, SmithReflectionText(path.arc.from),
                          SmithReflectionText(path.arc.to));
    }
    for (const SmithCircle& circle : scene.circles()) {
        if (circle.name.isEmpty())
            continue;
        QString words = SmithCircleWords(circle);
        if (ClipCircleToDisk(circle.centre, circle.radius, scene.clipRadius()).empty())
            words += QStringLiteral(" (fuori dalla carta)");
        lines << words;
    }
    return lines.join(u'\n');
}

QString SmithHitText(const SmithScene& scene, const SmithHit& hit)
{
    switch (hit.kind) {
    case SmithHit::Kind::Nothing:
        break;
    case SmithHit::Kind::Point: {
        const SmithPoint& p = scene.points()[hit.item];
        return SmithHoverText(p.name, p.parameter, p.parameterValue,
                              scene.pointReflection(hit.item), scene.reference());
    }
    case SmithHit::Kind::Curve: {
        const SmithCurve& curve = scene.curves()[hit.item];
        const bool known = hit.sample < curve.parameters.size();
        return SmithHoverText(curve.name, known ? curve.parameter : SmithParameter::None,
                              known ? curve.parameters[hit.sample] : 0.0, hit.gamma,
                              scene.reference());
    }
    case SmithHit::Kind::Arc:
        return SmithHoverText(scene.arcs()[hit.item].name, SmithParameter::None, 0.0, hit.gamma,
                              scene.reference());
    case SmithHit::Kind::Circle: {
        const SmithCircle& circle = scene.circles()[hit.item];
        QStringList lines{circleTitle(circle), centreText(circle), radiusText(circle)};
        if (!circle.words.isEmpty())
            lines << circle.words;
        return lines.join(u'\n');
    }
    }
    return {};
}
