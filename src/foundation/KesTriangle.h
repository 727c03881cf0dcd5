#pragma once
// The triangle of the triangular colour ramp. Vertices run clockwise in the
// y-up plane; for a vertex V with opposite side S a point is named by its
// relative distance d (0 at V, 1 on S) and its relative position s along S
// (where the line from V through the point meets S). The sides are b→c for
// a, c→a for b and a→b for c.

#include "foundation/KesLine2D.h"

struct KesTriangle { KesPoint2D a, b, c; };

// Requires the clockwise order: the angle swept at b from a to c lies strictly between 0 and 180 degrees.
KesTriangle KesTriangleMake(KesPoint2D a, KesPoint2D b, KesPoint2D c);
KesTriangle KesTriangleOffset(const KesTriangle &t, KesVector2D v);

KesDouble KesTriangleAltitudeA(const KesTriangle &t);
KesDouble KesTriangleAltitudeB(const KesTriangle &t);
KesDouble KesTriangleAltitudeC(const KesTriangle &t);
KesLine2D KesTriangleLineThroughAParallelToBC(const KesTriangle &t);
KesLine2D KesTriangleLineThroughBParallelToCA(const KesTriangle &t);
KesLine2D KesTriangleLineThroughCParallelToAB(const KesTriangle &t);

KesDouble KesTriangleRelativeDistanceFromVertexA(const KesTriangle &t, KesPoint2D p);
KesDouble KesTriangleRelativeDistanceFromVertexB(const KesTriangle &t, KesPoint2D p);
KesDouble KesTriangleRelativeDistanceFromBase(const KesTriangle &t, KesPoint2D p);
KesDouble KesTriangleRelativePositionAlongBC(const KesTriangle &t, KesPoint2D p);
KesDouble KesTriangleRelativePositionAlongCA(const KesTriangle &t, KesPoint2D p);
KesDouble KesTriangleRelativePositionAlongBase(const KesTriangle &t, KesPoint2D p);
KesPoint2D KesTrianglePointForRelativeCoordinatesAtA(const KesTriangle &t, KesDouble d, KesDouble s);
KesPoint2D KesTrianglePointForRelativeCoordinatesAtB(const KesTriangle &t, KesDouble d, KesDouble s);
KesPoint2D KesTrianglePointForRelativeCoordinates(const KesTriangle &t, KesDouble d, KesDouble s);

// p when inside, else the nearest point of the triangle.
KesPoint2D KesTriangleClampPoint(const KesTriangle &t, KesPoint2D p);
bool KesTriangleContainsPoint(const KesTriangle &t, KesPoint2D p);
