#include "KesSimulatorTestSupport.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "model/KesModelSettings.h"
#include "simulator/KesSimulationOverride.h"
#include "interaction/KesEffectTransition.h"
#include "simulator/KesSimulationSceneBuilder.h"
#include "values/KesNumber.h"

namespace {

using namespace kes_simulator_test;

// "Card" animates its left from 0 to 100 over the first `end` seconds.
KesScenePtr animatedScene(const char *name, double end = 2)
{
    const auto provider = KesValueProvider_Keyframed::keyframeProviderWithValueProviders(
        {KesNumber::numberWithValue(0), KesNumber::numberWithValue(100)}, {0, end}, {KesTimingFunction_Linear::timingFunction()});
    return scene(name, {with(rect("Card")->replacingBehavior(KesLayerBehavior_DraggableXY), {{"left", provider}}), group("Box", {rect("Inner")}, {{"left", 5}})});
}

class KesSimulationUnitStatesTest : public KesSimulatorTest {};

TEST_F(KesSimulationUnitStatesTest, EachChangeAloneIsAChangeAndAnUntouchedStateIsNone)
{
    const KesModelPtr model = modelWithEvents({animatedScene("A"), scene("B")}, {});
    const KesSimulationUnitPtr unit = playing(model, "A");
    // Past the freeze time, so that only the change made shows.
    advance(unit, 5);
    unit->runningState();
    advance(unit, 1);
    unit->runningState();
    const KesSimulationUnitRunningStatePtr running = unit->runningState();
    const double now = clock->now();
    auto otherBuilder = KesSimulationSceneBuilder::buildSimpleScene(model->scenes()[1], unit);
    struct Case {
        const char *what;
        std::function<void(KesSimulationUnitDirtyState &)> change;
    };
    const Case cases[] = {
        {"1 a new scene", [&](KesSimulationUnitDirtyState &d) { d.updateWithSceneBuilder(*otherBuilder); }},
        {"2 a custom size", [](KesSimulationUnitDirtyState &d) { d.customizeSceneSize({100, 100}); }},
        {"3 a new rename table",
         [&](KesSimulationUnitDirtyState &d) {
             // The same scene again, from a builder whose table is another object but equal: no change by itself.
             d.updateWithSceneBuilder(*KesSimulationSceneBuilder::buildSimpleScene(running->scene(), unit));
         }},
        {"4 time stands", [&](KesSimulationUnitDirtyState &d) { d.updatePresentationTimeToFixedAt(d.sceneTimeForAbsoluteTime(now)); }},
        {"5 a new presentation time", [&](KesSimulationUnitDirtyState &d) { d.updatePresentationTimeToFlowingSince(d.presentationTime() - 0.01); }},
        {"7 a new override", [](KesSimulationUnitDirtyState &d) { d.updateOverrideForPositionOfLayer(qs("Card"), KesAxis_X, 1); }},
        {"9 an updated child", [&](KesSimulationUnitDirtyState &d) { d.markUpdatedSymbolUnit(unit.get()); }},
    };
    const std::map<std::string, bool> expected = {{"1 a new scene", true}, {"2 a custom size", true}, {"3 a new rename table", false},
                                                  {"4 time stands", true}, {"5 a new presentation time", true}, {"7 a new override", true},
                                                  {"9 an updated child", true}};
    KesSimulationUnitDirtyState untouched(running);
    EXPECT_FALSE(untouched.didChangeForAbsoluteTime(now));
    // A reset of a layer with nothing stored answers the same override.
    untouched.resetOverridesOfLayer(qs("Card"));
    EXPECT_FALSE(untouched.didChangeForAbsoluteTime(now));
    for (const Case &c : cases) {
        KesSimulationUnitDirtyState dirty(running);
        c.change(dirty);
        EXPECT_EQ(dirty.didChangeForAbsoluteTime(now), expected.at(c.what)) << c.what;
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
