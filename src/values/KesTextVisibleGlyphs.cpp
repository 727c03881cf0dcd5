/*
 * Finds the lines of a laid-out text that meet a horizontal band and passes their glyphs on with
 * positions in the rectangle's space. The enumerator does the layout and the conversion of the
 * band, then sorts glyphs by the font of their run: colour fonts feed the emoji list, the others
 * the block. The path function is one such block, turning each glyph into a placed outline.
 */
#include "values/KesTextVisibleGlyphs.h"

#include "platform/text/CTFont.h"
#include "platform/text/CTTextFrameLines.h"

void KesTextEnumerateVisibleGlyphs(const KesTextLayoutFields &text, const cg::Rect &rect, const cg::Rect &visible,
                                   const KesTextPlacedGlyphBlock &block, std::vector<KesTextEmojiInfoPtr> *emoji)
{
    const KesTextFramesetter setter = KesTextLayout::framesetter(text);
    const cg::Rect fitting = KesTextLayout::fittingRectForRect(rect, setter);
    const double H = fitting.size.height;
    // A line's baseline lies at b − origin.y in the rectangle's space (y
    // down), b the block's baseline offset of the vertical alignment.
    const double g = KesTextVerticalAlignmentCoefficientForMode(text.verticalAlignmentMode);
    // With H 100, a rectangle 60 high and g 0.5, b is 100 - 0.5 * 40 = 80, so a line origin at 90
    // lands at -10, above the top edge.
    const double b = H - g * (H - rect.size.height);
    const cg::Rect shown = visible.standardized();
    // The negated comparison also turns away a NaN height, which a plain "< 0" would let through.
    if (shown.isNull() || !(shown.size.height >= 0)) return;
    // The flip of y swaps the edges: with b 80, a visible range of 0 to 60 becomes the band 20 to
    // 80. Only height is tested, so glyphs beyond the left or right edge are still passed on.
    ct::TextFrameEnumerateLinesInBand(setter.string, setter.attributes, fitting, b - shown.maxY(), b - shown.minY(),
                                      [&](const ct::TextLine &line, cg::Point lineOrigin) {
        for (const ct::GlyphRun &run : line.runs) {
            // The colour font stands for the platform's emoji font.
            const bool emojiRun = run.font->isColor();
            KesTextLayout::enumerateGlyphsInRun(run, lineOrigin, [&](ct::Glyph glyph, int location, int length, cg::Point origin) {
                if (emojiRun) {
                    if (emoji)
                        emoji->push_back(std::make_shared<KesTextEmojiInfo>(glyph, KesTextLayout::rectOfEmojiGlyphAtOrigin(text, origin, run, H, rect),
                                                                            setter.string.mid(location, length)));
                    return;
                }
                block(*run.font, glyph, cg::Point(origin.x + rect.origin.x, b - origin.y));
            });
        }
    });
}

std::vector<cg::PathRef> KesTextVisibleGlyphPathsInRect(const KesTextLayoutFields &text, const cg::Rect &rect, const cg::Rect &visible,
                                                       std::vector<KesTextEmojiInfoPtr> *emoji)
{
    std::vector<cg::PathRef> paths;
    KesTextEnumerateVisibleGlyphs(
        text, rect, visible,
        [&](const ct::Font &font, ct::Glyph glyph, cg::Point origin) {
            const cg::AffineTransform place(1, 0, 0, -1, origin.x, origin.y);
            // A glyph for which the font gives no path is skipped, so the list can be shorter than
            // the run of glyphs.
            if (cg::PathRef path = font.createPathForGlyph(glyph, &place)) paths.push_back(std::move(path));
        },
        emoji);
    return paths;
}
