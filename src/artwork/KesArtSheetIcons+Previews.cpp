// The light and dark preview sheets: the icon set laid out from one table
// of instances, each glyph painted at its design size into a rectangle of
// its own.

#include "artwork/KesArtSheetIconsPreviewTable.h"
#include "artwork/KesArtSheetIconsSteps.h"

using namespace kes::icons;
using KSI = KesArtSheetIcons;
using G = PreviewGlyph;
using C = PreviewPair;

namespace kes::icons {

// Both sheets read this one table. A row holds a glyph, its size, its light and its dark corner,
// then the primary and secondary pair codes for light, then the two for dark. paintSheet walks the
// rows in order and uses one side of each. The glyph is no key: Canvas1 stands in eight rows that
// differ in place and code.
const std::vector<PreviewInstance> &previewInstances()
{
    using S = cg::Size;
    using P = cg::Point;
    // A row's size must cover the glyph's whole design width, because paintSheet clips to it.
    // Shapes needs 42 since the triangle in drawIconShapes spans x 35 to 42; with the common 32 it
    // would be cut away.
    const S icon(32, 32), pill(142, 32);
    // Built on the first call and shared by later ones. Two rules tie the rows to the code below:
    // a secondary code of None belongs to glyphs whose call in paintGlyph takes nothing from the
    // secondary pair, and the dark codes keep clear of P, S and C, because drawDarkPreview leaves
    // those three pairs empty.
    static const std::vector<PreviewInstance> table = {
        {G::Mirror, icon, P(1249, 227), P(1290, 302), C::U, C::S, C::U, C::W},
        {G::Text, icon, P(358, 227), P(358, 302), C::U, C::None, C::U, C::None},
        {G::SendToBack, icon, P(763, 227), P(763, 302), C::T, C::S, C::T, C::W},
        {G::Rectangle, icon, P(274, 227), P(274, 302), C::U, C::None, C::U, C::None},
        {G::AlignHorizontalCenter, icon, P(1008, 83), P(1008, 158), C::T, C::None, C::T, C::None},
        {G::AlignVerticalCenter, icon, P(1050, 83), P(1050, 158), C::T, C::None, C::T, C::None},
        {G::Export, icon, P(1291, 227), P(1332, 302), C::U, C::S, C::U, C::W},
        {G::FlipVertical, icon, P(1101, 227), P(1101, 302), C::T, C::S, C::T, C::W},
        {G::Shapes, S(42, 32), P(212, 227), P(212, 302), C::U, C::S, C::U, C::W},
        {G::AlignHorizontalRight, icon, P(1008, 125), P(1008, 200), C::T, C::None, C::T, C::None},
        {G::BringToFront, icon, P(731, 227), P(731, 302), C::T, C::S, C::T, C::W},
        {G::Align, S(40, 32), P(1001, 227), P(1001, 302), C::T, C::S, C::T, C::W},
        {G::Combine, S(44, 32), P(821, 227), P(821, 302), C::T, C::S, C::T, C::W},
        {G::AlignVerticalTop, icon, P(1050, 167), P(1050, 242), C::T, C::None, C::T, C::None},
        {G::Embed, S(44, 32), P(615, 227), P(625, 302), C::P, C::S, C::T, C::W},
        {G::Symbol, S(34, 32), P(521, 227), P(521, 302), C::U, C::S, C::U, C::W},
        {G::Star, icon, P(442, 227), P(442, 302), C::U, C::None, C::U, C::None},
        {G::Feedback, icon, P(1333, 227), P(1374, 302), C::U, C::None, C::U, C::None},
        {G::AlignVerticalBottom, icon, P(1050, 125), P(1050, 200), C::T, C::None, C::T, C::None},
        {G::FlipHorizontal, icon, P(1143, 227), P(1143, 302), C::T, C::S, C::T, C::W},
        {G::Intersection, icon, P(827, 131), P(827, 206), C::T, C::S, C::T, C::W},
        {G::Oval, icon, P(316, 227), P(316, 302), C::U, C::None, C::U, C::None},
        {G::Scene, icon, P(150, 227), P(150, 302), C::N, C::S, C::W, C::N},
        {G::Expand, icon, P(930, 227), P(930, 302), C::T, C::S, C::T, C::WTopTwice},
        {G::Union, icon, P(827, 167), P(827, 242), C::T, C::None, C::T, C::None},
        {G::Difference, icon, P(827, 93), P(827, 168), C::T, C::S, C::T, C::W},
        {G::AlignHorizontalLeft, icon, P(1008, 167), P(1008, 242), C::T, C::None, C::T, C::None},
        {G::Polygon, icon, P(400, 227), P(400, 302), C::U, C::None, C::U, C::None},
        {G::Bezier, icon, P(484, 227), P(484, 302), C::U, C::S, C::U, C::W},
        {G::Contract, icon, P(898, 227), P(898, 302), C::T, C::S, C::T, C::WTopTwice},
        {G::AlignVerticalDistribute, icon, P(1050, 41), P(1050, 116), C::T, C::None, C::T, C::None},
        {G::UnembedNotUsed, S(38, 32), P(671, 227), P(669, 302), C::P, C::S, C::T, C::W},
        {G::Scroll, icon, P(565, 227), P(565, 302), C::U, C::None, C::U, C::None},
        {G::History, icon, P(81, 227), P(53, 302), C::U, C::S, C::W, C::W},
        {G::Layers, icon, P(39, 227), P(21, 302), C::T, C::None, C::T, C::None},
        {G::Simulator, icon, P(1207, 227), P(1248, 302), C::P, C::S, C::U, C::W},
        {G::AlignHorizontalDistribute, icon, P(1008, 41), P(1008, 116), C::T, C::None, C::T, C::None},
        {G::Cloud, icon, P(1377, 227), P(1203, 302), C::C, C::None, C::W, C::None},
        {G::Canvas1, pill, P(24, 145), P(52, 116), C::U, C::None, C::U, C::None},
        {G::Canvas1, pill, P(184, 145), P(212, 116), C::T, C::None, C::T, C::None},
        {G::Canvas1, pill, P(499, 145), P(527, 116), C::H, C::None, C::H, C::None},
        {G::Canvas1, pill, P(341, 145), P(369, 116), C::R, C::None, C::R, C::None},
        {G::Canvas1, pill, P(24, 67), P(52, 38), C::U, C::None, C::U, C::None},
        {G::Canvas1, pill, P(184, 67), P(212, 38), C::T, C::None, C::T, C::None},
        {G::Canvas1, pill, P(499, 67), P(527, 38), C::H, C::None, C::H, C::None},
        {G::Canvas1, pill, P(341, 67), P(369, 38), C::R, C::None, C::R, C::None},
    };
    return table;
}

} // namespace kes::icons

