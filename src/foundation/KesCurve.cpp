/*
 * Evaluates, splits, measures and searches one cubic segment. Point evaluation and splitting use
 * de Casteljau's repeated interpolation; length is a numerical integral of speed, and finding a
 * parameter by length bisects with both. The point queries share one nearest-point search, which
 * finds the roots of a quintic in Bernstein form. Line crossings instead put the curve into the
 * line's equation and solve the resulting cubic. The integration table, built on first use, is
 * read-only afterwards.
 */
#include "foundation/KesCurve.h"

#include "platform/geometry/CGCubicSolver.h"

#include <array>

cg::PathRef KesCurveCreateCGPath(const KesCurve &c)
{
    cg::MutablePath path;
    path.moveTo(CGPointFromKesPoint2D(c.startPoint));
    path.curveTo(CGPointFromKesPoint2D(c.controlPoint1), CGPointFromKesPoint2D(c.controlPoint2), CGPointFromKesPoint2D(c.endPoint));
    return path.copy();
}

KesPoint2D KesCurveFirstNonEqualPoint(KesPoint2D p0, KesPoint2D p1, KesPoint2D p2, KesPoint2D p3)
{
    if (!KesPoint2DExactlyEqual(p0, p1)) return p1;
    if (!KesPoint2DExactlyEqual(p0, p2)) return p2;
    if (!KesPoint2DExactlyEqual(p0, p3)) return p3;
    KES_FAIL("You provided 4 equal points.");
}

KesPoint2D KesCurveGetPointAtParameter(const KesCurve &c, KesDouble t)
{
    const KesPoint2D l = KesPoint2DInterpolate(c.startPoint, c.controlPoint1, t);
    const KesPoint2D o = KesPoint2DInterpolate(c.controlPoint1, c.controlPoint2, t);
    const KesPoint2D m = KesPoint2DInterpolate(c.controlPoint2, c.endPoint, t);
    return KesPoint2DInterpolate(KesPoint2DInterpolate(l, o, t), KesPoint2DInterpolate(o, m, t), t);
}

void KesCurveSplit(const KesCurve &c, KesDouble t, KesCurve *first, KesCurve *second)
{
    const KesPoint2D l = KesPoint2DInterpolate(c.startPoint, c.controlPoint1, t);
    const KesPoint2D o = KesPoint2DInterpolate(c.controlPoint1, c.controlPoint2, t);
    const KesPoint2D m = KesPoint2DInterpolate(c.controlPoint2, c.endPoint, t);
    const KesPoint2D r = KesPoint2DInterpolate(l, o, t);
    const KesPoint2D s = KesPoint2DInterpolate(o, m, t);
    const KesPoint2D u = KesPoint2DInterpolate(r, s, t);
    // Here u is the curve's point at t and belongs to both halves, so they join exactly. Both are
    // finished before either output is written, so an output may be the same object as c.
    const KesCurve a = {c.startPoint, l, r, u}, b = {u, s, m, c.endPoint};
    if (first) *first = a;
    if (second) *second = b;
}

namespace {

cg::CubicPoints curveCubicPoints(const KesCurve &c)
{
    return {CGPointFromKesPoint2D(c.startPoint), CGPointFromKesPoint2D(c.controlPoint1), CGPointFromKesPoint2D(c.controlPoint2),
            CGPointFromKesPoint2D(c.endPoint)};
}

} // namespace

KesDouble KesCurveValueAtX(const KesCurve &c, KesDouble x) { return cg::CubicValueAtX(curveCubicPoints(c), x); }

KesDouble KesCurveSlopeAtX(const KesCurve &c, KesDouble x) { return cg::CubicSlopeAtX(curveCubicPoints(c), x); }

