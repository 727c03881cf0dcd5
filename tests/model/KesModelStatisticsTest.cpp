/*
 * Checks how layers, scenes and models are counted: attributes with keyframes, paints, flags,
 * layouts and interaction events. Small helpers build immutable-style layers and keyframe
 * providers, and the tests compare the resulting statistics with numbers worked out by hand.
 * Counting goes upwards, from one layer to a scene, which adds its root layer, and then to a
 * model, whose totals are also read back as JSON. The last test needs no hand-made numbers: it
 * carries one memo through a chain of models and compares each count with one made without a memo.
 */
#include "model/KesModelStatistics.h"

#include "KesTestSupport.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProviderReference.h"
#include "KesTestInteractionEvents.h"
#include "interaction/KesEffectTransition.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "values/KesNumber.h"

#include <functional>

namespace {
KesLayerPtr layerOfKind(KesLayerKind kind, const char *name = "L")
{
    return KesLayer::layerForKind(kind, QString::fromUtf8(name), {}, nullptr);
}

// Builds a variant of a layer by collecting the pairs in a dictionary and passing it to
// changingAttributes. Callers must use the returned layer: the tests go on using the one passed in
// as the unchanged base, as with a plain layer that still counts no keyframes after a variant was
// derived from it.
KesLayerPtr changed(const KesLayerPtr &layer, std::initializer_list<std::pair<const char *, KesObjectPtr>> pairs)
{
    auto d = ns::MutableDictionary::dictionary();
    for (const auto &pair : pairs) d->setObject(pair.second, QString::fromUtf8(pair.first));
    return layer->changingAttributes(d);
}

// Makes a number animation with one keyframe per unit of time. A count of 4 gives the values 0,
// 0.25, 0.5 and 0.75 at the times 0, 1, 2 and 3. Whether a driver is passed decides how the
// statistics class the attribute: with one it counts as hooked, without one as animated.
KesValueProviderPtr keyframes(int count, KesValueProvider_Keyframed::TimeProvider driver = nullptr)
{
    KesValueProvider_Keyframed::Values values;
    KesValueProvider_Keyframed::Times times;
    KesValueProvider_Keyframed::TimingFunctions functions;
    for (int i = 0; i < count; ++i) {
        values.push_back(KesNumber::numberWithValue(0.25 * i));
        times.push_back(i);
        // A timing function belongs to the gap between two keyframes, so the first keyframe adds
        // none: 4 keyframes have 3 functions.
        if (i > 0) functions.push_back(KesTimingFunction_Linear::timingFunction());
    }
    return KesValueProvider_Keyframed::keyFrameValueProviderWithType(KesTypeNumber, std::move(driver), values, times, functions, nullptr, nullptr);
}
} // namespace

TEST(KesLayerStatistics, KeyframeAnimationsCountAsAnimatedOrHookedWithTheirKeyframes)
{
    // No layer called Slider exists in this test. The hooked count depends on the provider having
    // a driver, not on finding the layer it names.
    const auto driver = KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("Slider"), QStringLiteral("left"));
    const KesLayerPtr plain = layerOfKind(KesLayerKind_Rectangle);
    const KesLayerPtr driven = changed(plain, {{"opacity", keyframes(4, driver)}});
    // Derived from the driven layer, so it carries both animations: opacity with a driver and 4
    // keyframes, rotationZ without a driver and 3.
    const KesLayerPtr both = changed(driven, {{"rotationZ", keyframes(3)}});

    const KesLayerStatistics p = KesLayerStatistics::statisticsForLayer(*plain);
    EXPECT_EQ(p.numberOfAnimatedAttributes, 0);
    EXPECT_EQ(p.numberOfHookedAttributes, 0);
    EXPECT_EQ(p.numberOfKeyframes, 0);

    const KesLayerStatistics d = KesLayerStatistics::statisticsForLayer(*driven);
    EXPECT_EQ(d.numberOfHookedAttributes, 1);
    // Hooked and animated exclude each other; an attribute with a driver must not be counted in
    // both.
    EXPECT_EQ(d.numberOfAnimatedAttributes, 0);
    EXPECT_EQ(d.numberOfKeyframes, 4);

    const KesLayerStatistics b = KesLayerStatistics::statisticsForLayer(*both);
    EXPECT_EQ(b.numberOfHookedAttributes, 1);
    EXPECT_EQ(b.numberOfAnimatedAttributes, 1);
    // Keyframes are summed over hooked and animated attributes alike: 4 + 3 = 7.
    EXPECT_EQ(b.numberOfKeyframes, 7);
}

