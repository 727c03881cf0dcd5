/*
 * Drives a camera through a fake client and a clock moved by hand, so that zoom limits, rounding,
 * scrolling, focusing and settling can be checked against exact numbers. The two are linked both
 * ways: the camera asks the client for sizes and the pointer and reports its moves to it, while
 * the client works out the pointer's model position from the camera's current zoom and focus
 * point. Tests call the camera directly or send it made-up events, then read the result at once,
 * or after runFor when an animation has to finish.
 */
#include "KesEditorTestSupport.h"

#include "editor/KesCamera.h"

#include <cmath>

namespace {

// A view of 1,000 × 800 points whose pointer is the manual input state's
// location in view coordinates.
class KesTestCameraClient final : public KesCameraClient {
public:
    explicit KesTestCameraClient(std::shared_ptr<KesManualInputState> input) : m_input(std::move(input)) {}
    cg::Size cameraViewSize() const override { return {1000, 800}; }
    cg::Size cameraVisibleViewSize() const override { return {1000, 800 - 34}; }
    KesVector2D centerDisplacement() const override { return {0, -17}; }
    KesPoint2D cameraPointerLocation() const override
    {
        // Takes the pointer's offset from the view's centre (500, 400), divides it by the zoom and
        // adds the focus point. With the focus at (500, 500), a pointer at (700, 400) is at model
        // point (700, 500) for zoom 1 and (600, 500) for zoom 2.
        const cg::Point v = m_input->pointerLocation();
        return {(v.x - 500) / camera->zoom() + camera->focusPoint().x, (v.y - 400) / camera->zoom() + camera->focusPoint().y};
    }
    KesPoint2D cameraCenterLocation() const override { return camera->focusPoint(); }
    void cameraDidMove(KesCamera *) override { ++moves; }
    void setVerticalScrollerVisible(bool visible) override { verticalVisible = visible; }
    void setHorizontalScrollerVisible(bool visible) override { horizontalVisible = visible; }
    void setPanCursor(bool closed) override { closedHand = closed; }

    KesCamera *camera = nullptr;
    int moves = 0;
    bool verticalVisible = false, horizontalVisible = false, closedHand = false;

private:
    std::shared_ptr<KesManualInputState> m_input;
};

class KesCameraTest : public KesEventTest {
protected:
    void SetUp() override
    {
        KesEventTest::SetUp();
        camera = KesCamera::cameraWithClient(&client, cg::Rect(0, 0, 1000, 1000), {500, 500}, 1);
        // The client's two location queries dereference this pointer, which is still null while
        // cameraWithClient runs, so it has to be set before a test sends any input.
        client.camera = camera.get();
    }
    // Lets the physics timer run for the given seconds of the manual clock.
    void runFor(double seconds)
    {
        const double end = clock->now() + seconds;
        while (clock->now() < end) {
            clock->advance(1.0 / 60);
            KesRunLoop::main().runOnce();
        }
    }
    static KesPlatformEvent wheel(double dx, double dy, std::uint64_t flags = 0)
    {
        KesPlatformEvent e = kesPlatformEvent(KesPlatformEventType_ScrollWheel);
        e.scrollingDeltaX = dx;
        e.scrollingDeltaY = dy;
        e.modifierFlags = flags;
        return e;
    }
    static KesPlatformEvent trackpad(double dx, double dy, KesPlatformEventPhase phase, KesPlatformEventPhase momentum = KesPlatformEventPhase_None)
    {
        KesPlatformEvent e = wheel(dx, dy);
        e.subtype = KesPlatformEventSubtype_Tablet;
        e.hasPreciseScrollingDeltas = true;
        e.phase = phase;
        e.momentumPhase = momentum;
        return e;
    }

    // Takes its copy of input during construction, before SetUp, so the base class must have made
    // that state by then. Being declared before camera, it is destroyed after it, and the camera's
    // pointer to its client stays valid while the fixture lets the camera go.
    KesTestCameraClient client{input};
    KesCameraPtr camera;
};

} // namespace

