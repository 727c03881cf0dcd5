// Re-deriving a magic move after its scenes changed: scene renames and
// deletions, layers that come, go or are renamed, default fades, and the
// model's own updates running through the updater once it is installed.

#include "KesTransitionFixtures.h"

#include "interaction/KesMagicMoveSceneDiffUpdater.h"
#include "navigators/KesMagicMoveUpdater.h"

#include <gtest/gtest.h>

using namespace kes_navigators;

namespace {

KesMagicMoveLayerKeyPtr key(const char *name, KesBuildKind kind) { return KesMagicMoveLayerKey::keyWithLayerName(qs(name), kind); }

// Builds the row table in the form the transition keeps it: one animation group per layer name and
// build kind. Note that setObject takes the value first and the key second.
ns::DictionaryPtr groupsTable(std::initializer_list<std::pair<KesMagicMoveLayerKeyPtr, KesAnimationGroupPtr>> entries)
{
    auto table = ns::MutableDictionary::dictionary();
    for (const auto &[k, group] : entries) table->setObject(group, k);
    return table;
}

// Answers the builds of one layer, keyed by attribute such as "left" or "opacity". Null means the
// layer has no row of that kind; an empty dictionary means it has a row without builds. Several
// tests depend on that difference.
ns::DictionaryPtr buildsOf(const KesEffectTransition_MagicMovePtr &magicMove, const KesMagicMoveLayerKeyPtr &k)
{
    return kes_cast<ns::Dictionary>(magicMove->builds()->objectForKey(k.get()));
}

// Runs one whole update from two complete scene lists. Pass the unchanged scenes as well, since a
// scene missing from the new list counts as deleted. The diff is a temporary that lives until the
// call has returned.
KesEffectTransition_MagicMovePtr updated(const KesEffectTransition_MagicMovePtr &magicMove, const KesSceneArray &oldScenes, const KesSceneArray &newScenes)
{
    return KesMagicMoveUpdater::updatedMagicMove(magicMove, *KesSceneDiff::diffFromOldScenes(oldScenes, newScenes));
}

// Derives the new version from the existing scene and root layer instead of calling the fixture
// for a fresh scene, so that the change is an edit of the same scene.
KesScenePtr withLayers(const KesScenePtr &scene, const KesLayerArray &layers) { return scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(layers)); }

// Only the interval varies. fade(0, 0.3) has the timing of the default fade, and any other
// interval stands for one that was edited.
KesMagicMoveBuildPtr fade(double from, double to) { return buildInFrom(0, from, to); }

TEST(MagicMoveUpdater, RenamingTheTargetSceneKeepsBuildsAndGroupsUnderTheNewName)
{
    const KesMagicMoveBuildPtr left = rebuildOver(0, 0.8);
    // Position 4 and the expanded state are set so that a freshly made row could not be mistaken
    // for this one.
    const KesAnimationGroupPtr row = KesAnimationGroup::animationGroupWithSelection(4, true, KesBuildKind_Rebuild);
    const auto magicMove = magicMoveWithBuilds(buildsTable({{"Card", KesBuildKind_Rebuild, "left", left}}), groupsTable({{key("Card", KesBuildKind_Rebuild), row}}));
    const KesScenePtr a = scene("A", {rect("Card")}), b = scene("B", {rect("Card", 10)});
    const auto result = updated(magicMove, {a, b}, {a, b->replacingName(qs("C"))});
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->sourceSceneName(), QStringLiteral("A"));
    EXPECT_EQ(result->targetSceneName(), QStringLiteral("C"));
    // Compared by pointer: the build is carried over as the same object, not rebuilt with equal
    // values.
    EXPECT_EQ(result->magicBuildForLayerName(qs("Card"), KesBuildKind_Rebuild, qs("left")), left);
    EXPECT_EQ(result->layerAnimationGroups()->objectForKey(key("Card", KesBuildKind_Rebuild).get()), row);
    // Every key has both entries, the root's too.
    const QString rootName = a->rootLayer()->name();
    EXPECT_NE(result->builds()->objectForKey(KesMagicMoveLayerKey::keyWithLayerName(rootName, KesBuildKind_Rebuild).get()), nullptr);
    EXPECT_NE(result->layerAnimationGroups()->objectForKey(KesMagicMoveLayerKey::keyWithLayerName(rootName, KesBuildKind_Rebuild).get()), nullptr);
}

