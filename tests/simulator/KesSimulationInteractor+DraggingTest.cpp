/*
 * Sends presses, drags and scroll events to an interactor and checks which layer they take hold
 * of, how far it moves and where it comes to rest. A press or gesture makes dragging info and a
 * pair of inertial engines, one per axis, kept under the layer's name; release drops the info,
 * while the engines stay and can carry the layer on. Some tests play a real unit and read its
 * running state, others use a fake one that records the updates it gets. Time is the test's clock,
 * so the order of advancing it, running the run loop and sending events decides speeds and timers.
 */
#include "KesSimulatorDragFixtures.h"

#include "foundation/KesWeakTimer.h"
#include "geometry/KesGeometryScene.h"

namespace {

using namespace kes_simulator_test;


// Helpers for tests that play a real unit. A drag's speed depends on the clock, so a test calls
// frame() between two events that are to lie a tick apart; events sent without it fall at the same
// instant.
class KesSimulationInteractorDraggingTest : public KesSimulatorTest {
protected:
    // One frame: the clock moves on a tick and the engines' timers fire.
    void frame(const KesSimulationUnitPtr &unit)
    {
        // The extra nanosecond puts the clock just past the tick, so rounding in the sum can't
        // leave a timer that is due then waiting for another frame.
        clock->advance(kTick + 1e-9);
        // The timers run before the unit gets the new time, so what the engines change in this
        // frame is in place when the unit moves on.
        KesRunLoop::main().runUntilIdle();
        unit->updateAbsoluteTime(clock->now());
    }
    // Gives back the unit's own answer, taken before the running state is asked for. That second
    // call is made for its effect alone, so that a test reads positions and offsets after the
    // event has been worked in.
    bool interpret(const KesSimulationUnitPtr &unit, const KesSystemEventPtr &event)
    {
        const bool found = unit->interpretSystemEvent(event);
        unit->runningState();
        return found;
    }
    // Returns a reference into the interactor's map, or to a static null pointer if the layer has
    // no engines yet. A test that needs the pair after the map may have changed must copy the
    // pointer.
    const std::shared_ptr<KesInertialEngine2D> &enginesOf(const KesSimulationUnitPtr &unit, const char *name)
    {
        static const std::shared_ptr<KesInertialEngine2D> none;
        const auto &engines = unit->interactor().inertialEnginesPerLayer();
        const auto found = engines.find(qs(name));
        return found == engines.end() ? none : found->second;
    }
};

// A press alone must set up both engines, before the pointer has moved. The cases tell scrolling
// from dragging by the constants and lengths the engines get.
TEST_F(KesSimulationInteractorDraggingTest, EnginesOfDragsAndScrollsGetTheirPhysicsAndLengths)
{
    const KesModelPtr model = modelWithEvents({scene("A", {scrollArea("Scroll", false), scrollArea("Pages", true, 0, 220), card("Card", 200, 430)})}, {});
    struct Case {
        const char *layer;
        double x, y;
        bool scrolls;
        double deceleration, bouncing;
        // A page length of 0 stands for no paging on that axis. "Pages" is paged in x only: its
        // content of 900 makes three pages of 300, while y has page length 0.
        KesSize2D visible, content, page;
    };
    const Case cases[] = {
        {"Scroll", 100, 100, true, 0.998, 9, {300, 200}, {900, 600}, {0, 0}},
        {"Pages", 100, 300, true, 0.998, 9, {300, 200}, {900, 600}, {300, 0}},
        // A card at the top moves in the scene's size.
        {"Card", 220, 450, false, 0.98, 25, {0, 0}, {320, 480}, {0, 0}},
    };
    for (const Case &c : cases) {
        // Each case plays a unit of its own, so no drag or engine of the case before is left over.
        const KesSimulationUnitPtr unit = playing(model, "A");
        EXPECT_TRUE(interpret(unit, pointerEvent(KesSystemEventType_PointerDown, c.x, c.y))) << c.layer;
        ASSERT_TRUE(unit->interactor().draggingInfo()) << c.layer;
        EXPECT_EQ(unit->interactor().draggingInfo()->layerName, qs(c.layer));
        EXPECT_EQ(unit->interactor().draggingInfo()->isScrolling, c.scrolls) << c.layer;
        EXPECT_FALSE(unit->interactor().draggingInfo()->isDiscrete) << c.layer;
        const auto &pair = enginesOf(unit, c.layer);
        ASSERT_TRUE(pair) << c.layer;
        EXPECT_EQ(pair->isScrolling, c.scrolls) << c.layer;
        // The number beside each engine picks width or height from the sizes of the case: 0 for x,
        // 1 for y.
        const std::pair<const KesInertialEngine *, int> axes[] = {{pair->x.get(), 0}, {pair->y.get(), 1}};
        for (const auto &[engine, axis] : axes) {
            EXPECT_DOUBLE_EQ(engine->deceleration, c.deceleration) << c.layer << axis;
            EXPECT_DOUBLE_EQ(engine->bouncing, c.bouncing) << c.layer << axis;
            EXPECT_DOUBLE_EQ(engine->visibleLength(), axis == 0 ? c.visible.width : c.visible.height) << c.layer << axis;
            EXPECT_DOUBLE_EQ(engine->contentLength(), axis == 0 ? c.content.width : c.content.height) << c.layer << axis;
            EXPECT_DOUBLE_EQ(engine->pageLength, axis == 0 ? c.page.width : c.page.height) << c.layer << axis;
            EXPECT_TRUE(engine->isDragging()) << c.layer << axis;
        }
        // A held layer counts as running although nothing moves yet.
        EXPECT_TRUE(unit->interactor().isRunning()) << c.layer;
    }
}

// Follows one drag from press to rest: direct following, a release at speed, the overshoot and the
// return to the edge. Positions are compared with the card's start, so the checks don't depend on
// where in the card the pointer took hold.
TEST_F(KesSimulationInteractorDraggingTest, ADraggedCardFollowsThePointerThenGlidesAndBouncesBackIntoRange)
{
    // A press on the card starts a drag and ends the search: the background's press is not performed.
    const KesModelPtr model = modelWithEvents({scene("A", {rect("Back", 0, 0, 320, 480), card("Card", 230, 100)})},
                                              {event("A", on<KesCausePointerDown>("Back"), note("back down"))});
    // Both names hold the same pointer, so the comparison at the end is one of identity: the unit
    // must still have this very model, not an equal copy.
    const KesModelPtr before = model;
    const KesSimulationUnitPtr unit = playing(model, "A");
    const KesPoint3D start = positionOf(unit, "Card");
    EXPECT_TRUE(interpret(unit, pointerEvent(KesSystemEventType_PointerDown, 250, 120)));
    EXPECT_TRUE(sentNotifications(unit->interactor()).isEmpty());
    // The initial point is the layer's position and not the pointer's 250. Moves are added to it
    // as differences, which keeps the card from jumping to the pointer.
    EXPECT_DOUBLE_EQ(unit->interactor().draggingInfo()->initialPoint.x, start.x);

    interpret(unit, pointerEvent(KesSystemEventType_PointerDragged, 300, 120));
    // The pointer went from 250 to 300, so the card is 50 further right; y stayed at 120 and so
    // does the card's.
    EXPECT_DOUBLE_EQ(positionOf(unit, "Card").x, start.x + 50);
    EXPECT_DOUBLE_EQ(positionOf(unit, "Card").y, start.y);
    // Back to the start, then to the right edge at 10 pt a frame.
    interpret(unit, pointerEvent(KesSystemEventType_PointerDragged, 250, 120));
    // The frame comes before each drag event, so the six moves of 10 pt lie one tick apart and
    // give the engine a speed to release with. Sent without frames they would all fall at one
    // instant.
    for (int step = 1; step <= 6; ++step) {
        frame(unit);
        interpret(unit, pointerEvent(KesSystemEventType_PointerDragged, 250 + 10 * step, 120));
    }
    EXPECT_DOUBLE_EQ(positionOf(unit, "Card").x, start.x + 60);
    // One more tick passes before the release at 310, the x of the last drag, and the card must
    // still have speed enough to glide.
    frame(unit);
    interpret(unit, pointerEvent(KesSystemEventType_PointerUp, 310, 120));
    // Release ends the drag at once, but the engines keep the interactor running until the card
    // has come to rest.
    EXPECT_FALSE(unit->interactor().draggingInfo());
    EXPECT_TRUE(unit->interactor().isRunning());

    // Sampled every frame: past the scene's edge (320) and back to it.
    std::vector<double> xs;
    // The limit of 120 frames ends the loop even if the engines don't settle; the check of
    // isRunning() further down then fails instead of the test hanging.
    for (int i = 0; i < 120 && unit->interactor().isRunning(); ++i) {
        frame(unit);
        unit->runningState();
        xs.push_back(positionOf(unit, "Card").x);
    }
    ASSERT_FALSE(xs.empty());
    // At least one point of overshoot shows that the card bounces and isn't just stopped at the
    // edge.
    EXPECT_GT(*std::max_element(xs.begin(), xs.end()), 320 + 1);
    // The card ends exactly on 320, the width of the scene and so the content length of its x
    // engine.
    EXPECT_DOUBLE_EQ(xs.back(), 320);
    EXPECT_FALSE(unit->interactor().isRunning());
    for (std::size_t i = 1; i < 3; ++i) EXPECT_GT(xs[i], xs[i - 1]) << "gliding on at frame " << i;
    // The document is untouched.
    EXPECT_EQ(unit->baseModel(), before);
    // Reads the position from the model itself: the drag shows in the running state, and the card
    // in the model is still at its start.
    EXPECT_EQ(before->sceneWithName(qs("A"))->layerWithName(qs("Card"))->positionInContext(*contextOf(before)).x, start.x);
}

// The pointer moves 30 pt in x and 50 pt in y. The y part must be dropped before it reaches the
// unit, which is why the fake's list of updates is checked and not just the final position.
TEST_F(KesSimulationInteractorDraggingTest, ACardDraggableInXOnlyMovesOnlyItsXEngine)
{
    const KesModelPtr model = modelWithEvents({scene("A", {card("Card", 100, 100, KesLayerBehavior_DraggableX)})}, {});
    const FakeUnitPtr unit = FakeUnit::make(model, "A");
    unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 120, 120));
    ASSERT_TRUE(unit->interactor->draggingInfo());
    const double startX = unit->interactor->draggingInfo()->initialPoint.x;
    unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDragged, 150, 170));
    unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 150, 170));
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(unit->dragUpdates.empty());
    for (const FakeUnit::Update &update : unit->dragUpdates) EXPECT_EQ(update.axis, KesAxis_X);
    // The pointer went from 120 to 150. No time passes before the release, so there is no glide to
    // move the last value on.
    EXPECT_DOUBLE_EQ(unit->dragUpdates.back().value, startX + 30);
    // The pair still has a y engine; it is just not set going.
    EXPECT_TRUE(unit->interactor->inertialEnginesPerLayer().at(qs("Card"))->y->isIdle());
}