TEST_F(KesCameraTest, ConstructionSetsLimitsAndNoRounding)
{
    EXPECT_EQ(camera->minZoom(), 1.0 / 64);
    EXPECT_EQ(camera->maxZoom(), 64);
    EXPECT_FALSE(camera->roundConstrainedZooms());
    EXPECT_EQ(camera->clampZoomToHardLimits(1000), 128);
    EXPECT_EQ(camera->clampZoomToHardLimits(0.0001), 1.0 / 128);
    EXPECT_EQ(client.moves, 0);
}

TEST_F(KesCameraTest, ConstrainedZoomRoundsToNeighboursBySignOfLastMagnification)
{
    // Rounded zooms are whole numbers or, below 1, one over a whole number. After a magnification
    // of 0 the nearer neighbour wins (0.3 gives 1/3, not 1/4); a positive one rounds up, a
    // negative one down, and a zoom already on a step stays, as 3 does. Results keep within 1/64
    // and 64, and NaN becomes 1.
    struct Case {
        double zoom;
        double lastMagnification;
        double expected;
    } cases[] = {
        {1.1, 0, 1},          {1.9, 0, 2},        {0.3, 0, 1.0 / 3}, {1.4, 1, 2},     {1.4, -1, 1},
        {3, -1, 3},           {0.7, -1, 0.5},     {1000, 0, 64},     {0, 0, 1.0 / 64}, {NAN, 0, 1},
        {INFINITY, 0, 64},    {-INFINITY, 0, 1.0 / 64},
    };
    for (const Case &c : cases) {
        KesPlatformEvent magnify = kesPlatformEvent(KesPlatformEventType_Magnify);
        magnify.phase = KesPlatformEventPhase_Changed;
        magnify.magnification = c.lastMagnification;
        camera->magnifyWithEvent(magnify); // sets the last magnification
        EXPECT_NEAR(camera->constrainedZoom(c.zoom, true), c.expected, 1e-12) << c.zoom << " after " << c.lastMagnification;
    }
    // Forced smaller (fitting) never rounds.
    EXPECT_EQ(camera->constrainedZoom(1.9, true, true), 1.9);
}

TEST_F(KesCameraTest, ZoomStepsRoundWhateverTheSetting)
{
    ASSERT_FALSE(camera->roundConstrainedZooms());
    camera->zoomTo(1.1, false);
    EXPECT_EQ(camera->zoom(), 1.1); // a plain zoom is not rounded
    camera->zoomTo(1, false);
    EXPECT_EQ(camera->nextGreaterZoom(), 2);
    EXPECT_EQ(camera->nextSmallerZoom(), 0.5);
}

TEST_F(KesCameraTest, ZoomInFromPointSevenGivesOneOrTwoBySignOfLastMagnification)
{
    // The sign of the 1e-9 is what counts; its size is too small to matter. The step from 0.7 fits
    // a doubling to 1.4, which rounds to 1 after a negative magnification and to 2 after a
    // positive one, as in the table of the rounding test.
    for (double sign : {-1.0, 1.0}) {
        camera->zoomTo(0.7, false);
        KesPlatformEvent magnify = kesPlatformEvent(KesPlatformEventType_Magnify);
        magnify.phase = KesPlatformEventPhase_Changed;
        magnify.magnification = sign * 1e-9;
        camera->magnifyWithEvent(magnify);
        // The magnify event may have shifted the zoom slightly, so it is put back; the last
        // magnification survives this.
        camera->zoomTo(0.7, false);
        camera->zoomIn();
        EXPECT_EQ(camera->desiredZoom(), sign < 0 ? 1 : 2);
        runFor(1);
        EXPECT_NEAR(camera->zoom(), sign < 0 ? 1 : 2, 1e-9);
        EXPECT_FALSE(camera->isAnimating());
    }
}

