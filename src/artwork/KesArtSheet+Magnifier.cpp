/*
 * Draws a colour-picking loupe: a ring with four ticks around a pixel at a fixed place, a dashed
 * leader, and a round lens showing the sample enlarged. `loupeOffset` moves the lens and the
 * leader's far end, while the marked pixel stays with its corner at (116, 114). The leader goes
 * first so that the lens covers its end, and the two small squares go last, over the sample.
 */
#include "artwork/KesArtSheet.h"

#include "artwork/KesArtContext.h"

#include <cmath>

void KesArtSheet::drawColorMagnifier(KesArtContext &context, const std::optional<KesArtPicture> &sampleImage, cg::Point loupeOffset,
                                     double pixelSize)
{
    const double p = pixelSize;
    // The size is a divisor further down, so zero must not get past this point.
    if (!std::isfinite(p) || !(p > 0) || !std::isfinite(loupeOffset.x) || !std::isfinite(loupeOffset.y)) return;
    const KesArtColorPtr lensGrey = KesArtColor::colorWithRGBA(0.261, 0.261, 0.261, 1);
    const KesArtColorPtr darkGrey = KesArtColor::colorWithRGBA(1.0 / 3, 1.0 / 3, 1.0 / 3, 1);
    const KesArtShadowPtr lensShadow = KesArtShadow::shadowWithColor(KesArtColor::black(), cg::Size(0, 0), 4);
    const cg::Rect lens(loupeOffset.x + 125.5, loupeOffset.y + 4.5, 100, 100);

    // The leader from the picked pixel's centre to the lens's, dashed with its gap first.
    cg::MutablePath leader;
    leader.moveTo(cg::Point(116 + p / 2, 114 + p / 2));
    leader.lineTo(cg::Point(lens.minX() + 50, lens.minY() + 50));
    context.save();
    // A phase of -4 in a pattern of 104 is the same as 100, the start of the gap.
    context.cg().setLineDash(-4, {100, 4});
    context.setStroke(lensGrey);
    context.stroke(*leader.copy(), 1);
    context.restore();

    context.setStroke(lensGrey);
    context.stroke(*KesArtOval(cg::Rect(112, 110, 8 + p, 8 + p)), 2);

    // Ticks as wide as the pixel along their side, 6 long, stopping 1 short of it:
    // a 1 × 12 (or 12 × 1) rectangle at its origin, scaled by (p, 0.5) or (0.5, p).
    struct Tick {
        cg::Point origin;
        cg::Rect unit;
        bool vertical;
    };
    const Tick ticks[] = {
        {{116, 121 + p}, {0, -12, 1, 12}, true},
        {{116, 107}, {0, 0, 1, 12}, true},
        {{109, 114}, {0, 0, 12, 1}, false},
        {{123 + p, 114}, {-12, 0, 12, 1}, false},
    };
    for (const Tick &tick : ticks) {
        context.save();
        // Scaling comes first, so the origin is not scaled. With p = 9 the first tick spans x 116
        // to 125 and y 124 to 130, 1 above the pixel's edge at 123.
        const cg::AffineTransform t = cg::AffineTransform::makeScale(tick.vertical ? p : 0.5, tick.vertical ? 0.5 : p)
                                          .concatenating(cg::AffineTransform::makeTranslation(tick.origin.x, tick.origin.y));
        cg::MutablePath rect;
        rect.addRect(tick.unit, &t);
        context.setFill(lensGrey);
        context.fill(*rect.copy());
        context.restore();
    }

    // Only the backdrop casts the shadow.
    context.save();
    lensShadow->set(context);
    context.setFill(darkGrey);
    context.fill(*KesArtOval(lens));
    context.restore();

    context.save();
    context.translate(lens.minX() + 0.5, lens.minY() + 0.5);
    // One pixel of size p becomes 9 units, so the clip of 11 pixels is 99 wide whatever p is. The
    // middle pixel lands at 45.5 to 54.5 within the lens, just inside the last square's stroke.
    context.scale(9 / p, 9 / p);
    context.clip(*KesArtOval(cg::Rect(0, 0, 11 * p, 11 * p)));
    if (sampleImage) sampleImage->drawInRect(context, cg::Rect(0, 0, sampleImage->size.width, sampleImage->size.height));
    context.restore();

    context.setStroke(lensGrey);
    context.stroke(*KesArtOval(lens), 3);
    context.setStroke(KesArtColor::grayColor());
    context.stroke(*KesArtRectangle(cg::Rect(lens.minX() + 44, lens.minY() + 44, 12, 12)), 1);
    context.setStroke(darkGrey);
    context.stroke(*KesArtRectangle(cg::Rect(lens.minX() + 45, lens.minY() + 45, 10, 10)), 1);
}
