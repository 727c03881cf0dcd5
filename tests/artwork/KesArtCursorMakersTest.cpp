/*
 * Checks that a cursor asked for by name comes with the right picture and hot spot. Each test gets
 * cursors from cursorNamed and holds them against the artwork drawn directly by the sheet classes,
 * or against the table of cursor facts. Fixed cursors are compared by pointer, because they are
 * made once and shared. Cursors that depend on an angle, a colour or a phase are compared by
 * pixels, because their pictures need not be the same object.
 */
#include "artwork/KesArtCursorMakers.h"

#include "artwork/KesArtSheetAdditions.h"
#include "artwork/KesArtSheetCursors.h"
#include "artwork/KesArtSheetEditor.h"
#include "platform/core/KesAssert.h"
#include "platform/imageio/CGImage.h"
#include "platform/ui/NSCursor+KestorAdditions.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Compares the pixels at scale 1. A picture that gives no bitmap counts as different, so a true
// result also proves that both were drawn.
bool samePicture(const KesArtImagePtr &a, const KesArtImagePtr &b)
{
    const cg::ImagePtr pa = a->bitmapForScale(1), pb = b->bitmapForScale(1);
    return pa && pb && pa->qImage() == pb->qImage();
}

} // namespace

TEST(KesArtCursorMakers, TheToolCursorsAreMadeOnceWithTheirHotSpots)
{
    using C = KesArtSheetCursors;
    // Holds functions rather than finished images, so the loop asks the artwork for its image
    // after the cursor was made and can compare the two pointers.
    const struct {
        const char *name;
        KesArtImagePtr (*image)();
        cg::Point hotSpot;
    } cases[] = {
        {"kestorCursorRectangle", &C::imageOfCursorRectangle, {6, 6}}, {"kestorCursorType", &C::imageOfCursorType, {6, 6}},
        {"kestorCursorOval", &C::imageOfCursorOval, {6, 6}},           {"kestorCursorPolygon", &C::imageOfCursorPolygon, {6, 6}},
        {"kestorCursorStar", &C::imageOfCursorStar, {6, 6}},           {"kestorCursorScene", &C::imageOfCursorScene, {6, 6}},
        {"kestorCursorScroll", &C::imageOfCursorScroll, {6, 6}},       {"kestorCursorZoomIn", &C::imageOfCursorZoomIn, {6, 6}},
        {"kestorCursorZoomOut", &C::imageOfCursorZoomOut, {6, 6}},     {"kestorCursorSymbol", &C::imageOfCursorSymbol, {6, 6}},
        {"kestorCursorBezier", &C::imageOfCursorBezier, {7, 4}},       {"kestorCursorBezierClose", &C::imageOfCursorBezierClose, {7, 4}},
        {"kestorCursorBezierAdd", &C::imageOfCursorBezierAdd, {7, 4}}, {"kestorCursorIBeamWhite", &C::imageOfCursorIBeamWhite, {9, 13}},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const KesArtCursorPtr cursor = KesArtCursorMakers::cursorNamed(name);
        ASSERT_TRUE(cursor) << c.name;
        // The table's hot spots differ by kind: {6, 6} for most tools, {7, 4} for the bezier pens
        // and {9, 13} for the text beam.
        EXPECT_EQ(cursor->hotSpot(), c.hotSpot) << c.name;
        EXPECT_EQ(cursor->image().get(), c.image().get()) << c.name; // the artwork's own image, made once
        // A second request under the same name returns the same cursor object, so callers may
        // compare cursors by pointer.
        EXPECT_EQ(KesArtCursorMakers::cursorNamed(name).get(), cursor.get()) << c.name;
    }
    const KesArtCursorPtr locked = KesArtCursorMakers::cursorNamed(QStringLiteral("kestorCursorArrowLocked"));
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->hotSpot(), cg::Point(4, 4));
    // This picture takes a colour, so it is compared by pixels; the cursor must use the editor's
    // subselection colour.
    EXPECT_TRUE(samePicture(locked->image(), C::imageOfArrowCursorLocked(KesArtSheetEditor::subselectionColor())));
    // This name yields a null cursor, not an assertion, so callers of cursorNamed have to be ready
    // for null.
    EXPECT_EQ(KesArtCursorMakers::cursorNamed(QStringLiteral("kestorCursorNone")), nullptr);
}

