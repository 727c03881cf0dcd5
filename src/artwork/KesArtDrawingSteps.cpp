/*
 * Small steps the drawings are composed of: paths from point lists, painting with a colour, fonts,
 * and text in a box. The painting helpers set the colour and then paint, so that colour stays in
 * force afterwards, and a null colour paints with the one set before.
 */
#include "artwork/KesArtDrawingSteps.h"

#include "artwork/KesArtText.h"
#include "platform/text/CTFont.h"

namespace kes::art {

cg::PathRef polyline(std::initializer_list<cg::Point> points, bool closed)
{
    cg::MutablePath path;
    path.addLines(points);
    // An empty list has no subpath to close.
    if (closed && points.size() != 0) path.closeSubpath();
    return std::move(path).copy();
}

cg::PathRef polygon(std::initializer_list<cg::Point> points) { return polyline(points, true); }

cg::PathRef polylines(std::initializer_list<std::initializer_list<cg::Point>> lines)
{
    cg::MutablePath path;
    // Each list starts a subpath of its own, so no line joins one to the next.
    for (const auto &points : lines) path.addLines(points);
    return std::move(path).copy();
}

cg::PathRef line(cg::Point from, cg::Point to) { return polyline({from, to}); }

void fillWith(KesArtContext &context, const cg::Path &path, const KesArtColorPtr &color)
{
    context.setFill(color);
    context.fill(path);
}

void strokeWith(KesArtContext &context, const cg::Path &path, const KesArtColorPtr &color, double width, cg::LineCap cap, cg::LineJoin join)
{
    context.setStroke(color);
    context.stroke(path, width, cap, join);
}

ct::FontRef namedFont(const char *name, double size) { return ct::Font::create(QString::fromLatin1(name), size); }

const ct::FontRef &inspectorFont(InspectorFont which)
{
    // Made on the first call and kept, which is why a reference can be returned.
    static const ct::FontRef medium8 = namedFont("AvenirNext-Medium", 8), medium12 = namedFont("AvenirNext-Medium", 12),
                             demiBold12 = namedFont("AvenirNext-DemiBold", 12);
    switch (which) {
    case InspectorFont::Medium8: return medium8;
    case InspectorFont::Medium12: return medium12;
    case InspectorFont::DemiBold12: return demiBold12;
    }
    return medium12;
}

ct::FontRef systemFont(double size, int weight)
{
    // The system font's weights are Inter's faces.
    const char *face = weight >= 800 ? "Inter-ExtraBold" : weight >= 700 ? "Inter-Bold" : weight >= 600 ? "Inter-SemiBold" : nullptr;
    // Weights pick the nearest face at or below them, so 650 gives SemiBold. Below 600, or when
    // the face cannot be made, the plain system font is used and the weight has no effect.
    if (face)
        if (ct::FontRef font = ct::Font::create(QString::fromLatin1(face), size)) return font;
    return ct::SystemFontOfSize(size);
}

void drawTextBox(KesArtContext &context, const std::optional<QString> &text, const ct::FontRef &font, const KesArtColorPtr &color,
                 ct::TextAlignment alignment, const cg::Rect &box, TextPlacement placement, double shift)
{
    if (!text || !KesArtIsFinite(box)) return;
    const ct::AttributedString string = KesArtAttributedText(*text, font, color, alignment);
    const double th = ct::AttributedStringBoundingSize(string, box.size.width, box.size.height).height;
    // Top sets the text's upper edge on the box's maxY; otherwise it is centred: a text 12 high in
    // a box from 0 to 20 starts at 4. The shift is added to either.
    const double y = placement == TextPlacement::Top ? box.maxY() - th : box.minY() + (box.size.height - th) / 2;
    context.save();
    // Clipping to the box cuts off text that the shift or its length carries outside; the save and
    // restore around it end the clip with this call.
    context.clipToRect(box);
    context.drawText(string, cg::Rect(box.minX(), y + shift, box.size.width, th), box);
    context.restore();
}

void drawTextStraight(KesArtContext &context, const std::optional<QString> &text, const ct::FontRef &font, const KesArtColorPtr &color,
                      ct::TextAlignment alignment, const cg::Rect &rect)
{
    if (!text || !KesArtIsFinite(rect)) return;
    // Unlike drawTextBox this neither measures nor clips; the rectangle is both the layout area
    // and the recorded bounds.
    context.drawText(KesArtAttributedText(*text, font, color, alignment), rect, rect);
}

} // namespace kes::art
