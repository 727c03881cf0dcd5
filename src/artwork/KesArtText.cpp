/*
 * Builds attributed text, measures it against a box and draws it centred in height.
 * KesArtDrawTextInBox runs the whole path through the other two text functions.
 */
#include "artwork/KesArtText.h"

ct::AttributedString KesArtAttributedText(const QString &text, const ct::FontRef &font, const KesArtColorPtr &color,
                                          ct::TextAlignment alignment)
{
    ct::AttributedString string;
    string.appendString(text, font, color ? std::optional<cg::RGBA>(color->rgba()) : std::nullopt);
    ct::ParagraphStyle style;
    style.alignment = alignment;
    string.addParagraphStyle(style);
    return string;
}

cg::Rect KesArtRectForString(const ct::AttributedString &text, const cg::Rect &box)
{
    const double h = ct::AttributedStringBoundingSize(text, box.size.width, box.size.height).height;
    // Half the spare height goes below the text: in a box at y 10 and 30 high, text 12 high starts
    // at y 19.
    return cg::Rect(box.origin.x, box.origin.y + (box.size.height - h) * 0.5, box.size.width, h);
}

void KesArtDrawTextInBox(KesArtContext &context, const std::optional<QString> &text, const ct::FontRef &font,
                         const KesArtColorPtr &color, ct::TextAlignment alignment, const cg::Rect &box)
{
    // Leaves before the state is saved, so save and restore stay paired.
    if (!text || !KesArtIsFinite(box)) return;
    const ct::AttributedString string = KesArtAttributedText(*text, font, color, alignment);
    const cg::Rect rect = KesArtRectForString(string, box);
    context.save();
    context.clipToRect(box);
    context.drawText(string, rect, box);
    context.restore();
}

cg::Rect KesArtInsetHorizontally(const cg::Rect &box, double d)
{
    // The width loses d twice because the left edge moves too: x 0, width 100 and d 8 give x 8,
    // width 84.
    return cg::Rect(box.origin.x + d, box.origin.y, box.size.width - 2 * d, box.size.height);
}