TEST(MagicMoveUpdater, DeletingAParticipatingSceneGivesNothing)
{
    const auto magicMove = magicMoveWithBuilds(buildsTable({{"Card", KesBuildKind_Rebuild, "left", rebuildOver(0, 0.8)}}));
    const KesScenePtr a = scene("A", {rect("Card")}), b = scene("B", {rect("Card", 10)});
    // Source and target are deleted in turn. Without either end there is no transition left to
    // describe, and the updater answers null.
    EXPECT_EQ(updated(magicMove, {a, b}, {a}), nullptr);
    EXPECT_EQ(updated(magicMove, {a, b}, {b}), nullptr);
}

TEST(MagicMoveUpdater, TheNewDefaultIntervalIsTheOldWholeSpan)
{
    // The span runs from the earliest start to the latest end over both builds: min(0.1, 0) is 0
    // and max(0.8, 0.5) is 0.8. Neither build alone covers it, since "left" starts late and "top"
    // ends early.
    const auto magicMove = magicMoveWithBuilds(buildsTable({{"Card", KesBuildKind_Rebuild, "left", rebuildOver(0.1, 0.8)},
                                                            {"Card", KesBuildKind_Rebuild, "top", rebuildOver(0, 0.5)}}));
    const KesScenePtr a = scene("A", {rect("Card")}), b = scene("B", {rect("Card", 10)});
    // Gone from both scenes: every build goes, the length stays.
    const auto result = updated(magicMove, {a, b}, {withLayers(a, {}), withLayers(b, {})});
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->builds()->objectForKey(key("Card", KesBuildKind_Rebuild).get()), nullptr);
    // Exact comparison is fine here, as the ends are picked from the given intervals and not
    // computed.
    EXPECT_EQ(result->defaultTransitionInterval().min, 0);
    EXPECT_EQ(result->defaultTransitionInterval().max, 0.8);
}

TEST(MagicMoveUpdater, ALayerThatAppearsOnTopGetsTheDefaultFade)
{
    // Starts without any builds, so whatever the result holds was made by the update, and the fade
    // gets its interval without older timings to follow.
    const auto empty = KesEffectTransition_MagicMove::transitionFromSceneNamed(qs("A"), qs("B"));
    const KesScenePtr a = scene("A", {rect("Kept")}), b = scene("B", {rect("Kept")});
    const auto result = updated(empty, {a, b}, {a, withLayers(b, {rect("Kept"), group("New", {rect("Inner")})})});
    ASSERT_NE(result, nullptr);
    const ns::DictionaryPtr builds = buildsOf(result, key("New", KesBuildKind_BuildIn));
    ASSERT_NE(builds, nullptr);
    // The count comes first: a new layer gets opacity and nothing else, even though other
    // attributes could be animated.
    ASSERT_EQ(builds->count(), 1u);
    const auto opacity = kes_cast<KesMagicMove_BuildIn>(builds->objectForKey(qs("opacity")));
    ASSERT_NE(opacity, nullptr);
    EXPECT_TRUE(opacity->startValue()->isEqualForAnimationTo(KesNumber::zero().get()));
    EXPECT_TRUE(opacity->timingFunction()->isEqual(KesTimingFunction_EaseInEaseOut::timingFunction().get()));
    EXPECT_EQ(opacity->timeInterval().min, 0);
    EXPECT_EQ(opacity->timeInterval().max, 0.3);
    // Inner is new as well but sits inside New. It gets its row with no builds, and the row's
    // animation group starts collapsed.
    const ns::DictionaryPtr inner = buildsOf(result, key("Inner", KesBuildKind_BuildIn));
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->isEmpty()) << "its parent already fades";
    const auto group = kes_cast<KesAnimationGroup>(result->layerAnimationGroups()->objectForKey(key("Inner", KesBuildKind_BuildIn).get()));
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->isExpanded());
    EXPECT_EQ(group->buildKind(), KesBuildKind_BuildIn);
}

TEST(MagicMoveUpdater, DeletingARebuiltLayerFromTheTargetMakesItABuildOut)
{
    const auto magicMove = magicMoveWithBuilds(buildsTable({{"Card", KesBuildKind_Rebuild, "left", rebuildOver(0, 0.8)}}));
    const KesScenePtr a = scene("A", {rect("Card")}), b = scene("B", {rect("Card", 10)});
    // Card remains in the source alone, so its kind changes from rebuild to build-out. The old
    // "left" build does not move to the new key; the row there gets a fade of the build-out type.
    const auto result = updated(magicMove, {a, b}, {a, withLayers(b, {})});
    EXPECT_EQ(result->builds()->objectForKey(key("Card", KesBuildKind_Rebuild).get()), nullptr);
    const ns::DictionaryPtr out = buildsOf(result, key("Card", KesBuildKind_BuildOut));
    ASSERT_NE(out, nullptr);
    EXPECT_NE(kes_cast<KesMagicMove_BuildOut>(out->objectForKey(qs("opacity"))), nullptr);
}

