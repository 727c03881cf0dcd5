/*
 * Exercises KesSceneTransition, a kind of scene that carries three further timeline states beside
 * its own, for build-in, build-out and rebuild. The helpers assemble one from its parts, and give
 * layers an opacity that previews a build over a chosen span. The cases check how a group is found
 * by build kind, what the operations inherited from KesScene keep, how the previews' spans are
 * united and what survives coding. Plain scenes appear where their answer differs.
 */
#include "KesTestMagicBuilds.h"
#include "KesTestModelCoding.h"
#include "KesTestSupport.h"
#include "animation/KesValueProvider_Preview.h"
#include "model/KesAnimationGroup.h"
#include "model/KesLibrary.h"
#include "model/KesSceneTransition.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"
#include "KesTestDocument.h"

#include <gtest/gtest.h>

using kes_test_document::rect;

namespace {

// Takes the root layer out of a scene built for the purpose, because the scene factory makes the
// layer of the root kind. The returned pointer keeps the layer alive after that scene is gone.
KesLayerPtr root(KesLayerArray layers)
{
    return KesScene::sceneWithName(QStringLiteral("S"), cg::Rect(cg::Point(0, 0), cg::Size(100, 100)), layers)->rootLayer();
}

KesSceneTransitionPtr transition(KesLayerArray layers = {})
{
    // Neither the name nor the symbol flag is set here. The class supplies both, as the first case
    // checks.
    KesSceneTransition::TransitionParts parts;
    parts.rootLayer = root(std::move(layers));
    parts.sourceSceneName = QStringLiteral("A");
    parts.destinationSceneName = QStringLiteral("B");
    parts.library = KesLibrary::emptyLibrary();
    parts.animationGroup = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_None);
    // Selections 1, 2 and 4 and the mixed expanded flags tell the three build groups apart by more
    // than their kinds, so a mix-up in coding would show.
    parts.animationGroupBuildIn = KesAnimationGroup::animationGroupWithSelection(1, true, KesBuildKind_BuildIn);
    parts.animationGroupBuildOut = KesAnimationGroup::animationGroupWithSelection(2, false, KesBuildKind_BuildOut);
    parts.animationGroupRebuild = KesAnimationGroup::animationGroupWithSelection(4, true, KesBuildKind_Rebuild);
    return KesSceneTransition::sceneWithParts(std::move(parts));
}

// A layer whose opacity previews a build of the given kind over the span.
KesLayerPtr previewing(const char *name, KesBuildKind kind, KesTimeInterval span)
{
    const KesValuePtr one = KesNumber::numberWithValue(1);
    KesValueProviderPtr preview;
    switch (kind) {
    case KesBuildKind_BuildIn: preview = KesValueProvider_PreviewBuildIn::previewWithType(KesTypeNumber, KesTestMakeBuild<KesTestBuildIn>(span), one, false); break;
    case KesBuildKind_BuildOut:
        preview = KesValueProvider_PreviewBuildOut::previewWithType(KesTypeNumber, KesTestMakeBuild<KesTestBuildOut>(span), one, false);
        break;
    // Any kind other than build-in and build-out ends up here, KesBuildKind_None included. This
    // factory takes two values where the others take one and a flag. The cases read only the
    // spans, so the numbers 0 and 1 do not affect them.
    default: preview = KesValueProvider_PreviewRebuild::previewWithType(KesTypeNumber, KesTestMakeBuild<KesTestRebuild>(span), KesNumber::numberWithValue(0), one); break;
    }
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(preview, QStringLiteral("opacity"));
    // The preview takes the place of the layer's opacity, and the spans are collected from there.
    return rect(name)->changingAttributes(changes);
}

} // namespace

TEST(KesSceneTransition, IsANamedPseudoSceneThatIsNoSymbol)
{
    const KesSceneTransitionPtr t = transition({rect("A")});
    EXPECT_EQ(t->name(), QStringLiteral("#TRANSITION"));
    EXPECT_EQ(KesSceneTransition::visibleName(), QStringLiteral("Transition"));
    EXPECT_FALSE(t->canBeUsedAsSymbol());
    EXPECT_TRUE(t->parameters().empty());
    EXPECT_EQ(t->sourceSceneName(), QStringLiteral("A"));
    EXPECT_EQ(t->destinationSceneName(), QStringLiteral("B"));
    EXPECT_EQ(t->className(), QStringLiteral("KesSceneTransition"));
    // The factory inherited from KesScene has no place for the three build groups, so calling it
    // on this class asserts.
    EXPECT_KES_ASSERTION(KesSceneTransition::sceneWithName(QStringLiteral("S"), cg::Rect(), {}, nullptr), "Unavailable method");
    // The root layer, the library and the transition's own group are filled in, so the build-in
    // group is the first thing found lacking.
    KesSceneTransition::TransitionParts missing;
    missing.rootLayer = root({});
    missing.library = KesLibrary::emptyLibrary();
    missing.animationGroup = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_None);
    EXPECT_KES_ASSERTION(KesSceneTransition::sceneWithParts(missing), "self.animationGroupBuildIn != nil");
}

