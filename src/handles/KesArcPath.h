#pragma once
// The path a transition cable is drawn along: a start point, then straight
// segments and circular arcs, each element ending where the next begins.
// Between two ports on opposite sides it is a straight stub out of each
// port joined by an S-shaped bend of two equal arcs (with a straight middle
// piece when two arcs of the allowed radius cannot meet half-way). Paths
// offset sideways for the cables of a bundle, move, reverse, measure
// themselves and become platform paths, exact or as a polyline of evenly
// spaced points (for the travelling dash and the animated bends).
//
// The plane's y axis grows downwards; angles are degrees of atan2(dy, dx),
// so a growing angle turns clockwise on the screen, and "clockwise" always
// means clockwise on the screen. Paths and elements are values: every
// operation returns a new one. The routing's class operations live in
// KesArcPath+Gizmos.h.

#include "foundation/KesGeometry2D.h"
#include "foundation/KesHash.h"
#include "foundation/KesLine2D.h"
#include "handles/KesCablePort.h"
#include "platform/geometry/CGPath.h"

#include <QtCore/QString>

#include <vector>

class KesArcElement {
public:
    // An element with the four fields; a NaN end point, or a NaN centre of
    // an arc, logs "bad point" and still makes the element.
    KesArcElement(KesPoint2D center, KesPoint2D endPoint, bool isClockWise, bool isLine);
    static KesArcElement arcElementWithCenter(KesPoint2D center, KesPoint2D endPoint, bool isClockWise)
    {
        return KesArcElement(center, endPoint, isClockWise, false);
    }
    // A line: centre (NaN, NaN), not clockwise.
    static KesArcElement arcElementWithEndPoint(KesPoint2D endPoint) { return KesArcElement(KesPoint2DBad, endPoint, false, true); }

    KesPoint2D endPoint() const { return m_endPoint; }
    KesPoint2D center() const { return m_center; }
    bool isClockWise() const { return m_isClockWise; }
    bool isLine() const { return m_isLine; }

    // The arc's sweep in degrees (≥ 0) from the start; 0 for a line.
    double angleWithStartPoint(KesPoint2D start) const;
    // A line's length, or the sweep in radians times the radius measured from the start.
    double lengthWithStartPoint(KesPoint2D start) const;
    double distanceFromPoint(KesPoint2D point, KesPoint2D start) const;
    // The point at the fraction of the element: along the segment, or of the
    // sweep on the circle through the end point.
    KesPoint2D interpolateWithPreviousPoint(KesPoint2D start, double phase) const;

    // Same kind, end points within 1e-4, and for arcs the centres within 1e-4 and the same turn.
    friend bool operator==(const KesArcElement &a, const KesArcElement &b);
    KesHashValue hash() const;
    // "line to: %@", or "%@ arc around center %@ to %@".
    QString description() const;

private:
    // The arc's angles from the centre to the start (a) and to the end (b),
    // b moved by a turn so that a → b runs in the arc's direction.
    void sweepAngles(KesPoint2D start, double *a, double *b) const;

    KesPoint2D m_endPoint;
    KesPoint2D m_center;
    bool m_isClockWise;
    bool m_isLine;
};

class KesArcPath {
public:
    KesArcPath(KesPoint2D startPoint, std::vector<KesArcElement> elements, bool isHorizontal);
    static KesArcPath arcPathWithStartPoint(KesPoint2D startPoint) { return KesArcPath(startPoint, {}, true); }

    KesPoint2D startPoint() const { return m_startPoint; }
    const std::vector<KesArcElement> &elements() const { return m_elements; }
    // Whether the path leaves its first port horizontally; carried along, never drawn.
    bool isHorizontal() const { return m_isHorizontal; }

    KesArcPath arcPathByAddingLineWithEndPoint(KesPoint2D endPoint) const;
    KesArcPath arcPathByAddingArcWithCenter(KesPoint2D center, KesPoint2D endPoint, bool isClockWise) const;

    // The bend radius of a cable between two ports on opposite sides: the
    // radius of two equal arcs, the first tangent to A's stub, meeting
    // half-way between the stubs' ends, at most the limit (the limit for
    // ports facing each other on one line).
    static double radiusForPorts(const KesCablePort &a, const KesCablePort &b, double radiusLimit, double offsetAtA, double offsetAtB,
                                 double scale);
    // The cable between two ports on opposite sides: the stub out of A, the
    // bend, the stub into B, ending the padding away from B's port.
    static KesArcPath arcPathFromPorts(const KesCablePort &a, const KesCablePort &b, double radius, double lineLengthAtA,
                                       double lineLengthAtB, double paddingAtB);

    // The parallel path the distance to the right of the direction of
    // travel (a negative distance: to the left).
    KesArcPath arcPathWithOffset(double distance) const;
    KesArcPath arcPathTranslatedBy(KesVector2D vector) const;
    // The same curve from its end to its start.
    KesArcPath reversed() const;
    // The exact platform path; an arc flatter than half a unit is its chord.
    cg::PathRef CGPath() const;
    // A polyline through points 1/100 of the length apart, the start point
    // first as the move and again as the first sample.
    cg::PathRef flatCGPathWithEvenDistributionOfControlPoints() const;
    double length() const;
    // The smallest element distance, at most 10000 (an empty path's answer).
    double distanceFromPoint(KesPoint2D point) const;

    // Start points within 1e-4 and pairwise equal elements; the flag takes no part.
    bool isEqualTo(const KesArcPath &other) const;
    friend bool operator==(const KesArcPath &a, const KesArcPath &b) { return a.isEqualTo(b); }
    KesHashValue hash() const;
    QString description() const;

private:
    KesPoint2D m_startPoint;
    std::vector<KesArcElement> m_elements;
    bool m_isHorizontal;
};
