/*
 * Turns platform paths and rectangles into lists of elements relative to the floored corner of
 * their bounds, and turns those lists into polylines, platform paths, hashes and cache keys. The
 * constructor fixes the bounds first, because the methods that add a move, line or curve subtract
 * their minimum before storing a point. After that the elements are only read. The coverage
 * decision and the key's hash are each worked out once and kept, so changing a path after either
 * exists would leave them stale.
 */
#include "Orvo/Paths/OrvoPath.h"

#include "Orvo/Paths/OrvoCoverageFill.h"
#include "Orvo/Paths/OrvoFlattening.h"
#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesHash.h"
#include "platform/core/KesAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// floor(v) as a signed 64-bit integer, saturated, NaN as 0: points of a path
// over null bounds are infinite, and converting those is undefined in C++.
std::int64_t orvoPathFlooredInteger(float v)
{
    const double f = std::floor(double(v));
    if (std::isnan(f)) return 0;
    // 2^63 is exact as a double while the largest int64 is not, so the upper test is >=. The lower
    // test is strict because -2^63 itself still converts.
    if (f >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (f < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(f);
}

OrvoFloat2 orvoPathPoint(const cg::Point &p) { return OrvoFloat2{float(p.x), float(p.y)}; }
cg::Point orvoPathCGPoint(OrvoFloat2 p) { return cg::Point(p.x, p.y); }

// Feeds one platform path element to the path being built; every subpath is
// closed before the next begins. Elements before the first move draw nothing
// on the platform and are left out here.
void OrvoPathApplier(OrvoPath &path, const cg::PathElement &element)
{
    switch (element.type) {
    case cg::PathElementType::MoveToPoint:
        // close() does nothing if the platform path has just closed this subpath itself, so no
        // subpath gets two closes in a row here.
        if (!path.isEmpty()) path.close();
        path.addMoveTo(orvoPathPoint(element.points[0]));
        return;
    case cg::PathElementType::AddLineToPoint:
        if (!path.isEmpty()) path.addLineTo(orvoPathPoint(element.points[0]));
        return;
    case cg::PathElementType::AddQuadCurveToPoint:
        // The platform lists the control first and the end point last; the add methods take the
        // end point first. The cubic case below reorders in the same way.
        if (!path.isEmpty()) path.addQuadCurveTo(orvoPathPoint(element.points[1]), orvoPathPoint(element.points[0]));
        return;
    case cg::PathElementType::AddCurveToPoint:
        if (!path.isEmpty())
            path.addCubicCurveTo(orvoPathPoint(element.points[2]), orvoPathPoint(element.points[0]), orvoPathPoint(element.points[1]));
        return;
    case cg::PathElementType::CloseSubpath:
        if (!path.isEmpty()) path.close();
        return;
    }
}

} // namespace

// Floors toward minus infinity, so 1.3 becomes 332 / 256 = 1.296875 and -0.001 becomes -1 / 256.
// Scaling by a power of two loses no digits, so a value already on the grid stays as it is.
float OrvoPathQuantizeFloat(float v) { return std::floor(v * 256.0f) / 256.0f; }
OrvoFloat2 OrvoPathQuantizePoint(OrvoFloat2 p) { return OrvoFloat2{OrvoPathQuantizeFloat(p.x), OrvoPathQuantizeFloat(p.y)}; }
OrvoBounds OrvoPathQuantizeBounds(OrvoBounds b) { return OrvoBounds{OrvoPathQuantizePoint(b.min), OrvoPathQuantizePoint(b.max)}; }

bool OrvoPathElementEqual(const OrvoPathElement &a, const OrvoPathElement &b)
{
    // Controls are compared for moves, lines and closes as well. An element passed to addElement
    // must therefore leave its unused controls at (0, 0) to equal one made by the other add
    // methods.
    return a.type == b.type && OrvoFloat2Equal(a.point, b.point) && OrvoFloat2Equal(a.control1, b.control1)
           && OrvoFloat2Equal(a.control2, b.control2);
}

OrvoPath::OrvoPath(std::size_t capacity, const cg::Rect &bounds, bool evenOdd)
    : m_bounds(OrvoPathQuantizeBounds(OrvoBoundsFromCGRect(bounds))), m_isEvenOdd(evenOdd)
{
    m_elements.reserve(capacity);
}

OrvoPathPtr OrvoPath::pathFromCGPath(const cg::PathRef &cgPath, bool evenOdd)
{
    if (!cgPath || cgPath->isEmpty()) return nullptr;
    auto path = std::make_shared<OrvoPath>(64, KesCGPathGetPathBoundingBox(cgPath), evenOdd);
    for (const cg::PathElement &element : cgPath->elements()) OrvoPathApplier(*path, element);
    // Counted before the last close is added, which would otherwise lift a lone move to two
    // elements.
    if (path->elementCount() < 2) return nullptr;
    path->close();
    return path;
}

OrvoPathPtr OrvoPath::pathFromRect(const cg::Rect &rect)
{
    // Room for the four corners and the close. A 30 by 40 rectangle at (10, 20) is stored as (0,
    // 0), (30, 0), (30, 40), (0, 40) and a close at (0, 0), the same as at any other whole-number
    // origin.
    auto path = std::make_shared<OrvoPath>(5, rect, false);
    const float minX = float(rect.minX()), minY = float(rect.minY()), maxX = float(rect.maxX()), maxY = float(rect.maxY());
    path->addMoveTo(OrvoFloat2{minX, minY});
    path->addLineTo(OrvoFloat2{maxX, minY});
    path->addLineTo(OrvoFloat2{maxX, maxY});
    path->addLineTo(OrvoFloat2{minX, maxY});
    path->close();
    return path;
}

OrvoPathPtr OrvoPath::pathByPlacing(const OrvoPath &shape, OrvoFloat2 minimum)
{
    const OrvoBounds b = shape.bounds();
    // The size is a difference of quantised corners, so a multiple of 1/256, and flooring both
    // placed corners keeps it: a width of 2 placed at 1.3 runs from 1.296875 to 3.296875.
    const cg::Rect placed(minimum.x, minimum.y, double(b.max.x) - b.min.x, double(b.max.y) - b.min.y);
    auto path = std::make_shared<OrvoPath>(0, placed, shape.isEvenOdd());
    // Copied directly, since the points are already relative; the add methods would subtract the
    // new minimum from them. The coverage decision is not copied, and the new path makes its own
    // when first asked.
    path->m_elements = shape.m_elements;
    path->m_isCurved = shape.m_isCurved;
    return path;
}

OrvoFloat2 OrvoPath::relative(OrvoFloat2 p) const
{
    // The stored minimum was floored, so a point within the bounds given to the constructor comes
    // out at 0 or more.
    return OrvoPathQuantizePoint(OrvoFloat2{p.x - m_bounds.min.x, p.y - m_bounds.min.y});
}

void OrvoPath::addMoveTo(OrvoFloat2 point) { m_elements.push_back(OrvoPathElement{OrvoPathElementType_Move, relative(point), {0, 0}, {0, 0}}); }
void OrvoPath::addLineTo(OrvoFloat2 point) { m_elements.push_back(OrvoPathElement{OrvoPathElementType_Line, relative(point), {0, 0}, {0, 0}}); }

void OrvoPath::addQuadCurveTo(OrvoFloat2 point, OrvoFloat2 control)
{
    m_elements.push_back(OrvoPathElement{OrvoPathElementType_QuadCurve, relative(point), relative(control), {0, 0}});
    // Makes OrvoPathKey keep the scale, because the polylines of a curve depend on it.
    m_isCurved = true;
}

void OrvoPath::addCubicCurveTo(OrvoFloat2 point, OrvoFloat2 control1, OrvoFloat2 control2)
{
    m_elements.push_back(OrvoPathElement{OrvoPathElementType_CubicCurve, relative(point), relative(control1), relative(control2)});
    m_isCurved = true;
}

void OrvoPath::close()
{
    if (isClosed()) return;
    KES_ASSERT_TEXT(!isEmpty(), "!self.isEmpty");
    // This is the start of the whole path, not of the current subpath, so readers must not take it
    // as the point a later subpath returns to.
    m_elements.push_back(OrvoPathElement{OrvoPathElementType_Close, m_elements.front().point, {0, 0}, {0, 0}});
}

std::vector<OrvoPoint2DBuffer> OrvoPath::flattenWithScale(float scale) const
{
    std::vector<OrvoPoint2DBuffer> polylines;
    OrvoPoint2DBuffer *polyline = nullptr;
    OrvoFloat2 previous{0, 0};
    const OrvoFloat2 scales{scale, scale};
    // Count the moves first, so that the polylines never move while one is filled.
    std::size_t moves = 0;
    for (const OrvoPathElement &e : m_elements) moves += e.type == OrvoPathElementType_Move;
    polylines.reserve(moves);
    for (const OrvoPathElement &e : m_elements) {
        switch (e.type) {
        case OrvoPathElementType_Move:
            polylines.emplace_back();
            polyline = &polylines.back();
            polyline->append(e.point);
            break;
        case OrvoPathElementType_Line:
            // Without a move there is no polyline yet, so such lines and curves are skipped.
            if (polyline) polyline->append(e.point);
            break;
        case OrvoPathElementType_QuadCurve:
            if (polyline) OrvoFlattenQuadCurve(previous, e.control1, e.point, scales, *polyline);
            break;
        case OrvoPathElementType_CubicCurve:
            if (polyline) OrvoFlattenCubicCurve(previous, e.control1, e.control2, e.point, scales, *polyline);
            break;
        case OrvoPathElementType_Close:
            KES_ASSERT_TEXT(polyline && polyline->count() > 0, "polyline.count > 0");
            // Uses the polyline's own start rather than e.point, which in a second subpath would
            // be the start of the first.
            polyline->append((*polyline)[0]);
            break;
        default:
            KES_FAIL_ENUM("type", "OrvoPathElementType", e.type);
        }
        // Elements do not store where they begin, so the end of each one, straight or not, is kept
        // as the start of a following curve.
        previous = e.point;
    }
    return polylines;
}

cg::PathRef OrvoPath::buildCGPath() const
{
    cg::MutablePath path;
    path.reserve(m_elements.size());
    for (const OrvoPathElement &e : m_elements) {
        switch (e.type) {
        case OrvoPathElementType_Move: path.moveTo(orvoPathCGPoint(e.point)); break;
        case OrvoPathElementType_Line: path.lineTo(orvoPathCGPoint(e.point)); break;
        case OrvoPathElementType_QuadCurve: path.quadTo(orvoPathCGPoint(e.control1), orvoPathCGPoint(e.point)); break;
        case OrvoPathElementType_CubicCurve:
            path.curveTo(orvoPathCGPoint(e.control1), orvoPathCGPoint(e.control2), orvoPathCGPoint(e.point));
            break;
        case OrvoPathElementType_Close: path.closeSubpath(); break;
        default: KES_FAIL_ENUM("type", "OrvoPathElementType", e.type);
        }
    }
    return std::move(path).copy();
}

bool OrvoPath::needsCoverageFill() const
{
    // Relaxed order is enough: the flag publishes no other data, and threads that both find -1
    // work out the same answer from the same elements.
    std::int8_t decided = m_needsCoverageFill.load(std::memory_order_relaxed);
    if (decided < 0) {
        // The exact fill flattens at most at 500 over the larger side (the
        // renderer's flattening scale), so these are its most points.
        const double size = std::max(double(m_bounds.max.x) - m_bounds.min.x, double(m_bounds.max.y) - m_bounds.min.y);
        // The largest power of two that keeps the larger side within 500: a size of 100 gives 500
        // / 100 = 5, rounded down to 4, and a size of 1000 gives 0.5. An empty, infinite or NaN
        // size falls back to 1.
        const float scale = size > 0 && std::isfinite(size) ? float(std::exp2(std::floor(std::log2(500 / size)))) : 1.0f;
        // The points flattening would make, counted first from the elements
        // alone: most paths are small enough to need no flattening here.
        std::size_t points = 0;
        OrvoFloat2 previous{0, 0};
        // The scaled length of one side of a curve's control polygon. The sides together are at
        // least as long as the curve, and their sum is what sets its segment count.
        const auto leg = [scale](OrvoFloat2 a, OrvoFloat2 b) { return std::hypot((b.x - a.x) * scale, (b.y - a.y) * scale); };
        for (const OrvoPathElement &e : m_elements) {
            if (e.type == OrvoPathElementType_QuadCurve)
                points += std::size_t(OrvoFlatteningSegmentCount(leg(previous, e.control1) + leg(e.control1, e.point))) + 1;
            else if (e.type == OrvoPathElementType_CubicCurve)
                points += std::size_t(OrvoFlatteningSegmentCount(leg(previous, e.control1) + leg(e.control1, e.control2) + leg(e.control2, e.point))) + 1;
            else
                points += 1;
            previous = e.point;
        }
        // Few points settle on the exact fill and too many on coverage; only a count between the
        // two limits pays for flattening and the closer test.
        if (points <= kOrvoExactFillUncountedPoints) decided = 0;
        else if (points > kOrvoExactFillVertexBound) decided = 1;
        else decided = OrvoPolylinesNeedCoverageFill(flattenWithScale(scale)) ? 1 : 0;
        m_needsCoverageFill.store(decided, std::memory_order_relaxed);
    }
    return decided == 1;
}

KesHashValue OrvoPath::hash() const
{
    KesHashValue h = OrvoClassHash<OrvoPath>();
    KesHashAggregate(&h, KesHashForInteger(m_isEvenOdd ? 1 : 0));
    KesHashAggregate(&h, KesHashForInteger(KesHashValue(m_elements.size())));
    // Types, controls and later points are left out, which keeps hashing cheap for long paths;
    // paths that differ only there collide and are told apart by isEqual. Bounds are left out
    // because isEqual ignores them, and equal paths must hash alike.
    const std::size_t hashed = std::min<std::size_t>(m_elements.size(), 5);
    for (std::size_t i = 0; i < hashed; ++i) {
        KesHashAggregate(&h, KesHashForInteger(KesHashValue(orvoPathFlooredInteger(m_elements[i].point.x))));
        KesHashAggregate(&h, KesHashForInteger(KesHashValue(orvoPathFlooredInteger(m_elements[i].point.y))));
    }
    return h;
}

bool OrvoPath::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    if (!other || typeid(*other) != typeid(OrvoPath)) return false;
    const auto *path = static_cast<const OrvoPath *>(other);
    // Equal sizes also make the indexing below valid for both lists.
    if (path->m_isEvenOdd != m_isEvenOdd || path->m_elements.size() != m_elements.size()) return false;
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        if (!OrvoPathElementEqual(m_elements[i], path->m_elements[i])) return false;
    return true;
}

OrvoPathKey::OrvoPathKey(OrvoPathPtr path, float scale)
    : m_path(std::move(path)), m_scale(0)
{
    KES_ASSERT(m_path);
    // Reads m_path because the parameter has been moved from. A straight path filled exactly gets
    // 0, so keys asked for at scales 1 and 2 are equal; a curved path skips the coverage test
    // here.
    m_scale = m_path->isCurved() || m_path->needsCoverageFill() ? scale : 0.0f;
    const KesHashValue words[2] = {m_path->hash(), KesHashForDouble(double(m_scale))};
    m_hash = _KesHashCombine(words, 2);
}

bool OrvoPathKey::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    if (!other || typeid(*other) != typeid(OrvoPathKey)) return false;
    const auto *key = static_cast<const OrvoPathKey *>(other);
    // The stored hash and the scale reject most mismatches before the walk over the elements.
    return key->m_hash == m_hash && key->m_scale == m_scale && m_path->isEqual(key->m_path.get());
}
