// Writing an edited mixed model back into the document: end values to the
// target scene, start values to the source scene, flags and plain attributes
// as a designer expects, and the magic move's builds and groups.

#include "KesTransitionFixtures.h"

#include "animation/KesValueProvider_Preview.h"
#include "interaction/KesMagicMoveSceneDiffUpdater.h"
#include "navigators/KesMagicMoveUpdater.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

using Edit = std::function<KesLayerPtr(const KesLayerPtr &)>;

// The mixed model with one mixed layer edited.
KesModelPtr edited(const KesModelPtr &mixedModel, const char *layerName, const Edit &edit)
{
    // Each layer reaches the callback already mapped, and every layer but the named one goes back
    // unchanged. The name must be the mixed one with its suffix, such as "Card###REBUILD"; a name
    // that matches nothing gives back an unedited model without any failure here.
    return KesModelNavigator::navigatorWithModel(mixedModel)->replaceSublayersByTransitiveMapping(
        [&](const KesLayerPtr &mapped, const KesLayerPtr &) { return mapped->name() == qs(layerName) ? edit(mapped) : mapped; });
}

// Captures by value because the returned edit runs after this call has ended. The attribute is
// kept as a bare pointer, so it must outlive the edit, as the string literals passed here do.
Edit setting(const char *attribute, const KesObjectPtr &value)
{
    return [=](const KesLayerPtr &layer) { return with(layer, {{attribute, value}}); };
}

// Each model travels with its own context. The mixed model's context carries the time the
// write-back checks, which OnlyAtTimeZero relies on.
KesModelPtr writtenBack(const KesModelPtr &mixedModel, const KesModelPtr &model)
{
    return KesTransitionModelMixer::modelByApplyingTransitionModel(mixedModel, *contextOf(mixedModel), model, *contextOf(model));
}

// Takes the document's plain layer name, without a "###" suffix, because the result is read from
// the real scenes and not from the mixed one. The scene must exist, since it is dereferenced
// unchecked.
KesLayerPtr sceneLayer(const KesModelPtr &model, const char *sceneName, const char *layerName)
{
    return model->sceneWithName(qs(sceneName))->layerWithName(qs(layerName));
}

// "New" exists in B alone, so its mixed layer is a build-in whose end value is what B stores.
// Replacing the end of "left", 10 at first, with 77 must change B.
TEST(TransitionModelWriteBack, ABuildInsEndValueGoesToTheTargetAtTimeZero)
{
    const KesModelPtr model = transitionModel({rect("Kept")}, {rect("Kept"), rect("New", 10)});
    const KesModelPtr m = edited(mixed(model), "New###BUILDIN", [](const KesLayerPtr &layer) {
        const auto preview = kes_cast<KesValueProvider_PreviewBuildIn>(attributeValue(layer, "left"));
        return with(layer, {{"left", preview->replacingEndValue(num(77))}});
    });
    const KesModelPtr result = writtenBack(m, model);
    EXPECT_EQ(numberOf(attributeValue(sceneLayer(result, "B", "New"), "left")), 77);
    // Compares the scene pointers, so A has to be the very same instance and not merely an equal
    // copy.
    EXPECT_EQ(result->sceneWithName(qs("A")), model->sceneWithName(qs("A"))) << "the source scene is untouched";
}

TEST(TransitionModelWriteBack, AHiddenStyleTakesNoInventedValue)
{
    // The source hides its stroke: the mixer invented its start width of 0.
    const KesModelPtr model = transitionModel({with(rect("Card"), {{"stroke_width", num(3)}})},
                                              {with(rect("Card"), {{"stroke_width", num(6)}, {"stroke_isVisible", yes()}})});
    // The preview runs from the invented 0 to 6, and the edit makes it 1 to 8. B shows its stroke
    // and takes the 8. A hides its stroke, so it must keep its stored 3 instead of the 1.
    const KesModelPtr m = edited(mixed(model), "Card###REBUILD", [](const KesLayerPtr &layer) {
        const auto preview = kes_cast<KesValueProvider_PreviewRebuild>(attributeValue(layer, "stroke_width"));
        return with(layer, {{"stroke_width", preview->replacingStartValue(num(1), num(8))}});
    });
    const KesModelPtr result = writtenBack(m, model);
    EXPECT_EQ(numberOf(attributeValue(sceneLayer(result, "A", "Card"), "stroke_width")), 3);
    EXPECT_EQ(numberOf(attributeValue(sceneLayer(result, "B", "Card"), "stroke_width")), 8);
}

