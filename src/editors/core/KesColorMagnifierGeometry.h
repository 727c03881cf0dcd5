#pragma once
// What the screen colour magnifier computes before it touches the screen:
// the capture square around the pointer (12 device pixels, so 12 / scale
// points), the point whose pixel is taken, and how far the loupe is drawn
// shifted so that it stays on the screen near the right and bottom edges.
// Coordinates are Qt's global ones (logical pixels, y down): the platform's
// bottom-left screen origin and its conversion of the square to the
// display's top-left space are not needed here, and "near the bottom edge"
// shifts the loupe up, to negative y.

#include "platform/geometry/CGGeometry.h"

namespace KesColorMagnifierGeometry {

// The backing scale of the window's screen, 1 without a screen.
double backingScale(double screenDevicePixelRatio, bool hasScreen);
// 12 device pixels in points.
double captureDimension(double scale);
// The square of side ceil(d) whose centre is the pointer (its coordinates rounded down).
cg::Rect captureRect(cg::Point pointer, double dimension);
// Inside the captured picture: (floor(d / 2) − 1 / scale) on both axes.
cg::Point readPoint(double dimension, double scale);
// The loupe's shift in a window centred on the pointer: as far as the
// window reaches past the right and bottom edges of its screen, else 0.
cg::Point loupeFrameOffset(const cg::Rect &windowFrame, const cg::Rect &screenFrame);

} // namespace KesColorMagnifierGeometry
