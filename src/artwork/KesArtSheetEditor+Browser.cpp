// The editor sheet's panel glyphs: the branch navigation tag, the transport's
// main button, the browser rows' lock and eye, the transition toolbar's arrow
// and the version graph's dots and connections. The forms without a resizing
// behaviour lay their shapes out against the frame's edges: fixed parts keep
// their size, only the straight stretches follow the frame.

#include "artwork/KesArtCanvasSteps.h"
#include "artwork/KesArtResizing.h"
#include "artwork/KesArtSheetEditor.h"

using namespace kes::art;
using KSE = KesArtSheetEditor;
using P = cg::Point;
using R = cg::Rect;

namespace {

// A translucent white strip one unit wide inside the shape, along its upper edge.
void panelInnerShadow(KesArtContext &context, const cg::Path &shape)
{
    // With no blur the strip keeps a hard edge, and the offset of one unit is what sets its
    // thickness.
    const KesArtShadowPtr shadow = KesArtShadow::shadowWithColor(KesArtColor::white()->withAlpha(0.32), cg::Size(0, -1), 0);
    KesArtDrawInnerShadow(context, shape, *shadow);
}

// The key version drawn into the 14 × 14 square at (sx, sy), clipped to it.
void keyVersionAt(KesArtContext &context, double sx, double sy, bool isHighlighted, bool isSelected, bool isFocused)
{
    context.save();
    // Clipping comes before the translation because the square is given in the caller's
    // coordinates. Nothing of the dot is lost: its rings are stroked 2 wide on an oval from 1 to
    // 13 and so reach exactly 0 and 14.
    context.clipToRect(R(sx, sy, 14, 14));
    context.translate(sx, sy);
    KSE::drawKeyVersion(context, R(0, 0, 14, 14), long(KesArtSheetResizingBehaviorStretch), isHighlighted, isSelected, isFocused);
    context.restore();
}

// Selection is the one state that changes the line; highlight and focus show on the dot alone. The
// callers stroke first and draw the dot afterwards, so that it covers the line's end.
void strokeConnection(KesArtContext &context, const cg::MutablePath &path, bool isSelected)
{
    strokeWith(context, *path.copy(), isSelected ? KSE::selectionColor() : KSE::neutralColor(), 2);
}

} // namespace

void KesArtSheetEditorGlyphs::drawBranchNavigationButton(KesArtContext &context, const R &frame, bool isHighlighted,
                                                         const std::optional<QString> &title)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    cg::MutablePath tag;
    // The path is inset by 0.5 on all sides so that the 1-unit outline stays inside the frame. The
    // rounded corners and the 9-unit point have fixed sizes, so the frame needs a width of at
    // least 15 (5.5 + 9.5) and a height of at least 11.58 (twice 5.79) for the straight edges not
    // to run backwards.
    tag.moveTo(P(x + 0.5, y + h - 5.79));
    tag.curveTo(P(x + 0.5, y + h - 2.87), P(x + 2.74, y + h - 0.5), P(x + 5.5, y + h - 0.5));
    tag.lineTo(P(x + w - 9.5, y + h - 0.5));
    // The point follows half the height, so it stays centred however tall the frame is.
    tag.lineTo(P(x + w - 0.5, y + h / 2));
    tag.lineTo(P(x + w - 9.5, y + 0.5));
    tag.lineTo(P(x + 5.5, y + 0.5));
    tag.curveTo(P(x + 2.74, y + 0.5), P(x + 0.5, y + 2.87), P(x + 0.5, y + 5.79));
    tag.closeSubpath();
    const cg::PathRef outline = std::move(tag).copy();
    fillWith(context, *outline, isHighlighted ? KSE::faintSelectionColor() : KSE::lessFaintNeutralColor());
    strokeWith(context, *outline, isHighlighted ? KSE::selectionColor() : KSE::neutralColor(), 1);
    // The text box is tied to y and has a fixed height of 15, so a taller frame does not move the
    // title. Its width does follow the frame, ending at x + w - 1.
    drawTextStraight(context, title, namedFont("AvenirNext-DemiBold", ct::SmallSystemFontSize()), KesArtColor::white(),
                     ct::TextAlignment::Left, R(x + 6, y - 2, w - 7, 15));
}

