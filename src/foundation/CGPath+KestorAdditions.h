#pragma once
// Shape paths (star, polygon, oval, continuous-corner rounded rectangle,
// arrows), element adders, and the queries and conversions of paths: bounds,
// closest point, crossings with a line, longest contour, hash, point-wise
// mapping and pixel snapping, text and SVG forms. Every path returned is a
// new immutable path (or the input itself where nothing changed).

#include "foundation/KesCurve.h"
#include "foundation/KesGeometry3D.h"
#include "platform/geometry/CGPath.h"

#include <functional>
#include <memory>
#include <vector>

class KesEvaluationContext;
class KesInteractionSpaceTransformer;

// What pixel snapping in a layer needs of the layer navigator; the model
// navigators implement it. The context is the editing context the
// navigator was made for.
class KesLayerSpaceNavigating {
public:
    virtual ~KesLayerSpaceNavigating() = default;
    // From the layer's own space to its root parent's (the scene's).
    virtual ca::Transform3D transformToRootParentInContext(const KesEvaluationContext *context) const = 0;
    // Where the ray along z through a root-parent-space point meets the layer's plane, in the layer's own space.
    virtual KesPoint3D intersectionPointWithRayCastThroughRootParentSpacePoint(KesPoint3D point, const KesEvaluationContext *context) const = 0;
};

// ---- Shape paths

cg::PathRef KesCGPathForStarInRect(cg::Rect rect, unsigned long numberOfSides, KesDouble innerRadiusRatio);
cg::PathRef KesCGPathForPolygonInRect(cg::Rect rect, unsigned long numberOfSides);
// Angles in radians. Equal angles (after reduction modulo 2π) give the full ellipse.
cg::PathRef KesCGPathForOvalInRect(cg::Rect rect, KesDouble startAngle, KesDouble endAngle, bool closed);
// r0 at rect point (−1, −1), r1 at (1, −1), r2 at (1, 1), r3 at (−1, 1).
cg::PathRef KesCGPathForContinuousRoundRect(cg::Rect rect, KesDouble r0, KesDouble r1, KesDouble r2, KesDouble r3);
void KesCGPathAddContinuousCorner(cg::MutablePath &path, KesPoint2D *currentPoint, KesPoint2D corner, KesDouble radius,
                                  KesDouble smoothing, KesDouble turn);
// The path without line-tos that repeat the point before them; the input itself when there are none.
cg::PathRef KesCGPathRemovingRepeatedLineTos(const cg::PathRef &path);

// ---- Arrows

// An arrow head (two strokes, open) at the end of the path, along its last direction.
void KesCGPathAddArrow(cg::MutablePath &path, KesDouble angle, KesDouble length);
void KesCGPathAddArrowBetweenPoints(cg::MutablePath &path, KesPoint2D from, KesPoint2D to, KesDouble shaftWidth, KesDouble headWidth,
                                    KesDouble headLength);

// ---- Element adders

inline void KesCGPathMoveToPoint(cg::MutablePath &path, KesPoint2D p) { path.moveTo(CGPointFromKesPoint2D(p)); }
inline void KesCGPathAddLineToPoint(cg::MutablePath &path, KesPoint2D p) { path.lineTo(CGPointFromKesPoint2D(p)); }
inline void KesCGPathAddCurveToPoint(cg::MutablePath &path, KesPoint2D c1, KesPoint2D c2, KesPoint2D end)
{
    path.curveTo(CGPointFromKesPoint2D(c1), CGPointFromKesPoint2D(c2), CGPointFromKesPoint2D(end));
}
// Handles relative to their anchors: handle1 to the current point, handle2 to the end.
void KesCGPathAddCurveWithRelativeHandles(cg::MutablePath &path, KesVector2D handle1, KesVector2D handle2, KesPoint2D end);
// A line-to when both handles are zero, else the curve with relative handles.
void KesCGPathAddCurveOrLineToPoint(cg::MutablePath &path, KesVector2D handle1, KesVector2D handle2, KesPoint2D end);
inline cg::MutablePath KesCGPathMakeMutable() { return cg::MutablePath(); }

// ---- Queries

void KesCGPathApplyBlock(const cg::PathRef &path, const std::function<void(const cg::PathElement *)> &block);
bool KesCGPathHasOnlyMoveTos(const cg::PathRef &path);
// All points including control points; a path of move-tos only gets the box of its points; no path, the null rectangle.
cg::Rect KesCGPathGetBoundingBox(const cg::PathRef &path);
// The same with the tight box of the curves.
cg::Rect KesCGPathGetPathBoundingBox(const cg::PathRef &path);
cg::Rect KesCGPathGetCorrectBoundsOfPathConstructedFromMoveTos(const cg::PathRef &path);
std::size_t KesCGPathGetNumberOfElements(const cg::PathRef &path);
bool KesCGPathConsistsOfLines(const cg::PathRef &path);
bool KesCGPathHasOnlyRealValues(const cg::PathRef &path);
cg::PathRef KesCGPathCopyMappingUnitSquareToRect(const cg::PathRef &path, cg::Rect rect);
// On-curve points are mapped; control points keep their offsets to their segment's end point.
cg::PathRef KesCGPathMappingPoints(const cg::PathRef &path, const std::function<KesPoint2D(KesPoint2D)> &mapping);
cg::PathRef KesCGPathSharpenedForLineWidth(const cg::PathRef &path, KesDouble lineWidth);
cg::PathRef KesCGPathSharpenedInLayerForLineWidth(const cg::PathRef &path, const KesLayerSpaceNavigating &layerNavigator,
                                                  const KesEvaluationContext *context, const KesInteractionSpaceTransformer &transformer,
                                                  KesDouble lineWidth);
KesDouble KesCGPathLengthOfLongestContour(const cg::PathRef &path);
// The first nearest point in element order; (0, 0) for a path without segments.
KesPoint2D KesCGPathClosestPointToPoint(const cg::PathRef &path, KesPoint2D point);
KesDouble KesCGPathDistanceToPoint(const cg::PathRef &path, KesPoint2D point);
bool KesCGPathPassesThroughPoint(const cg::PathRef &path, KesPoint2D point);
// Crossings with the infinite line, in element order (a shared vertex once per segment).
std::vector<KesPoint2D> KesCGPathIntersectionsWithLine(const cg::PathRef &path, KesLine2D line);
KesHashValue KesCGPathHash(const cg::PathRef &path);
QString KesCGPathDescription(const cg::PathRef &path);
QString KesCGPathSVGString(const cg::PathRef &path);
