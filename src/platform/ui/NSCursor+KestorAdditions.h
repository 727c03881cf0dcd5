#pragma once
// Every custom pointer cursor of the application, drawn by the cursor
// artwork: the canvas's tool cursors, the turned resize and rotate cursors,
// the value-change cursors of number fields and curve editors, the white
// text cursor, the locked-layer arrow and the prototype player's touch
// cursor. Cursors with a fixed picture are made once and kept for the
// process (the same object on every call); those of an angle or a phase are
// made anew on every call (equal objects for equal arguments). Angles are in
// degrees; the artwork turns its drawing by the negated angle.
//
// The table of artwork image sizes and hot spots (points from the image's
// top-left corner) is here, once: the artwork's cursor makers read it.

#include "platform/geometry/CGGeometry.h"
#include "platform/ui/KesCursor.h"

#include <QtCore/QString>
#include <optional>

// The size and hot spot of an artwork cursor's picture, by the cursor's
// artwork name ("kestorCursorRectangle", "kestorCursorResizeWithAngle" …).
struct KesArtworkCursorFacts {
    cg::Size imageSize;
    cg::Point hotSpot;
};
std::optional<KesArtworkCursorFacts> KesArtworkCursorFactsForName(const QString &name);

struct KesCursorAdditions {
    static KesCursorPtr kestorCursorRectangle();
    static KesCursorPtr kestorCursorType();
    static KesCursorPtr kestorCursorOval();
    static KesCursorPtr kestorCursorPolygon();
    static KesCursorPtr kestorCursorStar();
    static KesCursorPtr kestorCursorScene();
    static KesCursorPtr kestorCursorScroll();
    static KesCursorPtr kestorCursorZoomIn();
    static KesCursorPtr kestorCursorZoomOut();
    static KesCursorPtr kestorCursorSymbol();
    static KesCursorPtr kestorCursorBezier();
    static KesCursorPtr kestorCursorBezierClose();
    static KesCursorPtr kestorCursorBezierAdd();
    // The angle must be real: "KesIsReal(flippedAngle)" fails otherwise.
    static KesCursorPtr kestorCursorResizeWithAngle(double degrees);
    static KesCursorPtr kestorCursorValueChangeAngledWithAngle(double degrees, bool snap);
    static KesCursorPtr kestorCursorValueChangeDragWithAngle(double degrees);
    // The drag cursor at 0 and at 90 degrees, kept.
    static KesCursorPtr cursorValueChangeVerticalDrag();
    static KesCursorPtr cursorValueChangeHorizontalDrag();
    static KesCursorPtr kestorCursorRotateWithAngle(double degrees);
    // The angled value-change cursor at 0 with snap, kept.
    static KesCursorPtr cursorResizeVerticalSnap();
    static KesCursorPtr kestorCursorIBeamWhite();
    // The resize cursor at angle 0, kept.
    static KesCursorPtr kestorCursorResizeUpDown();
    static KesCursorPtr kestorCursorArrowLocked();
    // The arrow with a puff, over the place where a dragged item let go disappears.
    static KesCursorPtr disappearingItemCursor();
    static KesCursorPtr kestorTouchCursorWithPressedPhase(double phase);

    KesCursorAdditions() = delete;
};
