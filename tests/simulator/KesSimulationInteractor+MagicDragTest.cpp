/*
 * Checks drags that scrub a magic move between two scenes. A press finds the magic drag effect,
 * the interactor asks the unit to begin, and the pointer's place along the layer's line of travel
 * becomes a time in the transition. On release an inertial engine with one page per scene settles
 * at either end, and the unit is told which scene to go on in. Most tests use a fake unit that
 * records times and finishes; the last two play real units.
 */
#include "KesSimulatorDragFixtures.h"

namespace {

using namespace kes_simulator_test;


// The duration is changed through a call whose result has to be cast back to the magic move. The
// cast isn't checked at run time and relies on the result still being one.
KesEffectTransition_MagicMovePtr magicMove(const char *from, const char *to, double duration = 0.5)
{
    return std::static_pointer_cast<const KesEffectTransition_MagicMove>(
        KesEffectTransition_MagicMove::transitionFromSceneNamed(qs(from), qs(to))->changingDuration(duration));
}

// On A the card (its middle at 25, 25) has a magic drag into B, in which it
// travels 100 pt to the right in 0.5 s.
class KesSimulationInteractorMagicDragTest : public KesSimulatorTest {
protected:
    // Hides the playing() of the base class, which tests wanting a real unit have to call by its
    // qualified name. The extra events go after the card's magic drag, and the extra layers are in
    // scene A alone.
    FakeUnitPtr playing(const KesEventArray &more = {}, const KesLayerArray &moreLayers = {})
    {
        KesEventArray events = {event("A", on<KesCausePointerMagicDrag>("Card"), magicMove("A", "B"))};
        events.insert(events.end(), more.begin(), more.end());
        KesLayerArray layers = {rect("Card", 0, 0, 50, 50)};
        layers.insert(layers.end(), moreLayers.begin(), moreLayers.end());
        const FakeUnitPtr unit = FakeUnit::make(modelWithEvents({scene("A", layers), scene("B", {rect("Card", 100, 0, 50, 50)}), scene("C")}, events), "A");
        unit->transitionScene = scene("B", {rect("Card", 0, 0, 50, 50)});
        // Set by hand to fit the scenes: the card's middle goes from 25 to 125, so 1 pt along the
        // line is 0.005 s.
        unit->travelStart = {25, 25};
        unit->travelEnd = {125, 25};
        return unit;
    }
    // Advances just the clock and the run loop; the fake unit is not given a time.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock->advance(kTick + 1e-9);
            KesRunLoop::main().runUntilIdle();
        }
    }
    static void send(const FakeUnitPtr &unit, std::uint64_t type, double x, double y)
    {
        unit->interactor->interpretSystemEvent(pointerEvent(type, x, y));
    }
};

// The pointer is projected onto the line and clamped to its ends, and the result is scaled to the
// 0.5 s of the transition.
TEST_F(KesSimulationInteractorMagicDragTest, DraggingAlongTheLineScrubsTheTransition)
{
    const FakeUnitPtr unit = playing();
    EXPECT_TRUE(unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 25, 25)));
    ASSERT_TRUE(unit->interactor->isMagicDragActive());
    const KesSimulatorMagicDragInfo &info = *unit->interactor->magicDragInfo();
    EXPECT_EQ(unit->magicDragBegins, QStringList{qs("Card")});
    EXPECT_EQ(info.sourceSceneName, qs("A"));
    EXPECT_EQ(info.destinationSceneName, qs("B"));
    EXPECT_DOUBLE_EQ(info.duration, 0.5);
    EXPECT_DOUBLE_EQ(info.line.b.x, 125);
    // Two pages of 100 with 100 visible leave offsets from 0 to 100, the length of the travel. The
    // engine can therefore settle on the source's page at 0 or the destination's at 100.
    EXPECT_DOUBLE_EQ(info.inertialEngine->contentLength(), 200);
    EXPECT_DOUBLE_EQ(info.inertialEngine->pageLength, 100);
    EXPECT_DOUBLE_EQ(info.inertialEngine->visibleLength(), 100);
    EXPECT_TRUE(info.inertialEngine->isDragging());
    struct Step {
        const char *what;
        double x, y, time;
    };
    // The time is (x - 25) / 100 * 0.5, kept within 0 and 0.5: x = 50 gives 0.125, while x = 200
    // would give 0.875 and becomes 0.5. The y of the pointer has no part in it as the line is
    // level.
    const Step steps[] = {
        {"half way along the line", 75, 25, 0.25},
        {"across the line changes nothing", 75, 80, 0.25},
        {"a quarter", 50, 10, 0.125},
        {"past the end", 200, 25, 0.5},
        {"behind the start", -50, 25, 0},
        {"three quarters", 100, 25, 0.375},
    };
    for (const Step &step : steps) {
        send(unit, KesSystemEventType_PointerDragged, step.x, step.y);
        ASSERT_FALSE(unit->magicDragTimes.empty()) << step.what;
        EXPECT_DOUBLE_EQ(unit->magicDragTimes.back(), step.time) << step.what;
    }
    // Reaching an end, or going past it, doesn't finish the drag while the pointer is down.
    EXPECT_TRUE(unit->finishes.empty());
    EXPECT_TRUE(unit->interactor->isRunning());
}

