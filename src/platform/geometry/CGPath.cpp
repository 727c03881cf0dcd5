/*
 * Stores paths as lists of elements and answers questions about their bounds, their equality and
 * whether they hold a point. MutablePath appends elements, applying an optional transform to each
 * point as it goes in, and copy() hands them to a shared constant Path. Shapes such as ellipses
 * and arcs are reduced to moves, lines, cubics and closes. Queries that need the point an element
 * starts from go through walk, and hit testing first turns curves into lines with
 * copyByFlattening.
 */
#include "platform/geometry/CGPath.h"

#include <algorithm>
#include <cmath>

namespace cg {

namespace {

constexpr double kTwoPi = 2 * M_PI;

Point lerp(Point a, Point b, double t) { return Point(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }
Point mapped(Point p, const AffineTransform *t) { return t ? t->apply(p) : p; }

// Starts with inverted infinite bounds so that the first point sets all four edges. The any flag
// tells a box around a single point, which has zero size, from no points at all, which gives the
// null rectangle.
struct BoxBuilder {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    bool any = false;
    void add(Point p)
    {
        any = true;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    Rect rect() const { return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect::null(); }
};

// Parameters in (0, 1) where one coordinate of a cubic has an extremum.
int cubicExtrema(double p0, double p1, double p2, double p3, double out[2])
{
    // d/dt of the Bernstein form, divided by 3: a·t² + b·t + c.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    int n = 0;
    auto keep = [&](double t) {
        // The ends are left out because the caller adds them itself. At most two calls are made
        // per run, which is what out has room for.
        if (t > 0 && t < 1) out[n++] = t;
    };
    const double scale = std::fabs(a) + std::fabs(b) + std::fabs(c);
    // Without a usable t² term the derivative is linear, and dividing by 2a would blow up. Values
    // 0, 1, 1, 0 give a = 0, b = −2, c = 1 and the extremum at t = 0.5. The threshold is relative,
    // so it works at any coordinate size.
    if (std::fabs(a) <= 1e-12 * scale) {
        if (b != 0) keep(-c / b);
        return n;
    }
    const double disc = b * b - 4 * a * c;
    // No real root means this coordinate runs in one direction throughout, so its extremes are at
    // the ends.
    if (disc < 0) return 0;
    const double sq = std::sqrt(disc);
    // Values 0, 1, −1, 0 give a = 6, b = −6, c = 1 and a discriminant of 12, so the extrema are at
    // about 0.789 and 0.211.
    keep((-b + sq) / (2 * a));
    keep((-b - sq) / (2 * a));
    return n;
}

Point cubicAt(Point p0, Point p1, Point p2, Point p3, double t)
{
    const double u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return Point(b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y);
}

// A quadratic as the cubic of the same curve.
void raiseQuad(Point p0, Point q, Point p2, Point &c1, Point &c2)
{
    // Each cubic control lies two thirds of the way from its end point to the quadratic control:
    // (0, 0), (3, 3), (6, 0) gives (2, 2) and (4, 2).
    c1 = Point(p0.x + 2.0 / 3.0 * (q.x - p0.x), p0.y + 2.0 / 3.0 * (q.y - p0.y));
    c2 = Point(p2.x + 2.0 / 3.0 * (q.x - p2.x), p2.y + 2.0 / 3.0 * (q.y - p2.y));
}

// Walks the elements keeping the current point and the subpath start; the
// visitor sees each element with the point it starts from.
template <class F>
void walk(const std::vector<PathElement> &elements, F &&visit)
{
    Point current, start;
    for (const PathElement &e : elements) {
        // The visit comes before the update, so the visitor gets the point where the element
        // begins, not where it ends.
        visit(e, current, start);
        switch (e.type) {
        case PathElementType::MoveToPoint: current = start = e.points[0]; break;
        case PathElementType::AddLineToPoint: current = e.points[0]; break;
        case PathElementType::AddQuadCurveToPoint: current = e.points[1]; break;
        case PathElementType::AddCurveToPoint: current = e.points[2]; break;
        // Drawing may go on after a close without a new move; it then continues from the subpath's
        // start.
        case PathElementType::CloseSubpath: current = start; break;
        }
    }
}

} // namespace

// Tells how many entries of points carry meaning for the type. Loops over an element's points must
// stop here, as the bounds, comparison and transforming code does.
int PathElement::pointCount() const
{
    switch (type) {
    case PathElementType::MoveToPoint:
    case PathElementType::AddLineToPoint: return 1;
    case PathElementType::AddQuadCurveToPoint: return 2;
    case PathElementType::AddCurveToPoint: return 3;
    case PathElementType::CloseSubpath: return 0;
    }
    return 0;
}

// Appends the end of each chord to out, without clearing it and without writing p0, which the
// caller already has as its current point. The last point appended is p3 itself.
void FlattenCubic(Point p0, Point p1, Point p2, Point p3, double tolerance, std::vector<Point> &out)
{
    // Subdivision at 0.5 until the control points lie within the tolerance
    // of the chord: the curve lies in the convex hull of its control points,
    // and every point of that hull is no farther from the chord than the
    // farthest control point, so the chord is then within the tolerance.
    constexpr int kMaxDepth = 16;
    double limit = tolerance * tolerance;
    // A NaN tolerance becomes an unlimited one, so the curve collapses to a single chord.
    if (std::isnan(limit)) limit = INFINITY;
    struct Piece { Point a, b, c, d; int depth; };
    // Each split removes one piece and adds two, and the first half is finished before the second
    // is touched. With 16 levels at most 17 pieces wait at once.
    Piece stack[kMaxDepth + 2];
    int top = 0;
    stack[top++] = {p0, p1, p2, p3, 0};
    while (top > 0) {
        const Piece piece = stack[--top];
        // Squared distances of the two control points from the chord segment.
        const double dx = piece.d.x - piece.a.x, dy = piece.d.y - piece.a.y;
        const double len2 = dx * dx + dy * dy;
        // When both ends coincide there is no chord direction; a factor of 0 makes t = 0, and the
        // distance is measured to that common point. A loop is thus still subdivided.
        const double inv = len2 > 0 ? 1 / len2 : 0;
        auto away = [&](Point p) {
            const double px = p.x - piece.a.x, py = p.y - piece.a.y;
            double t = (px * dx + py * dy) * inv;
            // Clamping measures to the segment, not to the endless line, so a control lying on the
            // line but beyond an end still forces a split.
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            const double ex = dx * t - px, ey = dy * t - py;
            return ex * ex + ey * ey;
        };
        const double spread = std::max(away(piece.b), away(piece.c));
        // A NaN spread counts as flat, so bad input cannot make the walk run away.
        if (!(spread > limit) || piece.depth >= kMaxDepth) {
            out.push_back(piece.d);
            continue;
        }
        const Point ab = lerp(piece.a, piece.b, 0.5), bc = lerp(piece.b, piece.c, 0.5), cd = lerp(piece.c, piece.d, 0.5);
        const Point abc = lerp(ab, bc, 0.5), bcd = lerp(bc, cd, 0.5);
        // The midpoint is on the curve and is shared by both halves, so the chords join without a
        // gap.
        const Point mid = lerp(abc, bcd, 0.5);
        // The second half goes below the first so that the first comes out first.
        stack[top++] = {mid, bcd, cd, piece.d, piece.depth + 1};
        stack[top++] = {piece.a, ab, abc, mid, piece.depth + 1};
    }
}

// ---- Path

Path::Path(std::vector<PathElement> elements) : m_elements(std::move(elements)) {}

Point Path::currentPoint() const
{
    Point current;
    walk(m_elements, [&](const PathElement &e, Point, Point start) {
        // A close has no points of its own, so the subpath's start stands in for its end. An empty
        // path gives the origin.
        current = e.type == PathElementType::CloseSubpath ? start : e.endPoint();
    });
    return current;
}

void Path::apply(const std::function<void(const PathElement &)> &function) const
{
    for (const PathElement &e : m_elements) function(e);
}

Rect Path::boundingBox() const
{
    BoxBuilder box;
    bool pendingMove = false;
    Point move;
    for (const PathElement &e : m_elements) {
        if (e.type == PathElementType::MoveToPoint) {
            // A move is held back until something is drawn from it. Repeated or trailing moves
            // therefore do not enlarge the box, and a path of moves alone gives the null
            // rectangle.
            pendingMove = true;
            move = e.points[0];
            continue;
        }
        if (e.type == PathElementType::CloseSubpath) continue;
        if (pendingMove) {
            box.add(move);
            pendingMove = false;
        }
        // Control points count here, so this box can be larger than the one from pathBoundingBox.
        for (int i = 0; i < e.pointCount(); ++i) box.add(e.points[i]);
    }
    return box.rect();
}

Rect Path::pathBoundingBox() const
{
    BoxBuilder box;
    bool pendingMove = false;
    walk(m_elements, [&](const PathElement &e, Point current, Point) {
        if (e.type == PathElementType::MoveToPoint) {
            pendingMove = true;
            return;
        }
        if (e.type == PathElementType::CloseSubpath) return;
        if (pendingMove) {
            // walk already tracks the point moved to, so current is the start of this first drawn
            // element.
            box.add(current);
            pendingMove = false;
        }
        Point p0 = current, p1, p2, p3 = e.endPoint();
        if (e.type == PathElementType::AddLineToPoint) {
            box.add(p3);
            return;
        }
        // Raising a quadratic to a cubic lets both kinds of curve share the extremum search below.
        if (e.type == PathElementType::AddQuadCurveToPoint) raiseQuad(p0, e.points[0], e.points[1], p1, p2);
        else {
            p1 = e.points[0];
            p2 = e.points[1];
        }
        box.add(p3);
        // The curve (0, 0), (0, 1), (1, 1), (1, 0) has its y extremum at t = 0.5, where y = 0.75;
        // this box is 0.75 high, whereas boundingBox gives 1.
        double ts[2];
        int n = cubicExtrema(p0.x, p1.x, p2.x, p3.x, ts);
        for (int i = 0; i < n; ++i) box.add(cubicAt(p0, p1, p2, p3, ts[i]));
        n = cubicExtrema(p0.y, p1.y, p2.y, p3.y, ts);
        for (int i = 0; i < n; ++i) box.add(cubicAt(p0, p1, p2, p3, ts[i]));
    });
    return box.rect();
}

// Compares the construction, not the outline: the same rectangle begun at another corner is
// unequal. Coordinates must match exactly, and entries past pointCount are ignored.
bool Path::isEqual(const Path &other) const
{
    if (m_elements.size() != other.m_elements.size()) return false;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        const PathElement &a = m_elements[i], &b = other.m_elements[i];
        if (a.type != b.type) return false;
        for (int k = 0; k < a.pointCount(); ++k)
            if (!(a.points[k] == b.points[k])) return false;
    }
    return true;
}

bool Path::containsPoint(Point p, FillRule rule, const AffineTransform *transform) const
{
    if (transform) {
        const double det = transform->determinant();
        if (det == 0 || !std::isfinite(det)) return false; // a singular transform covers no area
        // Moves the point back into the path's own space instead of transforming every element, so
        // the flattening tolerance below is in path units as well.
        p = transform->inverted().apply(p);
    }
    const PathRef flat = copyByFlattening(1e-3);
    int winding = 0;
    auto edge = [&](Point a, Point b) {
        // One end of the edge counts as inclusive and the other as exclusive in y, so a vertex
        // level with p is not counted twice and horizontal edges are ignored. The cross product
        // then keeps only edges on one side of p. For the unit square drawn from (0, 0) through
        // (1, 0) and p = (0.5, 0.5), the right edge adds 1 and the left edge adds nothing.
        if (a.y <= p.y) {
            if (b.y > p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) > 0) ++winding;
        } else if (b.y <= p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < 0) {
            --winding;
        }
    };
    Point current, start;
    bool open = false;
    for (const PathElement &e : flat->elements()) {
        switch (e.type) {
        case PathElementType::MoveToPoint:
            // Filling treats an open subpath as closed, so the missing edge is added. After an
            // explicit close, current equals start and this edge has no effect.
            if (open) edge(current, start);
            current = start = e.points[0];
            open = true;
            break;
        case PathElementType::AddLineToPoint:
            edge(current, e.points[0]);
            current = e.points[0];
            break;
        case PathElementType::CloseSubpath:
            edge(current, start);
            current = start;
            break;
        // Flattening has replaced the curves with lines, so no other type arrives here.
        default: break;
        }
    }
    if (open) edge(current, start);
    // Each crossing changes winding by exactly 1, so its parity equals that of the number of
    // crossings. Comparing with 0 also handles negative values, where the remainder can be −1.
    return rule == FillRule::EvenOdd ? (winding % 2) != 0 : winding != 0;
}

PathRef Path::copyByTransforming(const AffineTransform &transform) const
{
    std::vector<PathElement> out = m_elements;
    // Mapping the control points is enough, since an affine map of a bezier curve is the curve of
    // the mapped points.
    for (PathElement &e : out)
        for (int i = 0; i < e.pointCount(); ++i) e.points[i] = transform.apply(e.points[i]);
    return std::make_shared<const Path>(std::move(out));
}

PathRef Path::copyByFlattening(double tolerance) const
{
    std::vector<PathElement> out;
    out.reserve(m_elements.size() * 8);
    std::vector<Point> points;
    auto line = [&](Point p) {
        PathElement e;
        e.type = PathElementType::AddLineToPoint;
        e.points[0] = p;
        out.push_back(e);
    };
    walk(m_elements, [&](const PathElement &e, Point current, Point) {
        switch (e.type) {
        case PathElementType::MoveToPoint:
        case PathElementType::AddLineToPoint:
        case PathElementType::CloseSubpath: out.push_back(e); return;
        case PathElementType::AddQuadCurveToPoint: {
            Point c1, c2;
            raiseQuad(current, e.points[0], e.points[1], c1, c2);
            // FlattenCubic only appends, so the points of the previous curve must be dropped
            // first.
            points.clear();
            FlattenCubic(current, c1, c2, e.points[1], tolerance, points);
            break;
        }
        case PathElementType::AddCurveToPoint:
            points.clear();
            FlattenCubic(current, e.points[0], e.points[1], e.points[2], tolerance, points);
            break;
        }
        for (const Point &p : points) line(p);
    });
    return std::make_shared<const Path>(std::move(out));
}

PathRef Path::makeRect(const Rect &rect, const AffineTransform *transform)
{
    MutablePath m;
    m.addRect(rect, transform);
    return m.copy();
}

PathRef Path::makeEllipseInRect(const Rect &rect, const AffineTransform *transform)
{
    MutablePath m;
    m.addEllipseInRect(rect, transform);
    return m.copy();
}

// ---- MutablePath

MutablePath::MutablePath(const Path &path) : m_elements(path.elements())
{
    // Recovers the start of the last subpath, which currentPoint needs if the copied elements end
    // with a close.
    walk(m_elements, [&](const PathElement &e, Point, Point) {
        if (e.type == PathElementType::MoveToPoint) m_subpathStart = e.points[0];
    });
}

Point MutablePath::currentPoint() const
{
    if (m_elements.empty()) return Point();
    const PathElement &e = m_elements.back();
    // Needs no walk over the elements, because moveTo keeps m_subpathStart up to date.
    return e.type == PathElementType::CloseSubpath ? m_subpathStart : e.endPoint();
}

void MutablePath::moveTo(Point p, const AffineTransform *t)
{
    PathElement e;
    e.type = PathElementType::MoveToPoint;
    e.points[0] = mapped(p, t);
    // The mapped point is kept, since the stored elements are in mapped coordinates too.
    m_subpathStart = e.points[0];
    m_elements.push_back(e);
}

void MutablePath::lineTo(Point p, const AffineTransform *t)
{
    PathElement e;
    e.type = PathElementType::AddLineToPoint;
    e.points[0] = mapped(p, t);
    m_elements.push_back(e);
}

void MutablePath::quadTo(Point control, Point end, const AffineTransform *t)
{
    PathElement e;
    e.type = PathElementType::AddQuadCurveToPoint;
    e.points[0] = mapped(control, t);
    e.points[1] = mapped(end, t);
    m_elements.push_back(e);
}

void MutablePath::curveTo(Point control1, Point control2, Point end, const AffineTransform *t)
{
    PathElement e;
    e.type = PathElementType::AddCurveToPoint;
    e.points[0] = mapped(control1, t);
    e.points[1] = mapped(control2, t);
    e.points[2] = mapped(end, t);
    m_elements.push_back(e);
}

void MutablePath::closeSubpath()
{
    // With no elements there is no subpath to close, so the call is ignored.
    if (m_elements.empty()) return;
    PathElement e;
    e.type = PathElementType::CloseSubpath;
    m_elements.push_back(e);
}

void MutablePath::addRect(const Rect &rect, const AffineTransform *t)
{
    // A rectangle given with negative sizes yields the same corners in the same order as its
    // standardised form.
    const Rect r = rect.standardized();
    moveTo(Point(r.minX(), r.minY()), t);
    lineTo(Point(r.maxX(), r.minY()), t);
    lineTo(Point(r.maxX(), r.maxY()), t);
    lineTo(Point(r.minX(), r.maxY()), t);
    closeSubpath();
}

void MutablePath::addEllipseInRect(const Rect &rect, const AffineTransform *t)
{
    const Rect r = rect.standardized();
    const double k = 0.5522847498307936; // 4/3·(√2 − 1)
    const double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    const double kx = k * rx, ky = k * ry;
    // Four quarter curves start at the middle of the maximum x edge and head towards maximum y.
    // For a width of 100, rx is 50 and kx about 27.6.
    moveTo(Point(cx + rx, cy), t);
    curveTo(Point(cx + rx, cy + ky), Point(cx + kx, cy + ry), Point(cx, cy + ry), t);
    curveTo(Point(cx - kx, cy + ry), Point(cx - rx, cy + ky), Point(cx - rx, cy), t);
    curveTo(Point(cx - rx, cy - ky), Point(cx - kx, cy - ry), Point(cx, cy - ry), t);
    curveTo(Point(cx + kx, cy - ry), Point(cx + rx, cy - ky), Point(cx + rx, cy), t);
    closeSubpath();
}

void MutablePath::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise,
                         const AffineTransform *t)
{
    double delta = endAngle - startAngle;
    // Leaves the path untouched, without even the line to the arc's start.
    if (!std::isfinite(delta)) return;
    if (!clockwise) {
        // Brings the sweep into the positive range up to one turn. From 0 to −π/2 the remainder is
        // −π/2, and adding a turn gives 3π/2. Equal angles skip this and keep a sweep of 0.
        if (delta < 0 || delta > kTwoPi) {
            const double reduced = std::fmod(delta, kTwoPi);
            delta = reduced < 0 ? reduced + kTwoPi : reduced;
            if (delta == 0) delta = kTwoPi; // a whole number of turns is a full circle
        }
    } else {
        // The mirror image for negative sweeps: from 0 to π/2 becomes −3π/2.
        if (delta > 0 || delta < -kTwoPi) {
            const double reduced = std::fmod(delta, kTwoPi);
            delta = reduced > 0 ? reduced - kTwoPi : reduced;
            if (delta == 0) delta = -kTwoPi;
        }
    }
    addRelativeArc(center, radius, startAngle, delta, t);
}