TEST(KesLayerStatistics, NamesKindsPaintsBehavioursAndLayouts)
{
    const KesLayerPtr rectangle = layerOfKind(KesLayerKind_Rectangle);
    const KesLayerStatistics r = KesLayerStatistics::statisticsForLayer(*rectangle);
    EXPECT_EQ(r.kind, QStringLiteral("Rectangle"));
    EXPECT_EQ(r.behavior, QStringLiteral("None"));
    EXPECT_EQ(r.fillKind, QStringLiteral("KesPaintColor"));
    EXPECT_FALSE(r.hasOuterShadow);
    EXPECT_FALSE(r.isMask);
    EXPECT_FALSE(r.isLocked);
    EXPECT_FALSE(r.is3D);
    // Only the prefix is fixed here, so the test does not depend on which axis layout a new
    // rectangle gets; the actual name is printed on failure.
    EXPECT_TRUE(r.axisLayoutX.startsWith(QStringLiteral("KesAxis"))) << qPrintable(r.axisLayoutX);
    EXPECT_TRUE(r.axisLayoutY.startsWith(QStringLiteral("KesAxis"))) << qPrintable(r.axisLayoutY);

    // A hidden fill counts as none although it has a paint.
    const KesLayerPtr hidden = rectangle->replacingFill(rectangle->fill()->replacingIsVisible(false));
    // Makes sure the paint is still there, so that the "none" below can only come from the fill's
    // visibility and not from a missing paint.
    ASSERT_TRUE(hidden->fill()->paint());
    EXPECT_EQ(KesLayerStatistics::statisticsForLayer(*hidden).fillKind, QStringLiteral("none"));

    const KesLayerPtr flags = rectangle->replacingIsMask(true)->replacingIsLocked(true)->replacingBehavior(KesLayerBehavior_DraggableXY);
    const KesLayerStatistics f = KesLayerStatistics::statisticsForLayer(*flags);
    EXPECT_TRUE(f.isMask);
    EXPECT_TRUE(f.isLocked);
    EXPECT_EQ(f.behavior, QStringLiteral("Draggable X+Y"));

    const KesLayerPtr tilted = changed(rectangle, {{"rotationX", KesNumber::numberWithValue(30)}});
    EXPECT_TRUE(KesLayerStatistics::statisticsForLayer(*tilted).is3D);

    // A root layer has no axis layouts to name, so both report "none" where the rectangle above
    // reports a class name.
    const KesLayerStatistics root = KesLayerStatistics::statisticsForLayer(*layerOfKind(KesLayerKind_Root));
    EXPECT_EQ(root.kind, QStringLiteral("Root"));
    EXPECT_EQ(root.axisLayoutX, QStringLiteral("none"));
    EXPECT_EQ(root.axisLayoutY, QStringLiteral("none"));
    EXPECT_EQ(root.strokeKind, QStringLiteral("none"));
}

namespace {
// Reads one bar of a histogram. A key without a number gives -1 rather than 0, so a missing entry
// cannot pass for a stored zero and also fails a check for at least 1.
std::int64_t countOf(const ns::DictionaryPtr &histogram, const char *key)
{
    const auto n = kes_cast<ns::Number>(histogram->objectForKey(QString::fromUtf8(key)));
    return n ? n->integerValue() : -1;
}
} // namespace