TEST(KesSceneTransition, AnswersATimelineStatePerBuildKind)
{
    const KesSceneTransitionPtr t = transition();
    // The kinds are plain numbers so that 4 and -1, which belong to no group, can be tried as
    // well. They give no group instead of falling back to the transition's own. The raw pointers
    // stay valid because t holds the groups throughout.
    const std::pair<long, const KesAnimationGroup *> table[] = {{0, t->animationGroup().get()},
                                                                {1, t->animationGroupBuildIn().get()},
                                                                {2, t->animationGroupBuildOut().get()},
                                                                {3, t->animationGroupRebuild().get()},
                                                                {4, nullptr},
                                                                {-1, nullptr}};
    for (const auto &[kind, group] : table) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(t->animationGroupWithKind(static_cast<KesBuildKind>(kind)).get(), group);
    }
    // A plain scene answers its one group for any kind.
    const KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("S"), cg::Rect(cg::Point(0, 0), cg::Size(10, 10)), {});
    EXPECT_EQ(scene->animationGroupWithKind(static_cast<KesBuildKind>(4)).get(), scene->animationGroup().get());
    // The group passed in is a new one that the transition does not hold, so the match goes by its
    // build kind and answers the transition's own group.
    EXPECT_EQ(t->animationGroupEquivalentToAnimationGroup(KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_BuildOut)).get(),
              t->animationGroupBuildOut().get());
}

TEST(KesSceneTransition, ReplacingKeepsATransition)
{
    const KesSceneTransitionPtr t = transition({rect("A")});
    // Putting back the group already held is no change, so the receiver itself comes back.
    EXPECT_EQ(t->replacingAnimationGroupBuildIn(t->animationGroupBuildIn()).get(), t.get());
    const KesAnimationGroupPtr group = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_BuildIn);
    const KesSceneTransitionPtr replaced = t->replacingAnimationGroupBuildIn(group);
    EXPECT_EQ(replaced->animationGroupBuildIn().get(), group.get());
    // Replacing one build group must leave the others as the same objects.
    EXPECT_EQ(replaced->animationGroupRebuild().get(), t->animationGroupRebuild().get());
    EXPECT_TRUE(KesIsEqual(replaced->redovovID(), t->redovovID()));
    // Inherited operations work through the clone: a transition again, of the default name but after a rename.
    const KesScenePtr moved = t->replacingRootLayer(root({rect("B")}));
    // This has to stop the case on failure, because the same cast is dereferenced below.
    ASSERT_TRUE(kes_cast<KesSceneTransition>(moved));
    EXPECT_EQ(moved->name(), QStringLiteral("#TRANSITION"));
    EXPECT_EQ(kes_cast<KesSceneTransition>(moved)->animationGroupBuildOut().get(), t->animationGroupBuildOut().get());
    const KesScenePtr renamed = t->replacingName(QStringLiteral("Other"));
    EXPECT_TRUE(kes_cast<KesSceneTransition>(renamed));
    EXPECT_EQ(renamed->name(), QStringLiteral("Other"));
    // The changed name lasts for a single step: the next inherited operation turns "Other" back
    // into "#TRANSITION". Code that needs another name has to rename last.
    EXPECT_EQ(renamed->replacingCanBeUsedAsSymbol(true)->name(), QStringLiteral("#TRANSITION"));
    // Duplicating makes a plain scene.
    const auto copy = kes_cast<KesScene>(t->duplicate());
    // The class name is compared because the cast to KesScene would succeed for a transition too.
    EXPECT_EQ(copy->className(), QStringLiteral("KesScene"));
}

TEST(KesSceneTransition, TransitiveMappingOffersTheTreeAndTheFourTimelineStates)
{
    const KesSceneTransitionPtr t = transition({rect("A")});
    std::vector<QString> offered;
    const KesTransitiveMapping identity = [&](const KesObjectPtr &mapped, const KesObjectPtr &original) {
        offered.push_back(original->className());
        return mapped;
    };
    EXPECT_EQ(t->replacingObjectsByTransitiveMapping(identity, [](const KesObjectPtr &) { return false; }).get(), t.get());
    // The sum keeps its two sources apart: four states of the transition, and one group each for
    // the root layer and "A". A further layer in the tree would raise the second number.
    EXPECT_EQ(std::count(offered.begin(), offered.end(), QStringLiteral("KesAnimationGroup")), 4 + 2); // the layers' own groups too
    const KesAnimationGroupPtr fresh = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_Rebuild);
    const KesTransitiveMapping swapRebuild = [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
        // The original is compared by address, so just this one group is swapped and the layers'
        // own groups pass through unchanged.
        return original == t->animationGroupRebuild() ? fresh : mapped;
    };
    const auto mapped = kes_cast<KesSceneTransition>(t->replacingObjectsByTransitiveMapping(swapRebuild, [](const KesObjectPtr &) { return false; }));
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->animationGroupRebuild().get(), fresh.get());
    // No layer was mapped to anything else, so the tree is the same object and not an equal
    // rebuild.
    EXPECT_EQ(mapped->rootLayer().get(), t->rootLayer().get());
}