void KesArtSheetEditorGlyphs::drawMainButton(KesArtContext &context, const R &frame, const KesArtColorPtr &textColor,
                                             const KesArtColorPtr &color, bool isHighlighted, const std::optional<QString> &title)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width;
    const cg::PathRef face = KesArtRoundedRect(frame, 12);
    fillWith(context, *face, color);
    if (isHighlighted) {
        context.save();
        // Black at 0.2 over the face darkens any opaque colour in proportion: a component of 0.5
        // becomes 0.4. The saved state keeps this alpha away from the title.
        context.setAlpha(0.2);
        fillWith(context, *face, KesArtColor::black());
        context.restore();
    }
    context.save();
    context.setAlpha(0.9);
    // The margins are 13 on the left and 15 on the right, so the title is centred one unit left of
    // the button's middle: at a width of 128 the box runs from 13 to 113, with its centre at 63.
    drawTextStraight(context, title, namedFont("AvenirNext-DemiBold", ct::SystemFontSize()), textColor, ct::TextAlignment::Center,
                     R(x + 13, y - 1, w - 28, 24));
    context.restore();
}

void KesArtSheetEditorGlyphs::drawSmallLock(KesArtContext &context, const R &frame, bool isSelected)
{
    const double x = frame.origin.x, y = frame.origin.y;
    // Closed, the shackle stands centred over the body; open, six units aside.
    const double cx = x + (isSelected ? 10.5 : 4.5);
    // The shackle is a band one unit wide between arcs of radius 3.5 and 2.5. The second contour
    // runs back the opposite way, so the windings cancel and the inside stays open; giving both
    // arcs the same direction would fill it.
    cg::MutablePath shackle;
    shackle.moveTo(P(cx - 3.5, y + 7));
    shackle.lineTo(P(cx - 3.5, y + 4.5));
    KesArtAppendArc(shackle, P(cx, y + 4.5), 3.5, 180, 360);
    shackle.lineTo(P(cx + 3.5, y + 7));
    shackle.closeSubpath();
    shackle.moveTo(P(cx + 2.5, y + 7));
    shackle.lineTo(P(cx + 2.5, y + 4.5));
    KesArtAppendArc(shackle, P(cx, y + 4.5), 2.5, 0, -180, true);
    shackle.lineTo(P(cx - 2.5, y + 7));
    shackle.closeSubpath();
    fillWith(context, *std::move(shackle).copy(), KSE::brightNeutralColor());
    // The body starts at y + 7, where the shackle's legs end, and does not move with the state.
    // Its centre is x + 6 + 4.5 = x + 10.5, the shackle's centre when closed. Open, the shackle
    // spans x + 1 to x + 8 and still meets the body with its right leg.
    const cg::PathRef body = KesArtRectangle(R(x + 6, y + 7, 9, 7));
    fillWith(context, *body, KSE::brightNeutralColor());
    panelInnerShadow(context, *body);
}

void KesArtSheetEditorGlyphs::drawSmallEye(KesArtContext &context, const R &frame, bool isSelected)
{
    const double x = frame.origin.x, y = frame.origin.y;
    // Appends the outline as one contour, so it can stand alone or be combined with the circles in
    // a single path. It is centred on (9.5, 8.5), the point the circles use as well.
    const auto almond = [&](cg::MutablePath &path) {
        path.moveTo(P(x + 17.97, y + 8.47));
        path.curveTo(P(x + 18, y + 8.5), P(x + 13.75, y + 13), P(x + 9.5, y + 13));
        path.curveTo(P(x + 5.25, y + 13), P(x + 1, y + 8.5), P(x + 1, y + 8.5));
        path.curveTo(P(x + 1, y + 8.5), P(x + 5.25, y + 4), P(x + 9.5, y + 4));
        path.curveTo(P(x + 13.75, y + 4), P(x + 18, y + 8.5), P(x + 18, y + 8.5));
        path.closeSubpath();
    };
    cg::MutablePath eye;
    if (isSelected) {
        // Hidden: the plain almond.
        almond(eye);
        fillWith(context, *std::move(eye).copy(), KSE::brightNeutralColor());
        return;
    }
    // The iris ring is a hole between the almond and the pupil.
    addCircle(eye, P(x + 9.5, y + 8.5), 3.5, true);
    almond(eye);
    // The direction flag is the reverse of the larger circle's, which makes the pupil solid again
    // inside the hole. The radii of 3.5 and 2 leave an open ring 1.5 wide.
    addCircle(eye, P(x + 9.5, y + 8.5), 2, false);
    const cg::PathRef shape = std::move(eye).copy();
    fillWith(context, *shape, KSE::brightNeutralColor());
    panelInnerShadow(context, *shape);
}

void KesArtSheetEditorGlyphs::drawTransitionArrow(KesArtContext &context, const R &frame)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    // The head keeps its size of 13 by 10 and hangs from the frame's right edge and from y + h;
    // its middle is at y + h - 16, so it is centred only in a frame 32 high.
    fillWith(context, *polygon({P(x + w - 13, y + h - 11), P(x + w, y + h - 16), P(x + w - 13, y + h - 21)}), KSE::selectionColor());
    // The shaft is the part that stretches. It is 2 thick around the same y + h - 16 and ends
    // where the head begins, so the frame must be at least 13 wide.
    fillWith(context, *KesArtRectangle(R(x, y + h - 17, w - 13, 2)), KSE::selectionColor());
}

