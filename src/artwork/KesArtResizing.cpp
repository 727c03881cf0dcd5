/*
 * Works out where a design rectangle lands in a frame, then paints the design there through a
 * translated and scaled context. The painter works in design coordinates and never sees the frame;
 * the context's state is restored afterwards.
 */
#include "artwork/KesArtResizing.h"

#include "artwork/KesArtContext.h"

#include <cmath>

cg::Rect KesArtSheetResizingBehaviorApply(long behavior, const cg::Rect &designRect, const cg::Rect &targetRect)
{
    const auto same = [](const cg::Rect &a, const cg::Rect &b) {
        return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width && a.size.height == b.size.height;
    };
    if (same(designRect, targetRect) || same(targetRect, cg::Rect(0, 0, 0, 0))) return designRect;
    // For a 20 × 20 design in a 100 × 40 frame the factors are 5 and 2. Fit takes 2 and gives 40 ×
    // 40, fill takes 5 and gives 100 × 100, stretch keeps both.
    double sx = std::fabs(targetRect.size.width / designRect.size.width);
    double sy = std::fabs(targetRect.size.height / designRect.size.height);
    switch (behavior) {
    case KesArtSheetResizingBehaviorAspectFit: sx = sy = (sx < sy ? sx : sy); break;
    case KesArtSheetResizingBehaviorAspectFill: sx = sy = (sy > sx ? sy : sx); break;
    case KesArtSheetResizingBehaviorCenter: sx = sy = 1; break;
    default: break;
    }
    cg::Rect r = designRect.standardized();
    r.size.width *= sx;
    r.size.height *= sy;
    // Half the leftover goes on either side; in a fill it is negative, so the design overhangs the
    // target equally.
    r.origin.x = targetRect.origin.x + (targetRect.size.width - r.size.width) * 0.5;
    r.origin.y = targetRect.origin.y + (targetRect.size.height - r.size.height) * 0.5;
    return r;
}

void KesArtDrawResizable(KesArtContext &context, const cg::Rect &designRect, const cg::Rect &frame, long behavior,
                         const std::function<void(KesArtContext &, double)> &paint)
{
    if (!KesArtIsFinite(frame)) return;
    const cg::Rect r = KesArtSheetResizingBehaviorApply(behavior, designRect, frame);
    const double sx = r.size.width / designRect.size.width, sy = r.size.height / designRect.size.height;
    // A design side of 0 makes its factor infinite or NaN and is stopped here.
    if (!KesArtIsFinite(r) || !std::isfinite(sx) || !std::isfinite(sy) || sx == 0 || sy == 0) return;
    context.save();
    // The painter's (0, 0) lands on r's origin; the design's own origin is not subtracted.
    context.translate(r.origin.x, r.origin.y);
    context.scale(sx, sy);
    paint(context, std::min(sx, sy));
    context.restore();
}
