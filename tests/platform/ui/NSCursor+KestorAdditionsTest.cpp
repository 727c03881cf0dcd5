/*
 * Checks the additional cursors for identity, equality and artwork facts, then the cursor stack
 * and the system cursors. Fixed cursors are kept objects, while those made for an angle or phase
 * are new on each call and are compared with isEqual. A cursor's name leads to its hot spot and
 * image size through KesArtworkCursorFactsForName. The stack is shared state that shows through
 * QGuiApplication's override cursor, so the tests that touch Qt create the application first and
 * leave the stack empty.
 */
#include "KesUiTestSupport.h"

#include "platform/ui/NSCursor+KestorAdditions.h"

#include <limits>

namespace {
using Maker = KesCursorPtr (*)();
using C = KesCursorAdditions;
} // namespace

TEST(NSCursorKestorAdditions, FixedCursorsAreKeptAndCarryTheirHotSpots)
{
    const struct {
        // The artwork's name, which can differ from the function's: both value change drag cursors
        // expect kestorCursorValueChangeDragWithAngle, so a name alone does not tell their angles
        // apart.
        const char *name;
        Maker make;
        cg::Point hotSpot;
        cg::Size size;
    } cases[] = {
        {"kestorCursorRectangle", &C::kestorCursorRectangle, {6, 6}, {32, 32}},
        {"kestorCursorType", &C::kestorCursorType, {6, 6}, {32, 32}},
        {"kestorCursorOval", &C::kestorCursorOval, {6, 6}, {32, 32}},
        {"kestorCursorPolygon", &C::kestorCursorPolygon, {6, 6}, {32, 32}},
        {"kestorCursorStar", &C::kestorCursorStar, {6, 6}, {32, 32}},
        {"kestorCursorScene", &C::kestorCursorScene, {6, 6}, {34, 32}},
        {"kestorCursorScroll", &C::kestorCursorScroll, {6, 6}, {32, 32}},
        {"kestorCursorZoomIn", &C::kestorCursorZoomIn, {6, 6}, {32, 32}},
        {"kestorCursorZoomOut", &C::kestorCursorZoomOut, {6, 6}, {32, 32}},
        {"kestorCursorSymbol", &C::kestorCursorSymbol, {6, 6}, {32, 32}},
        {"kestorCursorBezier", &C::kestorCursorBezier, {7, 4}, {32, 32}},
        {"kestorCursorBezierClose", &C::kestorCursorBezierClose, {7, 4}, {32, 32}},
        {"kestorCursorBezierAdd", &C::kestorCursorBezierAdd, {7, 4}, {32, 32}},
        {"kestorCursorValueChangeDragWithAngle", &C::cursorValueChangeVerticalDrag, {9, 13}, {25, 25}},
        {"kestorCursorValueChangeDragWithAngle", &C::cursorValueChangeHorizontalDrag, {9, 13}, {25, 25}},
        {"kestorCursorValueChangeAngledWithAngle", &C::cursorResizeVerticalSnap, {9, 13}, {17, 25}},
        {"kestorCursorIBeamWhite", &C::kestorCursorIBeamWhite, {9, 13}, {17, 25}},
        {"kestorCursorResizeWithAngle", &C::kestorCursorResizeUpDown, {11, 11}, {24, 24}},
        {"kestorCursorArrowLocked", &C::kestorCursorArrowLocked, {4, 4}, {28, 28}},
        {"kestorCursorDisappearingItem", &C::disappearingItemCursor, {4, 4}, {28, 28}},
    };
    for (const auto &c : cases) {
        const KesCursorPtr cursor = c.make();
        // Stops the test here on a null cursor, since the lines below dereference it.
        ASSERT_TRUE(cursor) << c.name;
        EXPECT_EQ(cursor.get(), c.make().get()) << c.name; // the same object on every call
        EXPECT_TRUE(cursor->isArtwork());
        EXPECT_EQ(cursor->name(), QString::fromLatin1(c.name));
        // The facts are looked up by the cursor's own name, so this also proves that the name it
        // carries is a known one.
        const auto facts = KesArtworkCursorFactsForName(cursor->name());
        ASSERT_TRUE(facts) << c.name;
        EXPECT_EQ(facts->hotSpot, c.hotSpot) << c.name;
        EXPECT_EQ(facts->imageSize, c.size) << c.name;
    }
    // An unknown name gives no facts rather than default ones.
    EXPECT_EQ(KesArtworkCursorFactsForName(QStringLiteral("kestorCursorNone")), std::nullopt);
    // The derived kept cursors are the turned ones at their angles.
    EXPECT_TRUE(C::cursorValueChangeHorizontalDrag()->isEqual(C::kestorCursorValueChangeDragWithAngle(90).get()));
    EXPECT_TRUE(C::cursorValueChangeVerticalDrag()->isEqual(C::kestorCursorValueChangeDragWithAngle(0).get()));
    // These two share name, hot spot and size and differ only in angle, 90 against 0, so equality
    // has to take the angle into account.
    EXPECT_FALSE(C::cursorValueChangeHorizontalDrag()->isEqual(C::cursorValueChangeVerticalDrag().get()));
    EXPECT_TRUE(C::cursorResizeVerticalSnap()->isEqual(C::kestorCursorValueChangeAngledWithAngle(0, true).get()));
    // Same angle, with only the flag changed, and that alone must make the cursors unequal.
    EXPECT_FALSE(C::cursorResizeVerticalSnap()->isEqual(C::kestorCursorValueChangeAngledWithAngle(0, false).get()));
    EXPECT_TRUE(C::kestorCursorResizeUpDown()->isEqual(C::kestorCursorResizeWithAngle(0).get()));
}

