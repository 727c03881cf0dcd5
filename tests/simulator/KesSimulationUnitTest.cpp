/*
 * Drives a simulation unit without looking at pixels: effects go to its interactor, and the tests
 * then read which scene is running, which one is scheduled and what scene appearance is still
 * pending. The fixture's clock gives the time, so a transition moves on by the seconds a test
 * passes to advance. The delegate records the snapshots a unit asks for, and it outlives the units
 * made inside a test, so its list has to be emptied before a count starts afresh. Later tests
 * cover names, assertions, layer positions and the gathering of resources.
 */
#include "KesSimulatorTestSupport.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "simulator/KesSimulationOverride.h"
#include "styles/KesFill.h"
#include "styles/KesPaintImage.h"
#include "values/KesImageResource.h"
#include "values/KesNumber.h"

namespace {

using namespace kes_simulator_test;

class KesSimulationUnitTest : public KesSimulatorTest {
protected:
    // "A" with a button whose click beeps, and "B".
    KesModelPtr twoScenes(const KesEventArray &events = {})
    {
        // The beep on the button's click comes first and the caller's events follow it. The button
        // covers 10 to 60 on both axes, so a pointer at (20, 20) hits it.
        KesEventArray all = {beepOn("A", click("Button"))};
        all.insert(all.end(), events.begin(), events.end());
        return modelWithEvents({scene("A", {rect("Button", 10, 10, 50, 50)}), scene("B", {rect("Title")})}, all);
    }
    // Goes straight to the interactor, so a transition starts without any event or pointer cause
    // that would have to match first.
    void perform(const KesSimulationUnitPtr &unit, const KesEffectPtr &effect) { unit->interactor().performEffect(effect); }
};

TEST_F(KesSimulationUnitTest, InstantAndZeroLengthTransitionsSwitchAtOnceAndOnlyOneStartsPerTimeStep)
{
    struct Case {
        const char *what;
        KesEffectPtr effect;
    };
    // Three ways to a transition that takes no time: one that has no duration, a snapshot given 0
    // and a magic move whose default interval is replaced by {0, 0}.
    const Case cases[] = {
        {"instant", KesEffectTransition_Instant::transitionFromSceneNamed(qs("A"), qs("B"))},
        {"snapshot of no duration", snapshot("A", "B", KesTransitionSnapshotStyle_CrossFade, 0)},
        {"magic move of no duration",
         KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B"))->replacingDefaultTransitionInterval({0, 0})},
    };
    for (const Case &c : cases) {
        // Each case gets its own unit, because the previous one has already switched scenes and
        // used up transitions.
        const KesSimulationUnitPtr unit = playing(twoScenes(), "A");
        EXPECT_EQ(unit->pendingSceneAppearEvent(), 0u) << c.what;
        perform(unit, c.effect);
        EXPECT_EQ(unit->runningScene()->name(), qs("B")) << c.what;
        // The value goes from 0 to 3 in one call here; a snapshot transition that is still playing
        // holds it at 1 until it ends.
        EXPECT_EQ(unit->pendingSceneAppearEvent(), 3u) << c.what;
        EXPECT_EQ(unit->scheduledScene(), nullptr) << c.what;
        // A second transition in the same time step is ignored…
        perform(unit, KesEffectTransition_Instant::transitionFromSceneNamed(qs("B"), qs("A")));
        // Scene A exists and B is the source the effect names, so nothing but the time step holds
        // this transition back.
        EXPECT_EQ(unit->runningScene()->name(), qs("B")) << c.what;
        // …and allowed again on the next one.
        advance(unit, 1.0 / 60);
        EXPECT_FALSE(unit->alreadyStartedTransitionOnThisTime()) << c.what;
        perform(unit, KesEffectTransition_Instant::transitionFromSceneNamed(qs("B"), qs("A")));
        EXPECT_EQ(unit->runningScene()->name(), qs("A")) << c.what;
    }
}

TEST_F(KesSimulationUnitTest, ASnapshotTransitionPlaysForItsDurationWithInputOff)
{
    const KesSimulationUnitPtr unit = playing(twoScenes(), "A");
    KesBeepCounter beeps;
    // A press held on the button is let go when the transition starts.
    unit->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerDown, 20, 20));
    // Gives the isEmpty check below its meaning: the list must hold something before the
    // transition for its emptiness afterwards to show a release.
    ASSERT_EQ(unit->interactor().layerNamesForPointerDownEvent().size(), 2);
    perform(unit, snapshot("A", "B", KesTransitionSnapshotStyle_CrossFade, 0.3));
    // The clock has not moved since the effect ran, so this is also the transition's start and the
    // scheduled time must be exactly 0.3 s later.
    const double started = clock->now();
    EXPECT_EQ(unit->pendingSceneAppearEvent(), 1u);
    EXPECT_FALSE(unit->shouldInterpretEvents());
    EXPECT_FALSE(unit->shouldEvaluateTimers());
    EXPECT_TRUE(unit->interactor().layerNamesForPointerDownEvent().isEmpty());
    EXPECT_EQ(unit->scheduledScene()->name(), qs("B"));
    EXPECT_DOUBLE_EQ(unit->scheduledSceneTime(), started + 0.3);
    // Pictures of both scenes were asked for, the transition scene shows under B's name.
    EXPECT_EQ(delegate->snapshots.size(), 2u);
    EXPECT_EQ(unit->runningScene()->name(), qs("B"));
    // The name B cannot tell the transition scene from the real one. The real B is built from the
    // single layer Title, so two sublayers point to the transition scene.
    EXPECT_EQ(unit->runningScene()->rootLayer()->sublayers().size(), 2u);
    // Events, hovers and timers are ignored, and the appearance waits.
    EXPECT_FALSE(unit->interpretSystemEvent(pointerEvent(KesSystemEventType_PointerUp, 20, 20, 1)));
    EXPECT_FALSE(unit->updateHoversForPointerPosition({20, 20, 0}));
    EXPECT_FALSE(unit->evaluateTimers());
    EXPECT_FALSE(unit->processPendingSceneAppearance());
    EXPECT_EQ(unit->pendingSceneAppearEvent(), 1u);
    // The pointer-up above lies on the button, whose click beeps in scene A. No beep means the
    // ignored event had no effect.
    EXPECT_EQ(beeps.beeps, 0);
    // Stops just short of the 0.3 s; the next step of 0.0001 s completes it. Together they pin the
    // end of the transition to its scheduled time.
    advance(unit, 0.2999);
    EXPECT_EQ(unit->scheduledScene()->name(), qs("B"));
    advance(unit, 0.0001);
    EXPECT_EQ(unit->scheduledScene(), nullptr);
    EXPECT_EQ(unit->pendingSceneAppearEvent(), 3u);
    EXPECT_TRUE(unit->shouldInterpretEvents());
    // Title belongs to the real B, so finding it shows that the transition scene has been
    // replaced.
    EXPECT_EQ(unit->runningScene()->layerWithName(qs("Title")) != nullptr, true);
    // The same call was refused while the transition played. Now it takes the pending value from 3
    // to 0.
    unit->processPendingSceneAppearance();
    EXPECT_EQ(unit->pendingSceneAppearEvent(), 0u);
    // Restarting leaves nothing pending.
    unit->resetToInitialScene();
    EXPECT_EQ(unit->pendingSceneAppearEvent(), 0u);
    EXPECT_EQ(unit->runningScene()->name(), qs("A"));
}

