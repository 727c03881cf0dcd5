#pragma once
// The one solver for "y where the cubic's x is this": the timing curves of
// the layer animations and the foundation's curves (KesCurveValueAtX) both
// evaluate through it, so an animation shown on the canvas and the same
// curve evaluated by the model agree to the last bit. Newton's method starts
// at the parameter s = (x − x0) / (x3 − x0) (the phase itself for a curve of
// the unit square), takes at most 13 steps and stops early only on a
// residual of exactly 0; the answer is not clamped. The point at the
// parameter comes from de Casteljau's construction.

#include "platform/geometry/CGGeometry.h"

namespace cg {

// The four points of a cubic bezier segment: start, two controls, end.
struct CubicPoints {
    Point p0, p1, p2, p3;
};

// The parameter s with x(s) = x (see above).
double CubicParameterForX(const CubicPoints &curve, double x);
// The point at the parameter s, by repeated interpolation a + (b − a)·s.
Point CubicPointAtParameter(const CubicPoints &curve, double s);
// The curve's y at the parameter solved for x.
double CubicValueAtX(const CubicPoints &curve, double x);
// The slope dy/dx at the parameter solved for x, from the same solve: the
// curve is split there and the tangent of the second half's first control
// is read. At either end (within the coordinate tolerance) the tangent goes
// to the first point that differs from the end point; four equal points
// fail ("You provided 4 equal points.").
double CubicSlopeAtX(const CubicPoints &curve, double x);

} // namespace cg