TEST(KesModelStatistics, AnEmptyModelHasAllNineteenKeysAtZeroOrEmpty)
{
    const ns::DictionaryPtr json = KesModelStatistics::statisticsForModel(*KesModel::empty()).jsonRepresentation();
    const char *counts[] = {"numberOfAnimatedAttributes", "numberOfHookedAttributes", "numberOfKeyframes", "numberOfOuterShadows",
                            "numberOfMasks", "numberOfLockedLayers", "numberOf3DLayers", "numberOf3DScenes", "numberOfLayers", "numberOfScenes"};
    const char *histograms[] = {"numbersOfFillKinds", "numbersOfStrokeKinds", "numbersOfBehaviors", "numbersOfLayerKinds",
                                "numbersOfAxisLayoutXs", "numbersOfAxisLayoutYs", "eventCauses", "eventEffects"};
    // The 10 counts, the 8 histograms and eventDurations make 19. The exact total also catches an
    // extra key that none of the lookups below would notice.
    EXPECT_EQ(json->count(), 19u);
    for (const char *key : counts) {
        SCOPED_TRACE(key);
        const auto n = kes_cast<ns::Number>(json->objectForKey(QString::fromUtf8(key)));
        // Stops the test here if the key is absent or not a number, because the next lines
        // dereference the result.
        ASSERT_TRUE(n);
        EXPECT_TRUE(n->isIntegral());
        EXPECT_EQ(n->integerValue(), 0);
    }
    for (const char *key : histograms) {
        SCOPED_TRACE(key);
        const auto h = kes_cast<ns::Dictionary>(json->objectForKey(QString::fromUtf8(key)));
        ASSERT_TRUE(h);
        EXPECT_TRUE(h->isEmpty());
    }
    const auto durations = kes_cast<ns::Array>(json->objectForKey(QStringLiteral("eventDurations")));
    ASSERT_TRUE(durations);
    EXPECT_TRUE(durations->isEmpty());
}

TEST(KesModelStatistics, HistogramsMergeByKey)
{
    const auto first = ns::MutableDictionary::dictionary();
    first->setObject(ns::Number::numberWithInteger(2), QStringLiteral("none"));
    const auto second = ns::MutableDictionary::dictionary();
    second->setObject(ns::Number::numberWithInteger(1), QStringLiteral("none"));
    second->setObject(ns::Number::numberWithInteger(1), QStringLiteral("KesPaintColor"));
    // Starts empty and receives both histograms in turn, so the merge has to create keys as well
    // as add to them: "none" becomes 2 + 1 = 3, while "KesPaintColor" comes from the second one
    // alone.
    const auto merged = ns::MutableDictionary::dictionary();
    KesModelStatistics::addNumbersFromDictionary(*first, *merged);
    KesModelStatistics::addNumbersFromDictionary(*second, *merged);
    EXPECT_EQ(merged->count(), 2u);
    EXPECT_EQ(countOf(merged, "none"), 3);
    EXPECT_EQ(countOf(merged, "KesPaintColor"), 1);
}