TEST_F(KesSimulationUnitTest, ATransitionToASceneTheModelLacksKeepsWhatIsOnScreen)
{
    const KesEffectPtr effects[] = {KesEffectTransition_Instant::transitionFromSceneNamed(qs("A"), qs("Nowhere")),
                                    snapshot("A", "Nowhere", KesTransitionSnapshotStyle_PushLeft, 0.3),
                                    KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("Nowhere"))};
    for (const KesEffectPtr &effect : effects) {
        const KesSimulationUnitPtr unit = playing(twoScenes(), "A");
        // Kept because the unit has no running context after the effect; the model's first scene
        // is reached through this one.
        const KesContextPtr before = unit->runningContext();
        // The three cases share one delegate, so earlier requests must not count towards this
        // effect.
        delegate->snapshots.clear();
        perform(unit, effect);
        EXPECT_TRUE(delegate->snapshots.empty()) << effect->className().toStdString();
        EXPECT_EQ(unit->scheduledScene(), nullptr) << effect->className().toStdString();
        EXPECT_TRUE(unit->shouldInterpretEvents());
        EXPECT_TRUE(unit->shouldEvaluateTimers());
        // No context to draw: the driver keeps the frame it has, and the interactor its scene.
        EXPECT_EQ(unit->runningContext(), nullptr);
        EXPECT_EQ(unit->interactor().scene(), before->model()->scenes().front());
    }
}

