// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencySmithCircles.h"

#include "Circles.h"
#include "NumberFormat.h"

#include <array>
#include <optional>

namespace {

constexpr QRgb kLoadColour = qRgb(190, 0, 150);
constexpr QRgb kSourceColour = qRgb(90, 60, 200);
constexpr QRgb kOptimumColour = qRgb(150, 95, 0);

// A circle this large bends away from its tangent by R - sqrt(R² - 9),
// some 5e-6, within the view's |Γ| <= 3: less than a pixel of any screen,
// while its centre's digits still place the tangent to some 1e-10.
constexpr double kLineRadius = 1e6;

SmithCircle stabilityCircle(const StabilityCircle& stability, const QString& name, QColor colour,
                            double hz)
{
    SmithCircle circle;
    circle.name = name;
    circle.colour = colour;
    circle.parameter = SmithParameter::FrequencyHz;
    circle.parameterValue = hz;
    const GammaBoundary& boundary = stability.boundary;
    switch (boundary.shape) {
    case BoundaryShape::Circle:
        circle.centre = boundary.centre;
        circle.radius = boundary.radius;
        break;
    case BoundaryShape::Line:
        // The circle tangent to the line at its point nearest Γ = 0, on the
        // stable side Re(conj(n) Γ) < offset: that side is its inside.
        circle.centre = boundary.normal * (boundary.offset - kLineRadius);
        circle.radius = kLineRadius;
        break;
    case BoundaryShape::None:
        // Nowhere stable: a circle round the whole view, shaded inside.
        circle.centre = 0.0;
        circle.radius = kLineRadius;
        break;
    }
    switch (stability.stableSide) {
    case StableSide::Inside:
        circle.shade = SmithShade::Outside;
        circle.words = QStringLiteral("stabile all'interno");
        break;
    case StableSide::Outside:
        circle.shade = SmithShade::Inside;
        circle.words = QStringLiteral("stabile all'esterno");
        break;
    case StableSide::Nowhere:
        circle.shade = SmithShade::Inside;
        circle.words = QStringLiteral("nessun Γ è stabile");
        break;
    case StableSide::Everywhere:
        break;
    }
    if (boundary.shape == BoundaryShape::Line)
        circle.words =
            boundary.offset > 0.0
                ? QStringLiteral("quasi una retta, stabile dal lato del centro della carta")
                : QStringLiteral("quasi una retta, stabile dal lato opposto al centro della carta");
    return circle;
}

} // namespace

std::optional<SmithCircle> StabilitySmithCircle(const StabilityCircle& stability,
                                                const QString& name, QColor colour, double hz)
{
    if (stability.stableSide == StableSide::Everywhere)
        return std::nullopt;
    return stabilityCircle(stability, name, colour, hz);
}

std::optional<SmithCircleSide> StableSideOf(const StabilityCircle& stability)
{
    if (stability.stableSide != StableSide::Inside && stability.stableSide != StableSide::Outside)
        return std::nullopt;
    const SmithCircle drawn = stabilityCircle(stability, QString(), QColor(), 0.0);
    // The shaded side is the unstable one.
    return SmithCircleSide{drawn.centre, drawn.radius,
                           drawn.shade == SmithShade::Inside ? SmithSide::Outside
                                                             : SmithSide::Inside};
}

std::vector<SmithCircle> StabilitySmithCircles(const SMatrix& s, double hz)
{
    std::vector<SmithCircle> circles;
    const auto add = [&](const StabilityCircle& stability, const QString& name, QRgb colour) {
        if (stability.stableSide != StableSide::Everywhere)
            circles.push_back(stabilityCircle(stability, name, QColor(colour), hz));
    };
    add(LoadStabilityCircle(s), QStringLiteral("stabilità del carico"), kLoadColour);
    add(SourceStabilityCircle(s), QStringLiteral("stabilità della sorgente"), kSourceColour);
    return circles;
}

std::vector<SmithCircle> NoiseSmithCircles(const NoiseParameters& noise, double r0, double hz)
{
    struct Step
    {
        double decibels;
        QRgb colour;
    };
    // Lighter as the figure grows, so the best circle reads first.
    static constexpr std::array<Step, 3> kSteps{
        {{0.5, qRgb(150, 95, 0)}, {1.0, qRgb(190, 125, 0)}, {2.0, qRgb(225, 160, 40)}}};
    std::vector<SmithCircle> circles;
    for (const Step& step : kSteps) {
        const double figure = noise.nfMinDb + step.decibels;
        const GammaBoundary boundary = NoiseCircle(noise, r0, figure);
        if (boundary.shape != BoundaryShape::Circle)
            continue;
        SmithCircle circle;
        circle.name = QStringLiteral("rumore NFmin + %1 dB").arg(FormatPlain(step.decibels));
        circle.colour = QColor(step.colour);
        circle.centre = boundary.centre;
        circle.radius = boundary.radius;
        circle.parameter = SmithParameter::FrequencyHz;
        circle.parameterValue = hz;
        circle.words = QStringLiteral("NF = %1 dB").arg(FormatDecibelFigure(figure));
        circles.push_back(std::move(circle));
    }
    return circles;
}

SmithPoint OptimumSourcePoint(const NoiseParameters& noise, double hz)
{
    return {QStringLiteral("Γopt"), QColor(kOptimumColour),      SmithValues::Reflection,
            noise.gammaOpt,         SmithParameter::FrequencyHz, hz,
            SmithMarker::Ring};
}
