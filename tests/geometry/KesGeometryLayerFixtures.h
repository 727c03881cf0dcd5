/*
 * Helpers shared by the geometry tests, all inline so that several test files can include them.
 * TestPath keeps only points and a closed flag and works out bounds, drawing, flipping and
 * resizing from them. It never changes after construction: each operation answers a new path.
 */
#pragma once
// Geometry objects for the tests of the layer geometries: a movable geometry
// by position, depth, rotation and scale; reading stored texts back as a
// geometry; the stored texts as one; the corners of a drawn path; and a
// polyline standing in for the bezier path model.

#include "KesGeometryTestSupport.h"
#include "geometry/KesAxisPointLayout.h"
#include "geometry/KesGeometryPathSource.h"
#include "geometry/KesGeometryTransformable.h"
#include "platform/geometry/CGPath.h"

#include <QtCore/QByteArray>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kes_geometry_layers {

// The plain numbers are wrapped as constant providers, and x and y go through leading-anchored
// point layouts, so the result is not animated.
inline KesGeometryMovablePtr movable(double x, double y, double z, KesRotation3D r, double s = 1)
{
    return std::make_shared<KesGeometryMovable>(KesAxisPointLayout_AnchoredLeading::layoutForX(kesNum(x)), KesAxisPointLayout_AnchoredLeading::layoutForY(kesNum(y)),
                                                kesNum(z), kesNum(r.x), kesNum(r.y), kesNum(r.z), kesNum(s));
}

inline KesGeometryPtr decode(const std::vector<QByteArray> &texts, KesError *error) { return kesDecodeFirst<KesGeometry>(texts, error); }

inline QByteArray joined(const std::vector<QByteArray> &texts)
{
    QByteArray all;
    for (const auto &t : texts) all += t + '\n';
    return all;
}

inline std::vector<cg::Point> corners(const cg::PathRef &path)
{
    std::vector<cg::Point> points;
    // A closing element adds no corner of its own, so a closed square gives four points and not
    // five.
    for (const cg::PathElement &e : path->elements())
        if (e.type != cg::PathElementType::CloseSubpath) points.push_back(e.endPoint());
    return points;
}

// A polyline standing in for the bezier path model.
class TestPath final : public KesGeometryPathSource {
public:
    TestPath(std::vector<cg::Point> points, bool closed) : m_points(std::move(points)), m_closed(closed) {}
    cg::Rect bounds() const override
    {
        // Starting from opposite infinities lets the first point set all four limits. At least one
        // point is needed for a finite rectangle.
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const cg::Point &p : m_points) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        return cg::Rect(x0, y0, x1 - x0, y1 - y0);
    }
    cg::PathRef cgPath() const override
    {
        cg::MutablePath path;
        path.addLines(m_points);
        if (m_closed) path.closeSubpath();
        return path.copy();
    }
    bool isAnyContourOpen() const override { return !m_closed; }
    // A closed path of two points does not count as a simple line.
    bool isSimpleLine() const override { return m_points.size() == 2 && !m_closed; }
    KesGeometryPathSourcePtr sourceFlippingAboutAxis(KesAxis axis) const override
    {
        const cg::Rect b = bounds();
        std::vector<cg::Point> points;
        // Mirrors within the path's own bounds, which stay the same. About X, with y from 20 to
        // 70, the point at 20 goes to 2 * 20 + 50 - 20 = 70.
        for (const cg::Point &p : m_points)
            points.push_back(axis == KesAxis_X ? cg::Point(p.x, 2 * b.origin.y + b.size.height - p.y) : cg::Point(2 * b.origin.x + b.size.width - p.x, p.y));
        return std::make_shared<TestPath>(points, m_closed);
    }
    KesGeometryPathSourcePtr sourceResizingToBounds(const cg::Rect &to) const override
    {
        const cg::Rect b = bounds();
        std::vector<cg::Point> points;
        // Each point becomes a fraction of the old bounds and is spread over the new ones: x = 110
        // in 10 to 110 is 1, so a target at 20 with width 200 gives 220. An axis without extent
        // would divide by zero, so its points land on the target's origin.
        for (const cg::Point &p : m_points)
            points.push_back(cg::Point(to.origin.x + (b.size.width ? (p.x - b.origin.x) / b.size.width * to.size.width : 0),
                                       to.origin.y + (b.size.height ? (p.y - b.origin.y) / b.size.height * to.size.height : 0)));
        return std::make_shared<TestPath>(points, m_closed);
    }
    // Answers a new object with equal points, so tests can tell a duplicated path from a shared
    // one by pointer.
    KesObjectPtr duplicate() const override { return std::make_shared<TestPath>(m_points, m_closed); }

private:
    std::vector<cg::Point> m_points;
    bool m_closed;
};

} // namespace kes_geometry_layers
