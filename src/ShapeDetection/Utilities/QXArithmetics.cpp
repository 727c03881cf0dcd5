/*
 * Computes plane geometry on plain values without keeping any state, building larger tests from
 * smaller ones. A signed angle from atan2 is lifted by a full turn when negative and compared with
 * π to decide whether vectors are opposite; that decides whether three points are aligned, and two
 * such triples decide whether a cubic is straight. The fuzzy comparisons hold only for a
 * difference within the tolerance, so a NaN operand makes them false.
 */
#include "ShapeDetection/Utilities/QXArithmetics.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double QXNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double QXTwoPi = 2 * std::numbers::pi;
} // namespace

cg::Point QXPointAdd(cg::Point a, cg::Point b) { return {a.x + b.x, a.y + b.y}; }
cg::Point QXPointSubtract(cg::Point a, cg::Point b) { return {a.x - b.x, a.y - b.y}; }
cg::Point QXPointMultiply(cg::Point p, double s) { return {p.x * s, p.y * s}; }
cg::Point QXPointDivide(cg::Point p, double s) { return QXPointMultiply(p, 1 / s); }
cg::Point QXVectorBetween(cg::Point a, cg::Point b) { return QXPointSubtract(b, a); }
cg::Point QXSegmentVector(const QXSegment &segment) { return QXPointSubtract(segment.end, segment.start); }
double QXPointLength(cg::Point p) { return std::hypot(p.x, p.y); }
// The vector must not be zero: for (0, 0) the factor is infinite and both products are NaN.
cg::Point QXPointNormalize(cg::Point p) { return QXPointMultiply(p, 1 / QXPointLength(p)); }
double QXPointDistance(cg::Point a, cg::Point b) { return QXPointLength(QXPointSubtract(b, a)); }
cg::Point QXPointMidpoint(cg::Point a, cg::Point b) { return QXPointAdd(a, QXPointMultiply(QXPointSubtract(b, a), 0.5)); }
// t is not clamped: 0 gives a, 1 gives b, and values outside that range continue the line beyond
// them.
cg::Point QXPointInterpolate(cg::Point a, cg::Point b, double t) { return QXPointAdd(a, QXPointMultiply(QXPointSubtract(b, a), t)); }

cg::Point QXLineIntersection(const QXSegment &first, const QXSegment &second)
{
    const cg::Point d = QXSegmentVector(first);
    const cg::Point e = QXSegmentVector(second);
    const double den = d.x * e.y - d.y * e.x;
    // Only an exact zero counts as parallel; nearly parallel lines still yield a point, possibly
    // very far away.
    if (den == 0) return {QXNaN, QXNaN};
    // t is the position along the first line in units of its vector. For (0, 0)-(2, 0) and (1,
    // -1)-(1, 1), den is 4 and t is 2 / 4 = 0.5, which gives (1, 0).
    const double t = (e.y * (second.start.x - first.start.x) - e.x * (second.start.y - first.start.y)) / den;
    return QXPointAdd(first.start, QXPointMultiply(d, t));
}

std::pair<double, double> QXSolveQuadratic(double a, double b, double c)
{
    const double D = b * b - 4 * a * c;
    if (D < 0) return {QXNaN, QXNaN};
    const double root = std::sqrt(D);
    // a must not be 0. With a positive a the larger root comes first: 1, -3, 2 has D = 1 and gives
    // (2, 1).
    return {(-b + root) / (2 * a), (-b - root) / (2 * a)};
}

double QXAngleOfVector(cg::Point v)
{
    const double angle = std::atan2(v.y, v.x);
    return angle < 0 ? angle + QXTwoPi : angle;
}

double QXAngleBetweenVectors(cg::Point u, cg::Point v)
{
    // The cross and dot products both scale with the two lengths, so the vectors need no
    // normalizing. From (1, 0) to (0, -1) they are -1 and 0, giving -π/2, which becomes 3π/2.
    const double angle = std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y);
    return angle < 0 ? angle + QXTwoPi : angle;
}

double QXAngleAtPoint(cg::Point a, cg::Point vertex, cg::Point b)
{
    return QXAngleBetweenVectors(QXPointSubtract(a, vertex), QXPointSubtract(b, vertex));
}

double QXReduceModulo(double value, double period)
{
    // A value no loop can bring home (infinite, or a period that cannot
    // reduce it) has no reduced form.
    if (!std::isfinite(value) || !(period > 0) || !std::isfinite(period)) return QXNaN;
    // The remainder first, so a value many periods away costs no more than a near one.
    if (std::fabs(value) > 4 * period) value = std::fmod(value, period);
    while (value > period) value -= period;
    while (value < 0) value += period;
    // The loop above leaves a value equal to the period alone, and this turns it into 0. Values
    // just below join it, so an angle a hair short of a full turn matches no turn: 6.28 is about
    // 0.003 under 2π and becomes 0.
    if (QXEqualValues(value, period)) return 0;
    return value;
}

double QXNormalizeAngle(double angle) { return QXReduceModulo(angle, QXTwoPi); }
bool QXIsStraightAngle(double angle) { return std::fabs(std::numbers::pi - angle) <= QXTolerance; }
// Here the tolerance is in radians, a little under one degree.
bool QXAreVectorsOpposite(cg::Point u, cg::Point v) { return QXEqualValues(QXAngleBetweenVectors(u, v), std::numbers::pi); }
bool QXIsStraightAngleAtPoint(cg::Point a, cg::Point vertex, cg::Point b) { return QXEqualValues(QXAngleAtPoint(a, vertex, b), std::numbers::pi); }