// Returns the smallest parameter at which y turns, or 0 if there is none. The derivative of y is
// e·t² + g·t + h. For y values 0, 1, 1, 0 that gives e = 0, g = −6, h = 3, so the linear branch
// returns −3 / −6 = 0.5.
KesDouble KesCurveCriticalParameter(const KesCurve &c)
{
    const KesDouble y0 = c.startPoint.y, y1 = c.controlPoint1.y, y2 = c.controlPoint2.y, y3 = c.endPoint.y;
    const KesDouble e = 3 * (-y0 + 3 * y1 - 3 * y2 + y3), g = 6 * (y0 - 2 * y1 + y2), h = 3 * (y1 - y0);
    if (KesEqual(e, 0)) {
        const KesDouble t = KesEqual(g, 0) ? 0 : -h / g;
        return KesIsBetween(t, 0, 1) ? t : 0;
    }
    const KesDouble D = g * g - 4 * e * h;
    if (D < 0) return 0;
    const KesDouble r1 = (-g - std::sqrt(D)) / (2 * e), r2 = (std::sqrt(D) - g) / (2 * e);
    // A negative e reverses the order of r1 and r2, hence min and max. The test on 2·e·t + g, the
    // second derivative, rejects a double root, where y levels off but goes on in the same
    // direction.
    for (KesDouble t : {std::min(r1, r2), std::max(r1, r2)})
        if (KesIsBetween(t, 0, 1) && !KesEqual(2 * e * t + g, 0)) return t;
    return 0;
}

bool KesCurveSplitAtCriticalPoint(const KesCurve &c, KesCurve *first, KesCurve *second)
{
    const KesDouble t = KesCurveCriticalParameter(c);
    if (t != 0) {
        KesCurveSplit(c, t, first, second);
        return true;
    }
    // Without a turning point both outputs receive the whole curve, not consecutive halves; the
    // return value tells the two cases apart.
    if (first) *first = c;
    if (second) *second = c;
    return false;
}

KesCurve KesCurveNormalizedToUnitSquare(const KesCurve &c)
{
    const KesDouble xmin = std::min(c.startPoint.x, c.endPoint.x), xmax = std::max(c.startPoint.x, c.endPoint.x);
    const KesDouble ymin = std::min(c.startPoint.y, c.endPoint.y), ymax = std::max(c.startPoint.y, c.endPoint.y);
    KesPoint2D p1 = {KesInverseInterpolate(c.controlPoint1.x, xmin, xmax), KesInverseInterpolate(c.controlPoint1.y, ymin, ymax)};
    KesPoint2D p2 = {KesInverseInterpolate(c.controlPoint2.x, xmin, xmax), KesInverseInterpolate(c.controlPoint2.y, ymin, ymax)};
    // A descending curve is mirrored so that it too rises from 0 to 1. With y running from 10 to
    // 0, a control point at y = 8 becomes 0.8 and then 0.2. Control points may still lie outside
    // the square, since just the end points set the range.
    if (c.startPoint.y > c.endPoint.y) {
        p1.y = 1 - p1.y;
        p2.y = 1 - p2.y;
    }
    return {{0, 0}, p1, p2, {1, 1}};
}

// Rewrites the polynomial around from, with u running 0 to 1 over the range; cp, bp and a·s³ are
// then its coefficients of u, u² and u³. The x values sit at even thirds, which makes x linear in
// the curve parameter. For x² from 0 to 3, the control y values are 0, 0, 3, 9.
KesCurve KesCurveFromCubicPolynomial(KesDouble a, KesDouble b, KesDouble c, KesDouble d, KesDouble from, KesDouble to)
{
    const KesDouble s = to - from;
    const KesDouble y0 = ((a * from + b) * from + c) * from + d;
    const KesDouble cp = s * (c + 2 * b * from + 3 * a * from * from);
    const KesDouble bp = s * s * (b + 3 * a * from);
    return {{from, y0}, {from + s / 3, y0 + cp / 3}, {from + 2 * s / 3, y0 + (2 * cp + bp) / 3}, {from + s, y0 + cp + bp + a * s * s * s}};
}

// Joins two parabolas at half time, with constant acceleration k − m and then k + m, so that both
// values and both velocities are met. From 0 to 1 at rest with T = 2, k = 0 and m = −1: the first
// half reaches 0.5 at velocity 1, the second slows to rest at 1. T must not be zero, as k and m
// divide by it.
void KesCurveFromVelocities(KesCurve *first, KesCurve *second, KesDouble Y0, KesDouble S0, KesDouble Y1, KesDouble S1, KesDouble T)
{
    const KesDouble k = (S1 - S0) / T;
    const KesDouble m = 2 * (S0 + S1) / T + 4 * (Y0 - Y1) / (T * T);
    const KesDouble half = T / 2;
    const KesCurve a = KesCurveFromCubicPolynomial(0, (k - m) / 2, S0, Y0, 0, half);
    const KesDouble Yh = Y0 + S0 * half + (k - m) * half * half / 2;
    const KesDouble Sh = S0 + (k - m) * half;
    // The second half is built on its own clock starting at 0, then moved to start where the first
    // one ends.
    const KesCurve b = KesCurveTranslated(KesCurveFromCubicPolynomial(0, (k + m) / 2, Sh, Yh, 0, half), {half, 0});
    if (first) *first = a;
    if (second) *second = b;
}