// With no speed at release the position alone picks the page: 160 is past half of the 300 pt page,
// so the scroll goes on to 300 and not back to 0.
TEST_F(KesSimulationInteractorDraggingTest, APagedScrollReleasedPastHalfAPageSettlesOnTheNextPage)
{
    const KesSimulationUnitPtr unit = playing(modelWithEvents({scene("A", {scrollArea("Pages", true)})}, {}), "A");
    interpret(unit, pointerEvent(KesSystemEventType_PointerDown, 250, 100));
    // The content follows the pointer: moving left scrolls on.
    interpret(unit, pointerEvent(KesSystemEventType_PointerDragged, 90, 100));
    // From 250 to 90 the pointer moves by -160, which gives an offset of +160.
    EXPECT_NEAR(scrollOffsetOf(unit, "Pages").x, 160, 1e-9);
    // Held still, then released: no speed.
    for (int i = 0; i < 3; ++i) frame(unit);
    interpret(unit, pointerEvent(KesSystemEventType_PointerUp, 90, 100));
    for (int i = 0; i < 120 && unit->interactor().isRunning(); ++i) frame(unit);
    EXPECT_FALSE(unit->interactor().isRunning());
    EXPECT_NEAR(scrollOffsetOf(unit, "Pages").x, 300, 1e-9);
    const KesSimulationOverridePtr override = unit->runningState()->override();
    ASSERT_TRUE(override);
    // The override counts pages from 1, so an offset of 300 with pages of 300 is page 2.
    EXPECT_DOUBLE_EQ(kes_test_document::numberOf(override->valuesForLayers().value(qs("Pages")).value(KesSimulationOverrideScrollPageX)), 2);
}