// Where the drag ends depends on its place and speed at release. At an end it finishes within the
// release itself, otherwise the engine needs some frames.
TEST_F(KesSimulationInteractorMagicDragTest, ReleasedTheDragFinishesInTheSceneItSettlesIn)
{
    struct Case {
        const char *what;
        std::vector<double> drags; // x along the line, one frame apart
        bool inDestination;
        bool atOnce;
    };
    // Distances count from 25: x = 85 is 60 of 100 and goes on to B, x = 65 is 40 and goes back to
    // A. The flung drag lets go at 50, exactly half way, where its speed of -10 pt a frame
    // decides. At 25.05 the drag is 0.05 pt off the start, near enough to finish at once.
    const Case cases[] = {
        {"exactly at the end", {125}, true, true},
        {"at the start", {25.05}, false, true},
        {"past half way, still", {85, 85, 85}, true, false},
        {"before half way, still", {65, 65, 65}, false, false},
        {"past half way, flung back", {95, 85, 75}, false, false},
    };
    for (const Case &c : cases) {
        const FakeUnitPtr unit = playing();
        send(unit, KesSystemEventType_PointerDown, 25, 25);
        // Copied now because the magic drag info is gone once the drag has finished.
        const double sourceTime = unit->interactor->magicDragInfo()->sourceSceneTime;
        for (const double x : c.drags) {
            // A frame before each drag gives the engine a speed, or none where x is repeated.
            frames(1);
            send(unit, KesSystemEventType_PointerDragged, x, 25);
        }
        send(unit, KesSystemEventType_PointerUp, c.drags.back(), 25);
        if (!c.atOnce) {
            EXPECT_TRUE(unit->finishes.empty()) << c.what;
            EXPECT_TRUE(unit->interactor->isRunning()) << c.what;
            // Stops at the first finish, or after 180 frames if none comes, which the next check
            // then reports.
            for (int i = 0; i < 180 && unit->finishes.empty(); ++i) frames(1);
        }
        // Exactly one: the unit must not be told twice.
        ASSERT_EQ(unit->finishes.size(), 1u) << c.what;
        const FakeUnit::Finish &finish = unit->finishes.front();
        EXPECT_EQ(finish.inDestination, c.inDestination) << c.what;
        EXPECT_EQ(finish.sceneName, c.inDestination ? qs("B") : qs("A")) << c.what;
        // The destination starts from its beginning, while the source goes on at the time it had
        // when the drag began.
        EXPECT_DOUBLE_EQ(finish.sceneTime, c.inDestination ? 0 : sourceTime) << c.what;
        EXPECT_FALSE(unit->interactor->isMagicDragActive()) << c.what;
        EXPECT_FALSE(unit->interactor->isRunning()) << c.what;
        // The time shown last is the end the drag finished at.
        EXPECT_NEAR(unit->magicDragTimes.back(), c.inDestination ? 0.5 : 0, 1e-3) << c.what;
    }
}

