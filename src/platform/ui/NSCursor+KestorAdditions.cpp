/*
 * Ties each custom cursor to its artwork name and holds the one table of picture sizes and hot
 * spots under those names. Both families of cursors go through the same helper, which hands a
 * name, an angle and a detail number to KesCursor::artworkCursor. The fixed cursors keep the
 * result in a function-local static, while the angle and phase cursors ask again on each call. The
 * name strings link the two halves, so a renamed cursor has to change in the table as well as in
 * the method that asks for it.
 */
#include "platform/ui/NSCursor+KestorAdditions.h"

#include "platform/core/KesAssert.h"

#include <QtCore/QHash>
#include <cmath>

// The match is exact and case-sensitive. A name that is not in the table gives nullopt, so a
// caller must test the result before reading it.
std::optional<KesArtworkCursorFacts> KesArtworkCursorFactsForName(const QString &name)
{
    // Filled by the lambda on the first call and only read afterwards.
    static const QHash<QString, KesArtworkCursorFacts> table = [] {
        QHash<QString, KesArtworkCursorFacts> t;
        const cg::Size square(32, 32);
        // The tool cursors: the badge centre of the plus-badged tools.
        for (const char *tool : {"kestorCursorRectangle", "kestorCursorType", "kestorCursorOval", "kestorCursorPolygon", "kestorCursorStar",
                                 "kestorCursorScroll", "kestorCursorZoomIn", "kestorCursorZoomOut", "kestorCursorSymbol"})
            t.insert(QString::fromLatin1(tool), {square, {6, 6}});
        // Two points wider than the other tool pictures, so it cannot use the shared square size,
        // though its hot spot is the same.
        t.insert(QStringLiteral("kestorCursorScene"), {{34, 32}, {6, 6}});
        // The pens: the nib.
        for (const char *pen : {"kestorCursorBezier", "kestorCursorBezierClose", "kestorCursorBezierAdd"})
            t.insert(QString::fromLatin1(pen), {square, {7, 4}});
        t.insert(QStringLiteral("kestorCursorResizeWithAngle"), {{24, 24}, {11, 11}});
        t.insert(QStringLiteral("kestorCursorRotateWithAngle"), {{24, 24}, {11, 11}});
        // The middle of a 17 by 25 picture is 8.5, 12.5; the hot spot is that rounded up to whole
        // points.
        t.insert(QStringLiteral("kestorCursorValueChangeAngledWithAngle"), {{17, 25}, {9, 13}});
        t.insert(QStringLiteral("kestorCursorValueChangeDragWithAngle"), {{25, 25}, {9, 13}});
        t.insert(QStringLiteral("kestorCursorIBeamWhite"), {{17, 25}, {9, 13}});
        t.insert(QStringLiteral("kestorCursorArrowLocked"), {{28, 28}, {4, 4}});
        t.insert(QStringLiteral("kestorCursorDisappearingItem"), {{28, 28}, {4, 4}});
        // The touch spot's centre, whatever the phase.
        t.insert(QStringLiteral("kestorTouchCursorWithPressedPhase"), {{50, 50}, {25, 25}});
        return t;
    }();
    if (const auto it = table.constFind(name); it != table.constEnd()) return *it;
    return std::nullopt;
}

namespace {
// Angle and detail default to 0 for pictures that use neither. The meaning of detail depends on
// the cursor: snap as 0 or 1 for the angled value-change cursor, the phase for the touch cursor.
KesCursorPtr kesArtworkCursor(const char *name, double angle = 0, double detail = 0)
{
    return KesCursor::artworkCursor(QString::fromLatin1(name), angle, detail);
}
} // namespace

// The kept cursors: made on first use (a function-local static is made once
// even when threads race) and kept for the process.
#define KES_KEPT_CURSOR(method, ...)                                         \
    KesCursorPtr KesCursorAdditions::method()                                \
    {                                                                        \
        static const KesCursorPtr cursor = kesArtworkCursor(__VA_ARGS__);   \
        return cursor;                                                       \
    }