// ---- Arc length

namespace {

struct GaussLegendre {
    static constexpr int N = 40;
    std::array<KesDouble, N> nodes{}, weights{};
    GaussLegendre()
    {
        // Roots of the Legendre polynomial P40 by Newton's method from
        // Chebyshev-like starting values; weights 2 / ((1 − x²)·P40′(x)²).
        for (int i = 0; i < N; ++i) {
            KesDouble x = std::cos(M_PI * (i + 0.75) / (N + 0.5));
            KesDouble dp = 0;
            for (int iteration = 0; iteration < 100; ++iteration) {
                KesDouble p0 = 1, p1 = x;
                for (int k = 2; k <= N; ++k) {
                    const KesDouble p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                // After the recurrence p1 holds P40(x) and p0 holds P39(x), the two values this
                // derivative formula needs.
                dp = N * (x * p1 - p0) / (x * x - 1);
                const KesDouble dx = p1 / dp;
                x -= dx;
                if (std::fabs(dx) < 1e-16) break;
            }
            nodes[i] = x;
            weights[i] = 2 / ((1 - x * x) * dp * dp);
        }
    }
};

const GaussLegendre &gaussLegendre()
{
    // A function-local static is initialised once, even if several threads arrive together.
    static const GaussLegendre table;
    return table;
}

} // namespace

// Integrates the length of the derivative d1 + t·d2 + t²·d3 over the curve. The quadrature nodes
// lie in −1..1, so each is mapped to 0..1 and its weight halved to match.
KesDouble KesCurveLength(const KesCurve &c)
{
    if (KesCurveIsStraight(c)) return KesPoint2DDistance(c.startPoint, c.endPoint);
    const KesPoint2D P0 = c.startPoint, P1 = c.controlPoint1, P2 = c.controlPoint2, P3 = c.endPoint;
    const KesVector2D d1 = {3 * (P1.x - P0.x), 3 * (P1.y - P0.y)};
    const KesVector2D d2 = {6 * (P0.x - 2 * P1.x + P2.x), 6 * (P0.y - 2 * P1.y + P2.y)};
    const KesVector2D d3 = {3 * (-P0.x + 3 * P1.x - 3 * P2.x + P3.x), 3 * (-P0.y + 3 * P1.y - 3 * P2.y + P3.y)};
    const GaussLegendre &gl = gaussLegendre();
    KesDouble sum = 0;
    for (int i = 0; i < GaussLegendre::N; ++i) {
        const KesDouble t = gl.nodes[i] / 2 + 0.5;
        sum += gl.weights[i] / 2 * std::hypot(d1.x + t * d2.x + t * t * d3.x, d1.y + t * d2.y + t * t * d3.y);
    }
    return sum;
}

KesDouble KesCurveParameterAtLength(const KesCurve &c, KesDouble length)
{
    if (KesCurveIsStraight(c)) {
        const KesVector2D d = KesVector2DFromPoints(c.endPoint, c.startPoint);
        const KesDouble total = KesVector2DLength(d);
        // A straight curve of no length has no parameter for a length.
        if (!(total > 0)) return NAN;
        // With both handles zero the parameter does not grow evenly with distance: it follows 3t²
        // − 2t³, so a quarter of the length lies near t = 0.326, not 0.25. The point is therefore
        // located first and its parameter searched for.
        const KesPoint2D p = KesPoint2DAddVector(c.startPoint, KesVector2DMultiplyByScalar(d, length / total));
        return KesCurveParameterForPoint(c, p);
    }
    // Throughout the walk, piece covers lo..hi of the original curve, total is its length, and
    // remaining is measured from its start. Going right must therefore subtract the left half's
    // length.
    KesDouble remaining = length, total = KesCurveLength(c), lo = 0, hi = 1;
    KesCurve piece = c;
    // Each step halves the parameter range; the cap ends the walk for a
    // length that is not finite, where the piece never gets short.
    for (int step = 0; step < 64; ++step) {
        KesCurve left, right;
        KesCurveSplit(piece, 0.5, &left, &right);
        const KesDouble L = KesCurveLength(left);
        const KesDouble mid = lo + (hi - lo) / 2;
        KesDouble pieceLength;
        if (remaining < L) {
            piece = left;
            hi = mid;
            pieceLength = L;
        } else {
            remaining -= L;
            piece = right;
            lo = mid;
            pieceLength = total - L;
        }
        // The stop is an absolute length of 0.1 in the curve's own units, so small curves get a
        // coarse parameter. The middle of the last range is returned, which makes length 0 give a
        // value slightly above 0.
        if (pieceLength < 0.1) break;
        total = pieceLength;
    }
    return (lo + hi) / 2;
}

// ---- Nearest point (Schneider, "Solving the nearest-point-on-curve problem", Graphics Gems 1990)

namespace {

constexpr int kDegree = 5;
constexpr int kMaxDepth = 64;
const KesDouble kFlatEpsilon = std::ldexp(1.0, -kMaxDepth - 1);

using Poly = std::array<KesPoint2D, kDegree + 1>;

// Counts sign changes along the control values, with zero taken as positive. The polynomial has no
// more crossings than this, so a count of 0 lets findRoots discard the interval.
int crossingCount(const Poly &w)
{
    int count = 0;
    int sign = w[0].y < 0 ? -1 : 1;
    for (int i = 1; i <= kDegree; ++i) {
        const int s = w[i].y < 0 ? -1 : 1;
        if (s != sign) ++count;
        sign = s;
    }
    return count;
}

// Measures how far apart the two lines bounding the control polygon cross zero. It is called with
// exactly one sign change, so the end values differ in sign and a is not zero; xIntercept's
// division relies on the same condition.
bool controlPolygonFlatEnough(const Poly &w)
{
    const KesDouble a = w[0].y - w[kDegree].y;
    const KesDouble b = w[kDegree].x - w[0].x;
    const KesDouble c = w[0].x * w[kDegree].y - w[kDegree].x * w[0].y;
    KesDouble above = 0, below = 0;
    for (int i = 1; i < kDegree; ++i) {
        const KesDouble v = a * w[i].x + b * w[i].y + c;
        if (v > above) above = v;
        else if (v < below) below = v;
    }
    // Where the lines parallel to the chord through the extreme points cross y = 0.
    const KesDouble i1 = (c - above) / a, i2 = (c - below) / a;
    return std::fabs(i1 - i2) < kFlatEpsilon;
}

KesDouble xIntercept(const Poly &w)
{
    const KesDouble dx = w[kDegree].x - w[0].x, dy = w[kDegree].y - w[0].y;
    return w[0].x - w[0].y * dx / dy;
}

// Halves the interval until each part has no crossing or a single one that is flat enough to read
// off its chord. The left half is searched first, so roots arrive in ascending order.
void findRoots(const Poly &w, int depth, std::vector<KesDouble> &roots)
{
    switch (crossingCount(w)) {
    case 0: return;
    case 1:
        // At depth 64 the interval is 2⁻⁶⁴ wide, so its middle serves as the root.
        if (depth >= kMaxDepth) {
            roots.push_back((w[0].x + w[kDegree].x) / 2);
            return;
        }
        if (controlPolygonFlatEnough(w)) {
            roots.push_back(xIntercept(w));
            return;
        }
        break;
    default:
        if (depth >= kMaxDepth) return;
        break;
    }
    // de Casteljau at 0.5.
    KesPoint2D table[kDegree + 1][kDegree + 1];
    for (int j = 0; j <= kDegree; ++j) table[0][j] = w[j];
    for (int i = 1; i <= kDegree; ++i)
        for (int j = 0; j <= kDegree - i; ++j) table[i][j] = KesPoint2DMidpoint(table[i - 1][j], table[i - 1][j + 1]);
    Poly left, right;
    for (int j = 0; j <= kDegree; ++j) {
        // The left half's control points run down the table's first column, the right half's along
        // its diagonal; both contain table[5][0], the split point.
        left[j] = table[j][0];
        right[j] = table[kDegree - j][j];
    }
    findRoots(left, depth + 1, roots);
    findRoots(right, depth + 1, roots);
}

// At an interior nearest point the line to p is perpendicular to the curve, so (B(t) − p) · B′(t)
// is zero. That product of a cubic and a quadratic has degree 5, and w holds its Bernstein
// coefficients.
KesDouble nearestParameter(const KesCurve &curve, KesPoint2D p)
{
    const KesPoint2D V[4] = {curve.startPoint, curve.controlPoint1, curve.controlPoint2, curve.endPoint};
    // These factors come from multiplying Bernstein polynomials: C(2, j)·C(3, i) / C(5, i + j).
    // For j = 1, i = 2 that is 2·3 / 10 = 0.6.
    static const KesDouble z[3][4] = {{1.0, 0.6, 0.3, 0.1}, {0.4, 0.6, 0.6, 0.4}, {0.1, 0.3, 0.6, 1.0}};
    KesVector2D c[4], d[3];
    for (int i = 0; i < 4; ++i) c[i] = KesVector2DFromPoints(V[i], p);
    for (int i = 0; i < 3; ++i) d[i] = KesVector2DMultiplyByScalar(KesVector2DFromPoints(V[i + 1], V[i]), 3);
    KesDouble cd[3][4];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) cd[row][col] = KesVector2DDotProduct(d[row], c[col]);
    Poly w;
    // Evenly spaced x values make x equal to t, so an x intercept found by findRoots is directly a
    // curve parameter.
    for (int i = 0; i <= kDegree; ++i) w[i] = {static_cast<KesDouble>(i) / kDegree, 0};
    for (int k = 0; k <= kDegree; ++k) {
        // The bounds keep j = k − i within 0..2 and i within 0..3; k = 4, for instance, pairs i =
        // 2, 3 with j = 2, 1.
        const int lb = std::max(0, k - 2), ub = std::min(k, 3);
        for (int i = lb; i <= ub; ++i) {
            const int j = k - i;
            w[i + j].y += cd[j][i] * z[j][i];
        }
    }
    std::vector<KesDouble> roots;
    roots.reserve(kDegree);
    findRoots(w, 0, roots);