// Two round trips through the mixer. A shows the stroke and B does not, which mixes to a checked
// flag, so unchecking is a real change and is written to both scenes.
TEST(TransitionModelWriteBack, UncheckingAStyleTheScenesDisagreeOnHidesItInBothThenCheckingShowsBoth)
{
    const KesModelPtr model = transitionModel({with(rect("Card"), {{"stroke_isVisible", yes()}})}, {rect("Card")});
    const KesModelPtr first = mixed(model);
    EXPECT_TRUE(flagOf(attributeValue(mixedLayer(first, "Card###REBUILD"), "stroke_isVisible")));

    const KesModelPtr hidden = writtenBack(edited(first, "Card###REBUILD", setting("stroke_isVisible", yes(false))), model);
    EXPECT_FALSE(flagOf(attributeValue(sceneLayer(hidden, "A", "Card"), "stroke_isVisible")));
    EXPECT_FALSE(flagOf(attributeValue(sceneLayer(hidden, "B", "Card"), "stroke_isVisible")));

    // The second round starts from the written document, not from the first one. Both scenes now
    // agree on hidden, so the mixed flag is off and checking it counts as a change again.
    const KesModelPtr second = mixed(hidden);
    EXPECT_FALSE(flagOf(attributeValue(mixedLayer(second, "Card###REBUILD"), "stroke_isVisible")));
    const KesModelPtr shown = writtenBack(edited(second, "Card###REBUILD", setting("stroke_isVisible", yes())), hidden);
    EXPECT_TRUE(flagOf(attributeValue(sceneLayer(shown, "A", "Card"), "stroke_isVisible")));
    EXPECT_TRUE(flagOf(attributeValue(sceneLayer(shown, "B", "Card"), "stroke_isVisible")));
}

// Nothing is edited here. The mixed flag is true because A shows its stroke; copying it back
// blindly would turn the stroke on in B as well, so an unchanged flag must leave both scenes
// alone.
TEST(TransitionModelWriteBack, CheckedWhileTheScenesDisagreeKeepsEachScenesOwnSetting)
{
    const KesModelPtr model = transitionModel({with(rect("Card"), {{"stroke_isVisible", yes()}})}, {rect("Card")});
    const KesModelPtr result = writtenBack(mixed(model), model);
    EXPECT_TRUE(flagOf(attributeValue(sceneLayer(result, "A", "Card"), "stroke_isVisible")));
    EXPECT_FALSE(flagOf(attributeValue(sceneLayer(result, "B", "Card"), "stroke_isVisible")));
}

// A rebuild layer stands for the layer in both scenes, and "isMask" is held as a plain value with
// no start or end preview. The new value therefore has no single scene to go to and is written to
// A and B.
TEST(TransitionModelWriteBack, APlainAttributeSetOnARebuildReachesBothScenes)
{
    const KesModelPtr model = transitionModel({rect("Card")}, {rect("Card")});
    const KesModelPtr result = writtenBack(edited(mixed(model), "Card###REBUILD", setting("isMask", yes())), model);
    EXPECT_TRUE(sceneLayer(result, "A", "Card")->isMask());
    EXPECT_TRUE(sceneLayer(result, "B", "Card")->isMask());
}

// No edit is made. The mixed layer is locked when either scene's layer is, and unlike a visibility
// flag the scenes disagree on, that merged lock is written back as it stands.
TEST(TransitionModelWriteBack, ALockOnlyTheSourceHadReachesTheTarget)
{
    const KesModelPtr model = transitionModel({rect("Card")->replacingIsLocked(true)}, {rect("Card")});
    const KesModelPtr result = writtenBack(mixed(model), model);
    EXPECT_TRUE(sceneLayer(result, "B", "Card")->isLocked());
}

