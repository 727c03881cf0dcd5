#pragma once
// The GPU renderer's path: one outline of a layer's fill or stroke, made by
// the surface composer from a platform path or a rectangle, flattened by the
// renderer into polylines for a scale and triangulated once per OrvoPathKey.
// It is built to be a good cache key: points are stored relative to the
// corner of its bounds and snapped to a 1/256 grid, and equality and hash
// ignore where the path lies, so copies of one shape at different places
// share one triangulation (the renderer moves the triangles back by the
// bounds' minimum). A path is filled by the operation that builds it and not
// changed afterwards; it is then shared as OrvoPathPtr.

#include "Orvo/Paths/OrvoPoint2DBuffer.h"
#include "Orvo/Surfaces/OrvoUtilities.h"
#include "platform/core/KesObject.h"
#include "platform/geometry/CGGeometry.h"
#include "platform/geometry/CGPath.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

enum OrvoPathElementType : std::int64_t {
    OrvoPathElementType_Move = 0,
    OrvoPathElementType_Line = 1,
    OrvoPathElementType_QuadCurve = 2,
    OrvoPathElementType_CubicCurve = 3,
    OrvoPathElementType_Close = 4,
};

// One step: its end point and the controls of a curve ((0, 0) otherwise). A
// close carries the point of the path's first element.
struct OrvoPathElement {
    std::int64_t type;
    OrvoFloat2 point;
    OrvoFloat2 control1;
    OrvoFloat2 control2;
};
static_assert(sizeof(OrvoPathElement) == 32);

// Q(v) = floor(v × 256) / 256 in single precision; infinities stay infinite.
float OrvoPathQuantizeFloat(float v);
OrvoFloat2 OrvoPathQuantizePoint(OrvoFloat2 p);
OrvoBounds OrvoPathQuantizeBounds(OrvoBounds b);
// Types equal and all three points exactly equal.
bool OrvoPathElementEqual(const OrvoPathElement &a, const OrvoPathElement &b);

class OrvoPath;
using OrvoPathPtr = std::shared_ptr<const OrvoPath>;
using OrvoMutablePathPtr = std::shared_ptr<OrvoPath>;

class OrvoPath final : public KesObject {
public:
    // An empty path with room for the elements; the bounds (the null rect
    // gives null bounds) are quantised.
    OrvoPath(std::size_t capacity, const cg::Rect &bounds, bool evenOdd);
    // nullptr for no path, an empty one or one of fewer than 2 elements;
    // otherwise every subpath ends with a close.
    static OrvoPathPtr pathFromCGPath(const cg::PathRef &path, bool evenOdd);
    // The four corners from (minX, minY) round, closed; non-zero fill rule.
    static OrvoPathPtr pathFromRect(const cg::Rect &rect);
    // The shape moved so that its bounds begin at the point (quantised): the
    // same elements, fill rule and curvature, so the copy has the shape's
    // key and shares its triangles wherever it is placed.
    static OrvoPathPtr pathByPlacing(const OrvoPath &shape, OrvoFloat2 minimum);

    // Appended unchanged.
    void addElement(const OrvoPathElement &element) { m_elements.push_back(element); }
    // Points are stored as Q(p − bounds.min).
    void addMoveTo(OrvoFloat2 point);
    void addLineTo(OrvoFloat2 point);
    void addQuadCurveTo(OrvoFloat2 point, OrvoFloat2 control);
    void addCubicCurveTo(OrvoFloat2 point, OrvoFloat2 control1, OrvoFloat2 control2);
    // Appends a close back to the first element's point unless the path is
    // closed already; the path must not be empty.
    void close();

    const OrvoPathElement *elements() const { return m_elements.data(); }
    std::size_t elementCount() const { return m_elements.size(); }
    const std::vector<OrvoPathElement> &elementsData() const { return m_elements; }
    bool isEmpty() const { return m_elements.empty(); }
    bool isClosed() const { return !m_elements.empty() && m_elements.back().type == OrvoPathElementType_Close; }
    // Set once a curve is added.
    bool isCurved() const { return m_isCurved; }
    bool isEvenOdd() const { return m_isEvenOdd; }
    OrvoBounds bounds() const { return m_bounds; }

    // One polyline per move, in path order, in path-relative coordinates;
    // curves are cut for the scale.
    std::vector<OrvoPoint2DBuffer> flattenWithScale(float scale) const;
    // The stored elements as a platform path, in path-relative coordinates.
    cg::PathRef buildCGPath() const;
    // Whether the path is filled from coverage instead of an exact
    // triangulation (OrvoCoverageFill.h): decided from its polylines at the
    // finest scale the exact fill flattens it at, on the first call, once.
    bool needsCoverageFill() const;

    QString className() const override { return QStringLiteral("OrvoPath"); }
    // Fill rule, element count and the first five elements' points, floored.
    KesHashValue hash() const override;
    // Fill rule and elements equal; bounds and place are not compared.
    bool isEqual(const KesObject *other) const override;

private:
    OrvoFloat2 relative(OrvoFloat2 p) const;

    std::vector<OrvoPathElement> m_elements;
    OrvoBounds m_bounds;
    bool m_isCurved = false;
    bool m_isEvenOdd;
    // -1 until needsCoverageFill decides, then 0 or 1.
    mutable std::atomic<std::int8_t> m_needsCoverageFill{-1};
};

class OrvoPathKey;
using OrvoPathKeyPtr = std::shared_ptr<const OrvoPathKey>;

// The key of a path's triangles: the path and the scale it is flattened at.
// A straight path flattens alike at every scale, so its key's scale is 0,
// unless it is filled from coverage, whose raster follows the scale.
class OrvoPathKey final : public KesObject {
public:
    OrvoPathKey(OrvoPathPtr path, float scale);
    static OrvoPathKeyPtr pathKeyWithPath(OrvoPathPtr path, float scale) { return std::make_shared<const OrvoPathKey>(std::move(path), scale); }

    const OrvoPathPtr &path() const { return m_path; }
    float scale() const { return m_scale; }

    QString className() const override { return QStringLiteral("OrvoPathKey"); }
    KesHashValue hash() const override { return m_hash; }
    // Same hash, exactly the same scale (NaN never) and equal paths.
    bool isEqual(const KesObject *other) const override;

private:
    OrvoPathPtr m_path;
    float m_scale;
    KesHashValue m_hash;
};
