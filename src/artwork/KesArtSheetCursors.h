#pragma once
// The cursor art sheet: the pointer pictures the editor shows over the
// canvas. Its palette is one colour, `clearWhite`, made once.
//
// The drawing tools' cursors (rectangle, oval, polygon, star, text, the
// three bezier pens, scene, symbol, scroll, zoom in and out, the white
// I-beam) are drawn at their design size from the origin; their images,
// unflipped, are made once each (the scene's 34 × 32, the I-beam's 17 × 25,
// the others 32 × 32). Most carry the plus badge in the top-left corner.
//
// The pointer cursors (the arrow with its pressed ring, the arrow with a
// padlock, the touch spot with its pressed phase, the arrow with a resize
// mark, and the resize, rotate and value-change cursors turned to any
// angle) make a new image on every call. An angle that is not a finite
// number draws the cursor at angle 0, and a pressed phase that is not one
// draws as phase 0, so no undefined transformation reaches the painter.

#include "artwork/KesArtImage.h"
#include "artwork/KesArtPalette.h"

class KesArtSheetCursors {
public:
    static const KesArtColorPtr &clearWhite();
    static const std::vector<KesArtPaletteEntry> &paletteEntries();

    // The plus sign (13 × 13): a white cross with the cursor shadow under a black one.
    static void drawPlusSign(KesArtContext &context);
    static void drawPlusSign(KesArtContext &context, const cg::Rect &frame, long resizing);

    static void drawCursorRectangle(KesArtContext &context);
    static void drawCursorOval(KesArtContext &context);
    static void drawCursorPolygon(KesArtContext &context);
    static void drawCursorStar(KesArtContext &context);
    static void drawCursorType(KesArtContext &context);
    static void drawCursorBezier(KesArtContext &context);
    static void drawCursorBezierClose(KesArtContext &context);
    static void drawCursorBezierAdd(KesArtContext &context);
    static void drawCursorScene(KesArtContext &context);
    static void drawCursorSymbol(KesArtContext &context);
    static void drawCursorScroll(KesArtContext &context);
    static void drawCursorZoomIn(KesArtContext &context);
    static void drawCursorZoomOut(KesArtContext &context);
    static void drawCursorIBeamWhite(KesArtContext &context);

    static KesArtImagePtr imageOfCursorRectangle();
    static KesArtImagePtr imageOfCursorOval();
    static KesArtImagePtr imageOfCursorPolygon();
    static KesArtImagePtr imageOfCursorStar();
    static KesArtImagePtr imageOfCursorType();
    static KesArtImagePtr imageOfCursorBezier();
    static KesArtImagePtr imageOfCursorBezierClose();
    static KesArtImagePtr imageOfCursorBezierAdd();
    static KesArtImagePtr imageOfCursorScene();
    static KesArtImagePtr imageOfCursorSymbol();
    static KesArtImagePtr imageOfCursorScroll();
    static KesArtImagePtr imageOfCursorZoomIn();
    static KesArtImagePtr imageOfCursorZoomOut();
    static KesArtImagePtr imageOfCursorIBeamWhite();

    // The arrow (50 × 50, its tip at (24, 23)) with a ring round the tip that
    // fades in while the phase goes from 0 to 1, then grows and fades out up to 2.
    static void drawArrowCursor(KesArtContext &context, const KesArtColorPtr &cursorColor, double pressedPhase);
    static void drawArrowCursor(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtColorPtr &cursorColor,
                                double pressedPhase);
    static KesArtImagePtr imageOfArrowCursor(const KesArtColorPtr &cursorColor, double pressedPhase); // flipped
    // The arrow with a padlock (28 × 28).
    static void drawArrowCursorLocked(KesArtContext &context, const KesArtColorPtr &cursorColor);
    static void drawArrowCursorLocked(KesArtContext &context, const cg::Rect &frame, long resizing, const KesArtColorPtr &cursorColor);
    static KesArtImagePtr imageOfArrowCursorLocked(const KesArtColorPtr &cursorColor);
    // The arrow with a small puff: what a dragged item let go here does is disappear.
    static void drawDisappearingItemCursor(KesArtContext &context);
    static KesArtImagePtr imageOfDisappearingItemCursor();
    // The touch spot about (25, 24) of a 50 × 50 design: smallest and tightest-shadowed at phase 1.
    static void drawTouchCursor(KesArtContext &context, double pressedPhase);
    static KesArtImagePtr imageOfTouchCursor(double pressedPhase); // flipped
    // The arrow with a vertical resize mark (28 × 28).
    static void drawArrowResizeCursor(KesArtContext &context);
    static void drawArrowResizeCursor(KesArtContext &context, const cg::Rect &frame, long resizing);
    // Turned counter-clockwise by the angle in degrees (24 × 24, 24 × 24, 17 × 25, 25 × 25).
    static void drawCursorResizeAngled(KesArtContext &context, double angle);
    static KesArtImagePtr imageOfCursorResizeAngled(double angle);
    static void drawCursorRotate(KesArtContext &context, double angle);
    static KesArtImagePtr imageOfCursorRotate(double angle);
    static void drawCursorValueChangeAngled(KesArtContext &context, double angle, bool snap);
    static KesArtImagePtr imageOfCursorValueChangeAngled(double angle, bool snap);
    static void drawCursorValueChangeDrag(KesArtContext &context, double angle);
    static KesArtImagePtr imageOfCursorValueChangeDrag(double angle);

    KesArtSheetCursors() = delete;
};
