// The mixed transition model: which layers build in, build out or rebuild,
// under which names, with which previews, and the layer keys the updater
// compares.

#include "KesTransitionFixtures.h"

#include "animation/KesValueProvider_Preview.h"
#include "interaction/KesMagicMoveSceneDiffUpdater.h"
#include "model/KesSceneTransition.h"
#include "values/KesShadow.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

// The cast doubles as the check of the preview's kind: tests compare the result with null to tell
// a build-in, build-out or rebuild preview from the others.
template <class T>
std::shared_ptr<const T> previewOf(const KesLayerPtr &layer, const char *attribute)
{
    return kes_cast<T>(attributeValue(layer, attribute));
}

// Keeps the order of the keys, because the gathering test checks the order as well as the
// contents.
QStringList keyNames(const KesMagicMoveLayerKeyArray &keys)
{
    QStringList names;
    for (const auto &key : keys) names << key->layerName();
    return names;
}

// One source and one target layer that must not be paired. The two expected names are the full
// mixed names, suffix included, since they are also used to look the layers up.
struct PairingCase {
    const char *name;
    KesLayerPtr source;
    KesLayerPtr target;
    const char *buildOutName;
    const char *buildInName;
};

class PairingTest : public ::testing::TestWithParam<PairingCase> {};

// "Kept" sits beside the changing layer in both scenes as a control: it must still be paired while
// its neighbour splits into a build-out and a build-in.
TEST_P(PairingTest, LayersOfDifferentKeysBuildOutAndInWhileTheRootKeepsItsName)
{
    const PairingCase &c = GetParam();
    const KesModelPtr model = transitionModel({c.source, rect("Kept")}, {c.target, rect("Kept")});
    const KesModelPtr m = mixed(model);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->scenes().size(), 1u);
    const auto scene = kes_cast<KesSceneTransition>(m->scenes().front());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->name(), QStringLiteral("#TRANSITION"));
    EXPECT_EQ(scene->sourceSceneName(), QStringLiteral("A"));
    EXPECT_EQ(scene->destinationSceneName(), QStringLiteral("B"));
    EXPECT_EQ(m->editedScene(), scene);
    EXPECT_TRUE(m->events().empty());

    const KesLayerPtr &root = scene->rootLayer();
    // The root is rebuilt like a paired layer but gets no "###REBUILD" suffix, so code that finds
    // layers by suffix will not find the root.
    EXPECT_EQ(root->name(), model->sceneWithName(qs("A"))->rootLayer()->name());
    EXPECT_EQ(root->animationGroup()->buildKind(), KesBuildKind_Rebuild);
    // Order matters here: the layer leaving A comes first, the one arriving from B takes the place
    // after it, and the shared "Kept" follows both.
    EXPECT_EQ(namesOf(root->sublayers()), (QStringList{qs(c.buildOutName), qs(c.buildInName), qs("Kept###REBUILD")}));
    EXPECT_NE(previewOf<KesValueProvider_PreviewBuildOut>(mixedLayer(m, c.buildOutName), "left"), nullptr);
    EXPECT_NE(previewOf<KesValueProvider_PreviewBuildIn>(mixedLayer(m, c.buildInName), "left"), nullptr);
    EXPECT_NE(previewOf<KesValueProvider_PreviewRebuild>(mixedLayer(m, "Kept###REBUILD"), "left"), nullptr);
    EXPECT_EQ(mixedLayer(m, c.buildInName)->animationGroup()->buildKind(), KesBuildKind_BuildIn);
}