    // Roots may also be farthest points, and the nearest point may be an end, where no
    // perpendicular is needed. All candidates are therefore compared by distance; on a tie the
    // earlier parameter stays.
    KesDouble bestT = 0;
    KesDouble best = KesPoint2DDistanceSquared(p, V[0]);
    for (KesDouble t : roots) {
        const KesDouble d2 = KesPoint2DDistanceSquared(p, KesCurveGetPointAtParameter(curve, t));
        if (d2 < best) {
            best = d2;
            bestT = t;
        }
    }
    if (KesPoint2DDistanceSquared(p, V[3]) < best) bestT = 1;
    return bestT;
}

} // namespace

KesDouble KesCurveParameterForPoint(const KesCurve &c, KesPoint2D p) { return nearestParameter(c, p); }

KesPoint2D KesCurveClosestPointToPoint(const KesCurve &c, KesPoint2D p)
{
    return KesCurveGetPointAtParameter(c, nearestParameter(c, p));
}

KesDouble KesCurveDistanceToPoint(const KesCurve &c, KesPoint2D p) { return KesPoint2DDistance(p, KesCurveClosestPointToPoint(c, p)); }

bool KesCurveHitTest(KesDouble *outParameter, KesDouble *outDistance, KesPoint2D p, KesDouble tolerance, const KesCurve &c)
{
    const KesDouble t = nearestParameter(c, p);
    const KesDouble distance = KesPoint2DDistance(p, KesCurveGetPointAtParameter(c, t));
    // A distance equal to the tolerance is a miss, and so is NaN thanks to the negated test. The
    // outputs are left untouched on a miss.
    if (!(distance < tolerance)) return false;
    if (outParameter) *outParameter = t;
    if (outDistance) *outDistance = distance;
    return true;
}

