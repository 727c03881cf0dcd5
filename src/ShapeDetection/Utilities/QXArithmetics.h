#pragma once
// The tolerant arithmetic shape detection is written in: point arithmetic,
// angles in [0, 2π), alignment tests, the canonical rotation of a rectangle
// (QXRotate), fuzzy comparisons, rounding to a step, boxing and description
// texts. One absolute tolerance, QXTolerance, serves coordinates, lengths,
// ratios and angles alike unless a call names another. Impossible results
// (parallel lines, a negative discriminant) are NaN for the caller to test.

#include "platform/core/NSValue.h"
#include "platform/geometry/CGGeometry.h"

#include <QtCore/QString>
#include <utility>

inline constexpr double QXTolerance = 0.015;

// Two points of one segment, from start to end.
struct QXSegment {
    cg::Point start;
    cg::Point end;
};

cg::Point QXPointAdd(cg::Point a, cg::Point b);
cg::Point QXPointSubtract(cg::Point a, cg::Point b);
cg::Point QXPointMultiply(cg::Point p, double s);
cg::Point QXPointDivide(cg::Point p, double s);
cg::Point QXVectorBetween(cg::Point a, cg::Point b);
cg::Point QXSegmentVector(const QXSegment &segment);
double QXPointLength(cg::Point p);
cg::Point QXPointNormalize(cg::Point p);
double QXPointDistance(cg::Point a, cg::Point b);
cg::Point QXPointMidpoint(cg::Point a, cg::Point b);
cg::Point QXPointInterpolate(cg::Point a, cg::Point b, double t);
// The meeting point of the two infinite lines; the NaN point when they are parallel.
cg::Point QXLineIntersection(const QXSegment &first, const QXSegment &second);
// ((-b + √D) / 2a, (-b - √D) / 2a); (NaN, NaN) when the discriminant is negative.
std::pair<double, double> QXSolveQuadratic(double a, double b, double c);

double QXAngleOfVector(cg::Point v);
// Counterclockwise from u to v, in [0, 2π).
double QXAngleBetweenVectors(cg::Point u, cg::Point v);
double QXAngleAtPoint(cg::Point a, cg::Point vertex, cg::Point b);
// Into [0, period); a result within the tolerance of the period is 0.
double QXReduceModulo(double value, double period);
double QXNormalizeAngle(double angle);
bool QXIsStraightAngle(double angle);
bool QXAreVectorsOpposite(cg::Point u, cg::Point v);
bool QXIsStraightAngleAtPoint(cg::Point a, cg::Point vertex, cg::Point b);
// The angle folded into [0, π] is a right one.
bool QXIsRightAngleBetweenVectors(cg::Point u, cg::Point v);
// b lies between a and c on one line (or equals one of them).
bool QXArePointsAligned(cg::Point a, cg::Point b, cg::Point c);
bool QXIsStraightCubic(cg::Point p0, cg::Point c1, cg::Point c2, cg::Point p3);
// Rotation about the origin by -θ.
cg::Point QXUnrotatePoint(cg::Point p, double theta);
// Takes quarter and half turns off the angle so that it lands in
// [-π/4, π/4), swapping width and height for a quarter turn. Asserts
// "outAngle != NULL".
cg::Size QXRotate(cg::Size size, double *outAngle);

bool QXEqualValues(double a, double b);
bool QXEqualValuesWithTolerance(double a, double b, double tolerance);
bool QXEqualPoints(cg::Point a, cg::Point b);
bool QXEqualSizes(cg::Size a, cg::Size b);
bool QXEqualPointsWithTolerance(cg::Point a, cg::Point b, double tolerance);
bool QXEqualSizesWithTolerance(cg::Size a, cg::Size b, double tolerance);
bool QXEqualRects(const cg::Rect &a, const cg::Rect &b);

// value / step to the nearest integer (halves away from zero), times step.
double QXRoundToStep(double value, double step);
cg::Point QXRoundPointToStep(cg::Point p, double step);
cg::Size QXRoundSizeToStep(cg::Size s, double step);

ns::ValuePtr QXValueWithCGPoint(cg::Point p);
ns::ValuePtr QXValueWithCGSize(cg::Size s);
ns::ValuePtr QXValueWithCGRect(const cg::Rect &r);

double QXRadiansToDegrees(double radians);
// "%g" of the value taken to the tolerance's grid: 0.1 reads "0.105".
QString QXStringFromValue(double value);
QString QXStringFromPoint(cg::Point p);
QString QXStringFromSize(cg::Size s);
QString QXStringFromRect(const cg::Rect &r);
QString QXStringFromAngle(double radians);