void MutablePath::addRelativeArc(Point center, double radius, double startAngle, double delta, const AffineTransform *t)
{
    auto at = [&](double angle) { return Point(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)); };
    const Point start = at(startAngle);
    // An arc added to a path in progress is joined to it by a straight line; otherwise it begins a
    // subpath.
    if (hasCurrentPoint()) lineTo(start, t);
    else moveTo(start, t);
    if (delta == 0 || !std::isfinite(delta)) return;
    // At most a quarter turn per cubic; handles of length 4/3·tan(θ/4)·r.
    const int count = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (M_PI / 2) - 1e-9)));
    // A sweep of 3π/2 gives three quarter steps with k about 0.5523. A negative sweep makes step
    // and k negative, which turns the handles round. The small allowance in the count keeps
    // rounding from adding an extra piece at whole quarter turns.
    const double step = delta / count;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double a0 = startAngle;
    for (int i = 0; i < count; ++i) {
        // The last piece takes its end from the full sweep, so rounding from the repeated steps
        // does not shift the arc's end.
        const double a1 = (i == count - 1) ? startAngle + delta : a0 + step;
        const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        // The handles follow the tangent (−sin, cos): forwards from the first end and backwards
        // from the second.
        curveTo(Point(center.x + radius * (c0 - k * s0), center.y + radius * (s0 + k * c0)),
                Point(center.x + radius * (c1 + k * s1), center.y + radius * (s1 - k * c1)), at(a1), t);
        a0 = a1;
    }
}

