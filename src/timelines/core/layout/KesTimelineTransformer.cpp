/*
 * Converts points, paths and sizes between a timeline's model space and its view, using the stored
 * focus, zoom and offsets. Both directions use the same members, so a change to one formula needs
 * the matching change in its inverse.
 */
#include "timelines/core/layout/KesTimelineTransformer.h"

#include "platform/core/KesAssert.h"

#include <algorithm>

KesTimelineTransformer::KesTimelineTransformer(double focus, double zoom, double leftOffset, double verticalOffset)
    : m_focus(focus), m_zoom(zoom), m_leftOffset(leftOffset), m_verticalOffset(verticalOffset)
{
    // timeFromX divides by the zoom, and a negative zoom would reverse the time axis.
    KES_ASSERT(zoom > 0);
}

void KesTimelineTransformer::setZoom(double zoom)
{
    KES_ASSERT(zoom > 0);
    m_zoom = zoom;
}

KesPoint3D KesTimelineTransformer::viewPointForModelPoint(KesPoint3D point) const
{
    // With focus 2, zoom 100 and left offset 10, time 3 lands at x = 10 + 100 × 1 = 110.
    return {xFromTime(point.x), point.y + m_verticalOffset, 0};
}

KesPoint3D KesTimelineTransformer::modelPointForViewPoint(KesPoint3D point) const
{
    return {timeFromX(point.x), point.y - m_verticalOffset, 0};
}

cg::PathRef KesTimelineTransformer::viewPathForModelPath(const cg::PathRef &path) const { return viewPathByMappingUnitSquare(path); }

cg::PathRef KesTimelineTransformer::modelPathForViewPath(const cg::PathRef &path) const { return modelPathByMappingUnitSquare(path); }

cg::Rect KesTimelineTransformer::interactionRect() const
{
    return cg::Rect(0, m_verticalScrollOffset, m_size.width, m_size.height);
}

KesDouble KesTimelineTransformer::flatnessScale() const
{
    const cg::Rect unit = viewRectForModelRect(cg::Rect(0, 0, 1, 1));
    return std::max(unit.size.width, unit.size.height);
}
