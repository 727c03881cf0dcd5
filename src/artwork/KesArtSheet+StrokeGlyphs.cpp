// The main sheet's 20 × 20 option glyphs: text alignment (stroked and
// filled in the control text colour), and the stroke editor's join, end and
// placement glyphs, each one white path filled under the non-zero rule.
// Their images are made once; the stroke images run their handler flipped.
//
// The join and end glyphs picture a wide stroke with its path's handle
// points: around each handle a dot of radius 0.5 sits in a ring 1 wide that
// the stroke leaves unpainted, a cut of radius 1.5 round the handle.

#include "artwork/KesArtSheet.h"

#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesArtGlyphSteps.h"

#include <cmath>

using namespace kes::art;

namespace {

constexpr double cut = 1.5, dot = 0.5;
// Where the cut's circle crosses a line 0.5 from the handle: 1.5² − 0.5² = 2.
const double reach = std::sqrt(cut * cut - dot * dot);
// The angles of those crossings, seen from the handle.
const double steep = std::atan2(reach, dot) * 180 / M_PI; // about 70.5°
const double flat = std::atan2(dot, reach) * 180 / M_PI;  // about 19.5°

void addDot(cg::MutablePath &path, cg::Point at) { path.addEllipseInRect(cg::Rect(at.x - dot, at.y - dot, 2 * dot, 2 * dot)); }

void fillWhite(KesArtContext &context, cg::MutablePath &path) { fillWith(context, *std::move(path).copy(), KesArtColor::white()); }

enum class Corners { Miter, Round, Bevel };

// The U-shaped band round the block, its inner corners cut round both
// handles, then the block with its notch, then the two dots; all counter-clockwise.
void paintJoin(KesArtContext &context, Corners corners, double notchBottom)
{
    const cg::Point left(4.5, 9.5), right(15.5, 9.5);
    cg::MutablePath path;
    path.moveTo(cg::Point(1, 15));
    switch (corners) {
    case Corners::Miter:
        path.lineTo(cg::Point(1, 6));
        path.lineTo(cg::Point(19, 6));
        break;
    case Corners::Round:
        path.lineTo(cg::Point(1, 9));
        appendArcInQuarters(path, cg::Point(4, 9), 3, 180, 270);
        path.lineTo(cg::Point(16, 6));
        appendArcInQuarters(path, cg::Point(16, 9), 3, 270, 360);
        break;
    case Corners::Bevel:
        path.lineTo(cg::Point(1, 10));
        path.lineTo(cg::Point(5, 6));
        path.lineTo(cg::Point(15, 6));
        path.lineTo(cg::Point(19, 10));
        break;
    }
    path.lineTo(cg::Point(19, 15));
    path.lineTo(cg::Point(16, 15));
    appendArcInQuarters(path, right, cut, steep, -180 + flat, true); // from the wall's inner edge round to the base's top
    appendArcInQuarters(path, left, cut, -flat, 180 - steep, true);
    path.lineTo(cg::Point(4, 15));
    path.closeSubpath();

    path.moveTo(cg::Point(left.x + reach, 10));
    appendArcInQuarters(path, right, cut, 180 - flat, 180 - steep, true);
    path.lineTo(cg::Point(15, 15));
    path.lineTo(cg::Point(12, 15));
    path.lineTo(cg::Point(12, notchBottom));
    path.lineTo(cg::Point(8, notchBottom));
    path.lineTo(cg::Point(8, 15));
    path.lineTo(cg::Point(5, 15));
    appendArcInQuarters(path, left, cut, steep, flat, true);
    path.closeSubpath();

    addDot(path, left);
    addDot(path, right);
    fillWhite(context, path);
}

// The two cuts round the end points joined by the bar y 9 to 10, one
// clockwise contour: a hole in the counter-clockwise body.
void addEndHole(cg::MutablePath &path, cg::Point left, cg::Point right)
{
    path.moveTo(cg::Point(left.x + reach, 10));
    path.lineTo(cg::Point(right.x - reach, 10));
    appendArcInQuarters(path, right, cut, 180 - flat, -180 + flat, true);
    path.lineTo(cg::Point(left.x + reach, 9));
    appendArcInQuarters(path, left, cut, -flat, -360 + flat, true);
    path.closeSubpath();
}

void paintEnd(KesArtContext &context, double cornerRadius)
{
    const cg::Point left(5.5, 9.5), right(14.5, 9.5);
    cg::MutablePath path;
    path.addPath(*KesArtRoundedRect(cg::Rect(1, 5, 18, 9), cornerRadius));
    addEndHole(path, left, right);
    addDot(path, left);
    addDot(path, right);
    fillWhite(context, path);
}

void paintRectangles(KesArtContext &context, const cg::Rect &a, const cg::Rect &b)
{
    cg::MutablePath path;
    path.addRect(a);
    path.addRect(b);
    fillWhite(context, path);
}

KesArtImagePtr glyphImage(void (*draw)(KesArtContext &), bool flipped)
{
    return KesArtImage::imageWithSize(cg::Size(20, 20), flipped, [draw](KesArtContext &context, const cg::Rect &) {
        draw(context);
        return true;
    });
}

} // namespace

