/*
 * Checks navigators that stand on animation groups, the rows belonging to scenes, layers and the
 * build kinds of a transition. A test walks from a model navigator down to a row, and an edit made
 * there travels back up through the parents to give a new model, read with modelOf. The old model
 * keeps its state, and whatever lies off the edited path is shared by pointer. The remaining tests
 * ask which row encloses another and how a navigator finds its row again in a newer model.
 */
#include "KesTimelineFixtures.h"
#include "navigators/KesAnimationGroupNavigator.h"
#include "navigators/KesSceneTransitionNavigator.h"

#include <gtest/gtest.h>

using namespace kes_timeline;

namespace {

// The cast gives null when the first scene is not reached through a transition navigator, so a
// wrong fixture shows up as a null pointer.
KesSceneTransitionNavigatorPtr transitionNavigator(const KesModelPtr &m)
{
    return std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(KesModelNavigator::navigatorWithModel(m)->navigatorToSceneWithIndex(0));
}

// A transition with one layer of each build kind.
KesModelPtr threeRows(TransitionRows rows = {})
{
    // Each layer's animation agrees with the build kind of its row, and the names In, Out and Both
    // are there for lookup.
    return transitionModel({row(with(rect("In"), "opacity", buildIn({0, 0.5})), 0, KesBuildKind_BuildIn),
                            row(with(rect("Out"), "opacity", buildOut({0, 0.5})), 0, KesBuildKind_BuildOut),
                            row(with(rect("Both"), "opacity", rebuild({0, 0.5})), 0, KesBuildKind_Rebuild)},
                           rows);
}

} // namespace

TEST(AnimationGroupNavigator, TogglingARowChangesOnlyItsGroup)
{
    // The sibling layer B and the second scene T exist only to show that they are left alone.
    const KesModelPtr m = model({scene("S", {rect("A"), rect("B")}), scene("T", {rect("C")})});
    const KesModelPtr toggled = modelOf(navigatorTo(m, "S", "A")->navigatorToAnimationGroup()->toggleIsExpanded());

    EXPECT_FALSE(layerNamed(toggled, "A")->animationGroup()->isExpanded());
    EXPECT_TRUE(layerNamed(m, "A")->animationGroup()->isExpanded());
    EXPECT_EQ(layerNamed(toggled, "B").get(), layerNamed(m, "B").get());
    EXPECT_EQ(toggled->scenes()[1].get(), m->scenes()[1].get());
    // The root layer lies on the path from A up to the scene and must be rebuilt; the scene's own
    // group does not, so its pointer stays.
    EXPECT_NE(toggled->scenes()[0]->rootLayer().get(), m->scenes()[0]->rootLayer().get());
    EXPECT_EQ(toggled->scenes()[0]->animationGroup().get(), m->scenes()[0]->animationGroup().get());

    // The scene's own row, through the scene navigator.
    const KesModelPtr sceneRow = modelOf(sceneNavigator(m)->navigatorToAnimationGroup()->toggleIsExpanded());
    EXPECT_FALSE(sceneRow->scenes()[0]->animationGroup()->isExpanded());
    // The reverse of the layer case: the group changes and the layer tree is shared.
    EXPECT_EQ(sceneRow->scenes()[0]->rootLayer().get(), m->scenes()[0]->rootLayer().get());

    // Without a parent the new group itself is the answer.
    const KesAnimationGroupPtr bare = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_None);
    const KesAnimationGroupPtr other = bare->replacingSelection(4);
    EXPECT_EQ(KesAnimationGroupNavigator::navigatorWithAnimationGroup(bare, nullptr)->replaceWith(other).get(), other.get());
}