TEST(KesModelStatistics, ScenesAndEventsAddUp)
{
    const KesLayerPtr hidden = layerOfKind(KesLayerKind_Oval, "Hidden");
    const KesLayerPtr hiddenFill = hidden->replacingFill(hidden->fill()->replacingIsVisible(false));
    const KesLayerPtr tilted = changed(layerOfKind(KesLayerKind_Rectangle, "Tilted"), {{"rotationY", KesNumber::numberWithValue(20)}});
    const KesLayerPtr tilted2 = changed(layerOfKind(KesLayerKind_Rectangle, "Tilted 2"), {{"rotationX", KesNumber::numberWithValue(20)}});
    // The driver names a layer in the other scene; the attribute still counts as hooked in the
    // scene of the layer that owns it.
    const auto driver = KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("Tilted"), QStringLiteral("left"));
    const KesLayerPtr driven = changed(layerOfKind(KesLayerKind_Rectangle, "Driven"), {{"opacity", keyframes(4, driver)}});
    const KesScenePtr flat = KesScene::sceneWithName(QStringLiteral("Flat"), cg::Rect(0, 0, 100, 100), {hiddenFill, driven});
    const KesScenePtr deep = KesScene::sceneWithName(QStringLiteral("Deep"), cg::Rect(200, 0, 100, 100), {tilted, tilted2});
    const KesModelPtr model = KesModel::modelWithScenes({flat, deep}, {
        kes_test::clickEvent(QStringLiteral("Flat"), KesEffectTransition_Snapshot::transitionWithSourceSceneName(QStringLiteral("Flat"), QStringLiteral("Deep"),
                                                                                                                KesTransitionSnapshotStyle_PushUp, 0.5)),
        kes_test::beepEvent(QStringLiteral("Deep"))});

    const KesSceneStatistics s = KesSceneStatistics::statisticsForScene(*flat);
    // The scene was given two layers; the third is its root layer, which comes first in the layer
    // statistics.
    EXPECT_EQ(s.numberOfLayers, 3);
    EXPECT_EQ(s.layersStatistics.front().kind, QStringLiteral("Root"));
    EXPECT_EQ(countOf(s.numbersOfLayerKinds, "Root"), 1);
    EXPECT_EQ(countOf(s.numbersOfLayerKinds, "Oval"), 1);
    EXPECT_EQ(s.numberOfHookedAttributes, 1);
    EXPECT_EQ(s.numberOfKeyframes, 4);

    const KesModelStatistics m = KesModelStatistics::statisticsForModel(*model);
    EXPECT_EQ(m.numberOfScenes, 2);
    // Each scene adds its root to its two layers, so 2 × 3 = 6.
    EXPECT_EQ(m.numberOfLayers, 6);
    EXPECT_EQ(m.numberOf3DLayers, 2);
    // Both tilted layers are in the same scene, so two 3D layers make only one 3D scene.
    EXPECT_EQ(m.numberOf3DScenes, 1);
    EXPECT_EQ(m.numberOfHookedAttributes, 1);
    EXPECT_EQ(m.numberOfAnimatedAttributes, 0);
    EXPECT_EQ(countOf(m.numbersOfLayerKinds, "Root"), 2);
    EXPECT_EQ(countOf(m.numbersOfLayerKinds, "Rectangle"), 3);
    EXPECT_GE(countOf(m.numbersOfFillKinds, "none"), 1); // the hidden fill
    // One entry per event, in the order the model was given them: the transition's 0.5, then 0 for
    // the beep, which has no duration but still takes its place.
    EXPECT_EQ(m.eventDurations, (std::vector<double>{0.5, 0}));
    EXPECT_EQ(countOf(m.eventCauses, "KesCausePointerClick"), 2);
    EXPECT_EQ(countOf(m.eventEffects, "KesEffectTransition_Snapshot"), 1);
    EXPECT_EQ(countOf(m.eventEffects, "KesEffectDebugBeep"), 1);
    EXPECT_EQ(countOf(m.eventTransitions, "none"), 1);
    // The transition histogram is kept in the statistics but left out of the JSON, which is why it
    // is not among the 19 keys of the empty model.
    EXPECT_FALSE(m.jsonRepresentation()->objectForKey(QStringLiteral("eventTransitions")));
}

