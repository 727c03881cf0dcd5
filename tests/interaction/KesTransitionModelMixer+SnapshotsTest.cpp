// Snapshot transitions as a model of two keyframed picture layers.

#include "KesTestModelEvaluationContext.h"
#include "KesTestSupport.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "interaction/KesTransitionModelMixer+Snapshots.h"
#include "model/KesModelContextRoles.h"
#include "model/KesModelSettings.h"
#include "model/KesSceneRasterizer.h"
#include "model/KesSceneRasterizerFactory.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesInstalled.h"
#include "values/KesImage.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

namespace {

using Mixer = KesTransitionModelMixerSnapshots;
const KesSize2D kSize{320, 480};

// Answers null when the attribute is not keyframed, which the tests use to show that a layer
// stands still.
KesValueProvider_KeyframedPtr keyframesOf(const KesLayerPtr &layer, const char *attribute)
{
    return kes_cast<KesValueProvider_Keyframed>(layer->attributeValueForName(QString::fromUtf8(attribute)));
}

double numberAt(const KesValueProvider_KeyframedPtr &keyframes, std::size_t index)
{
    // The index is checked by at(), which throws past the end, but the cast is not checked: the
    // keyframe must hold a number.
    return kes_cast<KesNumber>(keyframes->values().at(index))->doubleValue();
}

double numberOf(const KesLayerPtr &layer, const char *attribute)
{
    const auto number = kes_cast<KesNumber>(layer->attributeValueForName(QString::fromUtf8(attribute)));
    // An attribute that is keyframed or missing reads as NAN, which equals no expected number, so
    // the comparison fails without a crash.
    return number ? number->doubleValue() : NAN;
}

// One style with the single attribute it animates. outgoingTo is read only when outgoingMoves is
// true, so the rows without movement just put 0 there.
struct StyleCase {
    const char *name;
    KesTransitionSnapshotStyle style;
    const char *attribute;
    double incomingFrom, incomingTo;
    bool outgoingMoves;
    double outgoingTo;
};

class SnapshotStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(SnapshotStyleTest, TheIncomingPictureArrivesAndInAPushTheOutgoingLeaves)
{
    const StyleCase &c = GetParam();
    // The order of the two layers is fixed: outgoing first, incoming second. The other tests rely
    // on it when they pick the incoming layer by index 1.
    const KesLayerArray layers = Mixer::transitionLayersFromSceneImage(KesImage::zero(), KesImage::zero(), c.style, kSize, 0.4);
    ASSERT_EQ(layers.size(), 2u);
    const KesLayerPtr &outgoing = layers[0];
    const KesLayerPtr &incoming = layers[1];
    EXPECT_EQ(outgoing->name(), QStringLiteral("Outgoing"));
    EXPECT_EQ(incoming->name(), QStringLiteral("Incoming"));
    EXPECT_EQ(numberOf(outgoing, "width"), 320);
    EXPECT_EQ(numberOf(incoming, "height"), 480);
    EXPECT_EQ(numberOf(incoming, "cornerRadius"), 0);

    const auto in = keyframesOf(incoming, c.attribute);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(numberAt(in, 0), c.incomingFrom);
    EXPECT_EQ(numberAt(in, 1), c.incomingTo);
    // The keyframes span the whole transition, from 0 to the duration of 0.4 passed above.
    EXPECT_EQ(in->times(), (std::vector<KesTime>{0, 0.4}));
    const bool fades = c.style == KesTransitionSnapshotStyle_CrossFade;
    // Both arms are converted to the base pointer so that the conditional has a single type.
    const KesTimingFunctionPtr curve = fades ? KesTimingFunctionPtr(KesTimingFunction_EaseInEaseOut::timingFunction())
                                             : KesTimingFunctionPtr(KesTimingFunction_Natural::timingFunction());
    ASSERT_EQ(in->timingFunctions().size(), 1u);
    // The curve in use is the velocity-adapting variant, compared by content because it need not
    // be the same object.
    EXPECT_TRUE(in->timingFunctions().front()->isEqual(curve->velocityAdaptingFunction().get()));

