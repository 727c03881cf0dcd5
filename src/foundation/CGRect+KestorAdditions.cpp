/*
 * Measures a rectangle along an axis and scales content to a target, centring the result there;
 * nothing is stored between calls, and the content's origin survives only where the content is
 * returned unchanged.
 */
#include "foundation/CGRect+KestorAdditions.h"

KesSpan KesCGRectGetSpan(cg::Rect rect, KesAxis axis)
{
    KES_ASSERT(axis == KesAxis_X || axis == KesAxis_Y);
    if (axis == KesAxis_X) return {rect.minX(), rect.maxX()};
    return {rect.minY(), rect.maxY()};
}

cg::Rect KesCGRectAspectFill(cg::Rect content, cg::Rect target)
{
    // The larger of the two ratios is chosen, so the target is fully covered: content 100×50 in a
    // target of 200×200 takes 200/50 = 4, giving 400×200 starting 100 left of the target.
    const KesDouble k = target.size.width / target.size.height > content.size.width / content.size.height
                            ? target.size.width / content.size.width
                            : target.size.height / content.size.height;
    const cg::Size size(content.size.width * k, content.size.height * k);
    return cg::Rect(target.origin.x + target.size.width / 2 - size.width / 2, target.origin.y + target.size.height / 2 - size.height / 2,
                    size.width, size.height);
}

cg::Rect KesCGRectApplyContentMode(cg::Rect content, cg::Rect target, long mode)
{
    if (content == target || target == cg::Rect::zero()) return content;
    // Absolute factors go with the standardised size below, so negative extents still give a
    // positive size. Mode 2 reaches the default and keeps both factors.
    KesDouble rx = std::fabs(target.size.width / content.size.width);
    KesDouble ry = std::fabs(target.size.height / content.size.height);
    switch (mode) {
    case 0: rx = ry = std::min(rx, ry); break;
    case 1: rx = ry = std::max(rx, ry); break;
    case 3: rx = ry = 1; break;
    default: break;
    }
    const cg::Rect standard = content.standardized();
    const cg::Size size(standard.size.width * rx, standard.size.height * ry);
    return cg::Rect(target.origin.x + (target.size.width - size.width) / 2, target.origin.y + (target.size.height - size.height) / 2,
                    size.width, size.height);
}
