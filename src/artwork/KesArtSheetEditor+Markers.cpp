// The editor sheet's event markers (the command bubble and the notification
// bell, each with a "new" variant carrying a plus badge) and the symbol
// badge of symbol layers' thumbnails.

#include "artwork/KesArtCanvasSteps.h"
#include "artwork/KesArtResizing.h"
#include "artwork/KesArtSheetEditor.h"

using namespace kes::art;
using KSE = KesArtSheetEditor;
using P = cg::Point;
using R = cg::Rect;

namespace {

// A step of the markers painted at an alpha, in a nested state.
template <typename Paint> void atAlpha(KesArtContext &context, double alpha, Paint paint)
{
    // The alpha holds for paint alone. Because paint runs before atAlpha returns, callers can
    // capture their local paths by reference.
    context.save();
    context.setAlpha(alpha);
    paint();
    context.restore();
}

// A flipped 20 × 20 marker image: the design's y runs downwards in it.
KesArtImagePtr markerImage(void (*draw)(KesArtContext &))
{
    // draw is a plain function pointer, so only functions and lambdas without captures fit, and
    // the handler holds nothing that could go out of scope.
    return KesArtImage::imageWithSize(cg::Size(20, 20), true, [draw](KesArtContext &context, const R &) {
        draw(context);
        return true;
    });
}

void command(KesArtContext &context)
{
    const KesArtColorPtr &black = KesArtColor::black();
    const KesArtColorPtr fill = KSE::originColor()->blended(0, *black);
    // A circle of radius 8 about (10, 10) with a pointed tail reaching (19, 19).
    cg::MutablePath bubble;
    // The points beside the tail lie on the circle: (16.7, 14.37) is 6.7 and 4.37 from the centre,
    // and the root of 44.89 + 19.1 is 8. The tail's two sides mirror each other across the
    // diagonal.
    bubble.moveTo(P(18, 10));
    bubble.curveTo(P(18, 11.61), P(17.52, 13.12), P(16.7, 14.37));
    bubble.curveTo(P(17.47, 16.17), P(19, 19), P(19, 19));
    bubble.curveTo(P(19, 19), P(16.17, 17.47), P(14.37, 16.7));
    bubble.curveTo(P(13.12, 17.52), P(11.61, 18), P(10, 18));
    bubble.curveTo(P(5.58, 18), P(2, 14.42), P(2, 10));
    bubble.curveTo(P(2, 5.58), P(5.58, 2), P(10, 2));
    bubble.curveTo(P(14.42, 2), P(18, 5.58), P(18, 10));
    bubble.closeSubpath();
    const cg::PathRef outline = std::move(bubble).copy();
    // The outline goes down first and the fill then covers its inner half, leaving a halo 1 unit
    // wide. At the tail's tip the round join reaches 20, the image's edge; a mitred one would run
    // past it.
    atAlpha(context, 0.5, [&] { strokeWith(context, *outline, black, 2, cg::LineCap::Butt, cg::LineJoin::Round); });
    fillWith(context, *outline, fill);
    // This path is filled, not stroked: it is the tapering body of an exclamation mark, from about
    // y 5 down to 12, with the dot below it at 13 to 15.
    cg::MutablePath stroke;
    stroke.moveTo(P(10, 12));
    stroke.curveTo(P(10.93, 11.99), P(11.5, 8.95), P(11.5, 6.91));
    stroke.curveTo(P(11.5, 4.36), P(8.5, 4.36), P(8.5, 6.91));
    stroke.curveTo(P(8.5, 8.95), P(8.93, 11.99), P(10, 12));
    stroke.closeSubpath();
    atAlpha(context, 0.7, [&] { fillWith(context, *std::move(stroke).copy(), black); });
    atAlpha(context, 0.7, [&] { fillWith(context, *KesArtRoundedRect(R(9, 13, 2, 2), 1), black); });
}

void notification(KesArtContext &context)
{
    const KesArtColorPtr &black = KesArtColor::black();
    // A radius of half the side turns the square into a circle, the same one the command bubble is
    // built on, so both markers match in size.
    const cg::PathRef disc = KesArtRoundedRect(R(2, 2, 16, 16), 8);
    atAlpha(context, 0.5, [&] { strokeWith(context, *disc, black, 2); });
    fillWith(context, *disc, KSE::selectionColor());
    atAlpha(context, 0.9, [&] { fillWith(context, *KesArtOval(R(9, 14, 2, 2)), black); });
    cg::MutablePath bell;
    bell.moveTo(P(12.6, 8.93));
    // The control point at x 17.81 pulls the bell's rim out only to about 14.3, well inside the
    // disc. The left side mirrors it about x 10.
    bell.curveTo(P(12.6, 10.82), P(17.81, 13.5), P(10, 13.5));
    bell.curveTo(P(2.19, 13.5), P(7.4, 10.82), P(7.4, 8.93));
    bell.curveTo(P(7.4, 7.04), P(7.84, 5.5), P(10, 5.5));
    bell.curveTo(P(12.16, 5.5), P(12.6, 7.04), P(12.6, 8.93));
    bell.closeSubpath();
    atAlpha(context, 0.8, [&] { strokeWith(context, *std::move(bell).copy(), black, 1); });
    atAlpha(context, 0.9, [&] { fillWith(context, *KesArtOval(R(9, 4, 2, 2)), black); });
}

// Centred on (16.5, 3.5), the disc touches the top and right edges of the flipped image. It
// overlaps the marker's circle, so callers paint it last.
void newBadge(KesArtContext &context)
{
    fillWith(context, *KesArtOval(R(13, 0, 7, 7)), KesArtColor::black());
    strokeWith(context, *polylines({{P(16.5, 1), P(16.5, 6)}, {P(19, 3.5), P(14, 3.5)}}), KesArtColor::white(), 1);
}

} // namespace

