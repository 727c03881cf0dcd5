/*
 * Tests the edits a transition timeline offers, working on small models whose scene 0 is a
 * transition. A typical case builds a model with a few selection bits set, applies one edit
 * through the navigator, and turns the object the edit returns into a new model. Checks then read
 * the new model by layer name, while the model from before stays at hand for comparison. Selection
 * bits decide what an edit touches, and they can sit on a single build, on a layer's row or on a
 * summary row of the transition.
 */
#include "KesTimelineFixtures.h"
#include "KesTestNear.h"
#include "KesTestStoredForms.h"
#include "navigators/KesNavigatorsRegistry.h"
#include "navigators/KesSceneTransitionNavigator.h"

#include <gtest/gtest.h>

using namespace kes_timeline;

namespace {

// In the cases below, the middle bit makes an edit act on a whole bar, while the start or end bit
// alone moves just that edge.
constexpr std::uint64_t kStart = KesTimeIntervalSelection_Start;
constexpr std::uint64_t kEnd = KesTimeIntervalSelection_End;
constexpr std::uint64_t kMiddle = KesTimeIntervalSelection_Middle;

KesSceneTransitionNavigatorPtr transitionNavigator(const KesModelPtr &m)
{
    // The cast gives null when scene 0 has another kind of navigator, so callers can test for a
    // transition by testing for null.
    return std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(KesModelNavigator::navigatorWithModel(m)->navigatorToSceneWithIndex(0));
}

// Runs one edit on the transition of m and returns the model that results. The edit hands back
// some object of the edited tree, and modelOf gets from it to the model.
KesModelPtr edited(const KesModelPtr &m, const std::function<KesObjectPtr(const KesSceneTransitionNavigator &)> &edit)
{
    const KesSceneTransitionNavigatorPtr navigator = transitionNavigator(m);
    // ASSERT_TRUE can't be used here, since it returns without a value. A null navigator is
    // therefore recorded as a failure and m is returned unedited, which keeps the test from
    // dereferencing null.
    EXPECT_TRUE(navigator != nullptr);
    return navigator ? modelOf(edit(*navigator)) : m;
}

void expectSpan(const KesModelPtr &m, const char *layer, KesTimeInterval expected)
{
    // Many checks share the comparison below, so a failure needs the layer name to tell which row
    // was wrong.
    SCOPED_TRACE(layer);
    const KesTimeInterval span = spanOf(m, layer);
    // Edited spans are results of floating-point arithmetic, so they are compared by nearness and
    // not bit for bit.
    EXPECT_TRUE(kesNear(span, expected));
}

// A build-in row "In" {0.3, 1}, a build-out row "Out" {0.5, 1} and a rebuild row "Both" {0, 0.8}, with the bits given.
struct Bars {
    std::uint64_t in = 0;
    std::uint64_t out = 0;
    std::uint64_t both = 0;
};

// The three parameters select at different levels: bars marks the builds themselves, rows the
// transition's summary rows, and rowBits the layers' own rows. Intervals are start and end, not
// start and length, so {0.3, 1} lasts 0.7.
KesModelPtr threeRows(Bars bars = {}, TransitionRows rows = {}, Bars rowBits = {})
{
    return transitionModel({row(with(rect("In"), "opacity", buildIn({0.3, 1}, bars.in)), rowBits.in, KesBuildKind_BuildIn),
                            row(with(rect("Out"), "opacity", buildOut({0.5, 1}, bars.out)), rowBits.out, KesBuildKind_BuildOut),
                            row(with(rect("Both"), "opacity", rebuild({0, 0.8}, bars.both)), rowBits.both, KesBuildKind_Rebuild)},
                           rows);
}

} // namespace

