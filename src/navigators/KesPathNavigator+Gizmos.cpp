// The canvas handles through which the points, tangents, segments and open
// ends of the path are edited, in the order the canvas hit-tests them, and
// the magnets dragged points and tangents snap to. Magnets are in root
// parent space.

#include "navigators/KesPathNavigator.h"

#include "geometry/KesNavigatorMagnetOrigins.h"
#include "navigators/KesBezierGizmoFactory.h"
#include "navigators/KesLayerNavigator.h"
#include "model/KesModel.h"
#include "platform/core/KesAssert.h"

namespace {

bool isZero(KesVector2D handle) { return KesVector2DEqual(handle, KesVector2DMake(0, 0)); }

// Handles are created through an installed factory, so one must be in place before any of the
// gizmo methods gets as far as asking for it; the assertion reports a missing one. The returned
// pointer shares ownership while the caller builds its list.
std::shared_ptr<const KesBezierGizmoFactory> factory()
{
    std::shared_ptr<const KesBezierGizmoFactory> installed = KesInstalled<KesBezierGizmoFactory>::current();
    KES_ASSERT(installed != nullptr, "No bezier handle factory is installed");
    return installed;
}

// The line runs through a and b, so the two must differ. Callers either offset one of them by a
// unit or check for equality first.
KesMagnetPtr lineMagnet(KesPoint2D a, KesPoint2D b, KesMagnetLineKind kind, const KesMagnetOriginPtr &origin, KesMagnetStatus status)
{
    return KesMagnet_Line::magnetWithLine(KesLine2DMake(a, b), kind, true, 1.0, origin, status);
}

} // namespace

// ---- handles

std::vector<KesObjectPtr> KesPathNavigator::bezierGizmos() const
{
    // A simple line shows its control points even when the path is not being edited; segment
    // handles still need editing. Control points come before segments, so a point wins over the
    // segments that meet in it.
    if (!m_path->isEdited() && !m_path->isSimpleLine()) return {};
    std::vector<KesObjectPtr> gizmos = controlPointGizmos();
    if (m_path->isEdited()) {
        const std::vector<KesObjectPtr> segments = segmentGizmos();
        gizmos.insert(gizmos.end(), segments.begin(), segments.end());
    }
    return gizmos;
}

// Puts the extension handle first, if there is one, then the points contour by contour, each
// centre ahead of its own tangents.
std::vector<KesObjectPtr> KesPathNavigator::controlPointGizmos() const
{
    const auto made = factory();
    const KesPathNavigatorPtr self = mePath();
    std::vector<KesObjectPtr> gizmos;
    if (m_path->isEdited())
        if (KesObjectPtr extension = extensionGizmo()) gizmos.push_back(std::move(extension));
    const bool oneSelected = m_path->numberOfSelectedPoints() == 1;
    for (std::size_t c = 0; c < m_path->contours().size(); ++c) {
        const KesPathContourPtr &contour = m_path->contours()[c];
        const KesPathPointArray &points = contour->points();
        for (std::size_t j = 0; j < points.size(); ++j) {
            gizmos.push_back(made->controlPointGizmo(self, c, j, KesPathPointType_Center));
            // Tangents are shown only while a single point is selected, and only for that point;
            // the centre handle above is made for every point.
            if (!oneSelected || points[j]->selection() == 0) continue;
            // Never the outer tangent of an open end.
            if (!isZero(points[j]->exitingHandle()) && (contour->isClosed() || j + 1 != points.size()))
                gizmos.push_back(made->controlPointGizmo(self, c, j, KesPathPointType_Exiting));
            if (!isZero(points[j]->enteringHandle()) && (contour->isClosed() || j != 0))
                gizmos.push_back(made->controlPointGizmo(self, c, j, KesPathPointType_Entering));
        }
    }
    return gizmos;
}