bool QXIsRightAngleBetweenVectors(cg::Point u, cg::Point v)
{
    double alpha = QXReduceModulo(QXAngleBetweenVectors(u, v), QXTwoPi);
    // Past a half turn, the angle measured the other way round is taken, so the order of the
    // vectors does not matter: 3π/2 becomes π/2.
    if (alpha > std::numbers::pi) alpha = QXTwoPi - alpha;
    return std::fabs(std::numbers::pi / 2 - alpha) <= QXTolerance;
}

bool QXArePointsAligned(cg::Point a, cg::Point b, cg::Point c)
{
    // Coinciding points leave no direction to measure, so they are accepted before the angle is
    // taken. Otherwise b must lie between the others: (0, 0), (2, 0), (1, 0) gives the angle 0 and
    // fails.
    if (QXEqualPoints(a, b) || QXEqualPoints(b, c)) return true;
    return QXIsStraightAngleAtPoint(a, b, c);
}

bool QXIsStraightCubic(cg::Point p0, cg::Point c1, cg::Point c2, cg::Point p3)
{
    // The two triples share c1 and c2, which chains all four points in order. Controls lying on
    // their end points pass through the rule for coinciding points.
    return QXArePointsAligned(p0, c1, c2) && QXArePointsAligned(c1, c2, p3);
}

cg::Point QXUnrotatePoint(cg::Point p, double theta)
{
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // With θ = π/2 the point (0, 1) comes back as (1, 0).
    return {p.x * c + p.y * s, p.y * c - p.x * s};
}

cg::Size QXRotate(cg::Size size, double *outAngle)
{
    KES_ASSERT_TEXT(outAngle != nullptr, "outAngle != NULL", "Invalid parameter not satisfying: %@", QStringLiteral("outAngle != NULL"));
    // A half turn maps a rectangle onto itself, so only the angle modulo π matters. The empty
    // branch below keeps an angle that is already in range. A non-finite angle turns into NaN,
    // fails both comparisons and is handed back as NaN with the size unchanged.
    double theta = QXReduceModulo(*outAngle, std::numbers::pi);
    if (theta < std::numbers::pi / 4) {
    } else if (theta < 3 * std::numbers::pi / 4) {
        // A size of 4×2 at 120° is the same rectangle as 2×4 at 30°, whereas 170° becomes -10°
        // with the size kept.
        theta -= std::numbers::pi / 2;
        size = cg::Size(size.height, size.width);
    } else {
        theta -= std::numbers::pi;
    }
    *outAngle = theta;
    return size;
}

bool QXEqualValues(double a, double b) { return std::fabs(a - b) <= QXTolerance; }
bool QXEqualValuesWithTolerance(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }
// Each axis is tested on its own, so (0, 0) and (0.014, 0.014) are equal although they are about
// 0.02 apart.
bool QXEqualPoints(cg::Point a, cg::Point b) { return QXEqualValues(a.x, b.x) && QXEqualValues(a.y, b.y); }
bool QXEqualSizes(cg::Size a, cg::Size b) { return QXEqualValues(a.width, b.width) && QXEqualValues(a.height, b.height); }
bool QXEqualPointsWithTolerance(cg::Point a, cg::Point b, double tolerance)
{
    return QXEqualValuesWithTolerance(a.x, b.x, tolerance) && QXEqualValuesWithTolerance(a.y, b.y, tolerance);
}
bool QXEqualSizesWithTolerance(cg::Size a, cg::Size b, double tolerance)
{
    return QXEqualValuesWithTolerance(a.width, b.width, tolerance) && QXEqualValuesWithTolerance(a.height, b.height, tolerance);
}
bool QXEqualRects(const cg::Rect &a, const cg::Rect &b) { return QXEqualPoints(a.origin, b.origin) && QXEqualSizes(a.size, b.size); }

double QXRoundToStep(double value, double step) { return std::round(value / step) * step; }
cg::Point QXRoundPointToStep(cg::Point p, double step) { return {QXRoundToStep(p.x, step), QXRoundToStep(p.y, step)}; }
cg::Size QXRoundSizeToStep(cg::Size s, double step) { return {QXRoundToStep(s.width, step), QXRoundToStep(s.height, step)}; }

// The text is the Objective-C type encoding of the boxed structure, d standing for a double, and
// has to match the record's layout.
ns::ValuePtr QXValueWithCGPoint(cg::Point p) { return ns::Value::valueWithRecord(p, QStringLiteral("{CGPoint=dd}")); }
ns::ValuePtr QXValueWithCGSize(cg::Size s) { return ns::Value::valueWithRecord(s, QStringLiteral("{CGSize=dd}")); }
ns::ValuePtr QXValueWithCGRect(const cg::Rect &r) { return ns::Value::valueWithRecord(r, QStringLiteral("{CGRect={CGPoint=dd}{CGSize=dd}}")); }

double QXRadiansToDegrees(double radians) { return radians / std::numbers::pi * 180; }
// Whole numbers shift as well unless they are multiples of the step: 1 reads "1.005", 90 stays
// "90".
QString QXStringFromValue(double value) { return KesFormat("%g", QXRoundToStep(value, QXTolerance)); }
QString QXStringFromPoint(cg::Point p) { return KesFormat("{%@, %@}", QXStringFromValue(p.x), QXStringFromValue(p.y)); }
QString QXStringFromSize(cg::Size s) { return KesFormat("%@×%@", QXStringFromValue(s.width), QXStringFromValue(s.height)); }
QString QXStringFromRect(const cg::Rect &r) { return KesFormat("%@ %@", QXStringFromPoint(r.origin), QXStringFromSize(r.size)); }
QString QXStringFromAngle(double radians)
{
    return KesFormat("%@°", KesFormat("%g", QXRoundToStep(QXRadiansToDegrees(radians), QXTolerance)));
}
