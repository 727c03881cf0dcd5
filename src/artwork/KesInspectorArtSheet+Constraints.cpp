// The resizing-constraint glyphs (an I-beam when fixed, a translucent
// double arrow when flexible, a dashed line when mixed), the frames they
// stand on, and the dark cards behind an event's and a parameter's rows.

#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesInspectorArtSheet.h"

#include <vector>

using namespace kes::art;
using KIS = KesInspectorArtSheet;

namespace {

void dashed(KesArtContext &context, cg::Point from, cg::Point to)
{
    context.save();
    context.cg().setLineDash(0, {1, 1});
    strokeWith(context, *line(from, to), KIS::multipleColor());
    context.restore();
}

void rounded(KesArtContext &context, std::initializer_list<std::initializer_list<cg::Point>> lines)
{
    for (const auto &points : lines)
        strokeWith(context, *polyline(points), KIS::accentColor(), 1, cg::LineCap::Round, cg::LineJoin::Round);
}

void highlight(KesArtContext &context, const std::vector<cg::Point> &outline)
{
    cg::MutablePath path;
    path.addLines(outline);
    path.closeSubpath();
    context.save();
    context.setAlpha(0.4);
    fillWith(context, *std::move(path).copy(), KesArtColor::black());
    context.restore();
}

// Flexibility is 0 (fixed), 1 (flexible) or −1 (mixed); a value between them matches no glyph.
struct Constraint {
    cg::Point fixedLine[2], bars[2][2], arrowLine[2], chevrons[2][3];
    double arrowAlpha;
    std::vector<cg::Point> block;
};

void drawConstraint(KesArtContext &context, bool isHighlighted, double state, const Constraint &c)
{
    if (state == 0) {
        strokeWith(context, *line(c.fixedLine[0], c.fixedLine[1]), KIS::accentColor());
        strokeWith(context, *line(c.bars[0][0], c.bars[0][1]), KIS::accentColor());
        strokeWith(context, *line(c.bars[1][0], c.bars[1][1]), KIS::accentColor());
    }
    if (state == -1) dashed(context, c.fixedLine[0], c.fixedLine[1]);
    // Opened and closed whatever the state, so every glyph leaves the context with the same layers.
    context.save();
    context.setAlpha(c.arrowAlpha);
    context.beginTransparencyLayer();
    if (state == 1)
        rounded(context, {{c.arrowLine[0], c.arrowLine[1]},
                          {c.chevrons[0][0], c.chevrons[0][1], c.chevrons[0][2]},
                          {c.chevrons[1][0], c.chevrons[1][1], c.chevrons[1][2]}});
    context.endTransparencyLayer();
    context.restore();
    if (isHighlighted) highlight(context, c.block);
}

} // namespace

void KesInspectorArtSheetDrawings::drawConstraintVertical(KesArtContext &context, bool isHighlighted, double flexibilityState)
{
    using P = cg::Point;
    drawConstraint(context, isHighlighted, flexibilityState,
                   {{P(5.5, 24), P(5.5, 1)},
                    {{P(2, 23.5), P(9, 23.5)}, {P(2, 1.5), P(9, 1.5)}},
                    {P(5.5, 23.5), P(5.5, 0.5)},
                    {{P(2.5, 21.5), P(5.5, 24.5), P(8.5, 21.5)}, {P(2.5, 3.5), P(5.5, 0.5), P(8.5, 3.5)}},
                    0.5,
                    {P(0, 5), P(5, 5), P(5, 20), P(0, 20), P(0, 25), P(11, 25), P(11, 20), P(6, 20), P(6, 5), P(11, 5), P(11, 0), P(0, 0)}});
}

void KesInspectorArtSheetDrawings::drawConstraintHorizontal(KesArtContext &context, bool isHighlighted, double flexibilityState)
{
    using P = cg::Point;
    drawConstraint(context, isHighlighted, flexibilityState,
                   {{P(1, 5.5), P(24, 5.5)},
                    {{P(1.5, 2), P(1.5, 9)}, {P(23.5, 2), P(23.5, 9)}},
                    {P(1.5, 5.5), P(24.5, 5.5)},
                    {{P(3.5, 2.5), P(0.5, 5.5), P(3.5, 8.5)}, {P(21.5, 2.5), P(24.5, 5.5), P(21.5, 8.5)}},
                    0.4,
                    {P(0, 11), P(5, 11), P(5, 6), P(20, 6), P(20, 11), P(25, 11), P(25, 0), P(20, 0), P(20, 5), P(5, 5), P(5, 0), P(0, 0)}});
}

void KesInspectorArtSheetDrawings::drawConstraintsDimensionBackground(KesArtContext &context)
{
    strokeWith(context, *KesArtRoundedRect(cg::Rect(0.5, 0.5, 20, 20), 2), KIS::accentColor());
}

void KesInspectorArtSheetDrawings::drawConstraintsPositionBackground(KesArtContext &context)
{
    context.save();
    context.setAlpha(0.5);
    strokeWith(context, *KesArtRoundedRect(cg::Rect(0.5, 0.5, 88, 88), 1), KIS::primaryColor());
    context.restore();
    // The square that stands for the layer, centred in the frame.
    strokeWith(context, *KesArtRectangle(cg::Rect(29.5, 29.5, 30, 30)), KIS::accentColor());
}

void KesInspectorArtSheetDrawings::drawEventBackground(KesArtContext &context, const cg::Rect &frame, double eventBackgroundHeight)
{
    const KesArtColorPtr black = KesArtColor::black();
    const double h = eventBackgroundHeight;
    fillWith(context, *KesArtRoundedRect(cg::Rect(frame.origin.x + 31, frame.origin.y, 139, frame.size.height - 10), 5),
             KIS::primaryColor()->blended(0.7, *black));
    // The cause band and its separator stand at fixed coordinates, not in the frame: the caller
    // draws the card with the origin at its own bounds' corner.
    cg::MutablePath band;
    KesArtAppendArc(band, cg::Point(36, 5), 5, 180, 270);
    KesArtAppendArc(band, cg::Point(165, 5), 5, 270, 360);
    band.lineTo(cg::Point(170, h));
    band.lineTo(cg::Point(31, h));
    band.closeSubpath();
    fillWith(context, *std::move(band).copy(), KIS::primaryColor()->blended(0.6, *black));
    context.save();
    context.setAlpha(0.2);
    fillWith(context, *KesArtRectangle(cg::Rect(31, h, 139, 1)), black);
    context.restore();
}

void KesInspectorArtSheetDrawings::drawParameterBackground(KesArtContext &context, const cg::Rect &frame)
{
    fillWith(context, *KesArtRoundedRect(cg::Rect(frame.origin.x + 31, frame.origin.y + 10, 139, frame.size.height - 10), 5),
             KIS::primaryColor()->blended(0.7, *KesArtColor::black()));
}
