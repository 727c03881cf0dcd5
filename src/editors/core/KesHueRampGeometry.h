#pragma once
// The arithmetic of the two hue-driven colour ramps, without widgets.
//
// The triangle (its own unflipped coordinates, before it turns with the
// hue): an equilateral triangle of radius w/2 − 28 about the rounded-up
// centre, vertex a at the top showing the pure hue, b (lower right) white
// and c (lower left) black. Brightness is the relative distance from the
// line through c parallel to ab, saturation 1 − the position along a → b.
//
// The ring (flipped, y down): hue runs clockwise from the top; a point's
// angle gives hues in (0, 1], the top giving 1.0; Shift snaps to 30°. The
// band between 5 and 17 points in from the edge takes clicks.
//
// Both knobs are 23 × 23, centred on the colour's point.

#include "foundation/KesTriangle.h"
#include "platform/geometry/CGGeometry.h"

class KesHueRampGeometry {
public:
    static constexpr double knobSize = 23;
    static constexpr double ringOuterInset = 5;
    static constexpr double ringInnerInset = 17;

    // ---- The triangle
    static double triangleRadius(cg::Size size) { return size.width / 2 - 18 - 10; }
    static KesTriangle triangleForSize(cg::Size size);
    struct SaturationBrightness {
        double saturation, brightness;
    };
    // The point moved into the triangle first; Shift snaps both to quarters.
    static SaturationBrightness colorForPoint(const KesTriangle &triangle, cg::Point point, bool snaps);
    static cg::Rect triangleKnobRect(const KesTriangle &triangle, double saturation, double brightness);

    // ---- The ring
    static cg::Point ringCenter(cg::Size size);
    static cg::Rect ringKnobRect(cg::Size size, double hue);
    static double hueForPoint(cg::Size size, cg::Point point, bool snaps);
    // Whether the point lies in the band between the two insets.
    static bool ringContainsPoint(cg::Size size, cg::Point point);

    KesHueRampGeometry() = delete;
};