// A build layer renamed keeps its edited builds along with its row: it is
// judged a build under the name it had.
struct RenameCase {
    const char *name;
    KesBuildKind kind;
    bool inSource;
};

class MagicMoveUpdaterRename : public ::testing::TestWithParam<RenameCase> {};

TEST_P(MagicMoveUpdaterRename, ARenamedBuildLayerKeepsItsEditedBuildsAndRow)
{
    const RenameCase &c = GetParam();
    // Both intervals differ from the default fade's {0, 0.3}, so losing the edit and making a
    // fresh build would be noticed.
    const KesMagicMoveBuildPtr edited = c.kind == KesBuildKind_Rebuild ? rebuildOver(0.2, 0.9) : fade(0.1, 0.7);
    const char *attribute = c.kind == KesBuildKind_Rebuild ? "left" : "opacity";
    const KesAnimationGroupPtr row = KesAnimationGroup::animationGroupWithSelection(1, true, c.kind);
    const auto magicMove = magicMoveWithBuilds(buildsTable({{"Card", c.kind, attribute, edited}}), groupsTable({{key("Card", c.kind), row}}));
    const KesLayerPtr card = rect("Card");
    // Derived from card, so it is the same layer under a new name and not one layer deleted and
    // another added.
    const KesLayerPtr renamed = card->replacingName(qs("Renamed"));
    const KesScenePtr a = scene("A", c.inSource ? KesLayerArray{card} : KesLayerArray{});
    const KesScenePtr b = scene("B", {card});
    // A rebuild pairs layers by name, so both scenes are renamed together. Renaming the target
    // alone would leave "Card" and "Renamed" as two unrelated layers.
    const KesScenePtr newA = c.inSource ? withLayers(a, {renamed}) : a;
    const auto result = updated(magicMove, {a, b}, {newA, withLayers(b, {renamed})});
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->magicBuildForLayerName(qs("Renamed"), c.kind, qs(attribute)), edited);
    EXPECT_EQ(result->layerAnimationGroups()->objectForKey(key("Renamed", c.kind).get()), row);
    // The entry has moved and was not copied: nothing may remain under the old name.
    EXPECT_EQ(result->builds()->objectForKey(key("Card", c.kind).get()), nullptr);
}

