/*
 * Turns paths into straight-segment paths and derives new ones from them, leaving the receiver's
 * m_path untouched. Flattening first asks KesCATransform3DGetScaleFactorForPath how far the
 * transform enlarges the path; that function in turn sends the bounding rectangle through
 * linePathWithRect and transformedBy, so those two must not depend on flattening. Sharpening
 * splits the path into point lists, snaps the points on axis-aligned edges, and uses the two run
 * functions to carry the shifts over to the points between. Results built here from lines skip the
 * lines-only check, while paths that come back from a transformer go through it.
 */
#include "foundation/KesLinePath.h"

#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesInteractionSpaceTransformer.h"

#include <algorithm>
#include <cmath>

using cg::PathElement;
using cg::PathElementType;

namespace {
// The finest flattening, as a share of the path's larger side (2^-20).
constexpr KesDouble kesLinePathRelativeTolerance = 1.0 / (1 << 20);
} // namespace

// Stores the path without testing it, so code that calls this directly must itself make sure that
// there are no curves; transformedBy fails on them.
KesLinePath::KesLinePath(cg::PathRef path) : m_path(std::move(path)) {}

KesLinePathPtr KesLinePath::linePathWithPath(const cg::PathRef &path)
{
    KES_ASSERT(KesCGPathConsistsOfLines(path));
    return std::make_shared<const KesLinePath>(path);
}

KesLinePathPtr KesLinePath::linePathSkippingCheckWithPath(const cg::PathRef &path)
{
    return std::make_shared<const KesLinePath>(path);
}

KesLinePathPtr KesLinePath::linePathWithRect(cg::Rect rect)
{
    return linePathSkippingCheckWithPath(cg::Path::makeRect(rect));
}

KesLinePathPtr KesLinePath::linePathByFlatteningPath(const cg::PathRef &path, const ca::Transform3D &transform, KesDouble flatnessScale)
{
    const KesDouble s = KesCATransform3DGetScaleFactorForPath(path, transform);
    // The tolerance is in the path's own units, so it shrinks as the scale grows: with s = 2 and
    // flatnessScale = 1 it is 0.075, which the transform enlarges back to 0.15. A null or empty
    // path never uses it and gives a line path that holds a null path.
    KesDouble tolerance = 0.15 / (s * flatnessScale);
    cg::PathRef flat;
    if (path && !path->isEmpty()) {
        // Never finer than a millionth of the path's own size: a path a
        // billion units across would otherwise give each curve tens of
        // thousands of points, gigabytes for a selection, finer than any
        // view of the whole path shows.
        const cg::Rect box = path->boundingBox();
        const KesDouble extent = std::max(box.size.width, box.size.height);
        // With an extent of 1048576 the tolerance is at least 1, whatever the zoom. An infinite or
        // NaN extent is left out, as it would spoil the tolerance.
        if (std::isfinite(extent)) tolerance = std::max(tolerance, extent * kesLinePathRelativeTolerance);
        flat = path->copyByFlattening(tolerance);
    }
    return std::make_shared<const KesLinePath>(flat);
}