namespace {

// The two ends of a gradient, or two related colours. A value-initialised Pair holds no colours,
// which is what the code None resolves to.
struct Pair {
    KesArtColorPtr top, bottom;
};

// The colours a sheet resolves its pair codes to.
struct Sheet {
    // Handed in by the caller and returned for the codes P, S and C. They are filled for the light
    // sheet and empty for the dark one.
    Pair p, s, cloud;
    // The stroke reaches only SendToBack; the background goes to each glyph except Canvas1.
    KesArtColorPtr stroke, background;

    // Turns a table code into colours. P, S and C depend on this sheet, the other codes do not: U,
    // T, H, N and W ask KesArtSheetIcons anew at each call, while R comes from a constant built
    // once.
    Pair operator()(C code) const
    {
        // The ends differ by only a thousandth in green and in blue, so the pair looks like one
        // flat red.
        static const Pair red{KesArtColor::colorWithRGBA(1, 0.439, 0.443, 1), KesArtColor::colorWithRGBA(1, 0.438, 0.444, 1)};
        switch (code) {
        case C::U: return {KSI::utilityColorTop(), KSI::utilityColorBottom()};
        case C::T: return {KSI::toolColorTop(), KSI::toolColorBottom()};
        case C::H: return {KSI::hookColorTop(), KSI::hookColorBottom()};
        case C::N: return {KSI::iconNeutralTopColor(), KSI::iconNeutralBottomColor()};
        case C::W: return {KSI::iconWarmNeutralTopColor(), KSI::iconWarmNeutralBottomColor()};
        // The top colour stands at both ends, so a gradient between them is flat. The dark sides
        // of Expand and Contract use it.
        case C::WTopTwice: return {KSI::iconWarmNeutralTopColor(), KSI::iconWarmNeutralTopColor()};
        case C::R: return red;
        case C::P: return p;
        case C::S: return s;
        case C::C: return cloud;
        // None leaves the switch and gets the empty pair. There is no default label, so a compiler
        // that checks enum switches can point out a new code that has no case yet.
        case C::None: break;
        }
        return {};
    }
};

// Each glyph takes of its pairs only the colours it has parameters for.
void paintGlyph(KesArtContext &c, G glyph, const cg::Rect &f, const Pair &p, const Pair &s, const Sheet &sheet)
{
    // A row's size equals the glyph's design size, as with Shapes at 42 by 32 in both places, so
    // stretching has nothing to change. A size in the table that strayed from the design would
    // show as a distorted glyph.
    constexpr long stretch = KesArtSheetResizingBehaviorStretch;
    const KesArtColorPtr &bg = sheet.background;
    // The colours share one type, so a swapped argument still compiles. When a case is added or
    // altered, check it against the declaration: some glyphs take both secondary colours, the
    // flips and Scene only the top one, Shapes, Combine and Symbol only the bottom one.
    switch (glyph) {
    case G::Mirror: return KSI::drawIconMirror(c, f, stretch, p.top, s.top, s.bottom, bg);
    case G::Text: return KSI::drawIconText(c, f, stretch, p.top, p.bottom, bg);
    // The one glyph that takes the stroke colour, placed just before the background.
    case G::SendToBack: return KSI::drawIconSendToBack(c, f, stretch, p.top, p.bottom, s.top, s.bottom, sheet.stroke, bg);
    case G::Rectangle: return KSI::drawIconRectangle(c, f, stretch, p.top, p.bottom, bg);
    case G::AlignHorizontalCenter: return KSI::drawIconAlignHorizontalCenter(c, f, stretch, p.top, p.bottom, bg);
    case G::AlignVerticalCenter: return KSI::drawIconAlignVerticalCenter(c, f, stretch, p.top, p.bottom, bg);
    case G::Export: return KSI::drawIconExport(c, f, stretch, p.top, s.top, s.bottom, bg);
    case G::FlipVertical: return KSI::drawIconFlipVertical(c, f, stretch, p.top, p.bottom, s.top, bg);
    case G::Shapes: return KSI::drawIconShapes(c, f, stretch, p.top, p.bottom, s.bottom, bg);
    case G::AlignHorizontalRight: return KSI::drawIconAlignHorizontalRight(c, f, stretch, p.top, p.bottom, bg);
    case G::BringToFront: return KSI::drawIconBringToFront(c, f, stretch, p.top, p.bottom, s.top, s.bottom, bg);
    case G::Align: return KSI::drawIconAlign(c, f, stretch, p.top, p.bottom, s.top, s.bottom, bg);
    case G::Combine: return KSI::drawIconCombine(c, f, stretch, p.top, p.bottom, s.bottom, bg);
    case G::AlignVerticalTop: return KSI::drawIconAlignVerticalTop(c, f, stretch, p.top, p.bottom, bg);
    case G::Embed: return KSI::drawIconEmbed(c, f, stretch, p.top, p.bottom, s.top, s.bottom, bg);
    // The sheets show the symbol with its disclosure triangle, which is why its row is 34 wide.
    case G::Symbol: return KSI::drawIconSymbol(c, f, stretch, p.top, p.bottom, s.bottom, bg, true);
    case G::Star: return KSI::drawIconStar(c, f, stretch, p.top, p.bottom, bg);
    case G::Feedback: return KSI::drawIconFeedback(c, f, stretch, p.top, p.bottom, bg);
    case G::AlignVerticalBottom: return KSI::drawIconAlignVerticalBottom(c, f, stretch, p.top, p.bottom, bg);
    case G::FlipHorizontal: return KSI::drawIconFlipHorizontal(c, f, stretch, p.top, p.bottom, s.top, bg);
    case G::Intersection: return KSI::drawIconIntersection(c, f, stretch, p.top, p.bottom, s.top, s.bottom, bg);
    case G::Oval: return KSI::drawIconOval(c, f, stretch, p.top, p.bottom, bg);
    case G::Scene: return KSI::drawIconScene(c, f, stretch, p.top, p.bottom, s.top, bg);
    case G::Expand: return KSI::drawIconExpand(c, f, stretch, p.top, p.bottom, s.top, s.bottom, bg);
    case G::Union: return KSI::drawIconUnion(c, f, stretch, p.top, p.bottom, bg);
    case G::Difference: return KSI::drawIconDifference(c, f, stretch, p.top, p.bottom, s.top, s.bottom, bg);
    case G::AlignHorizontalLeft: return KSI::drawIconAlignHorizontalLeft(c, f, stretch, p.top, p.bottom, bg);
    case G::Polygon: return KSI::drawIconPolygon(c, f, stretch, p.top, p.bottom, bg);
    case G::Bezier: return KSI::drawIconBezier(c, f, stretch, p.top, p.bottom, s.top, s.bottom, bg);
    case G::Contract: return KSI::drawIconContract(c, f, stretch, p.top, p.bottom, s.top, s.bottom, bg);
    case G::AlignVerticalDistribute: return KSI::drawIconAlignVerticalDistribute(c, f, stretch, p.top, p.bottom, bg);
    case G::UnembedNotUsed: return KSI::drawIconUnembedNotUsed(c, f, stretch, p.top, p.bottom, s.top, s.bottom, bg);
    case G::Scroll: return KSI::drawIconScroll(c, f, stretch, p.top, p.bottom, bg);
    case G::History: return KSI::drawIconHistory(c, f, stretch, p.top, p.bottom, s.top, s.bottom, bg);
    case G::Layers: return KSI::drawIconLayers(c, f, stretch, p.top, p.bottom, bg);
    case G::Simulator: return KSI::drawIconSimulator(c, f, stretch, p.top, p.bottom, s.top, s.bottom, bg);
    case G::AlignHorizontalDistribute: return KSI::drawIconAlignHorizontalDistribute(c, f, stretch, p.top, p.bottom, bg);
    // Here the background comes before the pair, not after it as in the other calls.
    case G::Cloud: return KSI::drawCloud(c, f, stretch, bg, p.top, p.bottom);
    case G::Canvas1: return KSI::drawCanvas1(c, f, stretch, p.top, p.bottom);
    }
}

// Draws either sheet. The dark flag only selects which corner and which codes are read from a row;
// the design size and the colours have to be passed to match it.
void paintSheet(KesArtContext &c, const cg::Rect &design, const cg::Rect &frame, long resizing, const Sheet &sheet, bool dark)
{
    // The callback draws in design coordinates, and frameForm relates those to the frame. The list
    // holds addresses inside the caller's Sheet, a temporary that lives until this call returns.
    // The callback's number is left unnamed because the glyph calls take their own frame and pass
    // no scale.
    frameForm(c, design, frame, resizing,
              {&sheet.p.top, &sheet.p.bottom, &sheet.s.top, &sheet.s.bottom, &sheet.cloud.top, &sheet.cloud.bottom, &sheet.stroke,
               &sheet.background},
              [&](KesArtContext &art, double) {
                  for (const PreviewInstance &row : previewInstances()) {
                      const cg::Point at = dark ? row.dark : row.light;
                      // Clip and offset must end with the row. Without the save and restore, Text
                      // at x = 358 would be drawn inside Mirror's clip at x = 1249 and shifted by
                      // Mirror's offset as well.
                      art.save();
                      // Clip before moving the origin, since the rectangle is in sheet
                      // coordinates. After the translate, Text's clip would start at x = 716
                      // instead of 358.
                      art.clipToRect(cg::Rect(at.x, at.y, row.size.width, row.size.height));
                      art.translate(at.x, at.y);
                      // The origin now sits at the row's corner, so the glyph's frame starts at
                      // zero. The two pairs are temporaries that last through the call.
                      paintGlyph(art, row.glyph, cg::Rect(0, 0, row.size.width, row.size.height),
                                 sheet(dark ? row.darkPrimary : row.lightPrimary), sheet(dark ? row.darkSecondary : row.lightSecondary),
                                 sheet);
                      art.restore();
                  }
              });
}
} // namespace