std::vector<KesObjectPtr> KesPathNavigator::segmentGizmos() const
{
    const auto made = factory();
    const KesPathNavigatorPtr self = mePath();
    std::vector<KesObjectPtr> gizmos;
    for (std::size_t c = 0; c < m_path->contours().size(); ++c) {
        const KesPathContourPtr &contour = m_path->contours()[c];
        const std::size_t n = contour->points().size();
        for (std::size_t i = 0; i < n; ++i) {
            // The last point of an open contour starts no segment: four points give three handles
            // when open and four when closed, the fourth running back to point 0. Without this
            // check segmentInContour would wrap and produce a closing curve that is not drawn.
            if (i + 1 == n && !contour->isClosed()) continue;
            gizmos.push_back(made->segmentGizmo(self, segmentInContour(c, i), c, i));
        }
    }
    return gizmos;
}

KesObjectPtr KesPathNavigator::extensionGizmo() const
{
    std::size_t contourIndex = 0, pointIndex = 0;
    // The same end serves both handles: while the path is being extended it offers to finish,
    // otherwise to start. No suitable end gives null, which controlPointGizmos leaves out of its
    // list.
    if (!getPathExtensionContourIndex(&contourIndex, &pointIndex)) return nullptr;
    const auto made = factory();
    if (m_path->isBeingExtended()) return made->finishExtendingGizmo(mePath(), contourIndex, pointIndex);
    return made->startExtendingGizmo(mePath(), contourIndex, pointIndex);
}

// Null while the path is being extended, because extensionGizmo would then answer the finishing
// handle.
KesObjectPtr KesPathNavigator::startExtendingGizmo() const { return m_path->isBeingExtended() ? nullptr : extensionGizmo(); }

// ---- what snapping reads

KesMagnetLayerNavigatorPtr KesPathNavigator::magnetParent() const { return m_layerParent; }

long KesPathNavigator::numberOfPointsInContour(long contourIndex) const
{
    // The snapping interface counts in long. A negative index turns into a huge std::size_t in the
    // cast and so fails the bounds check of at().
    return static_cast<long>(m_path->contours().at(static_cast<std::size_t>(contourIndex))->points().size());
}

KesObjectPtr KesPathNavigator::pathPoint(long contourIndex, long pointIndex) const
{
    return m_path->contours().at(static_cast<std::size_t>(contourIndex))->points().at(static_cast<std::size_t>(pointIndex));
}

cg::Rect KesPathNavigator::boundsOfSelectedControlPointsInRootParentInContext(const KesEvaluationContext *context) const
{
    return boundsOfSelectedControlPointsInRootParentInContext(KesNavigatorContextOf(context));
}

KesMagnetPathNavigatorPtr KesPathNavigator::equivalentNavigatorWithNewRootObject(const KesModel *model) const
{
    // Null in, null out. The cast also gives null if what is found under the new root is not a
    // path navigator, so callers have to test the result.
    if (!model) return nullptr;
    return std::dynamic_pointer_cast<const KesPathNavigator>(equivalentNavigatorWithNewRootObject(model->self()));
}

