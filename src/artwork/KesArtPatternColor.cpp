/*
 * Fills paths with either a plain colour or a repeated picture. Both the pattern colour and the
 * tiled-image function go through fillWithPattern, which renders the picture at the context's base
 * scale, fills, and reports the fill to the artwork context.
 */
#include "artwork/KesArtPatternColor.h"

#include <cmath>

KesArtFillColor KesArtFillColor::patternWithImage(KesArtImagePtr image)
{
    KesArtFillColor made;
    made.m_pattern = std::move(image);
    return made;
}

namespace {

void fillWithPattern(KesArtContext &context, const KesArtImage &image, const cg::Rect &tile, const cg::Path &path)
{
    if (!KesArtIsFinite(path) || !KesArtIsFinite(tile)) return;
    const cg::ImagePtr picture = image.bitmapForScale(context.cg().baseScale());
    if (!picture) return;
    cg::Context &cg = context.cg();
    // The saved state keeps the pattern from remaining the fill of later drawing.
    cg.saveGState();
    cg.setFillPattern(picture, tile);
    cg.beginPath();
    cg.addPath(path);
    cg.fillPath();
    cg.restoreGState();
    KesArtRecord record;
    record.kind = KesArtRecord::Kind::Fill;
    record.color = cg::RGBA{0, 0, 0, 0}; // a pattern has no one colour
    context.report(record, path.boundingBox());
}

} // namespace

void KesArtFillColor::fill(KesArtContext &context, const cg::Path &path) const
{
    // A colour takes precedence over a pattern. The tile is the image's size in points, placed at
    // the origin.
    if (m_pattern && !m_color) {
        fillWithPattern(context, *m_pattern, cg::Rect(0, 0, m_pattern->size().width, m_pattern->size().height), path);
        return;
    }
    context.setFill(m_color);
    context.fill(path);
}

void KesArtDrawTiledImage(KesArtContext &context, const KesArtImage &image, const cg::Rect &tile)
{
    cg::Rect box = context.cg().clipBoundingBox();
    if (!KesArtIsFinite(box)) return; // unclipped: nothing bounds the tiling
    fillWithPattern(context, image, tile, *KesArtRectangle(box));
}
