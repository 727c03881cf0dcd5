#pragma once
// One connected run of points of a bezier path, open or closed, with the set
// of its points that carry a selection (the very point objects). Segment i
// runs from point i to point i + 1; a closed contour's last segment runs
// back to the first point. Immutable, compared by identity.

#include "paths/KesPathPoint.h"

#include "foundation/KesCurve.h"

class KesPathContour : public KesObject, public KesCodable, public KesDuplicable {
public:
    // The selected set is taken as given.
    KesPathContour(KesPathPointArray points, KesPathPointSet selectedPoints, bool isClosed);
    static KesPathContourPtr contourWithPoints(KesPathPointArray points, bool isClosed);
    // The points whose selection is not 0.
    static KesPathPointSet selectedPointsOf(const KesPathPointArray &points);

    const KesPathPointArray &points() const { return m_points; }
    const KesPathPointSet &selectedPoints() const { return m_selectedPoints; }
    bool isClosed() const { return m_isClosed; }

    KesPathContourPtr copy() const { return selfContour(); }
    KesPathContourPtr clone() const;
    // The points duplicated, the selected set made of the duplicates of its members.
    KesObjectPtr duplicate() const override;
    // The selected set derived anew; the receiver when the same points come back in the same order.
    KesPathContourPtr replacingPoints(KesPathPointArray points) const;
    KesPathContourPtr replacingIsClosed(bool isClosed) const;

    // ---- Convenience: segments and queries

    // The segment's curve; the null curve (all NaN) for an index that names no segment.
    KesCurve segmentAtIndex(std::size_t index) const;
    bool isFirstOrLastPoint(const KesPathPoint *point) const;
    bool isOnlyFirstPointSelected() const;
    bool isOnlyLastPointSelected() const;
    bool canBeExtended() const;
    // The handle of an end point that points out of the contour.
    KesVector2D stickingControlPointOfPoint(const KesPathPoint &point) const;
    bool isSimpleLine() const;
    // Degrees, from the first point to the second; asserts isSimpleLine.
    double simpleLineAngle() const;
    bool isSingleControlPointSelectedInSimpleLine() const;

    // ---- Convenience: reshaping

    // The last n points to the front; asserts that the contour is closed.
    KesPathContourPtr circularShiftBy(std::size_t n) const;
    // Reversed, with each point's handles and handle selections exchanged.
    KesPathContourPtr flipping() const;
    // A new selected point on segment i at curve parameter t, the shape unchanged.
    KesPathContourPtr insertingPointAtIndex(std::size_t index, double parameter) const;

    // ---- Rounded corners

    // Every roundable point replaced by the two ends of its corner arc.
    KesPathContourPtr applyingRoundedCorners() const;

    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesPathContour"); }
    QString description() const override;

    KesPathContourPtr selfContour() const { return std::static_pointer_cast<const KesPathContour>(self()); }

private:
    KesPathPointArray m_points;
    KesPathPointSet m_selectedPoints;
    bool m_isClosed;
};