TEST_F(KesSimulationUnitTest, ScrollsAndDragsOfLayersThatCannotAreIgnored)
{
    const KesSimulationUnitPtr unit = playing(twoScenes(), "A");
    // Held to compare with the dirty state's override at the end: an ignored update leaves the
    // very override that was there before.
    const KesSimulationOverridePtr before = unit->runningState()->override();
    unit->interactorUpdateScrollOffsetOfLayerNamed(unit->interactor(), qs("Button"), KesAxis_Y, 10);
    // Button is a plain rectangle with no scrolling or dragging behaviour, and the next call names
    // a layer the scene does not have.
    unit->interactorUpdateDragPositionOfLayerNamed(unit->interactor(), qs("Button"), KesAxis_X, 10);
    unit->interactorUpdateDragPositionOfLayerNamed(unit->interactor(), qs("Nobody"), KesAxis_X, 10);
    EXPECT_EQ(unit->dirtyState().override(), before);
}

TEST_F(KesSimulationUnitTest, NamesAssertionsPositionsAndResources)
{
    const KesSimulationUnitPtr root = playing(twoScenes(), "A");
    EXPECT_EQ(root->loggingIdentifier(), qs("Root"));
    EXPECT_TRUE(root->isRoot());
    // A unit can be the delegate of another. The child's identifier is then the root's followed by
    // its layer's name.
    const KesSimulationUnitPtr child = KesSimulationUnit::unitWithDelegate(root, clock->now(), rect("Button"));
    EXPECT_EQ(child->loggingIdentifier(), qs("Root > Button"));
    EXPECT_FALSE(child->isRoot());
    EXPECT_KES_ASSERTION(KesSimulationUnit::unitWithDelegate(nullptr, clock->now(), nullptr), "delegate != nil");
    EXPECT_KES_ASSERTION(root->updateBaseContext(nullptr, qs("A")), "baseContext != nil");
    EXPECT_KES_ASSERTION(root->updateBaseContext(contextOf(twoScenes()), std::nullopt), "initialSceneName != nil");

    // Where a layer animated from x 0 to 100 over 1 s stands at 0.5 s.
    const auto provider = KesValueProvider_Keyframed::keyframeProviderWithValueProviders(
        {KesNumber::numberWithValue(0), KesNumber::numberWithValue(100)}, {0, 1}, {KesTimingFunction_Linear::timingFunction()});
    // The keyframes take the place of the fixed left value. Linear timing between 0 at 0 s and 100
    // at 1 s gives 50 at 0.5 s.
    const KesLayerPtr moving = with(rect("Moving"), {{"left", provider}});
    const KesSimulationUnitPtr unit = playing(modelWithEvents({scene("A", {moving})}, {}), "A");
    EXPECT_NEAR(unit->interactorPositionInSceneForLayer(unit->interactor(), moving, 0.5).x, 50, 1e-9);

    // The resources of the base model and of the scene shown.
    const auto resource = KesImageResource::imageResourceWithUTI(KesUTI_MetalTexture, QByteArray("shown"), 1.0);
    const KesLayerPtr pictured = rect("Picture")->replacingFill(
        KesFill::fillWithPaint(KesPaintImage::paintImageWithImage(KesImage::imageWithResource(resource), 0, KesAttributeFillPrefix), true, KesAttributeFillPrefix));
    const KesSimulationUnitPtr withPicture = playing(modelWithEvents({scene("A", {pictured})}, {}), "A");
    const ns::MutableSetPtr gathered = withPicture->gatherAllTransitiveResourcesFromAllTransitiveModels();
    const ns::MutableSetPtr expected = withPicture->baseModel()->allTransitiveResourcesWithMode(KesResourceSetMode_Identity);
    ASSERT_TRUE(resource);
    // Equal counts do not say which resources were gathered, so the loop at the end also looks for
    // the picture itself.
    EXPECT_EQ(gathered->count(), expected->count());

    // During a snapshot transition the scene shown adds its two pictures.
    const KesModelPtr twoWithPicture = modelWithEvents({scene("A", {pictured}), scene("B")}, {});
    const KesSimulationUnitPtr transiting = playing(twoWithPicture, "A");
    perform(transiting, snapshot("A", "B", KesTransitionSnapshotStyle_CrossFade, 0.3));
    // This model uses the same picture and its scene B is empty, so the count taken from the other
    // model still holds, plus one picture for each of the two scenes.
    EXPECT_EQ(transiting->gatherAllTransitiveResourcesFromAllTransitiveModels()->count(), expected->count() + 2);
    bool found = false;
    gathered->forEach([&](const KesObjectPtr &object) { found = found || object->isEqual(resource.get()); });
    EXPECT_TRUE(found);
}

} // namespace