    const auto out = keyframesOf(outgoing, c.attribute);
    EXPECT_EQ(out != nullptr, c.outgoingMoves);
    if (out) {
        EXPECT_EQ(numberAt(out, 0), 0);
        EXPECT_EQ(numberAt(out, 1), c.outgoingTo);
    }
    // An outgoing layer that moves may be keyframed in its own attribute only. For pushUp that
    // skips "top" and still checks "left" and "opacity"; for a slide or a fade the three are
    // checked.
    for (const char *still : {"left", "top", "opacity"}) {
        if (!c.outgoingMoves || QString::fromUtf8(still) != QString::fromUtf8(c.attribute)) {
            EXPECT_EQ(keyframesOf(outgoing, still), nullptr) << still;
        }
    }
}

// Offsets are one full picture size. For pushUp the incoming picture starts 480 below and ends at
// 0 while the outgoing one goes to −480; a slide leaves the outgoing picture in place. The last
// argument names the cases, and googletest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Snapshots, SnapshotStyleTest,
                         ::testing::Values(StyleCase{"crossFade", KesTransitionSnapshotStyle_CrossFade, "opacity", 0, 1, false, 0},
                                           StyleCase{"pushUp", KesTransitionSnapshotStyle_PushUp, "top", 480, 0, true, -480},
                                           StyleCase{"pushRight", KesTransitionSnapshotStyle_PushRight, "left", -320, 0, true, 320},
                                           StyleCase{"slideInDown", KesTransitionSnapshotStyle_SlideFromTop, "top", -480, 0, false, 0},
                                           StyleCase{"slideInRight", KesTransitionSnapshotStyle_SlideFromLeft, "left", -320, 0, false, 0},
                                           StyleCase{"slideInLeft", KesTransitionSnapshotStyle_SlideFromRight, "left", 320, 0, false, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TransitionModelSnapshots, AStyleOutsideTheNineIsAProgrammingError)
{
    // The styles number 0 to 8, so 9 is the first value outside them. The cast is needed to get it
    // past the type system.
    const std::string failure = failureOf([] {
        Mixer::transitionLayersFromSceneImage(KesImage::zero(), KesImage::zero(), static_cast<KesTransitionSnapshotStyle>(9), kSize, 0.3);
    });
    EXPECT_NE(failure.find("snapshotStyle: Unexpected enum KesTransitionSnapshotStyle value of 9. Not yet impleemented."), std::string::npos) << failure;
}

TEST(TransitionModelSnapshots, NeighbouringRectangles)
{
    const cg::Rect r(10, 20, 30, 40);
    // The rectangle moves by its own size: direction 0 gives y = 20 − 40 = −20, 1 gives 20 + 40 =
    // 60, 2 gives x = 10 − 30 = −20 and 3 gives 10 + 30 = 40. The unknown direction 7 leaves it
    // where it was.
    const struct {
        long direction;
        cg::Rect expected;
    } cases[] = {{0, {10, -20, 30, 40}}, {1, {10, 60, 30, 40}}, {2, {-20, 20, 30, 40}}, {3, {40, 20, 30, 40}}, {7, r}};
    for (const auto &c : cases) {
        const cg::Rect n = Mixer::neighbouringRect(r, c.direction);
        EXPECT_EQ(n.origin.x, c.expected.origin.x) << c.direction;
        EXPECT_EQ(n.origin.y, c.expected.origin.y) << c.direction;
        EXPECT_EQ(n.size.width, 30);
        EXPECT_EQ(n.size.height, 40);
    }
}

TEST(TransitionModelSnapshots, KeyframesCopyTheirValuesAndCollapseForNoDuration)
{
    const KesNumberPtr start = KesNumber::numberWithValue(3), end = KesNumber::numberWithValue(5);
    const auto curve = KesTimingFunction_EaseInEaseOut::timingFunction();
    const auto two = Mixer::keyframeFrom(start, end, {0.5, 1.5}, curve);
    ASSERT_EQ(two->values().size(), 2u);
    // Pointers are compared: the keyframe holds a copy, not the object passed in.
    EXPECT_NE(two->values()[0], start);
    EXPECT_EQ(two->times(), (std::vector<KesTime>{0.5, 1.5}));

    // An interval of zero length would put two keyframes at the same time. Only the start value 3
    // is kept, and with no span between keyframes there is no timing function either.
    const auto one = Mixer::keyframeFrom(start, end, {0.5, 0.5}, curve);
    ASSERT_EQ(one->values().size(), 1u);
    EXPECT_EQ(numberAt(one, 0), 3);
    EXPECT_EQ(one->times(), std::vector<KesTime>{0.5});
    EXPECT_TRUE(one->timingFunctions().empty());
}

TEST(TransitionModelSnapshots, ANoDurationTransitionHoldsItsStartValues)
{
    const KesLayerArray layers =
        Mixer::transitionLayersFromSceneImage(KesImage::zero(), KesImage::zero(), KesTransitionSnapshotStyle_PushLeft, kSize, 0);
    const auto in = keyframesOf(layers[1], "left");
    ASSERT_EQ(in->values().size(), 1u);
    // The single keyframe is the start position, one width to the right, so the incoming picture
    // stays outside at 320 and never reaches 0.
    EXPECT_EQ(numberAt(in, 0), 320);
}

// Renders every scene as a blank picture of the size it was made for,
// recording what it was asked.
struct RecordingRasterizer final : KesSceneRasterizer {
    // Filled in by RecordingFactory after construction; the picture size below depends on them.
    double width = 0, height = 0, pictureScale = 0;
    // Mutable because imageOfScene is const and still has to record. The order of the names is the
    // order of rendering.
    mutable QStringList scenes;
    // Plain addresses, kept only to compare identity; they do not keep a context alive.
    mutable std::vector<const KesModelEvaluationContext *> contexts;
    double scale() const override { return pictureScale; }
    cg::ImagePtr imageOfScene(const KesScenePtr &scene, const KesModelEvaluationContext &context) const override
    {
        scenes << scene->name();
        contexts.push_back(&context);
        // The bitmap is measured in pixels, so a scene of 32 × 48 at scale 2 becomes 64 × 96.
        return cg::Context::createBitmap(static_cast<int>(width * pictureScale), static_cast<int>(height * pictureScale))->createImage();
    }
};

// Makes recording rasterizers and keeps the last one made.
struct RecordingFactory final : KesSceneRasterizerFactory {
    // A later request replaces the earlier rasterizer, so a test must look at it before asking for
    // another.
    mutable std::shared_ptr<RecordingRasterizer> made;
    std::shared_ptr<const KesSceneRasterizer> rasterizerForSceneSize(double w, double h, double scale) const override
    {
        made = std::make_shared<RecordingRasterizer>();
        made->width = w;
        made->height = h;
        made->pictureScale = scale;
        return made;
    }
};

// Makes no rasterizer at all.
struct EmptyFactory final : KesSceneRasterizerFactory {
    // Stands for a factory that is installed but cannot deliver, which is a different case from
    // having no factory.
    std::shared_ptr<const KesSceneRasterizer> rasterizerForSceneSize(double, double, double) const override { return nullptr; }
};

using InstalledFactory = KesInstalled<KesSceneRasterizerFactory>;

TEST(TransitionModelSnapshots, BothScenesAreRenderedAtTheSourceSize)
{
    const auto factory = std::make_shared<RecordingFactory>();
    const KesScenePtr source = KesScene::sceneWithName(QStringLiteral("A"), cg::Rect(0, 0, 32, 48), {});
    // The target deliberately differs in size from the source, so using the wrong scene's size
    // would show in the checks.
    const KesScenePtr target = KesScene::sceneWithName(QStringLiteral("B"), cg::Rect(0, 0, 64, 10), {});
    const KesModelPtr documentModel = KesModel::modelWithScenes({source, target}, {});
    KesTestModelEvaluationContext context;
    const auto effect = KesEffectTransition_Snapshot::transitionWithSourceSceneName(QStringLiteral("A"), QStringLiteral("B"),
                                                                                    KesTransitionSnapshotStyle_SlideFromLeft, 0.5);
    KesModelPtr model;
    {
        // The block limits the override to the one call that needs it, and the recorded rasterizer
        // outlives it through the factory.
        const InstalledFactory::Override installed(factory);
        model = Mixer::transitionModelFromScene(documentModel->scenes()[0], documentModel->scenes()[1], *effect, 2, context);
    }

    const std::shared_ptr<RecordingRasterizer> &made = factory->made;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 32);
    EXPECT_EQ(made->height, 48);
    EXPECT_EQ(made->pictureScale, 2);
    // One rasterizer serves both scenes, source first, which matches the order outgoing, incoming.
    EXPECT_EQ(made->scenes, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // Both pictures are made with the caller's own context, compared by address, not with copies.
    EXPECT_EQ(made->contexts, (std::vector<const KesModelEvaluationContext *>{&context, &context}));
    ASSERT_EQ(model->scenes().size(), 1u);
    const KesScenePtr &scene = model->scenes().front();
    EXPECT_EQ(scene->name(), QStringLiteral("Transition"));
    // The transition scene has a new name but keeps the redovovID of the source scene.
    EXPECT_TRUE(KesIsEqual(scene->redovovID(), documentModel->scenes()[0]->redovovID()));
    EXPECT_EQ(model->editedScene(), scene);
    EXPECT_EQ(model->selectedScenes(), KesSceneArray{scene});
    EXPECT_TRUE(model->events().empty());
    ASSERT_EQ(scene->rootLayer()->sublayers().size(), 2u);
    // The incoming picture starts one source width to the left. The target's width would have
    // given −64.
    EXPECT_EQ(numberAt(keyframesOf(scene->rootLayer()->sublayers()[1], "left"), 0), -32);
}

TEST(TransitionModelSnapshots, AFactoryWithoutARasterizerFailsWithAnError)
{
    const KesModelPtr documentModel = KesModel::modelWithScenes(
        {KesScene::sceneWithName(QStringLiteral("A"), cg::Rect(0, 0, 32, 48), {}), KesScene::sceneWithName(QStringLiteral("B"), cg::Rect(0, 0, 64, 10), {})},
        {});
    const auto effect = KesEffectTransition_Snapshot::transitionWithSourceSceneName(QStringLiteral("A"), QStringLiteral("B"),
                                                                                    KesTransitionSnapshotStyle_CrossFade, 0.5);
    KesTestModelEvaluationContext context;
    // Stays in force to the end of the test, so it covers both calls below.
    const InstalledFactory::Override empty(std::make_shared<EmptyFactory>());
    KesError error;
    // A null rasterizer is reported through the optional error argument and a null model, not
    // raised as an assertion.
    EXPECT_EQ(Mixer::transitionModelFromScene(documentModel->scenes()[0], documentModel->scenes()[1], *effect, 2, context, &error), nullptr);
    EXPECT_EQ(error.domain, KesSnapshotTransitionErrorDomain);
    EXPECT_EQ(error.code, KesSnapshotTransitionErrorNoRasterizer);
    EXPECT_EQ(error.message, QStringLiteral("The transition's pictures cannot be made: no renderer is available."));
    // Without an error to fill the caller still gets no model, not a crash.
    EXPECT_EQ(Mixer::transitionModelFromScene(documentModel->scenes()[0], documentModel->scenes()[1], *effect, 2, context), nullptr);
}

TEST(TransitionModelSnapshots, WithoutARendererThereIsNoSnapshot)
{
    {
        const InstalledFactory::Override none(nullptr);
        // failureOf answers the text "no failure" when nothing was raised, so being different from
        // it means that the call failed.
        EXPECT_NE(failureOf([] { KesSceneRasterizer::rasterizerForSceneSize(10, 10, 1); }), "no failure");
    }
    const InstalledFactory::Override empty(std::make_shared<EmptyFactory>());
    // The empty factory is in force here, since the override in the block above has ended.
    EXPECT_NE(failureOf([] { KesSceneRasterizer::rasterizerForSceneSize(10, 10, 0); }), "no failure") << "a zero scale";
}

} // namespace
