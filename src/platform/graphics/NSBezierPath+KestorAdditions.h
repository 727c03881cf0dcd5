#pragma once
// The bridge between bezier paths and Core Graphics paths, and what the
// importers, the boolean operations, the timing-curve view and the record
// button ask of paths: a uniform element walk, SVG path data, the outline of
// a stroke, whether two filled paths touch, and the dash pattern.

#include "platform/graphics/NSBezierPath.h"

#include <QtCore/QString>
#include <functional>
#include <optional>
#include <set>
#include <utility>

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

// A closed rectangle: a move to (minX, minY), lines to (maxX, minY),
// (maxX, maxY) and (minX, maxY), and a close, as the platform draws one.
void BezierPathAppendRect(BezierPath &path, const cg::Rect &rect);
BezierPathPtr BezierPathWithRect(const cg::Rect &rect);
// An ellipse inscribed in the rectangle, four cubic quarters from (maxX, midY).
BezierPathPtr BezierPathWithOvalInRect(const cg::Rect &rect);

// How many points an element carries: move and line 1, curve 3, close and
// anything else 0.
std::size_t BezierPathPointCountForElement(BezierPathElement element);

// Geometric equality within 0.0001: bounds, control-point bounds, element
// count, current point and every element's points. Option 1 also compares
// the winding rule, option 2 the stroke style (cap, join, width, miter
// limit, flatness and dash exactly). A missing other path is never equal.
inline constexpr unsigned BezierPathCompareWindingRule = 1;
inline constexpr unsigned BezierPathCompareStrokeStyle = 2;
bool BezierPathIsEqualToBezierPath(const BezierPath &path, const BezierPath *other, unsigned options);

// The corners of a path made only of axis-parallel lines, with at most one
// move, first or last: nothing for curves, slanted or zero-length lines, a
// move in the middle, or a count other than four.
using BezierPathVertex = std::pair<double, double>;
std::optional<std::set<BezierPathVertex>> BezierPathRectangleVertexes(const BezierPath &path);
// Whether the corners are exactly those of the path's bounds.
bool BezierPathIsRectangle(const BezierPath &path);

} // namespace ns
