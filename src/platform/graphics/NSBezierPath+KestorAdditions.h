#pragma once
// The bridge between bezier paths and Core Graphics paths, and what the
// importers, the boolean operations, the timing-curve view and the record
// button ask of paths: a uniform element walk, SVG path data, the outline of
// a stroke, whether two filled paths touch, and the dash pattern.

#include "platform/graphics/NSBezierPath.h"

#include <QtCore/QString>
#include <functional>

namespace ns {

// The element walk: move and line give their point in all three places, a
// curve its end point then its two controls, a close the point it reports.
using BezierPathElementBlock = std::function<void(BezierPathElement type, cg::Point point, cg::Point control1, cg::Point control2)>;
void BezierPathEnumerateElements(const BezierPath &path, const BezierPathElementBlock &block);

// A bezier path with the elements of a Core Graphics path: a quadratic from
// P0 with control Q to P2 becomes the cubic with controls P0 + 2/3 (Q − P0)
// and P2 + 2/3 (Q − P2).
BezierPathPtr BezierPathWithCGPath(const cg::Path &path);
// The Core Graphics path of the elements; nullptr for an empty path.
cg::PathRef BezierPathCGPath(const BezierPath &path);

// The point the element walk gives for every element.
std::vector<cg::Point> BezierPathAllPathPoints(const BezierPath &path);

// "M x,y", "L x,y", "C c1 c2 end" and "Z" tokens (three decimals, y as it
// is) joined by single spaces; the empty string for an empty path.
QString BezierPathSVGString(const BezierPath &path);

// The outline of the area stroking the path covers, with its width, cap,
// join and miter limit; an empty path's outline is an empty path.
BezierPathPtr BezierPathOfStroke(const BezierPath &path);

// Whether the filled areas touch or the outlines cross: never for an empty
// path or bounds apart by more than 2 points; else a point of one flattened
// path inside the other, or two of their segments crossing.
bool BezierPathIntersectsWithPath(const BezierPath &path, const BezierPath &other);

// The dash lengths (empty without a dash) and the phase (0 without one).
std::vector<double> BezierPathDashPattern(const BezierPath &path);
double BezierPathDashPhase(const BezierPath &path);

} // namespace ns