// Runs through three kinds of input on one unit, so offsets add up from part to part: the gesture
// leaves "Behind" at (15, 20), and the wheel steps go on from there.
TEST_F(KesSimulationInteractorDraggingTest, ScrollGesturesAndWheelSteps)
{
    // A draggable scroll area over a plain one, and a card beside them.
    const KesLayerPtr front = scrollArea("Front", false)->replacingBehavior(KesLayerBehavior_DraggableXY);
    const KesSimulationUnitPtr unit = playing(modelWithEvents({scene("A", {scrollArea("Behind", false), front, card("Card", 100, 300)})}, {}), "A");
    const KesSimulationInteractor &interactor = unit->interactor();

    // The gesture goes past the draggable area to the one behind; deltas move the content opposite to their sign.
    EXPECT_TRUE(interpret(unit, scrollEvent(KesSystemEventGesturePhase_Begin, 100, 100, -10, -20)));
    ASSERT_TRUE(interactor.draggingInfo());
    EXPECT_EQ(interactor.draggingInfo()->layerName, qs("Behind"));
    EXPECT_TRUE(interactor.draggingInfo()->isScrolling);
    interpret(unit, scrollEvent(KesSystemEventGesturePhase_Changed, 100, 100, -5, 0));
    // The deltas of Begin count too: 10 + 5 = 15 in x, and 20 + 0 = 20 in y.
    EXPECT_DOUBLE_EQ(scrollOffsetOf(unit, "Behind").x, 15);
    EXPECT_DOUBLE_EQ(scrollOffsetOf(unit, "Behind").y, 20);
    // Wheel steps and the platform's momentum during the gesture are ignored.
    EXPECT_FALSE(interpret(unit, scrollEvent(KesSystemEventGesturePhase_Instant, 100, 100, -50, 0)));
    EXPECT_FALSE(interpret(unit, scrollEvent(KesSystemEventGesturePhase_Inertia, 100, 100, -50, 0)));
    // With no timer started, the ignored wheel step can't end the gesture later on.
    EXPECT_FALSE(interactor.discreteScrollTimer());
    EXPECT_DOUBLE_EQ(scrollOffsetOf(unit, "Behind").x, 15);
    interpret(unit, scrollEvent(KesSystemEventGesturePhase_End, 100, 100, 0, 0));
    EXPECT_FALSE(interactor.draggingInfo());

    // A gesture that begins while the pointer drags the card is ignored until the drag ends.
    interpret(unit, pointerEvent(KesSystemEventType_PointerDown, 120, 320));
    // Keeps the pointer itself, so that the check below notices a drag that was replaced by an
    // equal one.
    const auto drag = interactor.draggingInfo();
    ASSERT_TRUE(drag);
    const KesPoint3D card = positionOf(unit, "Card");
    EXPECT_FALSE(interpret(unit, scrollEvent(KesSystemEventGesturePhase_Begin, 100, 100, -10, 0)));
    EXPECT_FALSE(interpret(unit, scrollEvent(KesSystemEventGesturePhase_Changed, 100, 100, -10, 0)));
    // The end of a gesture that was ignored must not end the pointer's drag either.
    interpret(unit, scrollEvent(KesSystemEventGesturePhase_End, 100, 100, 0, 0));
    EXPECT_EQ(interactor.draggingInfo(), drag);
    EXPECT_DOUBLE_EQ(positionOf(unit, "Card").x, card.x);
    EXPECT_DOUBLE_EQ(scrollOffsetOf(unit, "Behind").x, 15);
    // The drag has to end here, or the wheel steps below would come in the middle of it.
    interpret(unit, pointerEvent(KesSystemEventType_PointerUp, 120, 320));

    // Wheel steps 0.1 s apart make one scroll, which ends 0.2 s after the last.
    for (int step = 0; step < 3; ++step) {
        EXPECT_TRUE(interpret(unit, scrollEvent(KesSystemEventGesturePhase_Instant, 100, 100, 0, -10))) << step;
        ASSERT_TRUE(interactor.draggingInfo());
        EXPECT_TRUE(interactor.draggingInfo()->isDiscrete);
        clock->advance(0.1);
        KesRunLoop::main().runUntilIdle();
    }
    EXPECT_TRUE(interactor.draggingInfo());
    // The gesture left 20, and three steps of -10 add 30.
    EXPECT_DOUBLE_EQ(scrollOffsetOf(unit, "Behind").y, 20 + 30);
    // Now 0.19 s after the last step, just before the end.
    clock->advance(0.09);
    KesRunLoop::main().runUntilIdle();
    EXPECT_TRUE(interactor.draggingInfo());
    // Now 0.21 s after the last step: the timer has fired and is gone along with the dragging
    // info.
    clock->advance(0.02);
    KesRunLoop::main().runUntilIdle();
    EXPECT_FALSE(interactor.draggingInfo());
    EXPECT_FALSE(interactor.discreteScrollTimer());
}