// What follows the method name goes to kesArtworkCursor in order: name, angle, detail. So
// cursorResizeVerticalSnap, with 0 and 1, asks for the same picture as
// kestorCursorValueChangeAngledWithAngle(0, true).
KES_KEPT_CURSOR(kestorCursorRectangle, "kestorCursorRectangle")
KES_KEPT_CURSOR(kestorCursorType, "kestorCursorType")
KES_KEPT_CURSOR(kestorCursorOval, "kestorCursorOval")
KES_KEPT_CURSOR(kestorCursorPolygon, "kestorCursorPolygon")
KES_KEPT_CURSOR(kestorCursorStar, "kestorCursorStar")
KES_KEPT_CURSOR(kestorCursorScene, "kestorCursorScene")
KES_KEPT_CURSOR(kestorCursorScroll, "kestorCursorScroll")
KES_KEPT_CURSOR(kestorCursorZoomIn, "kestorCursorZoomIn")
KES_KEPT_CURSOR(kestorCursorZoomOut, "kestorCursorZoomOut")
KES_KEPT_CURSOR(kestorCursorSymbol, "kestorCursorSymbol")
KES_KEPT_CURSOR(kestorCursorBezier, "kestorCursorBezier")
KES_KEPT_CURSOR(kestorCursorBezierClose, "kestorCursorBezierClose")
KES_KEPT_CURSOR(kestorCursorBezierAdd, "kestorCursorBezierAdd")
KES_KEPT_CURSOR(cursorValueChangeVerticalDrag, "kestorCursorValueChangeDragWithAngle", 0)
KES_KEPT_CURSOR(cursorValueChangeHorizontalDrag, "kestorCursorValueChangeDragWithAngle", 90)
KES_KEPT_CURSOR(cursorResizeVerticalSnap, "kestorCursorValueChangeAngledWithAngle", 0, 1)
KES_KEPT_CURSOR(kestorCursorIBeamWhite, "kestorCursorIBeamWhite")
KES_KEPT_CURSOR(kestorCursorResizeUpDown, "kestorCursorResizeWithAngle", 0)
KES_KEPT_CURSOR(kestorCursorArrowLocked, "kestorCursorArrowLocked")
KES_KEPT_CURSOR(disappearingItemCursor, "kestorCursorDisappearingItem")

#undef KES_KEPT_CURSOR

KesCursorPtr KesCursorAdditions::kestorCursorResizeWithAngle(double degrees)
{
    // The negated angle only feeds the check, which fails for NaN and infinity. The artwork gets
    // the angle as given, because it does the negating itself; passing the negated one would undo
    // that.
    const double flippedAngle = -degrees;
    KES_ASSERT_TEXT(std::isfinite(flippedAngle), "KesIsReal(flippedAngle)");
    return kesArtworkCursor("kestorCursorResizeWithAngle", degrees);
}

// Snap travels as the detail number, so 90 with snap becomes angle 90, detail 1.
KesCursorPtr KesCursorAdditions::kestorCursorValueChangeAngledWithAngle(double degrees, bool snap)
{
    return kesArtworkCursor("kestorCursorValueChangeAngledWithAngle", degrees, snap ? 1 : 0);
}

KesCursorPtr KesCursorAdditions::kestorCursorValueChangeDragWithAngle(double degrees)
{
    return kesArtworkCursor("kestorCursorValueChangeDragWithAngle", degrees);
}

KesCursorPtr KesCursorAdditions::kestorCursorRotateWithAngle(double degrees) { return kesArtworkCursor("kestorCursorRotateWithAngle", degrees); }

// The phase goes in the detail place and the angle stays 0.
KesCursorPtr KesCursorAdditions::kestorTouchCursorWithPressedPhase(double phase)
{
    return kesArtworkCursor("kestorTouchCursorWithPressedPhase", 0, phase);
}
