#pragma once
// One closed contour of a path as a ring of vertices, the model shape
// detection works on. A polybezier is parsed once, from its maker, and read
// only afterwards. Vertices are made at the start of each segment; segments
// shorter than the tolerance are dropped with their controls, and vertices
// between two straight segments on one line are removed. Parsing fails (the
// maker answers nil) for an empty path, bounds equal to the zero rectangle,
// quadratic elements, drawing before a move or after the close, a position
// repeated exactly, a second contour, and a contour whose end misses its
// start by more than the tolerance.

#include "ShapeDetection/QXVertex.h"
#include "platform/graphics/NSBezierPath.h"

#include <functional>
#include <optional>
#include <unordered_set>

class QXPolybezier;
using QXPolybezierPtr = std::shared_ptr<const QXPolybezier>;

class QXPolybezier : public KesObject {
public:
    // A QXNSBezierPathPolybezier of the path, or nil.
    static QXPolybezierPtr polybezierFromNSBezierPath(const ns::BezierPath &path);
    // nil for the null rectangle or one equal to the zero rectangle within the tolerance.
    static std::shared_ptr<QXPolybezier> polybezierWithBounds(const cg::Rect &bounds);
    explicit QXPolybezier(const cg::Rect &bounds) : m_bounds(bounds) {}

    // Builds the ring from the block's element steps (which call the four
    // below); refused once a ring exists.
    bool parseSegmentCount(std::size_t count, const std::function<bool(std::size_t)> &block);
    bool moveTo(cg::Point p);
    bool lineTo(cg::Point p);
    bool curveVia(cg::Point control1, cg::Point control2, cg::Point p);
    bool close();

    // The ring in contour order (empty before parsing and after a failed one).
    const std::vector<QXVertexPtr> &vertices() const;
    std::size_t count() const { return vertices().size(); }
    // The index taken cyclically in both directions: -1 is the last vertex.
    QXVertexPtr vertexForIndex(long index) const;
    QXVertexPtr operator[](long index) const { return vertexForIndex(index); }
    // The index of the identical vertex (the count when it is not in the ring).
    std::size_t indexOfVertex(const QXVertex *vertex) const;
    QXVertexPtr predecessorOfVertex(const QXVertex *vertex) const;
    QXVertexPtr successorOfVertex(const QXVertex *vertex) const;
    bool containsCurvedVertices() const;
    // The side length all sides share (each within a ratio of the tolerance of the first), or NaN.
    double commonDistanceBetweenVertices() const;
    const cg::Rect &bounds() const { return m_bounds; }
    // The ring redrawn as curves from vertex to vertex and back to the first, without a close element.
    ns::BezierPathPtr bezierPath() const;

    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    // "4 vertices, {0, 0} 100×50".
    QString description() const override;
    QString debugDescription() const;
    QString className() const override { return QStringLiteral("QXPolybezier"); }

private:
    bool addVertexAtLastPointWithSuccedingControl(cg::Point control);
    QXVertexPtr vertexAtLastPointWithSucceedingControl(cg::Point control);
    bool addInitialVertex();
    void removeRedundantFromMutableVertices(std::vector<QXVertexPtr> &vertices);

    struct PositionHash {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t> &p) const { return std::hash<std::uint64_t>()(p.first * 31 ^ p.second); }
    };

    bool m_isParsing = false;
    bool m_didBeginSubpath = false;
    bool m_didFinishSubpath = false;
    std::optional<std::vector<QXVertexPtr>> m_mutableVertices;
    // The positions made so far, by their exact bytes (as boxed values compare); only while parsing.
    std::optional<std::unordered_set<std::pair<std::uint64_t, std::uint64_t>, PositionHash>> m_positions;
    std::size_t m_vertexIndex = 0;
    cg::Point m_initialPoint;
    cg::Point m_initialControl;
    cg::Point m_lastPoint;
    cg::Point m_lastControl;
    cg::Rect m_bounds;
};

// A polybezier read from a bezier path.
class QXNSBezierPathPolybezier final : public QXPolybezier {
public:
    // Bounds from the path (the null rectangle for an empty one), then its elements; nil when either fails.
    static QXPolybezierPtr polybezierWithNSBezierPath(const ns::BezierPath &path);
    explicit QXNSBezierPathPolybezier(const cg::Rect &bounds) : QXPolybezier(bounds) {}
    // What a debugger shows of it: the ring redrawn.
    ns::BezierPathPtr debugQuickLookObject() const { return bezierPath(); }
    QString className() const override { return QStringLiteral("QXNSBezierPathPolybezier"); }
};