void KSI::drawLightPreview(Context &c, const Color &pt, const Color &pb, const Color &st, const Color &sb, const Color &stroke,
                           const Color &bg, const Color &cloudTop, const Color &cloudBottom)
{
    // The frame repeats the design rectangle of the overload below, which makes the drawing one to
    // one. Change the two together.
    drawLightPreview(c, cg::Rect(0, 0, 1449, 268), KesArtSheetResizingBehaviorAspectFit, pt, pb, st, sb, stroke, bg, cloudTop, cloudBottom);
}

void KSI::drawLightPreview(Context &c, const Frame &frame, long resizing, const Color &pt, const Color &pb, const Color &st,
                           const Color &sb, const Color &stroke, const Color &bg, const Color &cloudTop, const Color &cloudBottom)
{
    // Sheet is filled in field order, cloud before stroke and background, whereas the parameters
    // list the cloud colours last.
    paintSheet(c, cg::Rect(0, 0, 1449, 268), frame, resizing, Sheet{{pt, pb}, {st, sb}, {cloudTop, cloudBottom}, stroke, bg}, false);
}

void KSI::drawDarkPreview(Context &c, const Color &stroke, const Color &bg)
{
    // The dark sheet is 75 taller than the light one, and its long icon strip sits 75 higher, at
    // 302 instead of 227. Both strips thus end 9 below the top edge: 268 - 259 and 343 - 334.
    drawDarkPreview(c, cg::Rect(0, 0, 1449, 343), KesArtSheetResizingBehaviorAspectFit, stroke, bg);
}

void KSI::drawDarkPreview(Context &c, const Frame &frame, long resizing, const Color &stroke, const Color &bg)
{
    // The empty pairs stand for P, S and C. A dark code in the table that used one of them would
    // hand its glyph empty colours.
    paintSheet(c, cg::Rect(0, 0, 1449, 343), frame, resizing, Sheet{{}, {}, {}, stroke, bg}, true);
}