KesDouble KesCurveTangentAngleAtPoint(const KesCurve &c, KesPoint2D p)
{
    KesCurve first;
    KesCurveSplit(c, nearestParameter(c, p), &first, nullptr);
    // The vector runs from the split point back to its handle, so the angle points against the
    // direction of travel.
    return KesVector2DAngle(KesVector2DFromPoints(first.controlPoint2, first.endPoint));
}

// ---- Crossings with a line

namespace {

// The real roots of c3·t³ + c2·t² + c1·t + c0 in the cubic solver's order.
// A cubic coefficient that is zero, or negligible against the others (a
// straight segment stored as a cubic), falls back to the quadratic or the
// linear solution; each root is then polished on the full polynomial.
int polynomialRoots(KesDouble c3, KesDouble c2, KesDouble c1, KesDouble c0, KesDouble roots[3])
{
    const KesDouble scale = std::max({std::fabs(c3), std::fabs(c2), std::fabs(c1), std::fabs(c0)});
    if (!(scale > 0) || !std::isfinite(scale)) return 0; // on the line everywhere, or bad input
    constexpr KesDouble negligible = 1e-9;
    int n = 0;
    if (std::fabs(c3) > negligible * scale) {
        KesDouble r[3];
        // Slots of r without a real root hold NaN and are skipped.
        KesSolveCubic(c3, c2, c1, c0, r);
        for (KesDouble t : r)
            if (!std::isnan(t)) roots[n++] = t;
    } else if (std::fabs(c2) > negligible * scale) {
        const KesDouble disc = c1 * c1 - 4 * c2 * c0;
        if (disc < 0) return 0;
        const KesDouble s = std::sqrt(disc);
        // The numerically stable pair, larger root first.
        const KesDouble q = -0.5 * (c1 + (c1 < 0 ? -s : s));
        KesDouble a = q / c2, b = q != 0 ? c0 / q : a;
        if (a < b) std::swap(a, b);
        roots[n++] = a;
        if (disc > 0) roots[n++] = b;
    } else if (std::fabs(c1) > negligible * scale) {
        roots[n++] = -c0 / c1;
    } else {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        KesDouble t = roots[i];
        for (int step = 0; step < 3; ++step) {
            const KesDouble f = ((c3 * t + c2) * t + c1) * t + c0;
            const KesDouble df = (3 * c3 * t + 2 * c2) * t + c1;
            if (f == 0 || df == 0) break;
            const KesDouble next = t - f / df;
            const KesDouble fn = ((c3 * next + c2) * next + c1) * next + c0;
            // A Newton step is kept only if it shrinks the residual, so polishing cannot make a
            // root worse.
            if (!(std::fabs(fn) < std::fabs(f))) break;
            t = next;
        }
        roots[i] = t;
    }
    return n;
}

} // namespace

