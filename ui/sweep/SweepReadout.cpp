// SPDX-License-Identifier: GPL-3.0-or-later
#include "SweepReadout.h"

#include "OptimumTexts.h"
#include "ResultFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this share of Pmax the grid visibly missed the peak.
constexpr double kCloseEnough = 0.999;

// Both numbers go into one arg call, which fills %1 and %2 in a single pass. K is added only when
// it was computed and is finite.
QString exactOptimumLine(const ExactOptimum& o)
{
    QString line = QStringLiteral("Ottimo esatto: Im(Ze) = %1 Ω, Pmax = %2 W")
                       .arg(FormatResult(o.reactance), FormatResult(o.maxPower));
    // An infinite K (feedback negligible against the ports) says nothing more.
    if (o.hasRollettK && std::isfinite(o.rollettK))
        line += QStringLiteral(", K = %1").arg(FormatResult(o.rollettK));
    return line;
}

} // namespace

// Sorting the ends first makes a downward sweep count the same: from 20 to -20, X* = 5 is inside.
// The ends themselves belong to the range, and a NaN reactance is never inside.
bool OptimumInsideSweep(const SweepSummary& summary)
{
    const double low = std::min(summary.firstReactance, summary.lastReactance);
    const double high = std::max(summary.firstReactance, summary.lastReactance);
    const double x = summary.optimum.reactance;
    return x >= low && x <= high;
}

QString SweepReadoutText(const SweepSummary& summary)
{
    const ExactOptimum& o = summary.optimum;
    switch (o.verdict) {
    case OptimumVerdict::Bounded: {
        QString text = exactOptimumLine(o);
        // At most one hint is given, and the range comes first, because more samples cannot reach
        // a peak outside the sweep. Inside it, a Pmax of 2 W asks for a larger N when the best
        // sample is below 1.998 W.
        if (!OptimumInsideSweep(summary))
            text +=
                QStringLiteral("\nL'ottimo esatto è fuori dall'intervallo esplorato: aumentare k.");
        else if (summary.sampledMaxPower < kCloseEnough * o.maxPower)
            text += QStringLiteral(
                "\nIl campione migliore resta sotto il massimo esatto: aumentare N.");
        return text;
    }
    case OptimumVerdict::PotentiallyUnstable:
    case OptimumVerdict::NonPositiveR11:
    case OptimumVerdict::NonPositiveR22:
        return NoFiniteOptimumReason(o.verdict) +
               QStringLiteral(" e il massimo campionato dipende da N.");
    // There is no default label, so compilers can warn about a verdict added later and not handled
    // here.
    case OptimumVerdict::OutOfRange:
        break;
    }
    return OptimumOutOfRangeText();
}
