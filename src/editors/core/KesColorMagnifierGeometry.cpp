/*
 * Does the arithmetic for taking a colour under the pointer: the scale gives the capture size,
 * which gives the square and the point read in it, while the loupe's shift depends on the window
 * and screen frames alone.
 */
#include "editors/core/KesColorMagnifierGeometry.h"

#include "foundation/KesMath.h"

#include <algorithm>

namespace KesColorMagnifierGeometry {

double backingScale(double screenDevicePixelRatio, bool hasScreen)
{
    return hasScreen && screenDevicePixelRatio > 0 ? screenDevicePixelRatio : 1;
}

double captureDimension(double scale) { return 12 / scale; }

cg::Rect captureRect(cg::Point pointer, double dimension)
{
    // At scale 2 the dimension is 6, so a pointer at (100.7, 50.2) gives a square of side 6 from
    // (97, 47), and readPoint gives (2.5, 2.5).
    const double half = KesCeil(dimension / 2);
    const double side = KesCeil(dimension);
    return cg::Rect(KesFloor(pointer.x) - half, KesFloor(pointer.y) - half, side, side);
}

cg::Point readPoint(double dimension, double scale)
{
    const double at = KesFloor(dimension / 2) - 1 / scale;
    return {at, at};
}

cg::Point loupeFrameOffset(const cg::Rect &windowFrame, const cg::Rect &screenFrame)
{
    const cg::Point centre{windowFrame.midX(), windowFrame.midY()};
    // The inset rectangle holds the centres at which the whole window fits on the screen.
    const cg::Rect allowed = screenFrame.insetBy(windowFrame.width() / 2, windowFrame.height() / 2);
    return {std::min(0.0, allowed.maxX() - centre.x), std::min(0.0, allowed.maxY() - centre.y)};
}

} // namespace KesColorMagnifierGeometry