// Both scenes have the same layers at the same places, so an offset seen in B can only have come
// from what was done in A.
TEST_F(KesSimulationInteractorDraggingTest, DragsAndScrollsCarryOverToTheMatchingLayersOfTheNextScene)
{
    const KesModelPtr model = modelWithEvents({scene("A", {card("Card", 100, 300), scrollArea("Scroll", false)}), scene("B", {card("Card", 100, 300), scrollArea("Scroll", false)})},
                                              {event("A", on<KesCausePointerDown>("Scroll"), KesEffectTransition_Instant::transitionFromSceneNamed(qs("A"), qs("B")))});
    const KesSimulationUnitPtr unit = playing(model, "A");
    const KesPoint3D start = positionOf(unit, "Card");
    interpret(unit, pointerEvent(KesSystemEventType_PointerDown, 120, 320));
    interpret(unit, pointerEvent(KesSystemEventType_PointerDragged, 170, 300));
    interpret(unit, pointerEvent(KesSystemEventType_PointerUp, 170, 300));
    interpret(unit, scrollEvent(KesSystemEventGesturePhase_Begin, 100, 100, -30, -40));
    // The gesture ends with no time passed since it began, so the offset of (30, 40) is final.
    interpret(unit, scrollEvent(KesSystemEventGesturePhase_End, 100, 100, 0, 0));
    // The scroll area's press goes to B (a press on a scroll area that is not draggable scrolls it too).
    frame(unit);
    interpret(unit, pointerEvent(KesSystemEventType_PointerDown, 100, 100));
    ASSERT_EQ(unit->runningScene()->name(), qs("B"));
    // The pointer's move from (120, 320) to (170, 300) is +50 and -20, and the card in B has it
    // although it was never dragged there.
    EXPECT_DOUBLE_EQ(positionOf(unit, "Card").x, start.x + 50);
    EXPECT_DOUBLE_EQ(positionOf(unit, "Card").y, start.y - 20);
    EXPECT_DOUBLE_EQ(scrollOffsetOf(unit, "Scroll").x, 30);
    EXPECT_DOUBLE_EQ(scrollOffsetOf(unit, "Scroll").y, 40);
}