// Without a line to move along there is nothing to scrub, so the press itself finishes the drag in
// B. The first case has a line of no length, the second a layer name that the transition scene
// doesn't have.
TEST_F(KesSimulationInteractorMagicDragTest, DragsThatCannotRunGoStraightToTheDestination)
{
    struct Case {
        const char *what;
        KesPoint2D travelEnd;
        std::optional<QString> renamedTo;
    };
    const Case cases[] = {
        {"the layer stands still in the magic move", {25, 25}, std::nullopt},
        {"the layer is not in the transition scene under the returned name", {125, 25}, qs("Card (out)")},
    };
    for (const Case &c : cases) {
        const FakeUnitPtr unit = playing();
        // Replaces the travel that playing() has set, so it has to come after that call and before
        // the press.
        unit->travelEnd = c.travelEnd;
        unit->renamedTo = c.renamedTo;
        send(unit, KesSystemEventType_PointerDown, 25, 25);
        ASSERT_EQ(unit->finishes.size(), 1u) << c.what;
        EXPECT_EQ(unit->finishes.front().sceneName, qs("B")) << c.what;
        EXPECT_DOUBLE_EQ(unit->finishes.front().sceneTime, 0) << c.what;
        EXPECT_TRUE(unit->finishes.front().inDestination) << c.what;
        EXPECT_FALSE(unit->interactor->isMagicDragActive()) << c.what;
    }
}

// A press on the card could cause both the magic drag and a change to C; the magic drag wins and
// the unit gets no transition.
TEST_F(KesSimulationInteractorMagicDragTest, OnlyOneSceneChangeAndOneMagicDragAtATime)
{
    // The card also goes to C when pressed; a second card's magic drag leads to no magic move.
    const KesEffectPtr toC = KesEffectTransition_Instant::transitionFromSceneNamed(qs("A"), qs("C"));
    const FakeUnitPtr unit = playing({event("A", on<KesCausePointerDown>("Card"), toC), event("A", on<KesCausePointerMagicDrag>("Plain"), toC)},
                                     {rect("Plain", 200, 200, 50, 50)});
    // The magic drag cause is there, but its effect is an instant transition and not a magic move,
    // so no effect is returned and the press finds nothing.
    EXPECT_FALSE(unit->interactor->magicDragEffectForPointerPosition({220, 220, 0}, unit->shown->layerWithName(qs("Plain"))));
    EXPECT_FALSE(unit->interactor->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 220, 220)));
    EXPECT_FALSE(unit->interactor->isMagicDragActive());

    send(unit, KesSystemEventType_PointerDown, 25, 25);
    EXPECT_TRUE(unit->interactor->isMagicDragActive());
    EXPECT_TRUE(unit->transitions.isEmpty());
    // Holds the info itself, to show below that the second effect didn't replace it.
    const auto running = unit->interactor->magicDragInfo();
    // A second magic drag while one runs does nothing.
    unit->interactor->performEffects({KesEffectMagicDrag::effectWithLayerName(qs("Card"), {25, 25}, magicMove("A", "B"))});
    EXPECT_EQ(unit->interactor->magicDragInfo(), running);
    // Still the one from the press: the unit isn't even asked to begin again.
    EXPECT_EQ(unit->magicDragBegins.size(), 1);

    // Reset ends it without telling the unit.
    unit->interactor->reset();
    EXPECT_FALSE(unit->interactor->isMagicDragActive());
    EXPECT_TRUE(unit->finishes.empty());
}

// The scroll is left gliding when the magic drag begins, and from then on its engine must send no
// more updates.
TEST_F(KesSimulationInteractorMagicDragTest, AMagicDragStopsOtherEnginesFromMovingTheirLayers)
{
    const FakeUnitPtr unit = playing({}, {scrollArea("Scroll", false, 0, 100)});
    // Flung: the scroll decelerates on after the gesture ends.
    unit->interactor->interpretSystemEvent(scrollEvent(KesSystemEventGesturePhase_Begin, 100, 200, 0, 0));
    // Four moves of 20 pt, one frame apart, give the scroll its speed.
    for (int i = 0; i < 4; ++i) {
        frames(1);
        unit->interactor->interpretSystemEvent(scrollEvent(KesSystemEventGesturePhase_Changed, 100, 200, -20, 0));
    }
    unit->interactor->interpretSystemEvent(scrollEvent(KesSystemEventGesturePhase_End, 100, 200, 0, 0));
    frames(2);
    // Makes sure that the scroll is still moving; otherwise the unchanged count below would prove
    // nothing.
    ASSERT_TRUE(unit->interactor->isRunning());
    const std::size_t updates = unit->scrollUpdates.size();
    ASSERT_GT(updates, 0u);
    send(unit, KesSystemEventType_PointerDown, 25, 25);
    ASSERT_TRUE(unit->interactor->isMagicDragActive());
    frames(10);
    EXPECT_EQ(unit->scrollUpdates.size(), updates);
    // The scroll's engine is kept: the transition scene has no layer of that name.
    EXPECT_EQ(unit->interactor->inertialEnginesPerLayer().count(qs("Scroll")), 1u);
}