TEST(TransitionModelWriteBack, BuildsAndGroupsGoToEveryEventSharingTheMagicMove)
{
    // One effect instance serves both events, the second of which also has a click trigger. That
    // sharing is what the write-back has to find and keep.
    const auto effect = KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B"));
    const KesModelPtr base = modelWithEvents({scene("A", {rect("Card")}), scene("B", {rect("Card", 100)})},
                                             {event("A", nullptr, effect), event("A", click("Card"), effect)});
    // Selecting the first event gives the mixer a transition to mix; with no event selected there
    // is no mixed model.
    const KesModelPtr model = KesModelNavigator::navigatorWithModel(base)->selectEvents({base->events().front()});
    const KesMagicMoveBuildPtr retimed = rebuildOver(0.2, 0.6);
    const KesModelPtr m = edited(mixed(model), "Card###REBUILD", [&](const KesLayerPtr &layer) {
        const auto preview = kes_cast<KesValueProvider_PreviewRebuild>(attributeValue(layer, "left"));
        return with(layer, {{"left", preview->replacingMagicBuild(retimed)}});
    });
    const KesModelPtr result = writtenBack(m, model);
    const auto first = magicMoveOf(result);
    ASSERT_NE(first, nullptr);
    // Pointer equality again: both events must hold one new instance, not two equal ones, or a
    // later edit would reach only one of them.
    EXPECT_EQ(eventAt(result, 1)->effect(), first) << "events that shared the magic move share the new one";
    EXPECT_NE(first, magicMoveOf(model));
    EXPECT_EQ(first->magicBuildForLayerName(qs("Card"), KesBuildKind_Rebuild, qs("left")), retimed);
    // "top" is equal in both scenes: its preview has no build, so no entry.
    EXPECT_EQ(first->magicBuildForLayerName(qs("Card"), KesBuildKind_Rebuild, qs("top")), nullptr);
    // Looked up with a freshly made rect, so the group must be found by what the layer is and not
    // by its instance.
    EXPECT_NE(first->animationGroupForLayer(*rect("Card"), KesBuildKind_Rebuild), nullptr);
}

TEST(TransitionModelWriteBack, TheEditSurvivesTheModelsOwnUpdateOfTheMagicMove)
{
    // As read from a file: the stored default interval is not yet the span of
    // the builds, so the model change of the write-back re-derives the magic
    // move into a new instance; the edit must still reach the event.
    const KesInstalled<KesMagicMoveSceneDiffUpdater>::Override none(nullptr);
    // Built while no updater is installed, so the stored build over 0 to 0.8 stays in the magic
    // move as it was given.
    const KesModelPtr model = transitionModel({rect("Card")}, {rect("Card", 100)},
                                              magicMoveWithBuilds(buildsTable({{"Card", KesBuildKind_Rebuild, "left", rebuildOver(0, 0.8)}})));
    // Must come after the model is built and before the write-back: earlier, the update could
    // already have happened, and later, the write-back would not meet it.
    KesInstallMagicMoveUpdater();
    const KesMagicMoveBuildPtr retimed = rebuildOver(0.2, 0.6);
    const KesModelPtr m = edited(mixed(model), "Card###REBUILD", [&](const KesLayerPtr &layer) {
        const auto preview = kes_cast<KesValueProvider_PreviewRebuild>(attributeValue(layer, "left"));
        return with(layer, {{"left", preview->replacingMagicBuild(retimed)}});
    });
    const KesModelPtr result = writtenBack(m, model);
    // Switches the updater off again before the result is read. It is destroyed before the first
    // override, so the two unwind in the reverse order of their making.
    const KesInstalled<KesMagicMoveSceneDiffUpdater>::Override noneAgain(nullptr);
    EXPECT_EQ(magicMoveOf(result)->magicBuildForLayerName(qs("Card"), KesBuildKind_Rebuild, qs("left")), retimed);
}

// The values of a mixed layer are starts and ends, which can be written back only from a context
// at time zero; any other time must fail loudly.
TEST(TransitionModelWriteBack, OnlyAtTimeZero)
{
    const KesModelPtr model = transitionModel({rect("Card")}, {rect("Card", 100)});
    const KesModelPtr m = mixed(model);
    // Moves just the mixed model's clock to 0.2, under the name of the mixed scene. The document's
    // own context stays as it is, so the failure can come from nothing else.
    const KesContextPtr late = contextOf(m)->replacingSettings(KesModelSettings::modelSettings()->replacingTime(0.2, qs("#TRANSITION")));
    EXPECT_NE(failureOf([&] { KesTransitionModelMixer::modelByApplyingTransitionModel(m, *late, model, *contextOf(model)); })
                  .find("timeForClient"),
              std::string::npos);
}

// The shadow follows "outerShadow_isVisible", the stroke's width and colour follow
// "stroke_isVisible", and "left" depends on no flag, so it is taken back even from the plain
// layer.
TEST(TransitionModelWriteBack, OnlyShownStylesTakeTheirValuesBack)
{
    const KesLayerPtr plain = rect("Card");
    const KesLayerPtr styled = with(plain, {{"stroke_isVisible", yes()}, {"outerShadow_isVisible", yes()}});
    for (const char *name : {"outerShadow_shadow", "stroke_width", "stroke_color"}) {
        EXPECT_FALSE(KesTransitionModelMixer::layer(*plain, qs(name))) << name;
        EXPECT_TRUE(KesTransitionModelMixer::layer(*styled, qs(name))) << name;
    }
    EXPECT_TRUE(KesTransitionModelMixer::layer(*plain, qs("left")));
}

} // namespace
