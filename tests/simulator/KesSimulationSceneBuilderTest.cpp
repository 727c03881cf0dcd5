/*
 * Checks how the scene builder derives the scene a simulator shows next, driving its static build
 * functions with hand-made models. The fake client supplies two separate contexts, one for the
 * document's model and one for what is on screen, and records the pictures the builder asks for.
 * Results are read back through the builder's scene, its transition flag and its symbol layers.
 * Resizing is tested directly, without a client. Much rests on identity: an untouched scene or
 * provider must come back as the very same object, not an equal copy.
 */
#include "KesSimulatorTestSupport.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "interaction/KesEffectTransition.h"
#include "model/KesModelSettings.h"
#include "simulator/KesSimulationSceneBuilder.h"
#include "values/KesNumber.h"

#include <cmath>

namespace {

using namespace kes_simulator_test;

// A client showing the running scene of its own model at a scene time.
class TestBuilderClient final : public KesSimulationSceneBuilderClient {
public:
    // The base context comes from the whole model, while the running context is built from a
    // second model, so time set on one does not show in the other.
    TestBuilderClient(KesModelPtr base, KesScenePtr running, double sceneTime = 0) : m_base(contextOf(base))
    {
        // With no running scene m_running stays null, and the running model, context and scene all
        // answer null. Simple builds are tested in this state.
        if (!running) return;
        // The running scene is alone in this model, which is why runningScene() can take the front
        // scene without searching by name.
        const KesContextPtr context = contextOf(modelWithEvents({running}, {}));
        // The time is stored under the scene's name, so animated attributes read through this
        // context give their values part-way through the motion.
        m_running = context->replacingSettings(context->settings()->replacingTime(sceneTime, running->name()));
    }
    KesModelPtr baseModel() const override { return m_base->model(); }
    KesContextPtr baseContext() const override { return m_base; }
    KesModelPtr runningModel() override { return m_running ? m_running->model() : nullptr; }
    KesContextPtr runningContext() override { return m_running; }
    KesScenePtr runningScene() override { return m_running ? m_running->model()->scenes().front() : nullptr; }
    // Differs from anything the tests set on their scenes, so the 200 checked on the target's
    // picture can be traced to this value.
    KesSize2D runningSceneSize() override { return {200, 100}; }
    bool isLayerBuildingOut(const KesLayerPtr &) override { return false; }
    KesImagePtr makeSnapshotOfScene(const KesScenePtr &scene, const KesContextPtr &context) override
    {
        // Requests are kept in call order, which lets a test check both what was pictured and
        // when. The blank image is enough because no test reads pixels.
        pictures.emplace_back(scene, context);
        return KesImage::zero();
    }
    std::vector<std::pair<KesScenePtr, KesContextPtr>> pictures;

private:
    KesContextPtr m_base;
    KesContextPtr m_running;
};

// A transition of a kind the builder does not know.
class OtherTransition final : public KesEffectTransition {
public:
    OtherTransition() : KesEffectTransition(QStringLiteral("A"), QStringLiteral("B")) {}
    // This name ends up in the builder's assertion message, where the first test looks for it.
    QString className() const override { return QStringLiteral("OtherTransition"); }
    KesEffectTransitionPtr cloneWithSourceSceneName(const QString &, const QString &) const override { return nullptr; }
    KesEffectTransitionPtr changingDuration(double) const override { return nullptr; }
    bool canChangeDuration() const override { return false; }
};

// Two keyframes one second apart with a linear curve between them, so the speed is simply to minus
// from: keyframes(0.5, 100, 200) runs from 100 at 0.5 s to 200 at 1.5 s, at 100 a second.
KesValueProvider_KeyframedPtr keyframes(double firstTime, double from, double to)
{
    return KesValueProvider_Keyframed::keyframeProviderWithValueProviders({KesNumber::numberWithValue(from), KesNumber::numberWithValue(to)},
                                                                          {firstTime, firstTime + 1}, {KesTimingFunction_Linear::timingFunction()});
}

KesLayerPtr animated(const KesLayerPtr &layer, const char *attribute, const KesValueProviderPtr &provider)
{
    return with(layer, {{attribute, provider}});
}

// Gives null when the scene has no layer of that name, so callers assert on the result before
// using it.
KesValueProvider_KeyframedPtr providerOf(const KesScenePtr &scene, const char *layer, const char *attribute)
{
    const KesLayerPtr found = scene->layerWithName(qs(layer));
    return found ? kes_cast<KesValueProvider_Keyframed>(found->attributeValueForName(qs(attribute))) : nullptr;
}

TEST(KesSimulationSceneBuilder, AnInstantTransitionBuildsNoSceneAndOthersFailTheirAssertions)
{
    const KesModelPtr model = modelWithEvents({scene("A"), scene("B")}, {});
    auto client = std::make_shared<TestBuilderClient>(model, model->scenes().front());
    const KesSimulationSceneBuilderPtr instant =
        KesSimulationSceneBuilder::buildSceneForTransitionEffect(*KesEffectTransition_Instant::transitionFromSceneNamed(qs("A"), qs("B")), client);
    // An instant change still returns a builder marked as a transition; only its scene is null.
    // Callers must test the scene, not the builder.
    EXPECT_TRUE(instant->isTransitionScene());
    EXPECT_EQ(instant->scene(), nullptr);
    EXPECT_KES_ASSERTION(KesSimulationSceneBuilder(nullptr), "client != nil");
    EXPECT_KES_ASSERTION(KesSimulationSceneBuilder::buildSceneForTransitionEffect(OtherTransition(), client), "Transition Effect not handled: OtherTransition");
}

TEST(KesSimulationSceneBuilder, ASimpleBuildListsSymbolLayersInReverseOrder)
{
    // "Inner" sits inside a group to show that nested symbol layers are listed too, and "Plain"
    // has no symbol and must be left out.
    const KesScenePtr home = scene("Home", {symbolLayer("First", "Button Scene"), group("Card", {symbolLayer("Inner", "Button Scene")}),
                                            symbolLayer("Last", "Button Scene"), rect("Plain")});
    const KesModelPtr model = modelWithEvents({home, scene("Button Scene")}, {});
    auto client = std::make_shared<TestBuilderClient>(model, nullptr);
    const KesSimulationSceneBuilderPtr builder = KesSimulationSceneBuilder::buildSimpleScene(home, client);
    EXPECT_FALSE(builder->isTransitionScene());
    EXPECT_EQ(builder->scene(), home);
    // Prepending while walking the layers turns the order round, so the symbol layer walked last
    // is expected first.
    QStringList walked;
    for (const KesLayerPtr &layer : home->allTransitiveLayers())
        if (layer->symbol()) walked.prepend(layer->name());
    EXPECT_EQ(namesOf(builder->symbolLayers()), walked);
    // Keeps the comparison above from passing on two empty lists.
    EXPECT_EQ(walked.size(), 3);
}

TEST(KesSimulationSceneBuilder, AContinuingBuildPicksUpTheMotionOnScreen)
{
    // On screen: "Card" moving right at 100 points a second (half-way at 0.5 s).
    const KesScenePtr a = scene("A", {animated(rect("Card"), "left", keyframes(0, 0, 100))});
    struct Case {
        const char *what;
        KesLayerPtr layer;
        const char *attribute;
        bool adapted;          // the timing functions became velocity-adapting
        double enteringVelocity; // NaN: none
    };
    // The keyframes are timed by the "left" of "Other" instead of by the scene's time, so a speed
    // per second measured on screen has no meaning for them.
    const auto hooked = keyframes(0, 0, 10)->replacingTimeProvider(
        KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(qs("Other"), qs("left")));
    // The expected 100 is the on-screen speed of "Card" in scene A, 0 to 100 in one second. It is
    // handed over only when the new keyframes begin at time 0, since a later start leaves a pause
    // between the two motions.
    const Case cases[] = {
        {"keyframes from 0 take the entering velocity", animated(rect("Card"), "left", keyframes(0, 100, 200)), "left", true, 100},
        {"a later first keyframe only adapts its timing", animated(rect("Card"), "left", keyframes(0.5, 100, 200)), "left", true, NAN},
        {"a hooked provider is untouched", animated(rect("Card"), "left", hooked), "left", false, NAN},
        {"an attribute without velocity is untouched", animated(rect("Card"), "opacity", keyframes(0, 0, 1)), "opacity", false, NAN},
        {"without a same-named layer on screen, no entering velocity", animated(rect("Elsewhere"), "left", keyframes(0, 0, 50)), "left", true, NAN},
    };
    for (const Case &c : cases) {
        // "Other" is in the scene for every case so that the hooked provider's reference has a
        // layer to name.
        const KesScenePtr b = scene("B", {c.layer, rect("Other")});
        const KesModelPtr model = modelWithEvents({a, b}, {});
        auto client = std::make_shared<TestBuilderClient>(model, a, 0.5);
        const KesSimulationSceneBuilderPtr builder = KesSimulationSceneBuilder::buildContinuingScene(b, client);
        ASSERT_TRUE(builder->scene()) << c.what;
        EXPECT_FALSE(builder->isTransitionScene()) << c.what;
        // The root layer is not mapped.
        EXPECT_EQ(builder->scene()->rootLayer()->attributeValueForName(qs("width")), b->rootLayer()->attributeValueForName(qs("width"))) << c.what;
        const KesLayerPtr original = c.layer;
        const auto before = kes_cast<KesValueProvider_Keyframed>(original->attributeValueForName(qs(c.attribute)));
        const auto after = providerOf(builder->scene(), original->name().toUtf8().constData(), c.attribute);
        ASSERT_TRUE(before && after) << c.what;
        if (!c.adapted) {
            // The same provider object must come back, not a rebuilt equal one.
            EXPECT_EQ(after, before) << c.what;
            continue;
        }
        EXPECT_EQ(after->timingFunctions().front(), before->timingFunctions().front()->velocityAdaptingFunction()) << c.what;
        // NaN compares unequal to everything, itself included, so the "none" marker has to be
        // tested with isnan.
        if (std::isnan(c.enteringVelocity))
            EXPECT_EQ(after->enteringVelocity(), nullptr) << c.what;
        else
            EXPECT_NEAR(kes_test_document::numberOf(after->enteringVelocity()), c.enteringVelocity, 1e-6) << c.what;
        EXPECT_EQ(after->exitingVelocity(), nullptr) << c.what;
    }
}

TEST(KesSimulationSceneBuilder, ResizingToAnUnusableSizeKeepsTheScene)
{
    const KesScenePtr a = scene("A");
    // Covers zero, NaN, infinite and negative sizes. One bad dimension is enough: in the last
    // three the height of 100 is usable.
    for (const KesSize2D size : {KesSize2D{0, 0}, KesSize2D{NAN, 100}, KesSize2D{INFINITY, 100}, KesSize2D{-10, 100}})
        EXPECT_EQ(KesSimulationSceneBuilder::resizedScene(a, size), a) << size.width << " × " << size.height;
    // A usable size does change the scene, which shows that the cases above are kept because of
    // their sizes.
    const KesScenePtr resized = KesSimulationSceneBuilder::resizedScene(a, {200, 100});
    EXPECT_DOUBLE_EQ(resized->sizeWithoutContext().width, 200);
    EXPECT_DOUBLE_EQ(resized->sizeWithoutContext().height, 100);
}

TEST(KesSimulationSceneBuilder, ASnapshotSceneIsTheRunningSceneShowingTheMixersLayersUnderTheTargetsName)
{
    // The running scene holds a symbol layer on purpose, so that the empty symbol list checked
    // below means something.
    const KesScenePtr a = scene("A", {rect("Button"), symbolLayer("Symbol", "B")});
    const KesScenePtr b = scene("B", {rect("Title")});
    const KesModelPtr model = modelWithEvents({a, b}, {});
    auto client = std::make_shared<TestBuilderClient>(model, a);
    const KesSimulationSceneBuilderPtr builder = KesSimulationSceneBuilder::buildSceneForTransitionEffect(
        *snapshot("A", "B", KesTransitionSnapshotStyle_PushLeft, 0.3), client);
    ASSERT_TRUE(builder->scene());
    EXPECT_TRUE(builder->isTransitionScene());
    const KesScenePtr running = client->runningScene();
    // The identity comes from the running scene while the name comes from the target, so the built
    // scene counts as the one on screen but answers to "B".
    EXPECT_TRUE(builder->scene()->redovovID()->isEqual(running->redovovID().get()));
    EXPECT_EQ(builder->scene()->name(), qs("B"));
    EXPECT_EQ(builder->scene()->rootLayer()->attributeValueForName(qs("fill_color")), running->rootLayer()->attributeValueForName(qs("fill_color")));
    EXPECT_EQ(builder->scene()->rootLayer()->sublayers().size(), 2u);
    // A's own root also has two layers, so the count alone does not tell them from the mixer's;
    // the missing symbol layer does.
    EXPECT_TRUE(builder->symbolLayers().empty());
    // Two pictures: the running scene in its context, then the target at the running size.
    ASSERT_EQ(client->pictures.size(), 2u);
    EXPECT_EQ(client->pictures[0].first, running);
    EXPECT_DOUBLE_EQ(client->pictures[1].first->sizeWithoutContext().width, 200);
    EXPECT_EQ(client->pictures[1].first->name(), qs("B"));
    // A target the model lacks is not pictured and gives no scene.
    auto missing = std::make_shared<TestBuilderClient>(model, a);
    EXPECT_EQ(KesSimulationSceneBuilder::buildSceneForTransitionEffect(*snapshot("A", "Nowhere"), missing)->scene(), nullptr);
    // Not even the running scene was pictured, so the target has to be looked up before the first
    // snapshot is requested.
    EXPECT_TRUE(missing->pictures.empty());
}

} // namespace
