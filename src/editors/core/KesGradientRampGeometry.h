#pragma once
// The arithmetic of the gradient ramp, without widgets: where a location
// lies on the ramp and back, the 21 ticks Shift snaps to, where a stop's
// 27 × 40 view sits and which of its points take a click, the stops' drawing
// ranks, and the zone a dragged stop is deleted in. Ramp points are in the
// ramp view's own unflipped coordinates (y up): locations are measured along
// the 166-point strip from x 16, and the bar is drawn one point wider on
// either side.

#include "platform/geometry/CGGeometry.h"

#include <cstddef>

class KesGradientRampGeometry {
public:
    // Where locations are measured and where clicks add stops.
    static cg::Rect gradientRect() { return cg::Rect(16, 0, 166, 10); }
    // Where the bar is drawn.
    static cg::Rect barRect() { return cg::Rect(15, 0, 168, 10); }
    static constexpr int numberOfTicks = 21;
    // The stop view's fixed size and the width its selection oval keeps.
    static cg::Size stopSize() { return cg::Size(27, 40); }
    static constexpr double selectionSize = 20;

    // (x − 16) / 166 clamped to 0 … 1; y is ignored.
    static double gradientLocationForPoint(cg::Point point);
    // x is the truncated 166 × location + 16 (location clamped first) less
    // half a point; y is 17.
    static cg::Point pointForGradientLocation(double location);
    static bool isPointInsideGradientRect(cg::Point point);
    // x clamped to the strip and rounded to the nearest of the 21 ticks.
    static cg::Point pointSnappedToTicks(cg::Point point);

    // The frame of a stop view centred on the ramp point of the location.
    static cg::Rect stopFrameForLocation(double location);
    // Whether a point of the stop view (its own coordinates) lies in the oval
    // inscribed in its bounds inset by (width − 20) / 2.
    static bool stopHitContainsPoint(cg::Point pointInStop);
    // The index, plus 1000 for the selected stop, which so draws last.
    static double comparingRank(std::size_t index, bool selected);
    // -1, 0 or 1 comparing two ranks within 1e-4.
    static int compareRanks(double a, double b);

    // Whether a dragged stop released at the point (ramp coordinates) is
    // deleted: only with at least three stops, and only outside the ramp's
    // bounds widened by a quarter of their width to each side.
    static bool isPointInDeleteZone(cg::Point point, const cg::Rect &rampBounds, std::size_t stopCount);

    // The step of an arrow key: 0.1 with Shift, else 0.001 with Option, else 0.01.
    static double keyboardIncrement(bool shift, bool option);

    KesGradientRampGeometry() = delete;
};
