#pragma once
// The shadow circle control's arithmetic, without a widget. A shadow is a
// circle in shadow units: its centre the offset (x to the right, y
// downwards), its radius the blur. On the control's grid, in view points with
// y up, offset (0, 0) lies at (100, 100), one unit is 5 points, the centre is
// limited to -17 … 17 in each axis, and the ring lies 11 points outside the
// blur (radius 5 r + 11). A point within 3 of the ring is on the outline (the
// outline wins over the middle, the disc within 0.9 of the ring's radius). A
// drag of the centre keeps the offset from the press and rounds to whole
// units unless Option is held; a drag of the ring never gives a negative
// blur; the arrow keys move by 10 with Shift, 0.1 with Option, else 1, and
// the keyboard's resizing stops at blur 0 as dragging does.

#include "foundation/KesGeometry2D.h"
#include "foundation/KesLine2D.h"

#include <optional>

class KesShadowCircleGeometry {
public:
    static constexpr KesPoint2D gridCenter = {100, 100};
    static constexpr double gridScale = 5;
    static constexpr double middleRadius = 11;
    static constexpr KesSize2D gridCount = {17, 17};
    static constexpr double outlineTolerance = 3;
    static constexpr double middleFraction = 0.9;

    static KesPoint2D convertPointToGrid(KesPoint2D shadowPoint);
    static KesPoint2D convertPointFromGrid(KesPoint2D viewPoint);
    static KesCircle2D clampedCircle(KesCircle2D circle);
    // The ring's radius in view points: 5 r + 11.
    static double ringRadius(double blur);

    static bool isPointOnOutline(KesCircle2D circle, KesPoint2D viewPoint);
    static bool isPointInMiddle(KesCircle2D circle, KesPoint2D viewPoint);

    // The circle after the centre is dragged to the view point q, the press
    // having been offsetToCenter away from the knob's centre.
    static KesCircle2D circleMovingCenter(KesCircle2D circle, KesPoint2D q, KesVector2D offsetToCenter, bool optionHeld);
    // The circle after the ring is dragged to q (its centre unclamped, as set).
    static KesCircle2D circleResizingRadius(KesCircle2D circle, KesPoint2D q, bool optionHeld);

    // 10 with Shift, else 0.1 with Option, else 1.
    static double keyboardIncrement(bool shiftHeld, bool optionHeld);
    static KesCircle2D circleMovingCenterBy(KesCircle2D circle, KesVector2D delta);
    static KesCircle2D circleResizingRadiusBy(KesCircle2D circle, double delta);

    // The resize cursor's angle over the ring: 90° minus the direction of the
    // vector from the pointer to the clamped centre; none (the arrow) when
    // that vector is at most 1 point long.
    static std::optional<double> resizeCursorAngle(KesCircle2D circle, KesPoint2D viewPoint);
};
