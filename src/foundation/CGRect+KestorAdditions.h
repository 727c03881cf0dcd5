#pragma once
// Rectangle helpers: spans on an axis, aspect fill, content modes, sizes and centres.

#include "foundation/KesAxis.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesSpan.h"

// {minX, maxX} or {minY, maxY}, standardised.
KesSpan KesCGRectGetSpan(cg::Rect rect, KesAxis axis);
// The content scaled to cover the target, centred on the target's centre (the content's origin plays no part).
cg::Rect KesCGRectAspectFill(cg::Rect content, cg::Rect target);
inline cg::Rect KesCGRectWithSize(KesDouble width, KesDouble height) { return cg::Rect(0, 0, width, height); }
inline cg::Rect KesCGRectWithSizeAndCenter(cg::Size size, cg::Point center)
{
    return cg::Rect(center.x - size.width / 2, center.y - size.height / 2, size.width, size.height);
}
// Modes: 0 aspect fit, 1 aspect fill, 2 stretch, 3 no scaling; the result is centred in the target.
cg::Rect KesCGRectApplyContentMode(cg::Rect content, cg::Rect target, long mode);