TEST_F(KesCameraTest, TheSameZoomTwiceTellsTheClientOnce)
{
    camera->setZoom(2);
    const int moves = client.moves;
    camera->setZoom(2);
    EXPECT_EQ(client.moves, moves);
    EXPECT_EQ(moves, 1);
    EXPECT_TRUE(client.verticalVisible && client.horizontalVisible);
    // Scrollers hide half a second after the last show.
    runFor(0.4);
    EXPECT_TRUE(client.verticalVisible);
    // Now 0.6 s after the scrollers were shown, past the half second that 0.4 s had not reached.
    runFor(0.2);
    EXPECT_FALSE(client.verticalVisible);
    EXPECT_FALSE(client.horizontalVisible);
}

TEST_F(KesCameraTest, NonPositiveZoomsAreProgrammingErrors)
{
    EXPECT_KES_ASSERTION(camera->setZoom(0), "Negative zoom is undefined: 0");
    EXPECT_KES_ASSERTION(camera->setMinZoom(-1), "Negative zoom is undefined: -1");
    // NaN compares false with everything, so a test for zoom <= 0 would let it through; the check
    // has to demand a zoom greater than 0.
    EXPECT_KES_ASSERTION(camera->setMaxZoom(NAN), "Negative zoom is undefined");
    EXPECT_KES_ASSERTION(camera->focusOnRect(cg::Rect::null(), 50, 50, false), "Focusing camera on null rect.");
    EXPECT_KES_ASSERTION(camera->focusOnRect(cg::Rect(10, 10, 0, 0), 50, 50, false), "KesEqual(rect.size.width, 0)");
}

TEST_F(KesCameraTest, WheelMovesTenViewPointsPerDeltaAndStopsAtTheEdge)
{
    camera->zoomTo(2, false);
    // One delta is 10 view points, or 10 / 2 = 5 model points at zoom 2: x goes from 500 to 495
    // and y, for a delta of −3, to 515.
    camera->scrollWithEvent(wheel(1, -3));
    EXPECT_DOUBLE_EQ(camera->focusPoint().x, 500 - 10.0 / 2);
    EXPECT_DOUBLE_EQ(camera->focusPoint().y, 500 + 30.0 / 2);
    // Would carry x 5,000 points to the left, to −4,505. A wheel stops at the frame's edge, unlike
    // a trackpad, so nothing is left to settle.
    camera->scrollWithEvent(wheel(1000, 0));
    EXPECT_EQ(camera->focusPoint().x, 0);
    EXPECT_FALSE(camera->isAnimating());
}

TEST_F(KesCameraTest, CommandWheelZoomsByOnePointZeroFourPerDeltaAboutThePointer)
{
    input->setPointerLocation(cg::Point(700, 400)); // 200 view points right of the centre
    const KesPoint2D pointer = client.cameraPointerLocation();
    camera->scrollWithEvent(wheel(0, 5, KesPlatformModifierFlag_Command));
    // 1.04^5 is about 1.217. To keep model point 700 at 200 view points from the centre, the focus
    // moves from 500 to 700 − 200 / 1.217, about 535.6.
    EXPECT_NEAR(camera->zoom(), std::pow(1.04, 5), 1e-12);
    EXPECT_TRUE(camera->isZoomingUsingCommandKey());
    EXPECT_EQ(camera->lastMagnification(), 5);
    // The model point under the pointer stays under it.
    EXPECT_NEAR(client.cameraPointerLocation().x, pointer.x, 1e-9);
}

TEST_F(KesCameraTest, ReleasingCommandSettlesACommandScrollZoom)
{
    // Without rounding, 1.217 lies within the limits and there would be nothing to settle.
    camera->setRoundConstrainedZooms(true);
    input->setModifierFlags(KesPlatformModifierFlag_Command);
    camera->scrollWithEvent(wheel(0, 5, KesPlatformModifierFlag_Command)); // 1.04^5 ≈ 1.217
    runFor(0.5);
    EXPECT_NEAR(camera->zoom(), std::pow(1.04, 5), 1e-9); // still held: nothing settles
    input->setModifierFlags(0);
    camera->flagsChanged(kesPlatformEvent(KesPlatformEventType_FlagsChanged));
    EXPECT_FALSE(camera->isZoomingUsingCommandKey());
    runFor(1);
    // 1.217 lies 0.22 of the way from 1 to 2 and the last delta was positive.
    EXPECT_NEAR(camera->zoom(), 2, 1e-9);
}