TEST(KesSceneTransition, BuildSpansUniteThePreviewsOfEachKind)
{
    // The empty span is inverted, with its minimum far above its maximum. Uniting it with a real
    // span by the smaller minimum and the larger maximum then gives that span as it is: {0.5, 1}
    // stays {0.5, 1}.
    const KesTimeInterval empty = KesTimeIntervalMake(1000000, -1000000);
    // All three are written by each call, also for kinds that no layer previews. That is why the
    // same variables can serve the second call, where the build-out span must come back empty.
    KesTimeInterval in, out, re;
    transition({rect("A")})->getTimeIntervalsOfBuildIn(&in, &out, &re);
    for (const KesTimeInterval i : {in, out, re}) {
        EXPECT_EQ(i.min, empty.min);
        EXPECT_EQ(i.max, empty.max);
    }
    // Two build-ins that do not overlap widen one span over both.
    transition({previewing("A", KesBuildKind_BuildIn, {0.5, 1}), previewing("B", KesBuildKind_BuildIn, {2, 3}),
                previewing("C", KesBuildKind_Rebuild, {0, 0.25})})
        ->getTimeIntervalsOfBuildIn(&in, &out, &re);
    // {0.5, 1} and {2, 3} unite to 0.5 up to 3, with the gap between 1 and 2 covered. The rebuild
    // starts at 0, so a minimum of 0 here would mean that the kinds were mixed.
    EXPECT_EQ(in.min, 0.5);
    EXPECT_EQ(in.max, 3);
    EXPECT_TRUE(KesTimeIntervalIsEmpty(out));
    EXPECT_EQ(re.min, 0);
    EXPECT_EQ(re.max, 0.25);
}

TEST(KesSceneTransitionCoding, KeepsItsBuildGroupsAndLosesTheSceneNames)
{
    const KesSceneTransitionPtr t = transition({rect("A")});
    const auto back = kes_cast<KesSceneTransition>(KesTestExpectStableRoundTrip(t));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), QStringLiteral("#TRANSITION"));
    EXPECT_FALSE(back->canBeUsedAsSymbol());
    // The scene names are not encoded. Testing for null is stricter than testing for empty: the
    // names must come back unset.
    EXPECT_TRUE(back->sourceSceneName().isNull());
    EXPECT_TRUE(back->destinationSceneName().isNull());
    const std::pair<const KesAnimationGroup *, const KesAnimationGroup *> groups[] = {
        {back->animationGroupBuildIn().get(), t->animationGroupBuildIn().get()},
        {back->animationGroupBuildOut().get(), t->animationGroupBuildOut().get()},
        {back->animationGroupRebuild().get(), t->animationGroupRebuild().get()}};
    // Decoding makes new group objects, so they are compared field by field and not by address.
    for (const auto &[read, written] : groups) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->buildKind(), written->buildKind());
        EXPECT_EQ(read->selection(), written->selection());
        EXPECT_EQ(read->isExpanded(), written->isExpanded());
    }
    // Missing groups read as new groups of their kinds; the other keys have no defaults here.
    KesError error;
    const auto bare = kes_cast<KesSceneTransition>(KesTestDecodeEdited(t, [](QByteArray j) {
        // Cutting at the build-in group also removes whatever follows it, so this relies on the
        // other two build groups being encoded after it. The brace closes the object again.
        return j.left(j.indexOf(",\"animationGroupBuildIn\"")) + "}";
    }, &error));
    ASSERT_TRUE(bare) << error.message.toStdString();
    EXPECT_EQ(bare->animationGroupBuildIn()->buildKind(), KesBuildKind_BuildIn);
    EXPECT_EQ(bare->animationGroupBuildOut()->buildKind(), KesBuildKind_BuildOut);
    EXPECT_EQ(bare->animationGroupRebuild()->buildKind(), KesBuildKind_Rebuild);
    // A plain scene answers true for this key. A transition has to hide that default, since it is
    // no symbol.
    EXPECT_EQ(KesSceneTransition::defaultValueForKey(QStringLiteral("canBeUsedAsSymbol"), 0), nullptr);
    EXPECT_EQ(KesSceneTransition::defaultValueForKey(QStringLiteral("parameters"), 0), nullptr);
}
