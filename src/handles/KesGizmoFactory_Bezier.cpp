/*
 * Makes the four kinds of path handle by forwarding the arguments unchanged to the matching handle
 * class. It keeps no state and checks nothing itself, so the navigator and the indices reach the
 * handle classes just as the caller gave them.
 */
#include "handles/KesGizmoFactory_Bezier.h"

#include "handles/KesGizmo_BezierControlPoint.h"
#include "handles/KesGizmo_BezierFinishExtending.h"
#include "handles/KesGizmo_BezierSegment.h"
#include "handles/KesGizmo_BezierStartExtending.h"

// The point type is taken from the caller and isn't looked up in the path, so it has to agree with
// the point that the two indices name.
KesObjectPtr KesGizmoFactory_Bezier::controlPointGizmo(const KesPathNavigatorPtr &navigator, std::size_t contourIndex, std::size_t pointIndex,
                                                       KesPathPointType pointType) const
{
    return KesGizmo_BezierControlPoint::gizmoWithPathNavigator(navigator, contourIndex, pointIndex, pointType);
}

KesObjectPtr KesGizmoFactory_Bezier::segmentGizmo(const KesPathNavigatorPtr &navigator, const KesCurve &curve, std::size_t contourIndex,
                                                  std::size_t pointIndex) const
{
    return KesGizmo_BezierSegment::gizmoWithPathNavigator(navigator, curve, contourIndex, pointIndex);
}

KesObjectPtr KesGizmoFactory_Bezier::startExtendingGizmo(const KesPathNavigatorPtr &navigator, std::size_t contourIndex, std::size_t pointIndex) const
{
    return KesGizmo_BezierStartExtending::gizmoWithPathNavigator(navigator, contourIndex, pointIndex);
}

KesObjectPtr KesGizmoFactory_Bezier::finishExtendingGizmo(const KesPathNavigatorPtr &navigator, std::size_t contourIndex, std::size_t pointIndex) const
{
    return KesGizmo_BezierFinishExtending::gizmoWithPathNavigator(navigator, contourIndex, pointIndex);
}