int KesCurveIntersectionsWithLine(KesPoint2D out[3], const KesCurve &c, KesLine2D line)
{
    // n is perpendicular to the line, so projecting the curve on it gives a cubic that is zero
    // where the curve meets the line, which extends beyond a and b. A curve lying wholly on the
    // line reports no crossings.
    const KesVector2D n = {line.b.y - line.a.y, line.a.x - line.b.x};
    const KesPoint2D P0 = c.startPoint, P1 = c.controlPoint1, P2 = c.controlPoint2, P3 = c.endPoint;
    const KesDouble c3 = n.x * (-P0.x + 3 * P1.x - 3 * P2.x + P3.x) + n.y * (-P0.y + 3 * P1.y - 3 * P2.y + P3.y);
    const KesDouble c2 = 3 * (n.x * (P0.x - 2 * P1.x + P2.x) + n.y * (P0.y - 2 * P1.y + P2.y));
    const KesDouble c1 = 3 * (n.x * (P1.x - P0.x) + n.y * (P1.y - P0.y));
    const KesDouble c0 = n.x * (P0.x - line.a.x) + n.y * (P0.y - line.a.y);
    KesDouble roots[3];
    const int count = polynomialRoots(c3, c2, c1, c0, roots);
    int found = 0;
    for (int i = 0; i < count; ++i) {
        const KesDouble t = roots[i];
        // The range test is tolerant, so a crossing at an end point survives rounding. Entries of
        // out past the returned count are not written.
        if (KesLessOrEqual(0, t) && KesLessOrEqual(t, 1)) out[found++] = KesCurveGetPointAtParameter(c, t);
    }
    return found;
}

int KesCurveIntersectionsWithSegment(KesPoint2D out[3], const KesCurve &c, KesLine2D segment)
{
    // Candidates go to a local array, so out receives just the points on the segment, packed from
    // the front.
    KesPoint2D all[3];
    const int count = KesCurveIntersectionsWithLine(all, c, segment);
    int found = 0;
    for (int i = 0; i < count; ++i)
        if (KesLine2DSegmentContainsPoint(all[i], segment)) out[found++] = all[i];
    return found;
}
