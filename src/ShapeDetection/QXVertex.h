#pragma once
// One on-curve point of a polybezier with the control points of its incoming
// and outgoing segments, both stored relative to it ((0, 0) on a straight
// segment), and what shape detection asks of it: directions, the
// counterclockwise angle between them, sharpness and whether the adjoining
// segments are straight. A vertex refers back to its polybezier weakly: the
// caller keeps the polybezier alive while its vertices are in use.

#include "platform/core/KesObject.h"
#include "platform/geometry/CGGeometry.h"

#include <vector>

class QXPolybezier;
class QXVertex;
using QXVertexPtr = std::shared_ptr<const QXVertex>;

class QXVertex final : public KesObject {
public:
    QXVertex() = default;
    QXVertex(const std::shared_ptr<const QXPolybezier> &polybezier, cg::Point position, cg::Point precedingControl, cg::Point succeedingControl);

    std::shared_ptr<const QXPolybezier> polybezier() const { return m_polybezier.lock(); }
    cg::Point position() const { return m_position; }
    cg::Point precedingControl() const { return m_precedingControl; }
    cg::Point succeedingControl() const { return m_succeedingControl; }

    // Asked of the owning polybezier (nil without one).
    QXVertexPtr predecessor() const;
    QXVertexPtr successor() const;
    cg::Point absolutePrecedingControl() const;
    cg::Point absoluteSucceedingControl() const;
    // The control, or towards the neighbour where the control is (0, 0).
    cg::Point precedingDirection() const;
    cg::Point succeedingDirection() const;
    // Counterclockwise from the preceding to the succeeding direction, in [0, 2π).
    double angle() const;
    bool isSharp() const;
    bool isPrecededByLine() const;
    bool isSucceededByLine() const;
    bool isCurved() const;

    // The mean position; NaN coordinates for no vertices.
    static cg::Point averagePointOfVertices(const std::vector<QXVertexPtr> &vertices);
    // The distance all vertices share to the point, or NaN.
    static double commonDistanceOfVertices(const std::vector<QXVertexPtr> &vertices, cg::Point point);

    // Position and both controls equal within the tolerance.
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    // The position and the angle: "{10, 20} 90°".
    QString description() const override;
    QString debugDescription() const;
    QString className() const override { return QStringLiteral("QXVertex"); }

private:
    std::weak_ptr<const QXPolybezier> m_polybezier;
    cg::Point m_position;
    cg::Point m_precedingControl;
    cg::Point m_succeedingControl;
};