// The second drag must find the pair made by the first, even though the scene has become another
// object of another width.
TEST_F(KesSimulationInteractorDraggingTest, ALayerKeepsItsEnginesWithTheLengthsOfItsFirstDrag)
{
    const KesSimulationUnitPtr unit = playing(modelWithEvents({scene("A", {card("Card", 100, 100)})}, {}), "A");
    interpret(unit, pointerEvent(KesSystemEventType_PointerDown, 120, 120));
    interpret(unit, pointerEvent(KesSystemEventType_PointerUp, 120, 120));
    // A copy and not a reference, so the comparison below holds the old pair whatever happens to
    // the map.
    const auto first = enginesOf(unit, "Card");
    ASSERT_TRUE(first);
    // A wider scene is another scene object, with the card still draggable.
    unit->setRunningSceneSize({400, 480});
    unit->runningState();
    interpret(unit, pointerEvent(KesSystemEventType_PointerDown, 120, 120));
    EXPECT_EQ(enginesOf(unit, "Card"), first);
    // The scene is 400 wide by now, but the length stays at the 320 of the first drag.
    EXPECT_DOUBLE_EQ(first->x->contentLength(), 320);
}

// Sets up engines for two layers with just the card's drag still going, then shows another scene
// and looks at what is left. A layer that is there but not draggable loses its engines; a missing
// one keeps them, though a drag of it ends.
TEST_F(KesSimulationInteractorDraggingTest, ANewSceneKeepsOrDropsDragsAndEngines)
{
    const KesModelPtr model = modelWithEvents({scene("A", {card("Card", 100, 100), card("Other", 200, 200)})}, {});
    struct Case {
        const char *what;
        KesScenePtr next; // nil: the same scene object again
        bool keepsDrag, keepsCardEngine, keepsOtherEngine;
    };
    const Case cases[] = {
        {"the same scene object", nullptr, true, true, true},
        {"a new scene object with both still draggable", scene("A", {card("Card", 100, 100), card("Other", 200, 200)}), true, true, true},
        {"the card no longer draggable", scene("A", {rect("Card", 100, 100), card("Other", 200, 200)}), false, false, true},
        {"the card missing", scene("A", {rect("Other", 200, 200)}), false, true, false},
    };
    for (const Case &c : cases) {
        const FakeUnitPtr unit = FakeUnit::make(model, "A");
        // "Other" is pressed and released first, so it has engines but no drag. The card's press
        // comes last and stays without a release.
        unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 220, 220));
        unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 220, 220));
        unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 120, 120));
        ASSERT_TRUE(unit->interactor->draggingInfo()) << c.what;
        unit->show(qs("A"), c.next);
        EXPECT_EQ(unit->interactor->draggingInfo() != nullptr, c.keepsDrag) << c.what;
        EXPECT_EQ(unit->interactor->inertialEnginesPerLayer().count(qs("Card")), c.keepsCardEngine ? 1u : 0u) << c.what;
        EXPECT_EQ(unit->interactor->inertialEnginesPerLayer().count(qs("Other")), c.keepsOtherEngine ? 1u : 0u) << c.what;
    }
}

