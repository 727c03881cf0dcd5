#pragma once
// The geometry of gradient paints on evaluated values: placement of the
// relative points in a layer's bounds, what a flip mirrors, and the
// positions, directions and pointer locations of the gradient's handles
// (all in the bounds' coordinates; the guide line in view space).

#include "foundation/KesGeometry2D.h"
#include "foundation/KesLine2D.h"
#include "platform/geometry/CGPath.h"

enum KesGradientKind : long { KesGradientKind_Axial = 0, KesGradientKind_Radial = 1, KesGradientKind_Angular = 2 };

// The angular paint's stops, guide and pointer mapping lie on this circle around its centre.
inline constexpr double KesGradientAngularGuideRadius = 100;

// The larger of the width and the height: a radial radius is relative to it.
double KesPaintGradientRadiusMultiplierForBoundingBox(cg::Rect bounds);
// A relative circle (centre relative to the bounds, radius to their larger side) in the bounds.
KesCircle2D KesPaintGradientAbsoluteCircle(KesCircle2D normalized, cg::Rect bounds);

// What flipping a gradient paint mirrors: relative x or y coordinates
// (v → 1 − v) and whether the gradient itself is reversed. The radius never
// changes. An angular paint's sweep starts straight above its centre and
// turns clockwise on the page (y down): about the Y axis, mirroring the
// centre's x and reversing the gradient is an exact mirror. About the X axis
// the centre's y is mirrored and the sweep is kept: an exact mirror would
// need the sweep to start below the centre, which the paint cannot say, and
// reversing would only mirror it left to right.
struct KesGradientFlip {
    bool mirrorsX = false, mirrorsY = false, reversesGradient = false;
};
// The axis is 1 (X) or 2 (Y); any other axis is a programming error.
KesGradientFlip KesGradientFlipAboutAxis(KesGradientKind kind, long axis);

// The guide line of an axial paint (start to end) or a radial one (centre
// to one radius to its right); the bad (NaN) line when its ends coincide.
KesLine2D KesGradientAxialLine(KesPoint2D start, KesPoint2D end);
KesLine2D KesGradientRadialLine(KesCircle2D circle);
// A stop on the line at its location; at `fallback` (start or centre) on a bad line.
KesPoint2D KesGradientStopPositionOnLine(KesLine2D line, KesPoint2D fallback, double location);
// The handle's direction in degrees: the line's; 90 for a bad line in tall bounds, else 0.
double KesGradientStopAngleOnLine(KesLine2D line, cg::Rect bounds);
// The stop on the angular guide circle: location 0 straight above (−y), 0.25 to the right.
KesPoint2D KesGradientAngularStopPosition(KesPoint2D center, double location);
// The tangent of the circle at the stop, in degrees (0 for location 0).
double KesGradientAngularStopAngle(KesPoint2D center, double location);
// The location a point (in the bounds' space) stands for: its projection
// onto the segment, as a fraction of the line's length, snapped to 0 and 1
// within 1e-4; NaN for a bad line.
double KesGradientLocationOnLine(KesLine2D line, KesPoint2D point);
// The angular location of a point: the inverse of the stop positions,
// wrapped into [0, 1) (within 1e-4 of a whole turn is 0). The centre itself
// has no direction and answers 0.
double KesGradientAngularLocation(KesPoint2D center, KesPoint2D point);
// The guide line in view space from its two view-space ends: snapped to pixel
// centres and shortened by 0.5 at each end; nullptr when the ends coincide.
cg::PathRef KesGradientGuidePathForViewPoints(KesPoint2D a, KesPoint2D b);
// The angular guide circle in the bounds' space.
cg::PathRef KesGradientAngularGuideCircle(KesPoint2D center);
