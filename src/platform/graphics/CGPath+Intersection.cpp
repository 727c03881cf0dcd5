#include "platform/graphics/CGPath+Intersection.h"

#include "platform/graphics/CGPath+Qt.h"

namespace cg {

bool PathIntersectsPath(const Path &path, const Path &other)
{
    return QPainterPathFromPath(path, FillRule::Winding).intersects(QPainterPathFromPath(other, FillRule::Winding));
}

bool PathIntersectsRect(const Path &path, Rect rect)
{
    // Qt's rectangle test handles lines without area (their control-point
    // bounds are a null rectangle) and a rectangle without area alike.
    return QPainterPathFromPath(path, FillRule::Winding).intersects(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
}

} // namespace cg
