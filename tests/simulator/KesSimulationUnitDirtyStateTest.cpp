#include "KesSimulatorTestSupport.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "model/KesModelSettings.h"
#include "simulator/KesSimulationOverride.h"
#include "simulator/KesSimulationSceneBuilder.h"
#include "values/KesNumber.h"

#include <set>

namespace {

using namespace kes_simulator_test;

KesValueProvider_KeyframedPtr linearFrom(double from, double to, double end)
{
    return KesValueProvider_Keyframed::keyframeProviderWithValueProviders({KesNumber::numberWithValue(from), KesNumber::numberWithValue(to)}, {0, end},
                                                                          {KesTimingFunction_Linear::timingFunction()});
}

// "Card" animates its left from 0 to 100 over the first `end` seconds.
KesScenePtr animatedScene(const char *name, double end = 2)
{
    return scene(name, {with(rect("Card")->replacingBehavior(KesLayerBehavior_DraggableXY), {{"left", linearFrom(0, 100, end)}}),
                        group("Box", {rect("Inner")}, {{"left", 5}})});
}

class KesSimulationUnitStatesTest : public KesSimulatorTest {
public:
    // A unit and the running state to change, built at the clock's time, rendered.
    struct Start {
        KesSimulationUnitPtr unit;
        KesSimulationUnitRunningStatePtr state;
    };
    Start settled(const KesSimulationUnitPtr &unit)
    {
        const KesSimulationUnitRunningStatePtr state = unit->runningState();
        unit->flushRendering();
        return {unit, state};
    }
    // "A": its card animates for 2 s, and it may show a symbol of a still scene; "B".
    KesModelPtr cardModel(bool withSymbol)
    {
        KesLayerArray layers = {with(rect("Card")->replacingBehavior(KesLayerBehavior_DraggableXY), {{"left", linearFrom(0, 100, 2)}})};
        if (withSymbol) layers.push_back(with(symbolLayer("Button", "Button Scene"), {{"top", num(100)}, {"width", num(100)}, {"height", num(50)}}));
        return modelWithEvents({scene("A", layers), scene("B"), scene("Button Scene", {rect("Knob")}, cg::Rect(0, 0, 100, 50))}, {});
    }
    // Past the freeze time, so that only the change made shows.
    Start settledLater(const KesModelPtr &model)
    {
        const KesSimulationUnitPtr unit = playing(model, "A");
        advance(unit, 5);
        unit->runningState();
        advance(unit, 1);
        return settled(unit);
    }
    Start still() { return settledLater(cardModel(false)); }
    Start stillWithASymbol() { return settledLater(cardModel(true)); }
    // Just started: the card still moves.
    Start moving() { return settled(playing(cardModel(false), "A")); }
    // Half-way through a magic move in which the card travels and nothing builds out.
    Start inAMagicMove()
    {
        const KesModelPtr model = modelWithEvents({scene("A", {rect("Card", 0)}), scene("B", {rect("Card", 100)})}, {});
        const KesSimulationUnitPtr unit = playing(model, "A");
        unit->interactor().performEffect(
            KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B"))->replacingDefaultTransitionInterval({0, 0.5}));
        advance(unit, 0.25);
        return settled(unit);
    }
    // A still scene whose symbol holds another one: a simple build lists the
    // symbol layers against the order of its layers, a continuing build
    // against the order its mapping visits them, inner ones first.
    Start nestedSymbols()
    {
        const KesLayerPtr outer = symbolLayer("Outer", "Button Scene")->replacingSublayers({symbolLayer("Inner", "Button Scene")});
        const KesSimulationUnitPtr unit =
            playing(modelWithEvents({scene("Home", {outer}), scene("Button Scene", {rect("Knob")}, cg::Rect(0, 0, 100, 50))}, {}), "Home");
        advance(unit, 1);
        return settled(unit);
    }
    // A magic drag holds the parent's time at 0 while its symbol's own time
    // runs on: the knob of "Slow" moves for 2 s, that of "Still" stands.
    Start heldParent(const char *symbolScene)
    {
        const auto button = [&] { return with(symbolLayer("Button", symbolScene), {{"top", num(100)}, {"width", num(100)}, {"height", num(50)}}); };
        const KesModelPtr model = modelWithEvents(
            {scene("A", {rect("Card", 0), button()}), scene("B", {rect("Card", 100), button()}),
             scene("Slow", {with(rect("Knob"), {{"left", linearFrom(0, 50, 2)}})}, cg::Rect(0, 0, 100, 50)),
             scene("Still", {rect("Knob")}, cg::Rect(0, 0, 100, 50))},
            {event("A", on<KesCausePointerMagicDrag>("Card"),
                   KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B"))->replacingDefaultTransitionInterval({0, 0.5}))});
        const KesSimulationUnitPtr unit = playing(model, "A");
        advance(unit, 0.5);
        unit->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 25, 25));
        EXPECT_TRUE(unit->interactor().isMagicDragActive());
        return settled(unit);
    }
    Start heldParentOfAMovingSymbol() { return heldParent("Slow"); }
    Start heldParentOfAStillSymbol() { return heldParent("Still"); }

    // The steps of the change test whose inputs differ from the original
    // state's, each read on its own: what a row changes, and nothing else.
    static std::set<int> differingSteps(const KesSimulationUnitDirtyState &d, double absoluteTime)
    {
        const KesSimulationUnitRunningState &o = *d.originalState();
        std::set<int> steps;
        const auto differ = [](const auto &mine, const auto &theirs) { return mine != theirs && (!mine || !theirs || *mine != *theirs); };
        if (d.scene() != o.sourceScene()) steps.insert(1);
        if (!KesSize2DEqual(d.customSceneSize(), o.customSceneSize())) steps.insert(2);
        if (differ(d.renamedBuildOutLayerNames(), o.renamedBuildOutLayerNames())) steps.insert(3);
        if (d.isTimeFlowing() != o.isTimeFlowing()) steps.insert(4);
        if (!KesEqual(d.presentationTime(), o.presentationTime())) steps.insert(5);
        if (d.isTransitionScene() != o.isTransitionScene()) steps.insert(6);
        if (d.override() != o.override()) steps.insert(7);
        if (differ(d.symbolLayers(), o.symbolLayers())) steps.insert(8);
        if (!d.updatedSymbolUnits().empty()) steps.insert(9);
        const double a = d.sceneTimeForAbsoluteTime(absoluteTime), b = o.sceneTime(), c = o.freezeTime();
        if (!KesEqual(a, b) && !(b > c && a > c)) steps.insert(10);
        for (const KesSimulationUnitPtr &unit : o.symbolUnits())
            if (unit->needsRendering()) steps.insert(11);
        return steps;
    }
};

TEST_F(KesSimulationUnitStatesTest, EachChangeAloneIsAChangeAndAnUntouchedStateIsNone)
{
    using Change = std::function<void(KesSimulationUnitDirtyState &, const Start &)>;
    const Change nothing = [](KesSimulationUnitDirtyState &, const Start &) {};
    struct Row {
        int step; // of the change test; 0 for a change that is none
        const char *what;
        Start (KesSimulationUnitStatesTest::*start)();
        Change change;
        double later = 0; // seconds the clock moves on before the question
    };
    const Row rows[] = {
        {1, "a new scene", &KesSimulationUnitStatesTest::still,
         [](KesSimulationUnitDirtyState &d, const Start &s) {
             d.updateWithSceneBuilder(*KesSimulationSceneBuilder::buildSimpleScene(s.unit->baseModel()->sceneWithName(qs("B")), s.unit));
         }},
        {2, "a custom size", &KesSimulationUnitStatesTest::still, [](KesSimulationUnitDirtyState &d, const Start &) { d.customizeSceneSize({100, 100}); }},
        // The same scene again, from a builder whose table is another object but equal. A
        // table that differs comes only from a transition build, which makes a new scene too.
        {0, "an equal rename table", &KesSimulationUnitStatesTest::still,
         [](KesSimulationUnitDirtyState &d, const Start &s) { d.updateWithSceneBuilder(*KesSimulationSceneBuilder::buildSimpleScene(d.scene(), s.unit)); }},
        // Standing at the very value it flowed since: only the flag differs.
        {4, "time stands", &KesSimulationUnitStatesTest::still,
         [](KesSimulationUnitDirtyState &d, const Start &) { d.updatePresentationTimeToFixedAt(d.presentationTime()); }},
        {5, "a new presentation time", &KesSimulationUnitStatesTest::still,
         [](KesSimulationUnitDirtyState &d, const Start &) { d.updatePresentationTimeToFlowingSince(d.presentationTime() - 0.01); }},
        // The transition scene shown as a plain scene: the same object.
        {6, "no longer a transition scene", &KesSimulationUnitStatesTest::inAMagicMove,
         [](KesSimulationUnitDirtyState &d, const Start &s) { d.updateWithSceneBuilder(*KesSimulationSceneBuilder::buildSimpleScene(d.scene(), s.unit)); }},
        {7, "a new override", &KesSimulationUnitStatesTest::still,
         [](KesSimulationUnitDirtyState &d, const Start &) { d.updateOverrideForPositionOfLayer(qs("Card"), KesAxis_X, 1); }},
        {0, "a reset of a layer with nothing stored", &KesSimulationUnitStatesTest::still,
         [](KesSimulationUnitDirtyState &d, const Start &) { d.resetOverridesOfLayer(qs("Card")); }},
        // The scene continued as it is: the same object, its symbol layers listed in another order.
        {8, "new symbol layers", &KesSimulationUnitStatesTest::nestedSymbols,
         [](KesSimulationUnitDirtyState &d, const Start &s) { d.updateWithSceneBuilder(*KesSimulationSceneBuilder::buildContinuingScene(d.scene(), s.unit)); }},
        {9, "an updated child", &KesSimulationUnitStatesTest::stillWithASymbol,
         [](KesSimulationUnitDirtyState &d, const Start &s) { d.markUpdatedSymbolUnit(s.unit->symbolUnitWithName(qs("Button")).get()); }},
        {10, "the clock moves on while the card moves", &KesSimulationUnitStatesTest::moving, nothing, 0.1},
        {0, "the clock moves on past the freeze time", &KesSimulationUnitStatesTest::still, nothing, 1},
        {11, "the clock moves on while the parent stands and its symbol moves", &KesSimulationUnitStatesTest::heldParentOfAMovingSymbol, nothing, 0.1},
        {0, "the clock moves on while the parent and its symbol stand", &KesSimulationUnitStatesTest::heldParentOfAStillSymbol, nothing, 0.1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Start start = (this->*row.start)();
        ASSERT_TRUE(start.state && start.state->context());
        const double built = clock->now();
        KesSimulationUnitDirtyState untouched(start.state);
        EXPECT_TRUE(differingSteps(untouched, built).empty());
        EXPECT_FALSE(untouched.didChangeForAbsoluteTime(built));
        if (row.later > 0) advance(start.unit, row.later);
        KesSimulationUnitDirtyState dirty(start.state);
        row.change(dirty, start);
        const double asked = clock->now();
        EXPECT_EQ(differingSteps(dirty, asked), row.step ? std::set<int>{row.step} : std::set<int>{});
        EXPECT_EQ(dirty.didChangeForAbsoluteTime(asked), row.step != 0);
    }
}

TEST_F(KesSimulationUnitStatesTest, SceneTimeMovesThatDoNotMatterAreNoChange)
{
    const KesModelPtr model = modelWithEvents({animatedScene("A")}, {});
    const KesSimulationUnitPtr unit = playing(model, "A");
    const KesSimulationUnitRunningStatePtr running = unit->runningState();
    KesSimulationUnitDirtyState flowing(running);
    EXPECT_FALSE(flowing.didChangeForAbsoluteTime(clock->now() + 0.5e-4));
    EXPECT_TRUE(flowing.didChangeForAbsoluteTime(clock->now() + 0.01));
    // Standing: a move of less than 1e-4 s changes nothing.
    KesSimulationUnitDirtyState standing(running);
    standing.updatePresentationTimeToFixedAt(0.5);
    const auto built = std::make_shared<const KesSimulationUnitRunningState>(standing, *unit);
    KesSimulationUnitDirtyState moved(built);
    moved.updatePresentationTimeToFixedAt(0.5 + 0.5e-4);
    EXPECT_FALSE(moved.didChangeForAbsoluteTime(clock->now() + 10));
    moved.updatePresentationTimeToFixedAt(0.6);
    EXPECT_TRUE(moved.didChangeForAbsoluteTime(clock->now() + 10));
}

TEST_F(KesSimulationUnitStatesTest, FlowingTimeBuildsStatesUntilAQuarterSecondPastTheLastAnimationThenStops)
{
    const KesSimulationUnitPtr unit = playing(modelWithEvents({animatedScene("A", 2)}, {}), "A");
    int builds = 0;
    double lastBuiltAt = 0;
    KesSimulationUnitRunningStatePtr previous = unit->runningState();
    for (int tick = 1; tick <= 180; ++tick) {
        advance(unit, 1.0 / 60);
        const KesSimulationUnitRunningStatePtr state = unit->runningState();
        if (state != previous) {
            ++builds;
            lastBuiltAt = state->sceneTime();
        }
        previous = state;
    }
    // Every tick up to 2.25 s (135 ticks), one more past it, then none.
    EXPECT_EQ(builds, 136);
    EXPECT_NEAR(lastBuiltAt, 136.0 / 60, 1e-6);
}

TEST_F(KesSimulationUnitStatesTest, TheRunningContextHoldsOnlyTheSceneShownAndKeepsItsModelWhileTheSceneStays)
{
    const KesModelPtr model = modelWithEvents({scene("A"), animatedScene("B")}, {});
    const KesSimulationUnitPtr unit = playing(model, "B");
    advance(unit, 0.5);
    const KesContextPtr context = unit->runningContext();
    ASSERT_EQ(context->model()->scenes().size(), 1u);
    EXPECT_EQ(context->model()->scenes().front()->name(), qs("B"));
    EXPECT_TRUE(context->interfaces()->empty());
    EXPECT_NEAR(context->settings()->timeForSceneName(qs("B")), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(context->settings()->timeForSceneName(qs("A")), 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<const KesSimulationOverride>(context->override()));
    // A custom size equal to the scene's own keeps the scene object and so the model.
    unit->setRunningSceneSize({320, 480});
    advance(unit, 0.1);
    EXPECT_EQ(unit->runningContext()->model(), context->model());
    // Another size reaches the root as width and height.
    unit->setRunningSceneSize({200, 100});
    advance(unit, 0.1);
    EXPECT_DOUBLE_EQ(unit->runningSceneSize().width, 200);
    EXPECT_DOUBLE_EQ(unit->runningSceneSize().height, 100);
}

TEST_F(KesSimulationUnitStatesTest, AfterASceneChangeTheOverrideReachesTheMatchingLayersOfTheNewScene)
{
    const auto card = [] { return rect("Card", 10, 20)->replacingBehavior(KesLayerBehavior_DraggableXY); };
    const KesModelPtr model = modelWithEvents({scene("A", {card()}), scene("B", {rect("Title"), card()})}, {});
    const KesSimulationUnitPtr unit = playing(model, "A");
    unit->interactorUpdateDragPositionOfLayerNamed(unit->interactor(), qs("Card"), KesAxis_X, 70);
    advance(unit, 0.1);
    unit->interactorPerformTransitionEffect(unit->interactor(), *KesEffectTransition_Instant::transitionFromSceneNamed(qs("A"), qs("B")));
    const KesContextPtr context = unit->runningContext();
    ASSERT_EQ(unit->runningScene()->name(), qs("B"));
    const auto override = std::dynamic_pointer_cast<const KesSimulationOverride>(context->override());
    ASSERT_TRUE(override);
    EXPECT_EQ(override->scene(), unit->runningScene());
    EXPECT_DOUBLE_EQ(override->positionsX().value(qs("Card")), 70);
    // The context evaluates the carried value for B's card.
    const KesLayerPtr shown = unit->runningScene()->layerWithName(qs("Card"));
    EXPECT_DOUBLE_EQ(kes_test_document::numberOf(shown->valueForAttribute(qs("left"), *context)), 70);
}

TEST_F(KesSimulationUnitStatesTest, AnIdleUnitBuildsNoNewState)
{
    const KesSimulationUnitPtr unit = playing(modelWithEvents({scene("A", {rect("Still")})}, {}), "A");
    advance(unit, 1);
    const KesSimulationUnitRunningStatePtr idle = unit->runningState();
    for (int tick = 0; tick < 30; ++tick) {
        advance(unit, 1.0 / 60);
        unit->updateHoversForLastPointerPosition();
        EXPECT_EQ(unit->runningState(), idle) << "tick " << tick;
        EXPECT_FALSE(unit->needsRendering() && unit->hasDirtyState()) << "tick " << tick;
    }
}

TEST_F(KesSimulationUnitStatesTest, PresentationTimesAndCustomSizesRefuseImpossibleValues)
{
    KesSimulationUnitDirtyState dirty(nullptr);
    EXPECT_KES_ASSERTION(dirty.updatePresentationTimeToFlowingSince(NAN), "KesIsReal(startTime)");
    EXPECT_KES_ASSERTION(dirty.updatePresentationTimeToFlowingSince(0), "startTime > 0");
    EXPECT_KES_ASSERTION(dirty.updatePresentationTimeToFixedAt(INFINITY), "KesIsReal(sceneTime)");
    EXPECT_KES_ASSERTION(dirty.updatePresentationTimeToFixedAt(-1), "sceneTime >= 0");
    EXPECT_KES_ASSERTION(dirty.customizeSceneSize({0, 10}), "customSceneSize.width != 0");
    EXPECT_KES_ASSERTION(dirty.customizeSceneSize({10, 0}), "customSceneSize.height != 0");
    dirty.customizeSceneSize({NAN, NAN});
    EXPECT_TRUE(KesSize2DIsBad(dirty.customSceneSize()));
}

} // namespace