TEST_F(KesCameraTest, MagnifyOvershootsToTwiceTheLimitAndSpringsBackWhenTheFingersLift)
{
    KesPlatformEvent e = kesPlatformEvent(KesPlatformEventType_Magnify);
    e.phase = KesPlatformEventPhase_Began;
    camera->magnifyWithEvent(e);
    EXPECT_TRUE(camera->isHoldingTrackpad());
    e.phase = KesPlatformEventPhase_Changed;
    e.magnification = 1000;
    camera->magnifyWithEvent(e);
    EXPECT_EQ(camera->zoom(), 128);
    EXPECT_FALSE(camera->isAnimating()); // held: no settling
    e.phase = KesPlatformEventPhase_Ended;
    // Lifting the fingers adds no zoom of its own; settling starts because 128 is above the
    // maximum of 64.
    e.magnification = 0;
    camera->magnifyWithEvent(e);
    EXPECT_TRUE(camera->isAnimating());
    runFor(1);
    EXPECT_NEAR(camera->zoom(), 64, 1e-9);
    EXPECT_FALSE(camera->isAnimating());

    e.phase = KesPlatformEventPhase_Changed;
    e.magnification = -0.99999;
    camera->magnifyWithEvent(e);
    camera->magnifyWithEvent(e);
    EXPECT_EQ(camera->zoom(), 1.0 / 128);
}

TEST_F(KesCameraTest, TrackpadScrollIsResistedBeyondTheEdgeAndSettlesBack)
{
    camera->setFocusPoint({0, 500});
    camera->scrollWithEvent(trackpad(0, 0, KesPlatformEventPhase_Began));
    // Inside the frame the focus follows the fingers (the content, 1,000 wide, is as large as the view: r = 1/2).
    camera->scrollWithEvent(trackpad(-100, 0, KesPlatformEventPhase_Changed));
    EXPECT_NEAR(camera->focusPoint().x, 50, 1e-9);
    // Not clamped to the frame: the focus has to start outside it for the next step to meet
    // resistance.
    camera->setFocusPoint({-10, 500});
    camera->scrollWithEvent(trackpad(100, 0, KesPlatformEventPhase_Changed));
    // 10 view points out: half the step of 50.
    EXPECT_NEAR(camera->focusPoint().x, -10 - 25, 1e-9);
    EXPECT_FALSE(camera->isAnimating());
    camera->scrollWithEvent(trackpad(0, 0, KesPlatformEventPhase_Ended));
    EXPECT_TRUE(camera->isAnimating());
    runFor(1);
    EXPECT_NEAR(camera->focusPoint().x, 0, 1e-6);
    EXPECT_FALSE(camera->isAnimating());
}

TEST_F(KesCameraTest, TrackpadOnAnEmptyFrameStaysFinite)
{
    // A frame without size can turn a ratio of distances into 0 / 0, and a NaN focus point would
    // spoil each position computed from it later.
    camera->setFocusPointFrame(cg::Rect::zero());
    camera->setFocusPoint({0, 0});
    camera->scrollWithEvent(trackpad(0, 0, KesPlatformEventPhase_Began));
    camera->scrollWithEvent(trackpad(10, 10, KesPlatformEventPhase_Changed));
    EXPECT_TRUE(std::isfinite(camera->focusPoint().x));
    EXPECT_TRUE(std::isfinite(camera->focusPoint().y));
}