// The case name becomes the last part of the test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(MagicMoveUpdater, MagicMoveUpdaterRename,
                         ::testing::Values(RenameCase{"buildIn", KesBuildKind_BuildIn, false}, RenameCase{"rebuild", KesBuildKind_Rebuild, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MagicMoveUpdater, ALayerNoLongerOnTopLosesOnlyAnUntouchedFade)
{
    struct Case {
        const char *name;
        KesTimeInterval interval;
        bool kept;
    };
    // Together with the other build-in, the overall interval is {0, 0.3} in both cases. Inner's
    // fade equals it in the first and counts as untouched; {0.1, 0.2} differs and counts as the
    // user's own.
    for (const Case &c : {Case{"untouched", {0, 0.3}, false}, Case{"retimed", {0.1, 0.2}, true}}) {
        SCOPED_TRACE(c.name);
        const KesMagicMoveBuildPtr opacity = fade(c.interval.min, c.interval.max);
        // Another build-in keeps the interval proposed for build-ins at {0, 0.3}.
        const auto magicMove = magicMoveWithBuilds(
            buildsTable({{"Inner", KesBuildKind_BuildIn, "opacity", opacity}, {"Other", KesBuildKind_BuildIn, "opacity", fade(0, 0.3)}}));
        // The same layer object is used on the top level and later inside Panel, so the change
        // reads as a move. Panel is new and fades in itself, which makes Inner's own default fade
        // superfluous.
        const KesLayerPtr inner = rect("Inner");
        const KesScenePtr a = scene("A"), b = scene("B", {rect("Other"), inner});
        const auto result = updated(magicMove, {a, b}, {a, withLayers(b, {rect("Other"), group("Panel", {inner})})});
        ASSERT_NE(result, nullptr);
        const ns::DictionaryPtr builds = buildsOf(result, key("Inner", KesBuildKind_BuildIn));
        // The row stays in both cases, since Inner is still a build-in; only its opacity build may
        // go.
        ASSERT_NE(builds, nullptr);
        EXPECT_EQ(builds->objectForKey(qs("opacity")) == opacity, c.kept);
        EXPECT_EQ(builds->isEmpty(), !c.kept);
    }
}

TEST(MagicMoveUpdater, OnlyFadesOfTheirOwnKindAreExpected)
{
    // A rebuild is filed under a build-in key on purpose. The table accepts the mismatch, and it
    // comes to light only when the updater inspects the builds.
    const auto magicMove = magicMoveWithBuilds(buildsTable({{"Card", KesBuildKind_BuildIn, "opacity", rebuildOver(0, 0.3)}}));
    const KesScenePtr a = scene("A"), b = scene("B", {rect("Card")});
    const KesSceneDiffPtr diff = KesSceneDiff::diffFromOldScenes({a, b}, {a, b});
    // The updater is driven step by step here to reach one of its checks directly. The scenes are
    // resolved first, and the diff is kept in a variable so that it outlives the updater made from
    // it.
    KesMagicMoveUpdater updater(magicMove, *diff);
    ASSERT_TRUE(updater.findAllParticipatingScenes());
    EXPECT_NE(failureOf([&] { updater.containsOnlyAutoFadeBuild(buildsOf(magicMove, key("Card", KesBuildKind_BuildIn)), *key("Card", KesBuildKind_BuildIn)); })
                  .find("We should only find build-ins here."),
              std::string::npos);
}

TEST(MagicMoveUpdater, InstalledEveryModelChangeReDerivesTheMagicMoves)
{
    // What was installed before comes back after the test.
    const KesInstalled<KesMagicMoveSceneDiffUpdater>::Override restored(nullptr);
    KesInstallMagicMoveUpdater();
    const KesModelPtr model = transitionModel({rect("Card")}, {rect("Card", 10)});
    // Made through the model's own update: the transition already has its rows.
    EXPECT_NE(magicMoveOf(model)->layerAnimationGroups()->objectForKey(key("Card", KesBuildKind_Rebuild).get()), nullptr);

    const KesScenePtr b = model->sceneWithName(qs("B"));
    // No updater is called by hand from here on. Replacing the model's scenes is enough, and the
    // new layer's fade in the result proves that the installed updater ran.
    const KesModelPtr grown = model->replacingScenes({model->sceneWithName(qs("A")), withLayers(b, {rect("Card", 10), rect("New")})});
    const auto grownMagicMove = magicMoveOf(grown);
    ASSERT_NE(grownMagicMove, nullptr);
    EXPECT_NE(grownMagicMove->magicBuildForLayerName(qs("New"), KesBuildKind_BuildIn, qs("opacity")), nullptr);

    const KesModelPtr renamed = grown->replacingScenes({grown->sceneWithName(qs("A")), grown->sceneWithName(qs("B"))->replacingName(qs("C"))});
    EXPECT_EQ(magicMoveOf(renamed)->targetSceneName(), QStringLiteral("C"));
    // The same build object survives the rename of its scene, so the fade was carried over and not
    // derived a second time.
    EXPECT_EQ(magicMoveOf(renamed)->magicBuildForLayerName(qs("New"), KesBuildKind_BuildIn, qs("opacity")),
              grownMagicMove->magicBuildForLayerName(qs("New"), KesBuildKind_BuildIn, qs("opacity")));

    // A change in a scene outside the transition leaves the magic move the
    // very same object, as the whole pipeline does for the same parts.
    const KesModelPtr three = grown->replacingScenes({grown->scenes()[0], grown->scenes()[1], scene("Elsewhere", {rect("Other")})});
    // The list is a copy, so three keeps its scenes and its events remain a valid reference for
    // the comparisons below.
    KesSceneArray changed = three->scenes();
    changed[2] = withLayers(changed[2], {rect("Other", 5)});
    EXPECT_EQ(three->replacingScenes(changed)->events(), three->events());
    // The same change is applied to a model put together from the parts, so the result must not
    // hinge on how the model came about.
    EXPECT_EQ(KesModel::modelWithScenes(three->parts())->replacingScenes(changed)->events(), three->events());

    // Deleting the target makes the updater answer nothing, and the model then drops the
    // transition from its events instead of keeping one with a missing end.
    const KesModelPtr gone = renamed->replacingScenes({renamed->sceneWithName(qs("A"))});
    EXPECT_TRUE(gone->events().empty());
}

} // namespace