// A document counted again and again with its memo, after each of a chain of
// edits (a layer's paint hidden, a layer animated, one removed, one added, a
// scene dropped, every layer dead and made again, the same model twice):
// every count equals a count from nothing, layer by layer and in the JSON
// sent, and none reuses a layer the model no longer holds.
TEST(KesModelStatistics, ACountWithTheMemoOfTheLastOneEqualsACountFromNothing)
{
    const auto sceneOf = [](const char *name, KesLayerArray layers) {
        return KesScene::sceneWithName(QString::fromUtf8(name), cg::Rect(0, 0, 100, 100), std::move(layers));
    };
    const KesLayerPtr oval = layerOfKind(KesLayerKind_Oval, "Oval"), rect = layerOfKind(KesLayerKind_Rectangle, "Rect");
    const KesLayerPtr star = layerOfKind(KesLayerKind_Star, "Star");
    const KesLayerPtr hiddenOval = oval->replacingFill(oval->fill()->replacingIsVisible(false));
    const KesLayerPtr animatedRect = changed(rect, {{"opacity", keyframes(3)}});
    // Holds a function instead of a finished model, so each model is built only when its step
    // runs, after the loop has let go of the one before.
    struct Step {
        const char *what;
        std::function<KesModelPtr()> model;
    };
    // The order matters, as each step meets the memo left by the steps before it. Unchanged layers
    // are passed as the same objects, so star recurs in six steps, while the removal step also
    // moves animatedRect to the front of its scene, where a result remembered by position would be
    // wrong.
    const std::vector<Step> steps = {
        {"first count", [&] { return KesModel::modelWithScenes({sceneOf("A", {oval, rect}), sceneOf("B", {star})}, {}); }},
        {"a paint hidden", [&] { return KesModel::modelWithScenes({sceneOf("A", {hiddenOval, rect}), sceneOf("B", {star})}, {}); }},
        {"a layer animated", [&] { return KesModel::modelWithScenes({sceneOf("A", {hiddenOval, animatedRect}), sceneOf("B", {star})}, {}); }},
        {"the same model twice", [&] { return KesModel::modelWithScenes({sceneOf("A", {hiddenOval, animatedRect}), sceneOf("B", {star})}, {}); }},
        {"a layer removed and one added", [&] { return KesModel::modelWithScenes({sceneOf("A", {animatedRect, layerOfKind(KesLayerKind_Text, "T")}), sceneOf("B", {star})}, {}); }},
        {"a scene dropped", [&] { return KesModel::modelWithScenes({sceneOf("B", {star})}, {}); }},
        {"every layer made again", [&] {
             // This oval has the name and kind of the first one but 5 keyframes instead of none,
             // so a result remembered by name would show up as a difference.
             return KesModel::modelWithScenes({sceneOf("A", {changed(layerOfKind(KesLayerKind_Oval, "Oval"), {{"opacity", keyframes(5)}}), layerOfKind(KesLayerKind_Group, "G")})}, {});
         }},
    };
    // Lives outside the loop so that it carries over from step to step; made inside, it would be
    // empty each time and the test would prove nothing about reuse.
    KesLayerStatisticsMemo memo;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const KesModelPtr model = step.model();
        const KesModelStatistics counted = KesModelStatistics::statisticsForModel(*model, &memo);
        const KesModelStatistics fresh = KesModelStatistics::statisticsForModel(*model);
        EXPECT_TRUE(KesIsEqual(counted.jsonRepresentation().get(), fresh.jsonRepresentation().get()));
        // The sizes must match before the loops index both sides with one counter.
        ASSERT_EQ(counted.scenesStatistics.size(), fresh.scenesStatistics.size());
        for (std::size_t i = 0; i < fresh.scenesStatistics.size(); ++i) {
            // The JSON holds only totals, in which errors in two layers could cancel out, so the
            // layers are also compared in pairs.
            const auto &a = counted.scenesStatistics[i].layersStatistics, &b = fresh.scenesStatistics[i].layersStatistics;
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t j = 0; j < b.size(); ++j) {
                EXPECT_EQ(a[j].kind, b[j].kind);
                EXPECT_EQ(a[j].fillKind, b[j].fillKind);
                EXPECT_EQ(a[j].numberOfAnimatedAttributes, b[j].numberOfAnimatedAttributes);
                EXPECT_EQ(a[j].numberOfKeyframes, b[j].numberOfKeyframes);
                EXPECT_EQ(a[j].axisLayoutX, b[j].axisLayoutX);
            }
        }
    }
}