// Offers three magnets for each point inside the visible rectangle: two lines through it along the
// axes and the point itself. If an end of a simple line is selected, the line's own direction can
// be added. Points are transformed first, so the axes are those of root parent space even for a
// rotated layer.
std::vector<KesMagnetPtr> KesPathNavigator::magnetsForVisibleRect(const cg::Rect &rect, bool ignoreSelectedPathPoints, bool ignoreRoundPathPoints,
                                                                  bool ignoreSimpleLineDirection, const KesMagnetOriginPtr &origin,
                                                                  const KesEvaluationContext *context) const
{
    (void)ignoreRoundPathPoints;
    (void)origin;
    const ca::Transform3D toRoot = transformToRootParent(KesNavigatorContextOf(context));
    const bool simpleLineEndSelected = m_path->isSingleControlPointSelectedInSimpleLineContour();
    std::vector<KesMagnetPtr> magnets;
    KesPathContourPtr contourWithSelectedPoint;
    for (std::size_t c = 0; c < m_path->contours().size(); ++c) {
        const KesPathContourPtr &contour = m_path->contours()[c];
        const KesPathPointArray &points = contour->points();
        for (std::size_t j = 0; j < points.size(); ++j) {
            if (points[j]->selection() != 0) {
                // Remembered before the point may be skipped, since the direction magnet below
                // needs this contour even when the selected point gives no magnets.
                if (!contourWithSelectedPoint) contourWithSelectedPoint = contour;
                // The selected end of a simple line is left out regardless of the flag, so that
                // the point being dragged does not snap to itself.
                if (ignoreSelectedPathPoints || simpleLineEndSelected) continue;
            }
            const KesPoint2D p = KesPoint2DApplyTransform3D(points[j]->position(), toRoot);
            if (!rect.contains(CGPointFromKesPoint2D(p))) continue;
            // The origin records the contour index, the point index and this navigator, so a
            // magnet can be traced back to the point it came from. One origin is shared by the
            // point's three magnets.
            const KesMagnetOriginPtr pointOrigin = KesPathPointMagnetOrigin::pathPointMagnetOriginWithPosition(
                p, static_cast<long>(c), static_cast<long>(j), mePath());
            magnets.push_back(lineMagnet(p, KesPoint2DAddingX(p, 1), KesMagnetLineKind_HorizontalCenterLine, pointOrigin, KesMagnetStatus_Guide));
            magnets.push_back(lineMagnet(p, KesPoint2DAddingY(p, 1), KesMagnetLineKind_HorizontalCenterLine, pointOrigin, KesMagnetStatus_Guide));
            magnets.push_back(KesMagnet_Point::magnetWithPosition(p, 1.0, pointOrigin, KesMagnetStatus_Guide, {}));
        }
    }
    // Lets the dragged end slide along the line's present direction. It rests on both ends, so it
    // is offered even if neither lies in the visible rectangle.
    if (!ignoreSimpleLineDirection && simpleLineEndSelected) {
        // The code below reads ends[0] and ends[1], so the remembered contour has to exist and be
        // a simple line.
        KES_ASSERT_TEXT(contourWithSelectedPoint && contourWithSelectedPoint->isSimpleLine(), "contourWithSelectedPathPoint.isSimpleLine", "");
        const KesPathPointArray &ends = contourWithSelectedPoint->points();
        const KesPoint2D p0 = KesPoint2DApplyTransform3D(ends[0]->position(), toRoot);
        const KesPoint2D p1 = KesPoint2DApplyTransform3D(ends[1]->position(), toRoot);
        // A line of two equal points has no direction.
        if (!KesPoint2DEqual(p0, p1)) magnets.push_back(lineMagnet(p0, p1, KesMagnetLineKind_Direction, nullptr, KesMagnetStatus_Guide));
    }
    return magnets;
}

std::vector<KesMagnetPtr> KesPathNavigator::magnetsForMovingSelectedHandleInContext(const KesEvaluationContext *context) const
{
    const ca::Transform3D toRoot = transformToRootParent(KesNavigatorContextOf(context));
    std::vector<KesMagnetPtr> magnets;
    for (const KesPathContourPtr &contour : m_path->contours()) {
        for (const KesPathPointPtr &point : contour->selectedPoints()) {
            // The entering handle is used when its bit is set, and in all other cases the exiting
            // one, even if only the centre is selected.
            const KesVector2D tangent = (point->selection() & KesPathPointSelection_Entering) ? point->enteringHandle() : point->exitingHandle();
            const KesPoint2D p = KesPoint2DApplyTransform3D(point->position(), toRoot);
            // The handle's tip is transformed as a position, not the handle as a vector, so the
            // layer's translation reaches both ends and p to h is the tangent as seen in root
            // parent space.
            const KesPoint2D h = KesPoint2DApplyTransform3D(KesPoint2DAddVector(point->position(), tangent), toRoot);
            magnets.push_back(KesMagnet_Point::magnetWithPosition(p, 1.0, nullptr, KesMagnetStatus_Guide, {}));
            // The axes through the point and the tangent's own direction always attract.
            magnets.push_back(lineMagnet(p, KesPoint2DAddingX(p, 1), KesMagnetLineKind_HorizontalCenterLine, nullptr, KesMagnetStatus_Limiting));
            magnets.push_back(lineMagnet(p, KesPoint2DAddingY(p, 1), KesMagnetLineKind_HorizontalCenterLine, nullptr, KesMagnetStatus_Limiting));
            // A zero handle puts the tip on the point and leaves no direction for a line.
            if (!KesPoint2DEqual(h, p)) magnets.push_back(lineMagnet(p, h, KesMagnetLineKind_HorizontalCenterLine, nullptr, KesMagnetStatus_Limiting));
        }
    }
    return magnets;
}
