#pragma once
// The arithmetic of the timing-function curve view, without widgets: the
// graph area (the bounds inset by 3, y up), unit points of the curve and
// back, the 6 × 6 control handles and which one a click drags, the spring's
// period line, and the values a pointer location gives: a period in
// [0.05, max(0.05, duration)] (a segment shorter than a spring's shortest
// period keeps 0.05, the line at the right edge) snapped to 0.25 s with
// Shift, or a control point in the unit square snapped to eighths.

#include "platform/geometry/CGGeometry.h"

class KesTimingFunctionCurveGeometry {
public:
    static constexpr double boundsInset = 3;
    static constexpr double handleHitDistance = 3;
    static constexpr double periodSnap = 0.25;
    static constexpr double controlPointSnap = 0.125;
    static constexpr double minimalPeriod = 0.05;

    explicit KesTimingFunctionCurveGeometry(const cg::Rect &bounds) : m_bounds(bounds) {}

    cg::Rect graphRect() const { return m_bounds.insetBy(boundsInset, boundsInset); }
    cg::Point pointForUnitPoint(cg::Point unit) const;
    cg::Point unitPointForPoint(cg::Point point) const;

    // The 6 × 6 square centred on the unit point, and that square grown by 2.
    cg::Rect rectForControlHandle(cg::Point unit) const;
    cg::Rect hitRectForControlHandle(cg::Point unit) const;
    double distanceToHandle(cg::Point unit, cg::Point location) const;
    bool hitsHandle(cg::Point unit, cg::Point location) const { return distanceToHandle(unit, location) < handleHitDistance; }
    // Whether a click drags the first handle: only when the second is strictly farther.
    bool dragsFirstHandle(cg::Point unit1, cg::Point unit2, cg::Point location) const;

    // The 2-point line at the period's place over the view's whole height,
    // and that line grown by 2 to the left and right.
    cg::Rect periodLineRect(double period, double duration) const;
    cg::Rect hitPeriodLineRect(double period, double duration) const;

    // The period a pointer at x gives (clamped, see the lead paragraph).
    double periodForLocation(cg::Point location, double duration, bool snaps) const;
    // The unit control point a pointer gives, each coordinate clamped to 0 … 1.
    cg::Point controlPointForLocation(cg::Point location, bool snaps) const;

    static double clampToValidSpringPeriod(double period, double duration);

private:
    cg::Rect m_bounds;
};