// The second case keeps the name "Card" and changes the layer's kind, which shows that a name
// alone does not pair two layers. Both mixed layers then differ by suffix alone. The case names
// become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Mixer, PairingTest,
                         ::testing::Values(PairingCase{"renamed", rect("Card"), rect("Card 2"), "Card###BUILDOUT", "Card 2###BUILDIN"},
                                           PairingCase{"otherKind", rect("Card"), layer(KesLayerKind_Oval, "Card"), "Card###BUILDOUT", "Card###BUILDIN"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Two ways to get null rather than a failure: the selected transition is of another kind, or the
// magic move is there but no event is selected.
TEST(TransitionModelMixer, OnlyAMagicMoveHasAMixedModel)
{
    EXPECT_EQ(mixed(transitionModel({rect("Card")}, {rect("Card")}, snapshot("A", "B"))), nullptr);
    const KesModelPtr unselected = modelWithEvents({scene("A"), scene("B")}, {event("A", nullptr, KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B")))});
    EXPECT_EQ(mixed(unselected), nullptr);
}

TEST(TransitionModelMixer, AStyleOneSideHidesStartsOrEndsNeutral)
{
    // The source hides its stroke and shows its shadow; the target the opposite.
    const KesLayerPtr source = with(rect("Card"), {{"stroke_width", num(3)}, {"outerShadow_isVisible", yes()}});
    // The stroke tests a neutral start and the shadow a neutral end, so one pair of layers covers
    // both directions.
    const KesLayerPtr target = with(rect("Card"), {{"stroke_width", num(6)}, {"stroke_isVisible", yes()}, {"outerShadow_isVisible", yes(false)}});
    const KesModelPtr m = mixed(transitionModel({source}, {target}));
    const KesLayerPtr card = mixedLayer(m, "Card###REBUILD");
    ASSERT_NE(card, nullptr);

    // The source's stored width of 3 is ignored because its stroke is hidden. The stroke grows
    // from 0 to 6 instead of jumping into view at 3.
    const auto width = previewOf<KesValueProvider_PreviewRebuild>(card, "stroke_width");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(numberOf(width->startValue()), 0);
    EXPECT_EQ(numberOf(width->endValue()), 6);
    EXPECT_NE(width->magicBuild(), nullptr) << "0 to 6 moves, so the preview gets a build of its own";
    const auto color = previewOf<KesValueProvider_PreviewRebuild>(card, "stroke_color");
    ASSERT_NE(color, nullptr);
    // A hidden stroke has no colour of its own to start from, so it borrows the target's. Both
    // ends are then equal for animation, which is why the colour gets no build.
    EXPECT_TRUE(color->startValue()->isEqualForAnimationTo(color->endValue().get()));
    EXPECT_NE(color->startValue(), color->endValue()) << "a copy of the target colour";
    EXPECT_EQ(color->magicBuild(), nullptr);
    EXPECT_TRUE(flagOf(attributeValue(card, "stroke_isVisible")));

    const auto shadow = previewOf<KesValueProvider_PreviewRebuild>(card, "outerShadow_shadow");
    ASSERT_NE(shadow, nullptr);
    // The shadow fades out by shrinking: blur and both offsets end at 0 while the colour stays
    // that of the start, so no colour change shows on the way.
    const auto end = kes_cast<KesShadow>(shadow->endValue());
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->blurRadius(), 0);
    EXPECT_EQ(end->offset().x, 0);
    EXPECT_EQ(end->offset().y, 0);
    EXPECT_TRUE(end->color()->isEqualForAnimationTo(kes_cast<KesShadow>(shadow->startValue())->color().get()));
    EXPECT_TRUE(flagOf(attributeValue(card, "outerShadow_isVisible")));
}

// Four situations in one model: "left" of Card has a stored build, its "top" does not move, its
// "opacity" moves without a stored build, and "left" of Other moves from 5 to 40 without one.
TEST(TransitionModelMixer, RebuildPreviewsUseStoredBuildsAndMakeUpOthers)
{
    const KesMagicMoveBuildPtr stored = rebuildOver(0.1, 0.5);
    const KesModelPtr model = transitionModel({with(rect("Card", 0, 0), {{"opacity", num(0.5)}}), rect("Other", 5)},
                                              {rect("Card", 100, 0), rect("Other", 40)},
                                              magicMoveWithBuilds(buildsTable({{"Card", KesBuildKind_Rebuild, "left", stored}})));
    const KesModelPtr m = mixed(model);
    const KesLayerPtr card = mixedLayer(m, "Card###REBUILD");
    const auto left = previewOf<KesValueProvider_PreviewRebuild>(card, "left");
    ASSERT_NE(left, nullptr);
    // Compared with what the model's magic move holds and not with the local build, because it is
    // the model's table that the preview must take its build from.
    EXPECT_EQ(left->magicBuild(), magicMoveOf(model)->magicBuildForLayerName(qs("Card"), KesBuildKind_Rebuild, qs("left")));
    EXPECT_EQ(numberOf(left->startValue()), 0);
    EXPECT_EQ(numberOf(left->endValue()), 100);
    // Equal at both ends: no build. Unequal without a stored build: one for
    // the preview only, over the interval proposed for rebuilds.
    EXPECT_EQ(previewOf<KesValueProvider_PreviewRebuild>(card, "top")->magicBuild(), nullptr);
    const auto opacity = previewOf<KesValueProvider_PreviewRebuild>(card, "opacity");
    ASSERT_NE(opacity->magicBuild(), nullptr);
    // The made-up build runs over 0.1 to 0.5, the same span as the one stored rebuild, so the
    // preview moves in step with it.
    EXPECT_EQ(opacity->magicBuild()->timeInterval().min, 0.1);
    EXPECT_EQ(opacity->magicBuild()->timeInterval().max, 0.5);
    // Mixing must not write to the document: the build made up for opacity lives in the preview
    // alone, and the stored table still has no entry for it.
    EXPECT_EQ(magicMoveOf(model)->magicBuildForLayerName(qs("Card"), KesBuildKind_Rebuild, qs("opacity")), nullptr);
    const auto otherLeft = previewOf<KesValueProvider_PreviewRebuild>(mixedLayer(m, "Other###REBUILD"), "left");
    ASSERT_NE(otherLeft->magicBuild(), nullptr);
    // A stored build belongs to one layer and attribute. Card's build for "left" must not be
    // handed to another layer just because the attribute is the same.
    EXPECT_NE(otherLeft->magicBuild(), stored);
}

// The lock is set only in the source and the selection only in the target. The lock carries over
// to the mixed layer, while the selection is dropped.
TEST(TransitionModelMixer, LockAndSelectionOfMixedLayers)
{
    const KesLayerPtr lockedGroup = group("Box", {rect("Inner")})->replacingIsLocked(true);
    const KesLayerPtr selectedGroup = group("Box", {rect("Inner")});
    const KesLayerPtr selecting = selectedGroup->replacingSelectedSublayers({selectedGroup->sublayers().front()}, nullptr);
    const KesModelPtr m = mixed(transitionModel({lockedGroup}, {selecting}));
    const KesLayerPtr box = mixedLayer(m, "Box###REBUILD");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isLocked()) << "locked in either scene";
    EXPECT_TRUE(box->selectedSublayers().empty());
    EXPECT_EQ(namesOf(box->sublayers()), QStringList{qs("Inner###REBUILD")});
}

TEST(TransitionModelMixer, ALayerWithoutItsGroupGetsANewGroupOfItsKind)
{
    // A text that kept builds but no layer groups: the mixed layers are made
    // anyway, each with a new group of its build kind. (As read, before any
    // update re-derived the transition.)
    const KesInstalled<KesMagicMoveSceneDiffUpdater>::Override none(nullptr);
    const auto effect = magicMoveWithBuilds(buildsTable({{"New", KesBuildKind_BuildIn, "opacity", buildInFrom(0, 0, 0.3)}}));
    // Checked on the effect and again on the built model. If either step had filled in the groups,
    // the test would pass without reaching the case it is about.
    ASSERT_TRUE(effect->layerAnimationGroups()->isEmpty());
    const KesModelPtr model = transitionModel({}, {rect("New")}, effect);
    ASSERT_TRUE(magicMoveOf(model)->layerAnimationGroups()->isEmpty());
    const KesModelPtr m = mixed(model);
    ASSERT_NE(m, nullptr);
    const KesLayerPtr layer = mixedLayer(m, "New###BUILDIN");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->animationGroup()->buildKind(), KesBuildKind_BuildIn);
    // The root has no stored group either, so it also gets a new one, of the rebuild kind.
    EXPECT_EQ(m->scenes().front()->rootLayer()->animationGroup()->buildKind(), KesBuildKind_Rebuild);
    EXPECT_TRUE(magicMoveOf(model)->layerAnimationGroups()->isEmpty()) << "the stored transition stays as it is";
}

// The table files a build-in under the rebuild key for "left". Because "left" moves from 0 to 10
// the mixer has to look that entry up, and it must fail naming the class it needed instead of
// previewing with the wrong build.
TEST(TransitionModelMixer, ABuildOfTheWrongKindIsAnInternalError)
{
    const auto effect = magicMoveWithBuilds(buildsTable({{"Card", KesBuildKind_Rebuild, "left", buildInFrom(0, 0, 0.3)}}));
    const KesModelPtr model = transitionModel({rect("Card")}, {rect("Card", 10)}, effect);
    EXPECT_NE(failureOf([&] { mixed(model); }).find("KesMagicMove_Rebuild"), std::string::npos);
}

TEST(TransitionModelMixer, KeyGatheringIsPreOrderWithOnlyOutermostFades)
{
    KesMagicMoveLayerKeyArray in, out, re;
    ns::SetPtr fades;
    // With no layers on either side the arrays stay empty, but the fade set must still be created,
    // so callers can use it without a null check.
    KesTransitionModelMixer::getMagicMoveKeysOfBuildInLayers(&in, &out, &re, &fades, {}, {});
    EXPECT_TRUE(in.empty() && out.empty() && re.empty());
    EXPECT_TRUE(fades->isEmpty());

    const KesLayerPtr source = group("Root", {rect("Kept"), group("Old", {rect("Old Inner")})});
    const KesLayerPtr target = group("Root", {rect("Kept"), group("New", {rect("New Inner"), group("Deep", {rect("Deepest")})})});
    KesTransitionModelMixer::getMagicMoveKeysOfBuildInLayers(&in, &out, &re, &fades, {source}, {target});
    // Pre-order means each group comes before its own layers, and "Deep" before "Deepest". Layers
    // inside an arriving or leaving group are listed too, not just the group.
    EXPECT_EQ(keyNames(in), (QStringList{qs("New"), qs("New Inner"), qs("Deep"), qs("Deepest")}));
    EXPECT_EQ(keyNames(out), (QStringList{qs("Old"), qs("Old Inner")}));
    EXPECT_EQ(keyNames(re), (QStringList{qs("Root"), qs("Kept")}));
    // "Deep" is a group that builds in as well, but it lies inside "New", which already fades as a
    // whole. Counting it would fade its contents twice, so two keys remain: "New" and "Old".
    ASSERT_EQ(fades->count(), 2u);
    EXPECT_TRUE(fades->containsObject(KesMagicMoveLayerKey::keyWithLayerName(qs("New"), KesBuildKind_BuildIn).get()));
    EXPECT_TRUE(fades->containsObject(KesMagicMoveLayerKey::keyWithLayerName(qs("Old"), KesBuildKind_BuildOut).get()));
    // Out-parameters may be left out.
    KesTransitionModelMixer::getMagicMoveKeysOfBuildInLayers(nullptr, nullptr, &re, nullptr, {source}, {target});
    // The array already held "Root" and "Kept" from the call before. A count of 2 and not 4 shows
    // that the call replaces the contents instead of appending.
    EXPECT_EQ(re.size(), 2u);
}

// The label has no partner in A, just like its group, so both get the build-in suffix and kind,
// and the label stays nested inside the panel.
TEST(TransitionModelMixer, AGroupOnlyTheTargetHoldsBuildsInWithAllItsLayers)
{
    const KesModelPtr m = mixed(transitionModel({}, {group("Panel", {rect("Label")})}));
    const KesLayerPtr panel = mixedLayer(m, "Panel###BUILDIN");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(namesOf(panel->sublayers()), QStringList{qs("Label###BUILDIN")});
    EXPECT_EQ(mixedLayer(m, "Label###BUILDIN")->animationGroup()->buildKind(), KesBuildKind_BuildIn);
}

} // namespace