TEST(AnimationGroupNavigator, RowsAreEnclosedByTheirSceneOrSummaryRow)
{
    const KesModelPtr m = threeRows();
    const KesSceneTransitionNavigatorPtr transition = transitionNavigator(m);
    ASSERT_TRUE(transition);
    const KesAnimationGroupNavigatorPtr in = transition->navigatorToLayerWithName(QStringLiteral("In"))->navigatorToAnimationGroup();
    const KesSceneTransitionPtr scene = transition->scene();

    // A layer row lies inside two rows at once, its build kind's summary row and the transition's
    // own row above that.
    EXPECT_TRUE(in->isEnclosedInAnimationGroup(scene->animationGroupBuildIn()));
    EXPECT_TRUE(in->isEnclosedInAnimationGroup(scene->animationGroup()));
    EXPECT_FALSE(in->isEnclosedInAnimationGroup(scene->animationGroupBuildOut()));
    // Of the two enclosing rows the nearest is answered. Following the steps from In gives the
    // build-in row, then the transition's row, then null.
    EXPECT_EQ(in->navigatorToEnclosingAnimationGroup()->animationGroup().get(), scene->animationGroupBuildIn().get());
    EXPECT_EQ(transition->navigatorToAnimationGroupRebuild()->navigatorToEnclosingAnimationGroup()->animationGroup().get(), scene->animationGroup().get());
    // The transition's root layer is a row of kind 0: the transition's own row encloses it.
    EXPECT_EQ(transition->navigatorToRootLayer()->navigatorToAnimationGroup()->navigatorToEnclosingAnimationGroup()->animationGroup().get(),
              scene->animationGroup().get());
    // The top rows have nothing above them.
    EXPECT_EQ(transition->navigatorToAnimationGroup()->navigatorToEnclosingAnimationGroup(), nullptr);
    EXPECT_EQ(sceneNavigator(model({kes_navigators::scene("S")}))->navigatorToAnimationGroup()->navigatorToEnclosingAnimationGroup(), nullptr);

    // A layer row of a build kind outside a transition being edited.
    const KesModelPtr plain = model({kes_navigators::scene("S", {row(rect("Odd"), 0, KesBuildKind_BuildIn)})});
    // A plain scene has no summary row for build-ins, so the question has no answer and must fail.
    // The text "no failure" is what failureOf gives when the call went through, hence the
    // inequality.
    EXPECT_NE(failureOf([&] { navigatorTo(plain, "S", "Odd")->navigatorToAnimationGroup()->navigatorToEnclosingAnimationGroup(); }), "no failure");
}

TEST(AnimationGroupNavigator, OnlyTheMiddleOfAnEnclosingRowSelectsARow)
{
    // The bits are set on the scene's row, while the question is put to the row of layer A. A
    // selected start or end concerns only the scene's own interval edge and does not carry over to
    // the rows inside.
    const struct {
        std::uint64_t sceneBits;
        bool enclosed;
    } cases[] = {{KesTimeIntervalSelection_Middle, true}, {KesTimeIntervalSelection_Start, false}, {KesTimeIntervalSelection_End, false}, {0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sceneBits);
        const KesScenePtr s = scene("S", {rect("A")});
        const KesModelPtr m = model({s->replacingAnimationGroup(s->animationGroup()->replacingSelection(c.sceneBits))});
        EXPECT_EQ(navigatorTo(m, "S", "A")->navigatorToAnimationGroup()->isEnclosedInSelectedAnimationGroup(), c.enclosed);
    }
}

TEST(AnimationGroupNavigator, FoundAgainInTheRowOfTheSameRole)
{
    const KesModelPtr m = threeRows();
    const KesAnimationGroupNavigatorPtr buildOut = transitionNavigator(m)->navigatorToAnimationGroupBuildOut();
    // The same parent means nothing to look up, so the navigator answers itself.
    EXPECT_EQ(buildOut->equivalentNavigatorWithNewParent(buildOut->parent()).get(), buildOut.get());

    // A newer model: the build-out summary row again.
    const KesModelPtr newer = modelOf(transitionNavigator(m)->navigatorToAnimationGroupRebuild()->toggleIsExpanded());
    // The newer model comes from toggling a different row, so the build-out row has to be found by
    // its role within the new transition.
    const auto again = std::dynamic_pointer_cast<const KesAnimationGroupNavigator>(buildOut->equivalentNavigatorWithNewRootObject(newer));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->animationGroup().get(), transitionNavigator(newer)->scene()->animationGroupBuildOut().get());

    // A layer's row follows its layer.
    const KesModelPtr plain = model({scene("S", {rect("A")})});
    const KesAnimationGroupNavigatorPtr rowOfA = navigatorTo(plain, "S", "A")->navigatorToAnimationGroup();
    // Toggling replaces A's group with another object, so a search for the old pointer would find
    // nothing; the way back leads through the layer.
    const KesModelPtr toggled = modelOf(rowOfA->toggleIsExpanded());
    const auto found = std::dynamic_pointer_cast<const KesAnimationGroupNavigator>(rowOfA->equivalentNavigatorWithNewRootObject(toggled));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->animationGroup().get(), layerNamed(toggled, "A")->animationGroup().get());

    // The predicate is tried on the navigator's own row: rejecting everything gives null,
    // accepting everything gives the navigator itself.
    EXPECT_EQ(rowOfA->navigatorToObjectThatSatisfiesPredicate([](const KesObjectPtr &) { return false; }), nullptr);
    EXPECT_EQ(rowOfA->navigatorToObjectThatSatisfiesPredicate([](const KesObjectPtr &) { return true; }).get(), rowOfA.get());

    // A scene row cannot move under a transition.
    EXPECT_NE(failureOf([&] { sceneNavigator(plain)->navigatorToAnimationGroup()->equivalentNavigatorWithNewParent(transitionNavigator(m)); }), "no failure");
    // A missing parent is allowed, as the first test shows, but a missing group is not.
    EXPECT_NE(failureOf([&] { KesAnimationGroupNavigator::navigatorWithAnimationGroup(nullptr, nullptr); }), "no failure");
}