TEST_F(KesCameraTest, FocusOnRectFitsWithMarginsAndCentresTheVisiblePart)
{
    camera->focusOnRect(cg::Rect(0, 0, 450, 100), 50, 50, false);
    EXPECT_NEAR(camera->zoom(), 2, 1e-12); // (1000 − 100) / 450 = 2 beats (766 − 100) / 100
    EXPECT_NEAR(camera->focusPoint().x, 225, 1e-12);
    // The displacement of −17 view points is 8.5 model points at zoom 2. Taking it from the rect's
    // middle at y = 50 gives 58.5, which centres the rect in the visible part.
    EXPECT_NEAR(camera->focusPoint().y, 50 + 17.0 / 2, 1e-12);
    // A line of zero height fits by its width alone.
    camera->focusOnRect(cg::Rect(0, 0, 90, 0), 0, 0, false);
    EXPECT_NEAR(camera->zoom(), 1000.0 / 90, 1e-9);
    // Animated: the dampers take it there.
    camera->focusOnRect(cg::Rect(0, 0, 900, 100), 50, 50, true);
    EXPECT_TRUE(camera->isAnimating());
    runFor(1.5);
    EXPECT_NEAR(camera->zoom(), 1, 1e-6);
    EXPECT_FALSE(camera->isAnimating());
}

TEST_F(KesCameraTest, NormalizedFocusPointUsesTheNormalizationFrame)
{
    camera->setFocusPoint({250, 750});
    EXPECT_NEAR(camera->normalizedFocusPoint().x, 0.25, 1e-12);
    camera->setFocusPointFrameForNormalization(cg::Rect(0, 0, 500, 1000));
    EXPECT_NEAR(camera->normalizedFocusPoint().x, 0.5, 1e-12);
    camera->setNormalizedFocusPoint({1, 0});
    EXPECT_EQ(camera->focusPoint().x, 500);
    EXPECT_EQ(camera->focusPoint().y, 0);
}

TEST_F(KesCameraTest, SpacePanEndsWithTheButtonOrTheSpaceKey)
{
    camera->setFocusPoint({500, 500});
    input->setPointerLocation(cg::Point(500, 400));
    KesPlatformEvent drag = kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, cg::Point(400, 400));
    // panWithEvent handles events itself until one of them ends the pan, so the drag and the
    // release are queued before the call. It returns 0 when the button ended the pan and 1 when
    // the space key did.
    source->addEvent(at(0.1), drag);
    source->addEvent(at(0.2), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, cg::Point(400, 400)));
    EXPECT_EQ(camera->panWithEvent(kesPlatformEvent(KesPlatformEventType_LeftMouseDown, cg::Point(500, 400))), 0);
    EXPECT_FALSE(client.closedHand); // open hand after the release
    // The content followed the pointer: dragging left by 100 view points moves the focus right.
    EXPECT_GT(camera->focusPoint().x, 500);

    KesPlatformEvent spaceUp = kesPlatformEvent(KesPlatformEventType_KeyUp);
    spaceUp.characters = spaceUp.charactersIgnoringModifiers = QStringLiteral(" ");
    source->addEvent(at(0.3), spaceUp);
    EXPECT_EQ(camera->panWithEvent(kesPlatformEvent(KesPlatformEventType_LeftMouseDown)), 1);
}

TEST_F(KesCameraTest, AMoveMadeAtOnceIsNotReplayedByALaterTick)
{
    camera->zoomTo(2, {700, 500}, false);
    ASSERT_EQ(camera->zoom(), 2);
    // Model point 700 lay 200 points from the focus at zoom 1. At zoom 2 it has to lie 100 away to
    // stay in place, hence 700 − 100 = 600.
    ASSERT_NEAR(camera->focusPoint().x, 600, 1e-9);
    // Any later input asks the dampers again; nothing must pull the camera back to where it was.
    camera->updateDampers();
    runFor(0.1);
    EXPECT_NEAR(camera->focusPoint().x, 600, 1e-9);
    EXPECT_EQ(camera->zoom(), 2);
}
