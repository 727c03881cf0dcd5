/*
 * Holds shadow settings, applies them to a context at a scale, and paints a shadow inside a path
 * using two nested transparency layers.
 */
#include "artwork/KesArtShadow.h"

#include "artwork/KesArtContext.h"

KesArtShadowPtr KesArtShadow::shadow() { return std::make_shared<const KesArtShadow>(KesArtColor::colorWithRGBA(0, 0, 0, 1.0 / 3), cg::Size(), 0); }

KesArtShadowPtr KesArtShadow::shadowWithColor(const KesArtColorPtr &color, cg::Size offset, double blurRadius)
{
    return std::make_shared<const KesArtShadow>(color, offset, blurRadius);
}

void KesArtShadow::set(KesArtContext &context, double scale) const
{
    context.setShadow(cg::Size(m_offset.width * scale, m_offset.height * scale), m_blur * scale, m_color);
}

void KesArtDrawInnerShadow(KesArtContext &context, const cg::Path &path, const KesArtShadow &shadow, double scale)
{
    if (!KesArtIsFinite(path)) return;
    const KesArtColorPtr color = shadow.shadowColor() ? shadow.shadowColor() : KesArtColor::black();
    const KesArtColorPtr opaque = color->withAlpha(1);
    context.save();
    context.clipToRect(path.boundingBox());
    context.clearShadow();
    // The colour's alpha is applied once, to the finished outer layer; inside it the shadow is
    // opaque.
    context.setAlpha(color->alpha());
    context.beginTransparencyLayer();
    KesArtShadow(opaque, shadow.shadowOffset(), shadow.shadowBlurRadius()).set(context, scale);
    // Source-out keeps the shape only where the layer is still clear. The shadow lands first, so
    // where it covers 0.25 the shape keeps 0.75, leaving the band on the edges the shadow has
    // moved away from.
    context.setBlendMode(cg::BlendMode::SourceOut);
    context.beginTransparencyLayer();
    context.setFill(opaque);
    context.fill(path);
    context.endTransparencyLayer();
    context.endTransparencyLayer();
    context.restore();
}