void KesArtSheet::drawTextAlignLeft(KesArtContext &context) { drawAlignmentGlyph(context, AlignmentGlyph::Left, inspectorControlText()); }
void KesArtSheet::drawTextAlignCenter(KesArtContext &context) { drawAlignmentGlyph(context, AlignmentGlyph::Center, inspectorControlText()); }
void KesArtSheet::drawTextAlignRight(KesArtContext &context) { drawAlignmentGlyph(context, AlignmentGlyph::Right, inspectorControlText()); }
void KesArtSheet::drawTextAlignTop(KesArtContext &context) { drawAlignmentGlyph(context, AlignmentGlyph::Top, inspectorControlText()); }
void KesArtSheet::drawTextAlignMiddle(KesArtContext &context) { drawAlignmentGlyph(context, AlignmentGlyph::Middle, inspectorControlText()); }
void KesArtSheet::drawTextAlignBottom(KesArtContext &context) { drawAlignmentGlyph(context, AlignmentGlyph::Bottom, inspectorControlText()); }

void KesArtSheet::drawJoinMiter(KesArtContext &context) { paintJoin(context, Corners::Miter, 13); }
void KesArtSheet::drawJoinRound(KesArtContext &context) { paintJoin(context, Corners::Round, 13); }
// The bevel's notch is one unit deeper.
void KesArtSheet::drawJoinBevel(KesArtContext &context) { paintJoin(context, Corners::Bevel, 12); }

void KesArtSheet::drawEndSquare(KesArtContext &context) { paintEnd(context, 0); }
void KesArtSheet::drawEndRound(KesArtContext &context) { paintEnd(context, 4); }

void KesArtSheet::drawEndButt(KesArtContext &context)
{
    // The body split by the path's gap, each half cut round both end points.
    const cg::Point left(1.5, 9.5), right(18.5, 9.5);
    cg::MutablePath path;
    path.moveTo(cg::Point(1, 5));
    path.lineTo(cg::Point(19, 5));
    path.lineTo(cg::Point(19, right.y - reach));
    appendArcInQuarters(path, right, cut, -steep, -180 + flat, true);
    path.lineTo(cg::Point(left.x + reach, 9));
    appendArcInQuarters(path, left, cut, -flat, -180 + steep, true);
    path.closeSubpath();

    path.moveTo(cg::Point(left.x + reach, 10));
    path.lineTo(cg::Point(right.x - reach, 10));
    appendArcInQuarters(path, right, cut, 180 - flat, steep, true);
    path.lineTo(cg::Point(19, 14));
    path.lineTo(cg::Point(1, 14));
    path.lineTo(cg::Point(1, left.y + reach));
    appendArcInQuarters(path, left, cut, 180 - steep, flat, true);
    path.closeSubpath();

    addDot(path, left);
    addDot(path, right);
    fillWhite(context, path);
}

void KesArtSheet::drawStrokeOutside(KesArtContext &context) { paintRectangles(context, cg::Rect(1, 5, 18, 4), cg::Rect(1, 10, 18, 1)); }
void KesArtSheet::drawStrokeCenter(KesArtContext &context) { paintRectangles(context, cg::Rect(1, 5, 18, 4), cg::Rect(1, 10, 18, 4)); }
void KesArtSheet::drawStrokeInside(KesArtContext &context) { paintRectangles(context, cg::Rect(1, 10, 18, 4), cg::Rect(1, 8, 18, 1)); }

// Each image lives in a function-local static, made on the first call
// (once, under the language's guard) and answered ever after.
#define KES_GLYPH_IMAGE(name, flipped)                                                                                  \
    KesArtImagePtr KesArtSheet::imageOf##name()                                                                         \
    {                                                                                                                   \
        static const KesArtImagePtr image = glyphImage(&KesArtSheet::draw##name, flipped);                              \
        return image;                                                                                                   \
    }
KES_GLYPH_IMAGE(TextAlignLeft, false)
KES_GLYPH_IMAGE(TextAlignCenter, false)
KES_GLYPH_IMAGE(TextAlignRight, false)
KES_GLYPH_IMAGE(TextAlignTop, false)
KES_GLYPH_IMAGE(TextAlignMiddle, false)
KES_GLYPH_IMAGE(TextAlignBottom, false)
KES_GLYPH_IMAGE(JoinMiter, true)
KES_GLYPH_IMAGE(JoinRound, true)
KES_GLYPH_IMAGE(JoinBevel, true)
KES_GLYPH_IMAGE(EndRound, true)
KES_GLYPH_IMAGE(EndSquare, true)
KES_GLYPH_IMAGE(EndButt, true)
KES_GLYPH_IMAGE(StrokeOutside, true)
KES_GLYPH_IMAGE(StrokeCenter, true)
KES_GLYPH_IMAGE(StrokeInside, true)
#undef KES_GLYPH_IMAGE
