/*
 * Parses outline points and builds a single-contour model path from a list of them. Each point
 * goes from frame fractions through the optional flip to frame units, and its control points
 * become offsets from the vertex. The rectangle test works on the unflipped fractions and is
 * independent of the path building.
 */
#include "sketch/SketchCurvePoint.h"

#include "sketch/SketchRecordReader.h"

#include "foundation/KesMath.h"
#include "paths/KesPath.h"
#include "paths/KesPathContour.h"
#include "paths/KesPathPoint.h"

#include <algorithm>
#include <cmath>

SketchPointPtr SketchPoint::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchPoint"), importer, error);
    auto point = std::make_shared<SketchPoint>();
    r.readClass(QStringLiteral("curvePoint"));
    r.readDouble(QStringLiteral("cornerRadius"), &point->cornerRadius);
    r.readPoint(QStringLiteral("curveFrom"), &point->curveFrom);
    r.readInteger(QStringLiteral("curveMode"), &point->curveMode);
    r.readPoint(QStringLiteral("curveTo"), &point->curveTo);
    r.readBool(QStringLiteral("hasCurveFrom"), &point->hasCurveFrom);
    r.readBool(QStringLiteral("hasCurveTo"), &point->hasCurveTo);
    r.readPoint(QStringLiteral("point"), &point->point);
    r.readOptionalString(QStringLiteral("do_objectID"), &point->do_objectID);
    if (!r.ok()) return nullptr;
    r.finish();
    return point;
}

namespace {

// The flip of the unit square about its centre, in the layer's turned axes.
struct SketchFlipMap {
    // The scales are -1 for a flipped axis and 1 otherwise; cosine and sine belong to the layer's
    // rotation.
    double cosine, sine, scaleX, scaleY;

    cg::Point operator()(cg::Point p) const
    {
        // Working from the centre keeps (0.5, 0.5) fixed. With no rotation and scaleX -1, (0.2,
        // 0.3) becomes (0.8, 0.3); with a rotation of 90 degrees the same flip gives (0.2, 0.7).
        const double x = p.x - 0.5, y = p.y - 0.5;
        // Turned by θ, scaled, turned back by −θ.
        const double rx = x * cosine - y * sine, ry = x * sine + y * cosine;
        const double sx = rx * scaleX, sy = ry * scaleY;
        return {sx * cosine + sy * sine + 0.5, -sx * sine + sy * cosine + 0.5};
    }
};

} // namespace

KesPathPtr SketchPoint::KesPathFromPoints(const std::vector<SketchPointPtr> &points, cg::Rect frame, cg::Point offset, bool isClosed, bool flippedX,
                                          bool flippedY, double rotation)
{
    const double theta = KesDegreesToRadians(rotation);
    const SketchFlipMap flip{std::cos(theta), std::sin(theta), flippedX ? -1.0 : 1.0, flippedY ? -1.0 : 1.0};
    const bool flips = flippedX || flippedY;
    // Without a flip the turn and its inverse would cancel out, so points skip the map and avoid
    // rounding errors.
    const auto map = [&](cg::Point p) { return flips ? flip(p) : p; };
    const double width = frame.size.width, height = frame.size.height;
    KesPathPointArray pathPoints;
    pathPoints.reserve(points.size());
    for (const SketchPointPtr &point : points) {
        const cg::Point vertex = map(point->point);
        // Handles are relative to the vertex, so the offset must not be added to them. In a 200 by
        // 100 frame, a vertex at (0.5, 0) with a control point at (0.75, 0) gives (50, 0). The
        // control point goes through the same flip as the vertex, which mirrors the handle's
        // direction too.
        const auto handle = [&](bool has, cg::Point control) {
            if (!has) return KesVector2D{0, 0};
            const cg::Point c = map(control);
            return KesVector2D{(c.x - vertex.x) * width, (c.y - vertex.y) * height};
        };
        pathPoints.push_back(KesPathPoint::pointWithPosition({vertex.x * width + offset.x, vertex.y * height + offset.y}, handle(point->hasCurveTo, point->curveTo),
                                                             handle(point->hasCurveFrom, point->curveFrom), point->cornerRadius, 0));
    }
    return KesPath::pathWithContours({KesPathContour::contourWithPoints(std::move(pathPoints), isClosed)});
}

bool SketchPoint::isRectangle(const std::vector<SketchPointPtr> &points)
{
    if (points.size() != 4) return false;
    double minX = points[0]->point.x, maxX = minX, minY = points[0]->point.y, maxY = minY;
    for (const SketchPointPtr &point : points) {
        if (point->hasCurveFrom || point->hasCurveTo) return false;
        minX = std::min(minX, point->point.x), maxX = std::max(maxX, point->point.x);
        minY = std::min(minY, point->point.y), maxY = std::max(maxY, point->point.y);
    }
    // Distinct points are required because the corner test below would accept the same corner
    // twice. A box of zero width or height has at most two distinct corners, so it fails here.
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = i + 1; j < 4; ++j)
            if (points[i]->point == points[j]->point) return false;
    for (const SketchPointPtr &point : points) {
        const cg::Point p = point->point;
        // The comparison is exact, which works because the bounds are copies of these very
        // coordinates.
        const bool corner = (p.x == minX || p.x == maxX) && (p.y == minY || p.y == maxY);
        if (!corner) return false;
    }
    return true;
}