// Another scene object for B leaves the drag going, as the transition itself shows B; a change to
// C ends it.
TEST_F(KesSimulationInteractorMagicDragTest, TheDragIsKeptOnlyWhileTheSceneIsItsDestination)
{
    const FakeUnitPtr unit = playing();
    send(unit, KesSystemEventType_PointerDown, 25, 25);
    ASSERT_TRUE(unit->interactor->isMagicDragActive());
    unit->show(QString(), scene("B", {rect("Card", 0, 0, 50, 50)}));
    EXPECT_TRUE(unit->interactor->isMagicDragActive());
    unit->show(qs("C"));
    EXPECT_FALSE(unit->interactor->isMagicDragActive());
}

// The same drag with a real unit in place of the fake, which has to work out the transition scene
// and the travel itself.
TEST_F(KesSimulationInteractorMagicDragTest, AUnitDraggedToTheEndOfItsMagicMoveEndsInTheDestination)
{
    const KesModelPtr model = modelWithEvents({scene("A", {rect("Card", 0, 0, 50, 50)}), scene("B", {rect("Card", 100, 0, 50, 50)})},
                                              {event("A", on<KesCausePointerMagicDrag>("Card"), magicMove("A", "B"))});
    const KesSimulationUnitPtr unit = KesSimulatorTest::playing(model, "A");
    advance(unit, kTick);
    // The card goes half way, then to the very end. Released there it finishes at once, so no
    // frames are needed after the last event.
    for (const auto &[type, x] : {std::pair{KesSystemEventType_PointerDown, 25.0}, {KesSystemEventType_PointerDragged, 75.0},
                                  {KesSystemEventType_PointerDragged, 125.0}, {KesSystemEventType_PointerUp, 125.0}}) {
        unit->interpretSystemEvent(pointerEvent(type, x, 25));
        unit->runningState();
    }
    EXPECT_EQ(unit->runningScene()->name(), qs("B"));
    EXPECT_FALSE(unit->interactor().isMagicDragActive());
    // The scene has changed, yet the unit's model is still the one it was given.
    EXPECT_EQ(unit->baseModel(), model);
}

// Calls the unit's own method the way an interactor does at the end of a drag, with no drag before
// it.
TEST_F(KesSimulationInteractorMagicDragTest, TheUnitGoesOnWhereTheDragFinished)
{
    const KesModelPtr model = modelWithEvents({scene("A"), scene("B"), scene("C")}, {});
    struct Case {
        bool inDestination;
        const char *scene;
        double sceneTime;
        unsigned appearBits;
    };
    // The source case returns to 0.4 s although the unit has played for 1 s, which shows that the
    // scene time is set back. Just the destination gets appear events to perform.
    const Case cases[] = {{true, "B", 0, 3}, {false, "A", 0.4, 0}};
    for (const Case &c : cases) {
        const KesSimulationUnitPtr unit = KesSimulatorTest::playing(model, "A");
        advance(unit, 1);
        unit->interactorFinishMagicDragInSceneNamed(unit->interactor(), qs(c.scene), c.sceneTime, c.inDestination);
        EXPECT_EQ(unit->runningScene()->name(), qs(c.scene));
        EXPECT_NEAR(unit->runningState()->sceneTime(), c.sceneTime, 1e-9) << c.scene;
        EXPECT_EQ(unit->pendingSceneAppearEvent(), c.appearBits) << c.scene;
        // Back in the source, no other transition starts in that time step.
        unit->interactor().performEffects({KesEffectTransition_Instant::transitionFromSceneNamed(qs(c.scene), qs("C"))});
        EXPECT_EQ(unit->runningScene()->name(), qs(c.inDestination ? "C" : c.scene)) << c.scene;
    }
}

} // namespace
