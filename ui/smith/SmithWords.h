// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class SmithScene;
struct SmithCircle;
struct SmithHit;

// What a screen reader reads of a chart: a line a point, then a line a
// named curve, arc and circle. A point beyond the view, or a circle that
// lies beyond it or round all of it, says that it is "fuori dalla carta".
QString SmithDescription(const SmithScene& scene);

// A circle in words: "stabilità del carico a 1,4 GHz: centro Γ = 0,953 ∠
// 19,4°, raggio 0,512, stabile all'esterno", its own words last.
QString SmithCircleWords(const SmithCircle& circle);

// What the hover shows of an item hit; empty for nothing.
QString SmithHitText(const SmithScene& scene, const SmithHit& hit);