TEST(KesArtCursorMakers, TurnedCursorsTurnTheArtworkTheOtherWay)
{
    using C = KesArtSheetCursors;
    const KesArtCursorPtr resize = KesArtCursorMakers::cursorNamed(QStringLiteral("kestorCursorResizeWithAngle"), 30);
    const KesArtCursorPtr rotate = KesArtCursorMakers::cursorNamed(QStringLiteral("kestorCursorRotateWithAngle"), 30);
    ASSERT_TRUE(resize && rotate);
    EXPECT_EQ(resize->hotSpot(), cg::Point(11, 11));
    EXPECT_EQ(rotate->hotSpot(), cg::Point(11, 11));
    // The angle changes sign on its way to the artwork: a request for 30 shows the picture drawn
    // for -30.
    EXPECT_TRUE(samePicture(resize->image(), C::imageOfCursorResizeAngled(-30)));
    // Shows that the check above can fail: the pictures for 30 and -30 really differ, so a lost
    // sign would be noticed.
    EXPECT_FALSE(samePicture(resize->image(), C::imageOfCursorResizeAngled(30)));
    EXPECT_TRUE(samePicture(rotate->image(), C::imageOfCursorRotate(-30)));
    // Made anew for each request.
    EXPECT_NE(KesArtCursorMakers::cursorNamed(QStringLiteral("kestorCursorResizeWithAngle"), 30).get(), resize.get());
    // An infinite angle trips an assertion, which arrives here as an exception; it neither returns
    // null nor reaches the drawing.
    EXPECT_THROW(KesArtCursorMakers::cursorNamed(QStringLiteral("kestorCursorResizeWithAngle"), std::numeric_limits<double>::infinity()),
                 KesAssertionError);
}

TEST(KesArtCursorMakers, TheSheetsResizeArrowsComeByNameAtTheGivenAngle)
{
    // Unlike the kestorCursor names above, these two pass their angle on with its sign unchanged:
    // 90 is compared with the sheet's cursor for 90.
    const KesArtCursorPtr dark = KesArtCursorMakers::cursorNamed(QStringLiteral("cursorResizeWithAngle"), 90);
    const KesArtCursorPtr white = KesArtCursorMakers::cursorNamed(QStringLiteral("cursorWhiteResizeWithAngle"), 0);
    ASSERT_TRUE(dark && white);
    EXPECT_EQ(white->hotSpot(), KesArtSheetAdditions::cursorWhiteResizeWithAngle(0)->hotSpot());
    EXPECT_TRUE(samePicture(dark->image(), KesArtSheetAdditions::cursorResizeWithAngle(90)->image()));
    EXPECT_TRUE(samePicture(white->image(), KesArtSheetAdditions::cursorWhiteResizeWithAngle(0)->image()));
    EXPECT_FALSE(samePicture(white->image(), KesArtSheetAdditions::cursorResizeWithAngle(0)->image())) << "white, not black, arrows";
}

TEST(KesArtCursorMakers, EveryPictureHasTheSizeOfTheInterfacesTable)
{
    // The angle and detail are the optional arguments of cursorNamed. Detail is a flag for the
    // value-change cursor (1 is true) and the pressed phase, 0.5 here, for the touch cursor; names
    // that use neither get 0.
    const struct {
        const char *name;
        double angle, detail;
    } cases[] = {
        {"kestorCursorRectangle", 0, 0}, {"kestorCursorScene", 0, 0}, {"kestorCursorBezierAdd", 0, 0}, {"kestorCursorIBeamWhite", 0, 0},
        {"kestorCursorArrowLocked", 0, 0}, {"kestorCursorDisappearingItem", 0, 0}, {"kestorCursorResizeWithAngle", 30, 0},
        {"kestorCursorRotateWithAngle", 30, 0},
        {"kestorCursorValueChangeAngledWithAngle", 30, 1}, {"kestorCursorValueChangeDragWithAngle", 90, 0},
        {"kestorTouchCursorWithPressedPhase", 0, 0.5},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const KesArtCursorPtr cursor = KesArtCursorMakers::cursorNamed(name, c.angle, c.detail);
        // The facts are looked up by name alone, so the size and hot spot must hold whatever the
        // angle or detail: the rotated cursors are asked for at 30 degrees and still have to
        // match.
        const auto facts = KesArtworkCursorFactsForName(name);
        ASSERT_TRUE(cursor && facts) << c.name;
        // A hot spot is a position within the picture, so size and hot spot have to agree with the
        // table together; a change to one in the artwork needs the same change there.
        EXPECT_EQ(cursor->image()->size(), facts->imageSize) << c.name;
        EXPECT_EQ(cursor->hotSpot(), facts->hotSpot) << c.name;
    }
    using C = KesArtSheetCursors;
    // The value-change and touch cursors hand their flag and phase to the artwork unchanged.
    EXPECT_TRUE(samePicture(KesArtCursorMakers::cursorNamed(QStringLiteral("kestorCursorValueChangeAngledWithAngle"), 30, 1)->image(),
                            C::imageOfCursorValueChangeAngled(-30, true)));
    // The drag cursor's angle is negated as well, 90 becoming -90.
    EXPECT_TRUE(samePicture(KesArtCursorMakers::cursorNamed(QStringLiteral("kestorCursorValueChangeDragWithAngle"), 90)->image(),
                            C::imageOfCursorValueChangeDrag(-90)));
    // Rules out an angle that is dropped: the upright picture must differ from the turned one.
    EXPECT_FALSE(samePicture(KesArtCursorMakers::cursorNamed(QStringLiteral("kestorCursorValueChangeDragWithAngle"), 90)->image(),
                             C::imageOfCursorValueChangeDrag(0)));
    EXPECT_TRUE(samePicture(KesArtCursorMakers::cursorNamed(QStringLiteral("kestorTouchCursorWithPressedPhase"), 0, 0.5)->image(),
                            C::imageOfTouchCursor(0.5)));
}