void KesArtSheetEditorGlyphs::drawKeyVersion(KesArtContext &context, bool isHighlighted, bool isSelected, bool isFocused)
{
    drawKeyVersion(context, R(0, 0, 14, 14), 0, isHighlighted, isSelected, isFocused);
}

void KesArtSheetEditorGlyphs::drawKeyVersion(KesArtContext &context, const R &frame, long resizing, bool isHighlighted, bool isSelected,
                                             bool isFocused)
{
    // The unnamed scale argument is not needed, since nothing here casts a shadow. Focus and
    // highlight use the same oval and width, and the highlight is painted last, so its colour lies
    // on top when both are set. The rings end 5 from the centre and the dot has radius 3, which
    // leaves a gap of 2.
    KesArtDrawResizable(context, R(0, 0, 14, 14), frame, resizing, [&](KesArtContext &art, double) {
        if (isFocused) strokeWith(art, *KesArtOval(R(1, 1, 12, 12)), KSE::selectionColor(), 2);
        fillWith(art, *KesArtOval(R(4, 4, 6, 6)), isSelected ? KSE::versionsSelectedFillColor() : KSE::brightNeutralColor());
        if (isHighlighted) strokeWith(art, *KesArtOval(R(1, 1, 12, 12)), KSE::subselectionColor(), 2);
    });
}

void KesArtSheetEditorGlyphs::drawMinorVersion(KesArtContext &context) { drawMinorVersion(context, R(0, 0, 14, 14), 0); }

void KesArtSheetEditorGlyphs::drawMinorVersion(KesArtContext &context, const R &frame, long resizing)
{
    // The dot is centred on (7, 7) like the key version's, so a connection that ends at the middle
    // of a 14-unit square meets either kind.
    KesArtDrawResizable(context, R(0, 0, 14, 14), frame, resizing,
                        [](KesArtContext &art, double) { fillWith(art, *KesArtOval(R(6, 6, 2, 2)), KSE::selectionColor()); });
}

void KesArtSheetEditorGlyphs::drawLeftVersionConnection(KesArtContext &context, const R &frame, bool isHighlighted, bool isSelected,
                                                        bool isFocused)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    cg::MutablePath path;
    // Starts at the centre of the dot drawn below, whose square begins at (x, y + h - 14).
    path.moveTo(P(x + 7, y + h - 7));
    // All the points of this first curve share x + 7, so it is a straight line down to y + 27 that
    // takes up the frame's height. The bend after it has a fixed size of 20 by 20, and the last
    // line takes up the width. Both need at least 34 units, 27 + 7, or they would double back.
    path.curveTo(P(x + 7, y + h - 7), P(x + 7, y + 41), P(x + 7, y + 27));
    path.curveTo(P(x + 7, y + 13), P(x + 16, y + 7), P(x + 27, y + 7));
    path.lineTo(P(x + w - 7, y + 7));
    strokeConnection(context, path, isSelected);
    keyVersionAt(context, x, y + h - 14, isHighlighted, isSelected, isFocused);
}

void KesArtSheetEditorGlyphs::drawRightVersionConnection(KesArtContext &context, const R &frame, bool isHighlighted, bool isSelected,
                                                         bool isFocused)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    cg::MutablePath path;
    // Mirrors the left connection: an offset d from x there is w - d here, so the bend ends at w -
    // 27 instead of 27. Changes to one curve have to be carried over to the other.
    path.moveTo(P(x + w - 7, y + h - 7));
    path.curveTo(P(x + w - 7, y + h - 7), P(x + w - 7, y + 41), P(x + w - 7, y + 27));
    path.curveTo(P(x + w - 7, y + 13), P(x + w - 16, y + 7), P(x + w - 27, y + 7));
    path.lineTo(P(x + 7, y + 7));
    strokeConnection(context, path, isSelected);
    keyVersionAt(context, x + w - 14, y + h - 14, isHighlighted, isSelected, isFocused);
}

void KesArtSheetEditorGlyphs::drawVerticalVersionConnection(KesArtContext &context, const R &frame, bool isHighlighted, bool isSelected,
                                                            bool isFocused)
{
    const double x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    cg::MutablePath path;
    path.moveTo(P(x + w - 7, y + h - 7));
    // The points share one x, so this is a straight line as well, ending at y + 7, the middle of a
    // 14-unit square at that end. In a frame 14 wide, x + w - 7 equals x + 7, the centre of the
    // dot.
    path.curveTo(P(x + w - 7, y + h - 7), P(x + w - 7, y + 21), P(x + w - 7, y + 7));
    strokeConnection(context, path, isSelected);
    keyVersionAt(context, x, y + h - 14, isHighlighted, isSelected, isFocused);
}