TEST(NSCursorKestorAdditions, TurnedCursorsAreMadeAnewAndLookAlike)
{
    // Each row holds both results of the same call at once, so their addresses cannot match
    // through reuse of freed memory. The third cursor changes one argument, such as 31 for 30
    // degrees or true for false.
    const struct {
        const char *name;
        KesCursorPtr a, b, other;
    } cases[] = {
        {"rotate", C::kestorCursorRotateWithAngle(30), C::kestorCursorRotateWithAngle(30), C::kestorCursorRotateWithAngle(31)},
        {"resize", C::kestorCursorResizeWithAngle(-45), C::kestorCursorResizeWithAngle(-45), C::kestorCursorResizeWithAngle(45)},
        {"value change", C::kestorCursorValueChangeAngledWithAngle(10, false), C::kestorCursorValueChangeAngledWithAngle(10, false),
         C::kestorCursorValueChangeAngledWithAngle(10, true)},
        {"touch", C::kestorTouchCursorWithPressedPhase(0.5), C::kestorTouchCursorWithPressedPhase(0.5), C::kestorTouchCursorWithPressedPhase(1)},
    };
    for (const auto &c : cases) {
        // Separate objects that are still equal: callers must compare turned cursors with isEqual,
        // because comparing pointers would report a change on every call.
        EXPECT_NE(c.a.get(), c.b.get()) << c.name;
        EXPECT_TRUE(c.a->isEqual(c.b.get())) << c.name;
        EXPECT_FALSE(c.a->isEqual(c.other.get())) << c.name;
    }
    // Every touch cursor has its hot spot at the centre of its 50 × 50 picture.
    const auto touch = KesArtworkCursorFactsForName(C::kestorTouchCursorWithPressedPhase(1.7)->name());
    // The phase of 1.7 lies above the 0.5 and 1 used earlier, and the name must still lead to
    // facts before they are read.
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->hotSpot, cg::Point(25, 25));
    EXPECT_EQ(touch->imageSize, cg::Size(50, 50));
    // NaN and infinity both fail the check, and the expected text is the failed condition itself,
    // so renaming that parameter means changing these two lines.
    EXPECT_KES_ASSERTION(C::kestorCursorResizeWithAngle(std::numeric_limits<double>::quiet_NaN()), "KesIsReal(flippedAngle)");
    EXPECT_KES_ASSERTION(C::kestorCursorResizeWithAngle(std::numeric_limits<double>::infinity()), "KesIsReal(flippedAngle)");
    C::kestorCursorRotateWithAngle(std::numeric_limits<double>::quiet_NaN()); // no other angled cursor checks its angle
}

TEST(NSCursorKestorAdditions, TheCursorStackShowsOverTheApplication)
{
    // The override cursor belongs to the application object, and a plain TEST has no fixture to
    // create it.
    kesTestApplication();
    // The stack outlives a single test, so this one relies on finding it empty and has to pop
    // everything it pushes.
    EXPECT_EQ(KesCursor::currentPushed(), nullptr);
    KesCursor::push(KesCursor::pointingHandCursor());
    KesCursor::push(KesCursor::closedHandCursor());
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    KesCursor::pop();
    // Popping the closed hand uncovers the pointing hand, both on the stack and as the cursor the
    // application shows.
    EXPECT_EQ(KesCursor::currentPushed(), KesCursor::pointingHandCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    KesCursor::pop();
    KesCursor::pop(); // an empty stack stays empty
    // With the last cursor popped, the application's override must be gone too, or it would go on
    // hiding the cursors of individual widgets.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(KesCursor::currentPushed(), nullptr);
}

TEST(NSCursorKestorAdditions, SystemCursorsShowTheirQtShapes)
{
    kesTestApplication();
    const struct {
        KesCursorPtr cursor;
        Qt::CursorShape shape;
    } cases[] = {{KesCursor::IBeamCursor(), Qt::IBeamCursor}, {KesCursor::resizeLeftRightCursor(), Qt::SizeHorCursor}};
    for (const auto &c : cases) {
        // Names the cursor in a failure message, since the shape comparison alone would not tell
        // which row failed.
        SCOPED_TRACE(c.cursor->description().toStdString());
        EXPECT_EQ(c.cursor->qtCursor().shape(), c.shape);
    }
    // Compares pointers, not looks: two calls must hand out the same system cursor.
    EXPECT_EQ(KesCursor::resizeLeftRightCursor(), KesCursor::resizeLeftRightCursor());
}
