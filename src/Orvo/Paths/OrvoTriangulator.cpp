// The only source that includes Clipper.
#include "Orvo/Paths/OrvoTriangulator.h"

#include "Orvo/Paths/OrvoConstrainedTriangulation.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstdint>
#include <exception>

namespace {

// The inverse of the 10000 in orvoTriInteger; the two must change together.
constexpr OrvoTriFloat kOrvoTriFactor = 1e-4f;

// trunc(v × 10000) of the float product. A product that is not finite or
// beyond int64 has no integer (its conversion would be undefined): it
// becomes the largest one, which Clipper's range test refuses as it refuses
// any coordinate out of its range.
ClipperLib::cInt orvoTriInteger(float v)
{
    // One step of the path's 1/256 grid is 39.0625 units and truncates to 39, so neighbouring grid
    // points stay distinct.
    const float scaled = v * 10000.0f;
    // Written as a negated comparison so that NaN, which fails every comparison, is caught too.
    // The limit lies just below 2^63, about 9.223e18.
    if (!(std::fabs(scaled) < 9.2e18f)) return INT64_MAX;
    return ClipperLib::cInt(scaled);
}

ClipperLib::Paths OrvoClipperPathsFromPolylines(const std::vector<OrvoPoint2DBuffer> &polylines)
{
    ClipperLib::Paths paths(polylines.size());
    for (std::size_t i = 0; i < polylines.size(); ++i) {
        paths[i].reserve(polylines[i].count());
        for (const OrvoFloat2 &p : polylines[i].data()) paths[i].emplace_back(orvoTriInteger(p.x), orvoTriInteger(p.y));
    }
    return paths;
}

bool pathContainsEqualPoints(const ClipperLib::Path &path)
{
    // The index wraps round, so the last point is also checked against the first. A path of one
    // point meets itself and counts as having equal points.
    for (std::size_t i = 0; i < path.size(); ++i)
        if (path[i] == path[(i + 1) % path.size()]) return true;
    return false;
}

double OrvoPolygonArea(const ClipperLib::Path &path)
{
    const std::size_t n = path.size();
    double sum = 0;
    // The shoelace sum, in doubles because products of two large coordinates could overflow int64.
    // A square of 10000 units a side sums to 2e8 and gives an area of 1e8.
    for (std::size_t i = 0; i < n; ++i)
        sum += double(path[i].X) * (double(path[(i + 1) % n].Y) - double(path[(i + n - 1) % n].Y));
    return std::fabs(sum) / 2;
}

OrvoTriPolyline orvoTriPolylineFromPath(const ClipperLib::Path &path, OrvoTriFloat factor)
{
    OrvoTriPolyline polyline;
    polyline.reserve(path.size());
    for (const ClipperLib::IntPoint &p : path) polyline.push_back({double(float(p.X) * factor), double(float(p.Y) * factor)});
    return polyline;
}

// Moves each vertex one integer unit toward its predecessor on each axis,
// so a hole shares no point with its outer contour; a rectangle's corners
// all move inward, in either orientation.
void orvoTriMoveHoleVertices(ClipperLib::Path &contour)
{
    const std::size_t n = contour.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Read from the contour being changed, so from the second vertex on the predecessor has
        // already moved. The square (0, 0), (0, 10), (10, 10), (10, 0) becomes (1, 1), (1, 9), (9,
        // 9), (9, 1). With the old predecessor (0, 10), the third corner would tie on y and go
        // outward to (9, 11).
        const ClipperLib::IntPoint predecessor = contour[(i + n - 1) % n];
        const ClipperLib::IntPoint successor = contour[(i + 1) % n];
        ClipperLib::IntPoint moved = contour[i];
        moved.X += predecessor.X >= moved.X ? 1 : -1;
        moved.Y += predecessor.Y >= moved.Y ? 1 : -1;
        // A vertex that would land on a neighbour stays put, since the contour must not gain equal
        // adjacent points; OrvoAddHole asserts this afterwards.
        if (moved == predecessor || moved == successor) continue;
        contour[i] = moved;
    }
}

void OrvoAddHole(const ClipperLib::PolyNode &node, std::vector<OrvoTriPolyline> &holes, OrvoTriFloat factor)
{
    ClipperLib::Path contour = node.Contour;
    KES_ASSERT(!pathContainsEqualPoints(contour), "!pathContainsEqualPoints(node->Contour)");
    orvoTriMoveHoleVertices(contour);
    KES_ASSERT(!pathContainsEqualPoints(contour), "!pathContainsEqualPoints(node->Contour)");
    holes.push_back(orvoTriPolylineFromPath(contour, factor));
}

void OrvoTriangulatePolygonNode(const ClipperLib::PolyNode &node, OrvoPoint2DBuffer &output, OrvoTriFloat factor)
{
    // The walk over the tree reaches holes too, but each is handled with the polygon that contains
    // it. An island inside a hole is an outer polygon with its own turn in the walk.
    if (node.IsHole()) return;
    const OrvoTriPolyline outer = orvoTriPolylineFromPath(node.Contour, factor);
    std::vector<OrvoTriPolyline> holes;
    // Areas are in squared integer units, so this brings them to path units: the 0.1 limit is
    // about 1e7 integer units.
    const double factorSquared = double(factor) * double(factor);
    for (const ClipperLib::PolyNode *child : node.Childs)
        if (child->IsHole() && OrvoPolygonArea(child->Contour) * factorSquared > 0.1) OrvoAddHole(*child, holes, factor);
    OrvoTriangulateConstrainedPolygon(outer, holes, output);
}

} // namespace

OrvoPoint2DBuffer OrvoTriangulatePolylines(const std::vector<OrvoPoint2DBuffer> &subject, const std::vector<OrvoPoint2DBuffer> *clip, bool evenOdd)
{
    const ClipperLib::Paths subjectPaths = OrvoClipperPathsFromPolylines(subject);
    const bool clipped = clip && !clip->empty();
    const ClipperLib::Paths clipPaths = clipped ? OrvoClipperPathsFromPolylines(*clip) : ClipperLib::Paths();

    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    clipper.ReverseSolution(false);
    try {
        // The clip goes in before the subject. If a clip path is refused, no subject is added and
        // the intersection is empty, rather than the subject being drawn unclipped.
        if (clipped) clipper.AddPaths(clipPaths, ClipperLib::ptClip, true);
        clipper.AddPaths(subjectPaths, ClipperLib::ptSubject, true);
    } catch (const std::exception &) {
        KesLog("*** Exception Clipper.AddPaths ***");
    }
    ClipperLib::PolyTree tree;
    clipper.Execute(clipped ? ClipperLib::ctIntersection : ClipperLib::ctUnion, tree, evenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero,
                    ClipperLib::pftNonZero);

    OrvoPoint2DBuffer result;
    for (const ClipperLib::PolyNode *node = tree.GetFirst(); node; node = node->GetNext()) OrvoTriangulatePolygonNode(*node, result, kOrvoTriFactor);
    return result;
}