void MutablePath::addLines(const std::vector<Point> &points, const AffineTransform *t)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The first point always opens a new subpath, even when a current point exists; an empty
        // list adds nothing.
        if (i == 0) moveTo(points[i], t);
        else lineTo(points[i], t);
    }
}

void MutablePath::addPath(const Path &path, const AffineTransform *t)
{
    for (const PathElement &e : path.elements()) {
        switch (e.type) {
        // Going through the building methods applies t and keeps m_subpathStart in step with the
        // elements.
        case PathElementType::MoveToPoint: moveTo(e.points[0], t); break;
        case PathElementType::AddLineToPoint: lineTo(e.points[0], t); break;
        case PathElementType::AddQuadCurveToPoint: quadTo(e.points[0], e.points[1], t); break;
        case PathElementType::AddCurveToPoint: curveTo(e.points[0], e.points[1], e.points[2], t); break;
        case PathElementType::CloseSubpath: closeSubpath(); break;
        }
    }
}

// Copies the elements, so the builder can be extended further without altering the path handed
// out.
PathRef MutablePath::copy() const &
{
    return std::make_shared<const Path>(m_elements);
}

// Chosen for an expiring builder: the elements are moved instead of copied, and the subpath start
// is reset along with them.
PathRef MutablePath::copy() &&
{
    m_subpathStart = Point();
    return std::make_shared<const Path>(std::move(m_elements));
}

} // namespace cg