// Three pointers that can't be turned into a position in the drag plane: rays that graze it, rays
// parallel to it, and rays that aren't numbers.
TEST_F(KesSimulationInteractorDraggingTest, RaysThatMeetNoPlaneLeaveTheLayerWhereItIs)
{
    // The card's holder turns 90° about X while the card is dragged: the
    // plane it is dragged in, its parent's, is then seen edge on, and the
    // scene's perspective makes the pointer's rays graze it far away.
    const auto holding = [](double rotationX) { return scene("A", {group("Holder", {card("Card", 100, 100)}, {{"rotationX", rotationX}}), card("Flat", 200, 300)}); };
    const KesModelPtr model = modelWithEvents({holding(0)}, {});
    const FakeUnitPtr unit = FakeUnit::make(model, "A");
    unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 120, 120));
    ASSERT_TRUE(unit->interactor->draggingInfo());
    const double startX = unit->interactor->draggingInfo()->initialPoint.x;
    unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDragged, 130, 120));
    ASSERT_FALSE(unit->dragUpdates.empty());
    EXPECT_DOUBLE_EQ(unit->dragUpdates.back().value, startX + 10);
    unit->show(QString(), holding(90));
    ASSERT_TRUE(unit->interactor->draggingInfo());
    // Updates from before the turn are left out of the check. Grazing rays may still give far-off
    // values, so finite numbers are asked for and not particular ones.
    const std::size_t before = unit->dragUpdates.size();
    for (const double x : {150.0, 170.0}) unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDragged, x, 160));
    // No invalid value reaches the overrides.
    for (std::size_t i = before; i < unit->dragUpdates.size(); ++i) EXPECT_TRUE(std::isfinite(unit->dragUpdates[i].value)) << unit->dragUpdates[i].value;

    // Without the perspective the rays run along the edge-on plane: those pointer events move nothing.
    const auto flat = [](const KesScenePtr &scene) {
        const auto geometry = kes_cast<KesGeometryScene>(scene->rootLayer()->geometry());
        return scene->replacingRootLayer(scene->rootLayer()->replacingGeometry(geometry->replacingPerspective(nullptr)));
    };
    // The card's drag goes on through both scenes; the upright one comes first, so the holder
    // again turns while the card is held.
    unit->show(QString(), flat(holding(0)));
    unit->show(QString(), flat(holding(90)));
    ASSERT_TRUE(unit->interactor->draggingInfo());
    const std::size_t flatBefore = unit->dragUpdates.size();
    for (const double x : {150.0, 170.0}) unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDragged, x, 160));
    EXPECT_EQ(unit->dragUpdates.size(), flatBefore);
    // The position is worked out as a bad point, and the check above shows that no update is made
    // from it.
    EXPECT_TRUE(KesPoint3DIsBad(unit->interactor->overridenPositionOfDraggedLayerForPointerPosition({150, 160, 0})));
    // Ends the card's drag, so that the next press can take hold of "Flat".
    unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 150, 150));

    // A ray with a NaN coordinate puts the layer at its initial position.
    unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 220, 320));
    ASSERT_TRUE(unit->interactor->draggingInfo());
    const KesPoint3D initial = unit->interactor->draggingInfo()->initialPoint;
    // One NaN is enough to discard the whole ray: y is a plain 10 here, yet the result has the
    // initial y too. Unlike the parallel ray above, this gives a usable point.
    const KesPoint3D placed = unit->interactor->overridenPositionOfDraggedLayerForPointerPosition({NAN, 10, 0});
    EXPECT_DOUBLE_EQ(placed.x, initial.x);
    EXPECT_DOUBLE_EQ(placed.y, initial.y);
}

} // namespace
