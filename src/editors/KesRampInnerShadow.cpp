/*
 * Clips to the shape, then fills a larger rectangle with the shape cut out of it; the surrounding
 * save and restore drop the clip, shadow and fill colour again.
 */
#include "editors/KesRampInnerShadow.h"

#include "artwork/KesArtSheet.h"
#include "platform/graphics/CGContext.h"

#include <cmath>

void KesDrawRampInnerShadow(cg::Context &context, const cg::Path &shape, bool evenOdd)
{
    const KesArtShadowPtr &shadow = KesArtSheet::rampShadow();
    const cg::RGBA colour = shadow->shadowColor()->rgba();
    const cg::Size offset = shadow->shadowOffset();
    // Puts the rectangle's outer edge too far away to cast into the shape: blur 3 and offset (0,
    // -1) give 6 + 0 + 1 + 2 = 9.
    const double reach = 2 * shadow->shadowBlurRadius() + std::fabs(offset.width) + std::fabs(offset.height) + 2;
    context.saveGState();
    context.beginPath();
    context.addPath(shape);
    context.clip(evenOdd ? cg::FillRule::EvenOdd : cg::FillRule::Winding);
    // The outside of the shape, filled outside the clip: only its shadow,
    // falling inwards, shows.
    context.setShadowRGBA(offset, shadow->shadowBlurRadius(), colour);
    // Opaque, because a fill's own alpha would also weaken its shadow.
    context.setRGBFillColor(colour.r, colour.g, colour.b, 1);
    context.beginPath();
    context.addRect(shape.boundingBox().insetBy(-reach, -reach));
    context.addPath(shape);
    // Even-odd turns the shape into a hole; for a ring, the inner disc is filled again and casts
    // its shadow outwards into the band.
    context.fillPath(cg::FillRule::EvenOdd);
    context.restoreGState();
}