void KesArtSheetEditorGlyphs::drawCommand(KesArtContext &context) { drawCommand(context, R(0, 0, 20, 20), 0); }

void KesArtSheetEditorGlyphs::drawCommand(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 20, frame, resizing, [](KesArtContext &art) { command(art); });
}

void KesArtSheetEditorGlyphs::drawNotification(KesArtContext &context) { drawNotification(context, R(0, 0, 20, 20), 0); }

void KesArtSheetEditorGlyphs::drawNotification(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 20, frame, resizing, [](KesArtContext &art) { notification(art); });
}

void KesArtSheetEditorGlyphs::drawCommandNew(KesArtContext &context) { drawCommandNew(context, R(0, 0, 20, 20), 0); }

void KesArtSheetEditorGlyphs::drawCommandNew(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 20, frame, resizing, [](KesArtContext &art) {
        command(art);
        newBadge(art);
    });
}

void KesArtSheetEditorGlyphs::drawNotificationNew(KesArtContext &context) { drawNotificationNew(context, R(0, 0, 20, 20), 0); }

void KesArtSheetEditorGlyphs::drawNotificationNew(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 20, frame, resizing, [](KesArtContext &art) {
        notification(art);
        newBadge(art);
    });
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfCommand()
{
    // No flag changes a marker, so its image is made on the first call and shared by later ones;
    // C++ runs this initialisation once even when threads arrive together.
    static const KesArtImagePtr made = markerImage([](KesArtContext &c) { drawCommand(c); });
    return made;
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfNotification()
{
    static const KesArtImagePtr made = markerImage([](KesArtContext &c) { drawNotification(c); });
    return made;
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfCommandNew()
{
    static const KesArtImagePtr made = markerImage([](KesArtContext &c) { drawCommandNew(c); });
    return made;
}

KesArtImagePtr KesArtSheetEditorGlyphs::imageOfNotificationNew()
{
    static const KesArtImagePtr made = markerImage([](KesArtContext &c) { drawNotificationNew(c); });
    return made;
}

void KesArtSheetEditorGlyphs::drawSymbolThumbnail(KesArtContext &context) { drawSymbolThumbnail(context, R(0, 0, 16, 16), 0); }

void KesArtSheetEditorGlyphs::drawSymbolThumbnail(KesArtContext &context, const R &frame, long resizing)
{
    inFrame(context, 16, frame, resizing, [](KesArtContext &art) {
        // The black disc runs from 1 to 15, 1 unit inside the badge's edge, so it shows through
        // the holes without fringing the outer rim.
        fillWith(art, *KesArtRoundedRect(R(1, 1, 14, 14), 7), KesArtColor::black());
        // A disc of radius 8 traced clockwise, and three bent arrows chasing one
        // another round its centre traced the other way: holes through which the
        // black disc shows.
        cg::MutablePath badge;
        // Control points at −0.78 lie outside the square but the curve does not: its middle is at
        // 0.25 × 2.34 + 0.75 × −0.78 = 0, so the disc just touches 0 and 16.
        badge.moveTo(P(13.66, 13.66));
        badge.curveTo(P(16.78, 10.53), P(16.78, 5.47), P(13.66, 2.34));
        badge.curveTo(P(10.53, -0.78), P(5.47, -0.78), P(2.34, 2.34));
        badge.curveTo(P(-0.78, 5.47), P(-0.78, 10.53), P(2.34, 13.66));
        badge.curveTo(P(5.47, 16.78), P(10.53, 16.78), P(13.66, 13.66));
        badge.closeSubpath();
        // Each arrow: its head's tip, the far corner of its head, the shaft round
        // to the tail and back, the near corner of its head.
        badge.addLines({P(10.70, 9.73), P(11.45, 12.63), P(10.34, 12.01), P(10.10, 12.75), P(9.70, 13.25), P(8.20, 13.59), P(6.30, 13.10),
                        P(4.86, 11.60), P(5.90, 10.95), P(6.70, 11.70), P(7.60, 11.95), P(8.85, 11.18), P(7.74, 10.56)});
        badge.closeSubpath();
        // The arrows share one direction of travel. Under the nonzero winding rule the disc counts
        // −1 and an arrow +1, which gives 0, a hole; with its points listed backwards an arrow
        // would add up to −2 and be filled in.
        badge.addLines({P(4.95, 9.38), P(2.19, 8.51), P(3.20, 7.89), P(3.69, 7.96), P(3.46, 7.37), P(3.91, 5.90), P(5.29, 4.50),
                        P(7.31, 4.00), P(7.35, 5.23), P(6.30, 5.54), P(5.63, 6.20), P(4.56, 7.07), P(5.57, 6.45)});
        badge.closeSubpath();
        badge.addLines({P(8.06, 4.56), P(10.24, 2.45), P(10.24, 3.71), P(11.03, 4.31), P(11.66, 4.40), P(12.70, 5.53), P(13.23, 7.42),
                        P(12.65, 9.42), P(11.57, 8.84), P(11.82, 7.78), P(11.58, 6.87), P(10.24, 5.40), P(10.24, 6.66)});
        badge.closeSubpath();
        // The disc and the arrows have to be filled in one call, since the holes come from their
        // directions cancelling within a single path.
        fillWith(art, *std::move(badge).copy(), KSE::timeColor());
    });
}