namespace {

// Both indexes must lie inside the contour, so an empty contour fails at the first test, ahead of
// the callers' modulo by its size. The place argument lets the report name the calling function
// instead of this helper.
void checkRun(const std::vector<cg::Point> &contour, std::size_t fromIndex, std::size_t toIndex, const char *place)
{
    if (!(fromIndex < contour.size())) KesAssertionFailed(__FILE__, __LINE__, QString::fromUtf8(place), "fromIndex < contour.count", QString());
    if (!(toIndex < contour.size())) KesAssertionFailed(__FILE__, __LINE__, QString::fromUtf8(place), "toIndex < contour.count", QString());
}

KesDouble distance(cg::Point a, cg::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace

KesDouble KesLinePath::lengthOfRunInContour(const std::vector<cg::Point> &contour, std::size_t fromIndex, std::size_t toIndex)
{
    checkRun(contour, fromIndex, toIndex, __PRETTY_FUNCTION__);
    const std::size_t n = contour.size();
    KesDouble length = 0;
    // The segment into toIndex is not counted. With 4 points, a run from 3 to 1 wraps round and
    // adds only the distance from point 3 to point 0. Neighbouring indexes give 0, and equal
    // indexes go round all the other points. Adding n before subtracting 1 keeps the unsigned
    // index from wrapping below zero.
    for (std::size_t l = (fromIndex + 1) % n; l != toIndex; l = (l + 1) % n) length += distance(contour[(l + n - 1) % n], contour[l]);
    return length;
}

// Changes the contour in place but leaves the points at fromIndex and toIndex where they are; the
// caller moves those. With a single inner point of non-zero distance, sum equals g, so t is 1 and
// the point takes toOffset whole.
void KesLinePath::translatePointsInRunInContour(std::vector<cg::Point> &contour, std::size_t fromIndex, std::size_t toIndex,
                                                KesVector2D fromOffset, KesVector2D toOffset)
{
    const KesDouble g = lengthOfRunInContour(contour, fromIndex, toIndex);
    const std::size_t n = contour.size();
    KesDouble sum = 0;
    for (std::size_t l = (fromIndex + 1) % n; l != toIndex; l = (l + 1) % n) {
        sum += distance(contour[(l + n - 1) % n], contour[l]);
        // A run of no length keeps the offset it starts with.
        const KesDouble t = g > 0 ? sum / g : 0;
        const KesVector2D offset = KesVector2DInterpolate(fromOffset, toOffset, t);
        contour[l] = cg::Point(contour[l].x + offset.x, contour[l].y + offset.y);
    }
}

KesLinePathPtr KesLinePath::viewPathForModelPathUsingTransformer(const KesInteractionSpaceTransformer &transformer) const
{
    return linePathWithPath(transformer.viewPathForModelPath(m_path));
}

KesLinePathPtr KesLinePath::modelPathForViewPathUsingTransformer(const KesInteractionSpaceTransformer &transformer) const
{
    return linePathWithPath(transformer.modelPathForViewPath(m_path));
}

KesLinePathPtr KesLinePath::transformedBy(const ca::Transform3D &transform) const
{
    cg::MutablePath out;
    bool failed = false;
    if (m_path) {
        for (const PathElement &e : m_path->elements()) {
            // The break after a bad point leaves only the switch, so the flag is tested here to
            // end the loop as well.
            if (failed) break;
            switch (e.type) {
            case PathElementType::MoveToPoint:
            case PathElementType::AddLineToPoint: {
                // Points enter the transform on the plane z = 0, and only x and y of the result
                // are kept.
                const KesPoint3D p = KesPoint3DApplyTransformInFront({e.points[0].x, e.points[0].y, 0}, transform);
                if (KesPoint3DIsBad(p)) {
                    failed = true;
                    break;
                }
                if (e.type == PathElementType::MoveToPoint) out.moveTo(cg::Point(p.x, p.y));
                else out.lineTo(cg::Point(p.x, p.y));
                break;
            }
            case PathElementType::CloseSubpath: out.closeSubpath(); break;
            case PathElementType::AddQuadCurveToPoint:
            case PathElementType::AddCurveToPoint: KES_FAIL("Impossible to transform curved Bezier segment");
            }
        }
    }
    if (failed) return nullptr;
    return linePathSkippingCheckWithPath(out.copy());
}

cg::Rect KesLinePath::boundingBox() const { return KesCGPathGetPathBoundingBox(m_path); }

// Snaps x where a point shares it with a neighbour (a vertical edge) and y likewise for a
// horizontal edge, so both ends of such an edge land on the same coordinate. Points on slanted or
// flattened stretches follow the nearest snapped points along the contour, which keeps the outline
// joined. A contour without axis-aligned edges passes through unchanged.
KesLinePathPtr KesLinePath::sharpenedForLineWidth(KesDouble lineWidth) const
{
    struct Contour { std::vector<cg::Point> points; bool closed = false; };
    std::vector<Contour> contours;
    if (m_path) {
        for (const PathElement &e : m_path->elements()) {
            switch (e.type) {
            case PathElementType::MoveToPoint: contours.push_back({{e.points[0]}, false}); break;
            case PathElementType::AddLineToPoint:
                // A line with no move before it starts at the origin. The next branch drops a
                // point that repeats the one before it: the pair would share both x and y and so
                // pass for a vertical and a horizontal edge at once.
                if (contours.empty()) contours.push_back({{cg::Point(0, 0), e.points[0]}, false});
                else if (!(contours.back().points.back() == e.points[0])) contours.back().points.push_back(e.points[0]);
                break;
            case PathElementType::CloseSubpath:
                if (!contours.empty()) contours.back().closed = true;
                break;
            default: break;
            }
        }
    }
    // A contour of one point has no edge to sharpen, so a lone move-to does not reach the result.
    std::erase_if(contours, [](const Contour &c) { return c.points.size() < 2; });

    cg::MutablePath out;
    for (Contour &contour : contours) {
        std::vector<cg::Point> &pts = contour.points;
        const std::size_t n = pts.size();
        std::vector<std::size_t> snapped;
        std::vector<KesVector2D> offsets;
        for (std::size_t k = 0; k < n; ++k) {
            const cg::Point p = pts[k];
            // The ends of an open contour have one neighbour; in a closed one the first and last
            // points are neighbours of each other.
            const cg::Point *neighbours[2] = {nullptr, nullptr};
            if (k > 0) neighbours[0] = &pts[k - 1];
            else if (contour.closed) neighbours[0] = &pts[n - 1];
            if (k + 1 < n) neighbours[1] = &pts[k + 1];
            else if (contour.closed) neighbours[1] = &pts[0];
            bool snapX = false, snapY = false;
            for (const cg::Point *q : neighbours) {
                if (!q) continue;
                snapX = snapX || q->x == p.x;
                snapY = snapY || q->y == p.y;
            }
            if (!snapX && !snapY) continue;
            // For width 1, a rectangle's corner at (10.3, 20.7) goes to (10.5, 20.5), an offset of
            // (0.2, -0.2). A width that the snapping function does not handle gives a zero offset,
            // yet the point is still recorded and holds its place.
            const KesDouble x = snapX ? KesSharpenCoordinateForLineWidth(p.x, lineWidth) : p.x;
            const KesDouble y = snapY ? KesSharpenCoordinateForLineWidth(p.y, lineWidth) : p.y;
            snapped.push_back(k);
            offsets.push_back({x - p.x, y - p.y});
        }
        if (!snapped.empty()) {
            for (std::size_t i = 0; i + 1 < snapped.size(); ++i)
                translatePointsInRunInContour(pts, snapped[i], snapped[i + 1], offsets[i], offsets[i + 1]);
            if (contour.closed) {
                translatePointsInRunInContour(pts, snapped.back(), snapped.front(), offsets.back(), offsets.front());
            } else {
                // The points before the first snapped one, and after the last, have a snapped
                // point on one side only, so they move rigidly with it. Starting at n - 1 makes
                // the run begin at index 0, and ending at 0 makes the other stop after n - 1;
                // either run is empty when the snapped point is itself the end.
                translatePointsInRunInContour(pts, n - 1, snapped.front(), offsets.front(), offsets.front());
                translatePointsInRunInContour(pts, snapped.back(), 0, offsets.back(), offsets.back());
            }
            // The snapped points move last, because the runs above measure their distances from
            // where these points stood.
            for (std::size_t i = 0; i < snapped.size(); ++i)
                pts[snapped[i]] = cg::Point(pts[snapped[i]].x + offsets[i].x, pts[snapped[i]].y + offsets[i].y);
        }
        out.moveTo(pts[0]);
        for (std::size_t k = 1; k < n; ++k) out.lineTo(pts[k]);
        if (contour.closed) out.closeSubpath();
    }
    return linePathSkippingCheckWithPath(out.copy());
}

QString KesLinePath::description() const
{
    return KesFormat("KesLinePath %p\n%@", static_cast<const void *>(this), KesCGPathDescription(m_path));
}

KesDouble KesCATransform3DGetScaleFactorForPath(const cg::PathRef &path, const ca::Transform3D &t)
{
    const cg::Rect r = KesCGPathGetBoundingBox(path);
    if (r.isNull()) return 0;
    const KesLinePathPtr transformed = KesLinePath::linePathWithRect(r)->transformedBy(t);
    if (!transformed) return 0;
    const cg::Rect r2 = KesCGPathGetBoundingBox(transformed->path());
    // A box of 100 by 50 that becomes 200 by 50 gives ratios 2 and 1, so the result is 2. A flat
    // line gives 0 / 0 for its height, which becomes 1; the result then stays at least 1 even if
    // the width shrinks.
    KesDouble wr = r2.size.width / r.size.width, hr = r2.size.height / r.size.height;
    if (!KesIsDenominator(wr)) wr = 1;
    if (!KesIsDenominator(hr)) hr = 1;
    return std::max(wr, hr);
}