TEST(SceneTransitionNavigator, NavigatesExactlyTransitions)
{
    const KesModelPtr m = threeRows();
    EXPECT_TRUE(transitionNavigator(m) != nullptr);
    const KesModelPtr plain = model({scene("S")});
    // An ordinary scene still gets a navigator, but not one of the transition type.
    EXPECT_EQ(std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(sceneNavigator(plain)), nullptr);
    // Going round the usual lookup and asking for a transition navigator directly must fail
    // loudly. Just the head of the message is matched, so what follows it may vary.
    EXPECT_NE(failureOf([&] { KesSceneTransitionNavigator::navigatorWithScene(plain->scenes().front(), nullptr); })
                  .find("KesSceneTransitionNavigator can only navigate KesSceneTransitions - attempt to navigate"),
              std::string::npos);
}

TEST(SceneTransitionNavigator, ReplacingASummaryRowChangesOnlyThatGroup)
{
    const KesModelPtr m = threeRows();
    const KesSceneTransitionPtr before = transitionNavigator(m)->scene();
    // The toggle starts at the navigator of one summary row, yet its result leads back to a whole
    // model. The row starts out expanded, so one toggle collapses it.
    const KesModelPtr toggled = modelOf(transitionNavigator(m)->navigatorToAnimationGroupBuildOut()->toggleIsExpanded());
    const KesSceneTransitionPtr after = transitionNavigator(toggled)->scene();
    EXPECT_FALSE(after->animationGroupBuildOut()->isExpanded());
    // Comparing pointers, not contents, shows that the other groups and the layer tree are shared
    // with the earlier model and not rebuilt.
    EXPECT_EQ(after->animationGroup().get(), before->animationGroup().get());
    EXPECT_EQ(after->animationGroupBuildIn().get(), before->animationGroupBuildIn().get());
    EXPECT_EQ(after->animationGroupRebuild().get(), before->animationGroupRebuild().get());
    EXPECT_EQ(after->rootLayer().get(), before->rootLayer().get());

    // The stranger has the same build kind as the transition's build-out group but isn't part of
    // the transition. A matching kind is not enough for a replacement; the old group itself has to
    // be found.
    const KesAnimationGroupPtr stranger = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_BuildOut);
    EXPECT_NE(failureOf([&] { transitionNavigator(m)->navigatedObjectByReplacingAnimationGroup(stranger, stranger); }).find("Could not find old animation group to replace."),
              std::string::npos);
}

TEST(SceneTransitionNavigator, MovingShiftsWholeRowsAndSelectedEdges)
{
    // The whole transition's bar: every build of every row.
    const KesModelPtr whole = edited(threeRows({}, {.transition = kMiddle}), [](const auto &n) { return n.moveSelectionInTransitionTimelineByOffset(0.2); });
    // Each edge moves by the full 0.2: In goes from {0.3, 1} to {0.5, 1.2}. Ends may pass 1, as
    // nothing caps them there.
    expectSpan(whole, "In", {0.5, 1.2});
    expectSpan(whole, "Out", {0.7, 1.2});
    expectSpan(whole, "Both", {0.2, 1.0});

    // Only the start edge of one build: its start moves, its end stays, the others stay.
    const KesModelPtr edge = edited(threeRows({.in = kStart}), [](const auto &n) { return n.moveSelectionInTransitionTimelineByOffset(0.1); });
    expectSpan(edge, "In", {0.4, 1});
    expectSpan(edge, "Out", {0.5, 1});

    // The build-out summary row moves its rows whole.
    const KesModelPtr group = edited(threeRows({}, {.buildOut = kMiddle}), [](const auto &n) { return n.moveSelectionInTransitionTimelineByOffset(-0.1); });
    expectSpan(group, "Out", {0.4, 0.9});
    expectSpan(group, "In", {0.3, 1});
}

