// What the timeline inspector reads from the timeline's handles: which of
// its fields a selection gives (one kind: its number; several kinds: 0;
// none: -1) and with which single or mixed values.
#include "KesTimelineFixtures.h"
#include "KesTimelinesFixtures.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneTransitionNavigator.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"
#include "timelines/core/builders/KesTimelineGizmoBuilders.h"
#include "timelines/core/selection/KesTimelineInspectorSelection.h"

#include <gtest/gtest.h>

using namespace kes_timelines_test;
using kes_test_document::scene;

namespace {

// Checks the editing modes and multivalues that a timeline inspector selection holds after it
// classifies a list of gizmos. The keyframe and segment tests run one path: a model with a single
// animated attribute is built, its gizmos are made through a scene navigator, and those gizmos are
// classified. The bar tests build animation group gizmos by hand and pass them straight in. A
// selection object can be classified again, and two tests rely on what such a second call replaces
// or leaves alone.
class KesTimelineInspectorSelectionTest : public TimelineHandles {
protected:
    // Builds scene S with one layer L whose left attribute has a key at each given time. The last
    // two arguments are zero-based indices of the selected keyframes and segments, so segment 0
    // runs from key 0 to key 1.
    static KesModelPtr leftKeys(std::vector<double> times, std::vector<std::uint64_t> keyframes, std::vector<std::uint64_t> segments)
    {
        // One value is needed per time. Parentheses matter here, since braces would make a
        // two-element list instead of times.size() zeros.
        std::vector<double> values(times.size(), 0);
        return kes_test_document::model({scene("S", {kes_timeline::with(rect("L"), "left", kes_timeline::keys(times, values, keyframes, segments))})});
    }
    static KesTimelineInspectorSelection classified(const KesModelPtr &model)
    {
        KesTimelineInspectorSelection selection;
        selection.classifyGizmos(animationTimelineGizmos(kes_timeline::sceneNavigator(model)));
        return selection;
    }
    // Gives NAN when the value is not a number. NAN equals nothing, so an EXPECT_EQ on it fails
    // instead of matching by accident. The multivalue itself must not be null.
    static double number(const KesMultivaluePtr &multivalue)
    {
        const auto *n = dynamic_cast<const ns::Number *>(multivalue->value().get());
        return n ? n->doubleValue() : NAN;
    }
};

TEST_F(KesTimelineInspectorSelectionTest, EachKindOfSelectionGivesItsFields)
{
    struct Case {
        const char *name;
        std::vector<double> times;
        std::vector<std::uint64_t> keyframes, segments;
        // Expected modes, in the order in which the loop below compares them.
        long time, start, duration, function;
    };
    // Each element spells out Case because a range-for over a braced list needs elements of one
    // type to deduce from. A segment alone already gives 0 for the time mode, and adding keyframe
    // 0, where that segment starts, changes none of the four modes.
    for (const Case &c : {
             Case{"nothing", {1, 3}, {}, {}, -1, -1, -1, -1},
             Case{"one keyframe", {1, 3}, {1}, {}, 1, -1, -1, -1},
             Case{"a segment", {1, 3}, {}, {0}, 0, 5, 5, 1},
             Case{"a keyframe and a segment", {1, 3}, {0}, {0}, 0, 5, 5, 1},
         }) {
        SCOPED_TRACE(c.name);
        const KesTimelineInspectorSelection s = classified(leftKeys(c.times, c.keyframes, c.segments));
        EXPECT_EQ(s.timeEditingMode, c.time);
        EXPECT_EQ(s.startTimeEditingMode, c.start);
        EXPECT_EQ(s.durationEditingMode, c.duration);
        EXPECT_EQ(s.timingFunctionEditingMode, c.function);
    }
}

TEST_F(KesTimelineInspectorSelectionTest, ValuesAreSingleOrMixed)
{
    // One keyframe: its time.
    KesTimelineInspectorSelection one = classified(leftKeys({1, 3}, {1}, {}));
    EXPECT_EQ(one.multiTime->kind(), KesMultivalueKind_Single);
    // Index 1 is the second key, hence 3 s and not 1 s.
    EXPECT_EQ(number(one.multiTime), 3);
    // Two keyframes at different times: mixed, the first one's value kept.
    KesTimelineInspectorSelection two = classified(leftKeys({1, 3}, {0, 1}, {}));
    EXPECT_EQ(two.multiTime->kind(), KesMultivalueKind_Mixed);
    // Two keyframes within the time tolerance count as one time.
    KesTimelineInspectorSelection close = classified(leftKeys({1, 1.000001, 3}, {0, 1}, {}));
    // The selected keys are 0.000001 s apart, and the key at 3 s is not selected, so it cannot
    // make the time mixed.
    EXPECT_EQ(close.multiTime->kind(), KesMultivalueKind_Single);
    // Segment 0 of keyframes at 1 s and 3 s starts at 1 and lasts 2.
    KesTimelineInspectorSelection segment = classified(leftKeys({1, 3}, {}, {0}));
    EXPECT_EQ(number(segment.multiStartTime), 1);
    EXPECT_EQ(number(segment.multiDuration), 2);
    EXPECT_EQ(segment.multiTimingFunction->kind(), KesMultivalueKind_Single);
    // The start is the first selected segment's per attribute; durations mix.
    KesTimelineInspectorSelection segments = classified(leftKeys({1, 3, 4}, {}, {0, 1}));
    EXPECT_EQ(segments.multiStartTime->kind(), KesMultivalueKind_Single);
    EXPECT_EQ(number(segments.multiStartTime), 1);
    // Segment 0 lasts 3 - 1 = 2 s and segment 1 lasts 4 - 3 = 1 s, so the durations differ.
    EXPECT_EQ(segments.multiDuration->kind(), KesMultivalueKind_Mixed);
}

// The mode has to be read before the value: after an empty classification the time mode is -1
// while multiTime still holds the 3 s of the earlier keyframe. The same object must be used for
// both calls to show this.
TEST_F(KesTimelineInspectorSelectionTest, AModeThatFindsNothingKeepsItsEarlierValues)
{
    KesTimelineInspectorSelection s;
    s.classifyGizmos(animationTimelineGizmos(kes_timeline::sceneNavigator(leftKeys({1, 3}, {1}, {}))));
    s.classifyGizmos({});
    EXPECT_EQ(s.timeEditingMode, -1);
    EXPECT_EQ(number(s.multiTime), 3);
}

// Alone, a layer bar gives start mode 4 and a build bar gives 3; together they give 0 for start
// and duration. One selection object serves all the steps, so each result also shows that the
// start mode is worked out afresh on each call.
TEST_F(KesTimelineInspectorSelectionTest, ALayerBarAndABuildBarTogetherMixTheStart)
{
    const KesModelPtr document = leftKeys({1, 3}, {}, {});
    const auto layerBar = KesGizmo_TimelineAnimationGroup::gizmoWithAnimationGroupNavigator(layerGroupOf(document, "S", "L"), {1, 3}, 0,
                                                                                           KesTimelinePositionMake(1, 1), KesTimelinePositionMake(1, 0), 1, true, false);
    const KesModelPtr transition = kes_timeline::transitionModel({kes_timeline::with(rect("In"), "opacity", kes_timeline::buildIn({0.5, 1.5}))});
    const auto navigator = std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(
        KesModelNavigator::navigatorWithModel(transition)->navigatorToEditedScene());
    // The cast gives null if the edited scene's navigator is of another kind, so the test must
    // stop here before the pointer is used below.
    ASSERT_TRUE(navigator);
    const auto buildBar = KesGizmo_TimelineAnimationGroup::gizmoWithAnimationGroupNavigator(
        navigator->navigatorToAnimationGroupBuildIn(), {0.5, 1.5}, 1, KesTimelinePositionMake(0, 1), KesTimelinePositionMake(1, 0), 1, true, false);
    // The mode numbers below only mean something if the bars are of these two kinds, so a wrong
    // kind ends the test.
    ASSERT_TRUE(layerBar->isLayerGroup());
    ASSERT_TRUE(buildBar->isBuildGroup());
    KesTimelineInspectorSelection s;
    s.classifyGizmos({layerBar});
    EXPECT_EQ(s.startTimeEditingMode, 4);
    s.classifyGizmos({buildBar});
    EXPECT_EQ(s.startTimeEditingMode, 3);
    s.classifyGizmos({layerBar, buildBar});
    EXPECT_EQ(s.startTimeEditingMode, 0);
    EXPECT_EQ(s.durationEditingMode, 0);
    // An unselected bar counts for nothing.
    s.classifyGizmos({KesGizmo_TimelineAnimationGroup::gizmoWithAnimationGroupNavigator(layerGroupOf(document, "S", "L"), {1, 3}, 0,
                                                                                      KesTimelinePositionMake(1, 1), KesTimelinePositionMake(1, 0), 1,
                                                                                      false, false)});
    // This bar differs from layerBar only in the second to last argument, now false, and that
    // alone takes the mode from 4 to -1.
    EXPECT_EQ(s.startTimeEditingMode, -1);
}

} // namespace