// A move to the left is shortened for the selection as a whole, not bar by bar, so the selected
// bars keep their distances. With In starting at 0.3 and Out at 0.5, an offset of -0.5 becomes
// -0.3, giving {0, 0.7} and {0.2, 0.7}.
TEST(SceneTransitionNavigator, MovingTowardsZeroStopsWhereTheFirstStartReachesIt)
{
    const struct {
        const char *name;
        Bars bars;
        // Bits for the layers' own rows, passed as the last argument of threeRows. In the row case
        // just In is selected, so -1 is cut to -0.3 and Out stays where it was.
        Bars rows;
        double offset;
        KesTimeInterval in;
        // In the last case the end of Out would go from 1 to -1. It stops at 0, which lies before
        // the old start at 0.5, so the two swap roles and the span reads {0, 0.5}.
        KesTimeInterval out;
    } cases[] = {
        {"an offset that keeps every start is used as given", {.in = kMiddle, .out = kMiddle}, {}, -0.2, {0.1, 0.8}, {0.3, 0.8}},
        {"the earliest moved start stops at 0", {.in = kMiddle, .out = kMiddle}, {}, -0.5, {0, 0.7}, {0.2, 0.7}},
        {"a whole row counts like a selected bar", {}, {.in = kMiddle}, -1, {0, 0.7}, {0.5, 1}},
        // The end passes the start and becomes the start: it stops at 0.
        {"an end moved past its start", {.out = kEnd}, {}, -2, {0.3, 1}, {0, 0.5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KesModelPtr moved = edited(threeRows(c.bars, {}, c.rows), [&](const auto &n) { return n.moveSelectionInTransitionTimelineByOffset(c.offset); });
        expectSpan(moved, "In", c.in);
        expectSpan(moved, "Out", c.out);
    }
}

TEST(SceneTransitionNavigator, StartAndDurationOfSelectedBarsAndGroups)
{
    // A requested length of 0.01 comes out as 0.05, so very short bars are widened: In starts at
    // 0.3 and ends at 0.35.
    const KesModelPtr shortest = edited(threeRows({.in = kMiddle}), [](const auto &n) { return n.changeDurationOfTransitionTimelineSelection(0.01); });
    expectSpan(shortest, "In", {0.3, 0.35});
    // A start of -1 is raised to 0, and the length of 0.5 is kept, so the end moves from 1 to 0.5.
    const KesModelPtr atZero = edited(threeRows({.out = kMiddle}), [](const auto &n) { return n.changeStartTimeOfTransitionTimelineSelection(-1); });
    expectSpan(atZero, "Out", {0, 0.5});

    // The build-in group selected: its rows stretch from the build-in span's start, relative to that span; the others stay.
    const KesModelPtr in = transitionModel({row(with(rect("In1"), "opacity", buildIn({0.2, 0.6})), 0, KesBuildKind_BuildIn),
                                            row(with(rect("In2"), "opacity", buildIn({0.4, 1.0})), 0, KesBuildKind_BuildIn),
                                            row(with(rect("Both"), "opacity", rebuild({0, 0.8})), 0, KesBuildKind_Rebuild)},
                                           {.buildIn = kMiddle});
    // The two build-ins together span 0.2 to 1.0, a length of 0.8, so asking for 1.6 doubles
    // distances from 0.2. In2 starts at 0.2 + 0.2 * 2 = 0.6 and ends at 0.2 + 0.8 * 2 = 1.8.
    const KesModelPtr stretched = edited(in, [](const auto &n) { return n.changeDurationOfTransitionTimelineSelection(1.6); });
    expectSpan(stretched, "In1", {0.2, 1.0});
    expectSpan(stretched, "In2", {0.6, 1.8});
    expectSpan(stretched, "Both", {0, 0.8});

    // The whole transition started later keeps every span's length.
    const KesModelPtr later = edited(threeRows({}, {.transition = kMiddle}), [](const auto &n) { return n.changeStartTimeOfTransitionTimelineSelection(1); });
    expectSpan(later, "Both", {1, 1.8});
    expectSpan(later, "In", {1.3, 2});
}

TEST(SceneTransitionNavigator, RetimingTimesAndTimingFunctions)
{
    // Only the builds of the kind.
    const KesModelPtr retimed = edited(threeRows(), [](const auto &n) { return n.retimeTransitionTimelinesOfKind(KesBuildKind_Rebuild, {0, 1}, {0, 2}); });
    expectSpan(retimed, "Both", {0, 1.6});
    expectSpan(retimed, "In", {0.3, 1});
    // With KesBuildKind_None the build-in row is retimed as well, so {0.3, 1} becomes {0.6, 2}.
    const KesModelPtr all = edited(threeRows(), [](const auto &n) { return n.retimeTransitionTimelinesOfKind(KesBuildKind_None, {0, 1}, {0, 2}); });
    expectSpan(all, "In", {0.6, 2});

    // The selected end takes the time; a start moved past the end is refused and the build stays.
    const KesModelPtr timed = edited(threeRows({.in = kEnd, .out = kStart}), [](const auto &n) { return n.changeTimeOfSelectedTransitionTimelineKeyframes(1.5); });
    expectSpan(timed, "In", {0.3, 1.5});
    expectSpan(timed, "Out", {0.5, 1});
    // The refused edit must leave the build in place, not merely a preview without one.
    ASSERT_TRUE(previewOf(timed, "Out")->magicBuild());

    const KesTimingFunctionPtr easeIn = KesTimingFunction_EaseIn::timingFunction();
    const KesModelPtr shaped = edited(threeRows({.both = kMiddle}), [&](const auto &n) { return n.changeTimingFunctionOfTransitionTimelineSelection(easeIn); });
    // The same timing function object is expected on the selected build, so identity is compared
    // and not the shape of the curve.
    EXPECT_EQ(previewOf(shaped, "Both")->magicBuild()->timingFunction().get(), easeIn.get());
    EXPECT_NE(previewOf(shaped, "In")->magicBuild()->timingFunction().get(), easeIn.get());
}

TEST(SceneTransitionNavigator, ChangingKeyframeValues)
{
    const KesModelPtr m = threeRows();
    // Keyframes are addressed by the preview they belong to and by index; index 1 is the end of
    // this two-value build. The keys are raw pointers into m, so they must come from the very
    // model being edited, and m must outlive the call.
    const KesSceneTransitionNavigator::PreviewKeyframes end{{previewOf(m, "In").get(), indexes({1})}};
    const KesModelPtr changed = edited(m, [&](const auto &n) { return n.changeTransitionKeyframes(end, KesNumber::numberWithValue(0.25)); });
    const std::vector<KesValuePtr> values = previewOf(changed, "In")->keyframeValues();
    // This has to stop the test on a wrong count, because the next lines index into the vector.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_DOUBLE_EQ(kes_cast<KesNumber>(values[0])->doubleValue(), 0);
    EXPECT_DOUBLE_EQ(kes_cast<KesNumber>(values[1])->doubleValue(), 0.25);
    // The preview that wasn't named is shared with the old model, not copied.
    EXPECT_EQ(previewOf(changed, "Out").get(), previewOf(m, "Out").get());
}

TEST(SceneTransitionNavigator, DeletingKeepsRebuildsThatAnimateAChange)
{
    // "Same" rebuilds between equal values, "Both" between 0 and 1.
    const auto rows = [](TransitionRows groups, Bars rowBits) {
        return transitionModel({row(with(rect("In"), "opacity", buildIn({0.3, 1})), rowBits.in, KesBuildKind_BuildIn),
                                row(with(rect("Out"), "opacity", buildOut({0.5, 1})), rowBits.out, KesBuildKind_BuildOut),
                                row(with(with(rect("Both"), "opacity", rebuild({0, 0.8})), "rotationZ", rebuild({0, 0.8}, 0, 7, 7)), rowBits.both,
                                    KesBuildKind_Rebuild)},
                               groups);
    };
    const auto hasBuild = [](const KesModelPtr &m, const char *layer, const char *attribute = "opacity") {
        // Deleting a build leaves the attribute's preview in place with a null magicBuild, so that
        // is what tells the two states apart.
        return previewOf(m, layer, attribute)->magicBuild() != nullptr;
    };

    // The start bit alone on the layer's row is enough for the row's builds to be considered. The
    // rotationZ rebuild goes, the opacity rebuild stays, and the unselected In is left alone.
    const KesModelPtr rowDeleted = edited(rows({}, {.both = kStart}), [](const auto &n) { return n.deleteTransitionTimelineSelection(); });
    EXPECT_TRUE(hasBuild(rowDeleted, "Both"));
    EXPECT_FALSE(hasBuild(rowDeleted, "Both", "rotationZ"));
    EXPECT_TRUE(hasBuild(rowDeleted, "In"));

    // Even with the whole transition selected, the rebuild from 0 to 1 survives, while build-ins
    // and build-outs go regardless of their values.
    const KesModelPtr all = edited(rows({.transition = kMiddle}, {}), [](const auto &n) { return n.deleteTransitionTimelineSelection(); });
    EXPECT_FALSE(hasBuild(all, "In"));
    EXPECT_FALSE(hasBuild(all, "Out"));
    EXPECT_FALSE(hasBuild(all, "Both", "rotationZ"));
    EXPECT_TRUE(hasBuild(all, "Both"));

    // A build selected by one edge is deleted whole, not cut down to its other keyframe.
    const KesModelPtr bar = edited(threeRows({.out = kEnd}), [](const auto &n) { return n.deleteTransitionTimelineSelection(); });
    EXPECT_FALSE(hasBuild(bar, "Out"));
    EXPECT_TRUE(hasBuild(bar, "In"));
}

TEST(SceneTransitionNavigator, SelectionsComeFromTheTimelineAndReachTheCanvas)
{
    // Both starts out selected so that the test can show the old selection being dropped, not
    // added to.
    const KesModelPtr m = threeRows({.both = kMiddle});
    const KesSceneTransitionPtr transition = transitionNavigator(m)->scene();
    // Builds and groups are identified by raw pointers into m, so the maps hold good for an edit
    // of m and not for a model derived from it.
    const KesSceneTransitionNavigator::BuildSelections builds{{previewOf(m, "In")->magicBuild().get(), kStart}};
    // One map takes summary rows of the transition and rows of single layers alike.
    const KesSceneTransitionNavigator::GroupSelections groups{{transition->animationGroupBuildOut().get(), kMiddle},
                                                              {layerNamed(m, "Out")->animationGroup().get(), kEnd}};
    const KesModelPtr selected = edited(m, [&](const auto &n) { return n.changeSelectionsInTransitionTimeline(builds, groups); });

    EXPECT_EQ(previewOf(selected, "In")->magicBuild()->selection(), kStart);
    // Both is named in neither map, and being left out clears its bits.
    EXPECT_EQ(previewOf(selected, "Both")->magicBuild()->selection(), 0u);
    EXPECT_EQ(transitionNavigator(selected)->scene()->animationGroupBuildOut()->selection(), kMiddle);
    EXPECT_EQ(layerNamed(selected, "Out")->animationGroup()->selection(), kEnd);
    // The layer selection follows the timeline: In comes in through its selected build and Out
    // through the group selections, while Both drops out.
    EXPECT_EQ(namesOf(selected->scenes().front()->rootLayer()->orderedSelectedSublayers()), (QStringList{"In", "Out"}));
}

TEST(SceneTransitionNavigator, StoredFormReadsBackAsATransitionNavigator)
{
    KesRegisterNavigatorsClasses();
    const KesSceneTransitionNavigatorPtr navigator = transitionNavigator(threeRows({.in = kStart}));
    KesError error;
    const std::vector<QByteArray> texts = kesEncodeStored(navigator, &error);
    // A failed encoding shows as an empty list, with the reason in error.
    ASSERT_FALSE(texts.empty()) << error.message.toStdString();
    const auto read = kesDecodeFirst<KesSceneTransitionNavigator>(texts, &error);
    ASSERT_TRUE(read) << error.message.toStdString();
    EXPECT_EQ(read->scene()->animationGroupBuildIn()->buildKind(), KesBuildKind_BuildIn);
    // Encoding the decoded navigator again must give the same texts, which catches state that is
    // written but not restored, such as the start bit set on In.
    EXPECT_EQ(kesEncodeStored(read, &error), texts);
}
