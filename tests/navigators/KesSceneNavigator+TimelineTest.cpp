/*
 * Exercises the edits of the animation timeline: deleting, moving, retiming, changing timing
 * functions and values, and selecting. Each test builds a model whose selection is already set,
 * runs one edit through a scene navigator and compares keyframe times or values in the model that
 * comes back. Selection exists on three levels: keyframes and segments of an animation, the row of
 * a layer and the row of the scene. Attributes driven by a master are keyed by its value rather
 * than by seconds, so most tests also check that time edits pass them by.
 */
#include "KesTimelineFixtures.h"

#include <gtest/gtest.h>

using namespace kes_timeline;

namespace {

// "A" has keyframes at 0, 1 and 2 with the given selection, "Driven" is
// driven by Master.left with its keyframes 0 and 1 selected, "Master" can be
// dragged sideways. The scene's row carries the given bits.
KesModelPtr animated(const Indexes &selectedKeys, const Indexes &selectedSegments = {}, std::uint64_t sceneBits = 0, std::uint64_t rowOfA = 0)
{
    // Opacity runs 0, 0.5, 1 over the three keyframes, so a value read back tells which keyframe
    // survived an edit.
    const KesLayerPtr a = row(with(rect("A"), "opacity", keys({0, 1, 2}, {0, 0.5, 1}, selectedKeys, selectedSegments)), rowOfA);
    // Driven is selected in every model made here. A time edit that failed to tell driven
    // keyframes from timed ones would therefore change it and show up in the tests.
    const KesLayerPtr driven = with(rect("Driven"), "opacity", keys({0, 100}, {0, 1}, {0, 1}, {0}, "Master", "left"));
    const KesScenePtr s = scene("S", {a, driven, rect("Master")});
    // The bits of the scene's row live in the scene's own animation group, apart from those of A's
    // row, so they are set once the scene exists.
    return model({s->replacingAnimationGroup(s->animationGroup()->replacingSelection(sceneBits))});
}

// Runs one edit on a fresh navigator for m and unwraps the returned object into a model. m itself
// is unchanged and can be compared with the result.
KesModelPtr edited(const KesModelPtr &m, const std::function<KesObjectPtr(const KesSceneNavigator &)> &edit) { return modelOf(edit(*sceneNavigator(m))); }

} // namespace

TEST(SceneNavigatorTimeline, NothingSelectedLeavesTheModelAsItIs)
{
    // Nothing of A is selected, but Driven still has its keyframes and a segment selected, so the
    // cases also show that a selection in a driven attribute does not count here.
    const KesModelPtr m = animated({});
    KesTestSceneContext context;
    const struct {
        const char *name;
        std::function<KesObjectPtr(const KesSceneNavigator &)> edit;
    } cases[] = {
        {"delete", [&](const KesSceneNavigator &n) { return n.deleteTimelineSelectionInContext(context); }},
        {"move", [](const KesSceneNavigator &n) { return n.moveTimelineSelectionByOffset(0.5); }},
        {"time", [](const KesSceneNavigator &n) { return n.changeTimeOfTimelineSelection(3); }},
        {"start", [](const KesSceneNavigator &n) { return n.changeStartTimeOfTimelineSelection(1.5); }},
        {"duration", [](const KesSceneNavigator &n) { return n.changeDurationOfTimelineSelection(2); }},
        {"timing function", [](const KesSceneNavigator &n) { return n.changeTimingFunctionOfTimelineSelection(KesTimingFunction_EaseIn::timingFunction(), false); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KesModelPtr result = edited(m, c.edit);
        // Comparing pointers asks for more than equal content: the layer must be the same object,
        // not rebuilt with the same keyframes.
        EXPECT_EQ(layerNamed(result, "A").get(), layerNamed(m, "A").get());
        EXPECT_EQ(layerNamed(result, "Driven").get(), layerNamed(m, "Driven").get());
    }
}

TEST(SceneNavigatorTimeline, DeletingRemovesTheSelectionAndWholeAnimationsOfSelectedRows)
{
    KesTestSceneContext context;
    // One selected keyframe goes; the driven attribute's selection stays.
    const KesModelPtr one = edited(animated({1}), [&](const KesSceneNavigator &n) { return n.deleteTimelineSelectionInContext(context); });
    // Keyframe 1 stands at time 1, so 0 and 2 are left.
    EXPECT_EQ(timesOf(one, "A", "opacity"), (Doubles{0, 2}));
    EXPECT_EQ(timesOf(one, "Driven", "opacity"), (Doubles{0, 100}));

    // Only the start edge of A's bar: still every keyframe of A goes, and A shows its value as a plain number.
    const KesModelPtr row = edited(animated({}, {}, 0, KesTimeIntervalSelection_Start), [&](const KesSceneNavigator &n) {
        return n.deleteTimelineSelectionInContext(context);
    });
    const auto plain = kes_cast<KesNumber>(layerNamed(row, "A")->attributeValueForName(QStringLiteral("opacity")));
    ASSERT_TRUE(plain);
    // The plain number is 0, the value of A's first keyframe.
    EXPECT_DOUBLE_EQ(plain->doubleValue(), 0);

    const KesScenePtr elsewhere = scene("Elsewhere");
    KesTestSceneContext other;
    // The context knows another scene than the one being edited, which the navigator must refuse
    // before it evaluates anything with it.
    other.scenes = {elsewhere.get()};
    EXPECT_NE(failureOf([&] { sceneNavigator(animated({1}))->deleteTimelineSelectionInContext(other); }).find("Sending wrong context to this navigator."),
              std::string::npos);
}

TEST(SceneNavigatorTimeline, MovingHonoursRowsKeyframesAndDrivers)
{
    // A selected keyframe moved onto an unselected one survives there; the other goes.
    const KesModelPtr onto = edited(animated({0}), [](const KesSceneNavigator &n) { return n.moveTimelineSelectionByOffset(1); });
    // Keyframe 0 lands on time 1, where an unselected keyframe already stands. Two keyframes
    // cannot share a time, so three become two.
    EXPECT_EQ(timesOf(onto, "A", "opacity"), (Doubles{1, 2}));
    // A value of 0 shows that the moved keyframe stayed; the one it displaced had 0.5.
    EXPECT_DOUBLE_EQ(kes_cast<KesNumber>(keyframedOf(onto, "A", "opacity")->values().front())->doubleValue(), 0);

    // The scene's whole bar moves every timed animation; the driven one keeps its master values.
    const KesModelPtr whole = edited(animated({}, {}, KesTimeIntervalSelection_Middle), [](const KesSceneNavigator &n) { return n.moveTimelineSelectionByOffset(0.5); });
    // No keyframe and no row of A is selected, so the shift of 0.5 comes from the scene's row
    // alone.
    EXPECT_EQ(timesOf(whole, "A", "opacity"), (Doubles{0.5, 1.5, 2.5}));
    EXPECT_EQ(timesOf(whole, "Driven", "opacity"), (Doubles{0, 100}));

    // Only the middle of a row's bar moves the row; its start edge alone does not.
    const KesModelPtr edge = edited(animated({}, {}, 0, KesTimeIntervalSelection_Start), [](const KesSceneNavigator &n) { return n.moveTimelineSelectionByOffset(0.5); });
    EXPECT_EQ(timesOf(edge, "A", "opacity"), (Doubles{0, 1, 2}));
    const KesModelPtr bar = edited(animated({}, {}, 0, KesTimeIntervalSelection_Middle), [](const KesSceneNavigator &n) { return n.moveTimelineSelectionByOffset(0.5); });
    EXPECT_EQ(timesOf(bar, "A", "opacity"), (Doubles{0.5, 1.5, 2.5}));
}

TEST(SceneNavigatorTimeline, StartAndDurationAreLimitedAndShiftLaterKeyframes)
{
    const struct {
        const char *name;
        Doubles times;
        Indexes segments;
        std::function<KesObjectPtr(const KesSceneNavigator &)> edit;
        // Worked through for the last case: segment 1 runs from 1 to 1.5, and a duration of 2
        // moves its end to 3. That is 1.5 later, so the keyframe at 2.5 goes to 4. In the second
        // case the start 1.02 is raised to 1.05, which is 0.45 before the old 1.5, so 2.5 becomes
        // 2.05.
        Doubles expected;
    } cases[] = {
        {"a negative start is 0", {1, 2, 3}, {0}, [](const KesSceneNavigator &n) { return n.changeStartTimeOfTimelineSelection(-1); }, {0, 1, 2}},
        {"a start stays 0.05 after the keyframe before", {1, 1.5, 2.5}, {1}, [](const KesSceneNavigator &n) { return n.changeStartTimeOfTimelineSelection(1.02); },
         {1, 1.05, 2.05}},
        {"a duration of 0.01 is 0.05", {0, 1, 2}, {0}, [](const KesSceneNavigator &n) { return n.changeDurationOfTimelineSelection(0.01); }, {0, 0.05, 1.05}},
        {"a longer segment pushes the later keyframes", {0, 1, 1.5, 2.5}, {1}, [](const KesSceneNavigator &n) { return n.changeDurationOfTimelineSelection(2); },
         {0, 1, 3, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the segment is selected, no keyframe. All values are 0.5 because nothing but the
        // times is looked at.
        const KesModelPtr m = model({scene("S", {with(rect("A"), "opacity", keys(c.times, Doubles(c.times.size(), 0.5), {}, c.segments))})});
        const Doubles times = timesOf(edited(m, c.edit), "A", "opacity");
        // Stops the case on a wrong count, since the loop below indexes both lists with the same
        // index.
        ASSERT_EQ(times.size(), c.expected.size());
        for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.expected[i], 1e-9);
    }
}

TEST(SceneNavigatorTimeline, SelectedRowsAreRetimedWhole)
{
    // A's whole bar (0 to 2) given a duration of 4, and started at 1.
    const KesModelPtr stretched = edited(animated({}, {}, 0, KesTimeIntervalSelection_Middle), [](const KesSceneNavigator &n) { return n.changeDurationOfTimelineSelection(4); });
    // The bar grows from 2 to 4 seconds with its start fixed, so every time doubles and the
    // keyframe at 1 goes to 2.
    EXPECT_EQ(timesOf(stretched, "A", "opacity"), (Doubles{0, 2, 4}));
    const KesModelPtr started = edited(animated({}, {}, 0, KesTimeIntervalSelection_Middle), [](const KesSceneNavigator &n) { return n.changeStartTimeOfTimelineSelection(1); });
    // A new start shifts the whole row by 1 and keeps its length of 2.
    EXPECT_EQ(timesOf(started, "A", "opacity"), (Doubles{1, 2, 3}));

    // A row whose only animation is driven has no span in seconds: its master values stay.
    const KesLayerPtr driven = row(with(rect("Driven"), "opacity", keys({0, 100}, {0, 1}, {}, {}, "Master", "left")), KesTimeIntervalSelection_Middle);
    const KesModelPtr m = model({scene("S", {driven, rect("Master")})});
    // The middle of this row's bar is selected, which would stretch a timed animation. Treated as
    // seconds, the range 0 to 100 would be squeezed to 0 to 4.
    EXPECT_EQ(timesOf(edited(m, [](const KesSceneNavigator &n) { return n.changeDurationOfTimelineSelection(4); }), "Driven", "opacity"), (Doubles{0, 100}));
    EXPECT_EQ(timesOf(edited(m, [](const KesSceneNavigator &n) { return n.changeStartTimeOfTimelineSelection(1); }), "Driven", "opacity"), (Doubles{0, 100}));
}

TEST(SceneNavigatorTimeline, TimeRetimingAndTimingFunctions)
{
    const KesModelPtr timed = edited(animated({2}), [](const KesSceneNavigator &n) { return n.changeTimeOfTimelineSelection(1); });
    // The keyframe at 2 is set to time 1 and replaces the unselected one there.
    EXPECT_EQ(timesOf(timed, "A", "opacity"), (Doubles{0, 1}));

    // Works without any selection. Old times map linearly from 0..2 to 1..5, that is t to 1 + 2t,
    // so the keyframe at 1 goes to 3.
    const KesModelPtr retimed = edited(animated({}), [](const KesSceneNavigator &n) { return n.retimeTimelinesFromOldInterval({0, 2}, {1, 5}); });
    EXPECT_EQ(timesOf(retimed, "A", "opacity"), (Doubles{1, 3, 5}));
    EXPECT_EQ(timesOf(retimed, "Driven", "opacity"), (Doubles{0, 100}));

    // The animation timeline changes unhooked segments, the driver editor hooked ones.
    const KesTimingFunctionPtr easeIn = KesTimingFunction_EaseIn::timingFunction();
    // Segment 0 is selected in both A and Driven, so the flag alone decides which of the two
    // changes. Each pass also checks that the other one keeps its timing function.
    for (const bool inHooks : {false, true}) {
        SCOPED_TRACE(inHooks ? "driver editor" : "animation timeline");
        const KesModelPtr changed = edited(animated({}, {0}), [&](const KesSceneNavigator &n) { return n.changeTimingFunctionOfTimelineSelection(easeIn, inHooks); });
        EXPECT_EQ(keyframedOf(changed, "A", "opacity")->timingFunctions()[0] == easeIn, !inHooks);
        EXPECT_EQ(keyframedOf(changed, "Driven", "opacity")->timingFunctions()[0] == easeIn, inHooks);
    }
}

TEST(SceneNavigatorTimeline, SceneAnimationDurationStretchesEveryLayerButTheRoot)
{
    const KesModelPtr stretched = edited(animated({}), [](const KesSceneNavigator &n) { return n.changeDurationOfSceneAnimation(4); });
    // Nothing is selected: the scene's animation, 0 to 2, is scaled as a whole to 4 seconds.
    EXPECT_EQ(timesOf(stretched, "A", "opacity"), (Doubles{0, 2, 4}));
    const KesModelPtr shortest = edited(animated({}), [](const KesSceneNavigator &n) { return n.changeDurationOfSceneAnimation(0); });
    // A duration of 0 is raised to 0.05, so the keyframes do not collapse onto one time.
    EXPECT_NEAR(timesOf(shortest, "A", "opacity").back(), 0.05, 1e-9);

    const KesModelPtr still = model({scene("S", {rect("A")})});
    const KesModelPtr unchanged = edited(still, [](const KesSceneNavigator &n) { return n.changeDurationOfSceneAnimation(4); });
    // With no animation there is nothing to scale, and the very same scene object must come back.
    EXPECT_EQ(unchanged->scenes().front().get(), still->scenes().front().get());
}

TEST(SceneNavigatorTimeline, KeyframeValuesKeepWithinTheAttributesRange)
{
    const KesModelPtr m = animated({});
    // Keyframes are chosen by the address of their animation in m plus indexes, independent of the
    // selection stored in the model. The edit therefore has to run on m and not on a model derived
    // from it.
    const KesSceneNavigator::KeyframeIndexes chosen{{keyframedOf(m, "A", "opacity").get(), indexes({1})},
                                                   {keyframedOf(m, "Driven", "opacity").get(), indexes({0})}};
    const KesModelPtr changed = edited(m, [&](const KesSceneNavigator &n) { return n.changeKeyframes(chosen, KesNumber::numberWithValue(5)); });
    const auto values = [&](const char *layer) {
        Doubles out;
        for (const auto &value : keyframedOf(changed, layer, "opacity")->values()) out.push_back(kes_cast<KesNumber>(value)->doubleValue());
        return out;
    };
    // Opacity ends at 1; driven providers take values too.
    EXPECT_EQ(values("A"), (Doubles{0, 1, 1}));
    // Index 0 goes from 0 to 1; index 1 was 1 before and was not chosen.
    EXPECT_EQ(values("Driven"), (Doubles{1, 1}));

    // "left" has no maximum.
    const KesModelPtr left = model({scene("S", {with(rect("L"), "left", keys({0, 1}, {0, 10}))})});
    const KesSceneNavigator::KeyframeIndexes first{{keyframedOf(left, "L", "left").get(), indexes({0})}};
    const KesModelPtr moved = edited(left, [&](const KesSceneNavigator &n) { return n.changeKeyframes(first, KesNumber::numberWithValue(5000)); });
    EXPECT_DOUBLE_EQ(kes_cast<KesNumber>(keyframedOf(moved, "L", "left")->values()[0])->doubleValue(), 5000);
}

TEST(SceneNavigatorTimeline, SelectingFromTheTimelineSelectsLayersOfOneParent)
{
    // B1 and B2 inside group G, C at the top: the canvas selection goes to G's two.
    const KesLayerPtr b1 = with(rect("B1"), "opacity", keys({0, 1}, {0, 1}));
    const KesLayerPtr b2 = with(rect("B2"), "opacity", keys({0, 1}, {0, 1}));
    const KesLayerPtr c = with(rect("C"), "opacity", keys({0, 1}, {0, 1}));
    const KesModelPtr m = model({scene("S", {group("G", {b1, b2}), c})});
    // The three maps reach their layers by different ways: B1 by a keyframe, B2 by a segment, and
    // C by both a keyframe and its row.
    const KesSceneNavigator::KeyframeIndexes chosen{{keyframedOf(m, "B1", "opacity").get(), indexes({0})},
                                                   {keyframedOf(m, "C", "opacity").get(), indexes({1})}};
    const KesSceneNavigator::KeyframeIndexes segments{{keyframedOf(m, "B2", "opacity").get(), indexes({0})}};
    const KesSceneNavigator::GroupSelectionBits rows{{layerNamed(m, "C")->animationGroup().get(), KesTimeIntervalSelection_End}};
    // The last argument is the selection of the scene's own row, which has no entry in the map of
    // rows.
    const KesModelPtr selected = edited(m, [&](const KesSceneNavigator &n) { return n.selectLayerKeyframes(chosen, segments, rows, KesTimeIntervalSelection_Start); });

    EXPECT_TRUE(keyframedOf(selected, "B1", "opacity")->selectedKeyframeIndexes()->containsIndex(0));
    EXPECT_TRUE(keyframedOf(selected, "B2", "opacity")->selectedTimingFunctionIndexes()->containsIndex(0));
    EXPECT_EQ(layerNamed(selected, "C")->animationGroup()->selection(), KesTimeIntervalSelection_End);
    EXPECT_EQ(selected->scenes().front()->animationGroup()->selection(), KesTimeIntervalSelection_Start);
    // A segment counts like a keyframe here, otherwise B2 would be missing.
    EXPECT_EQ(namesOf(layerNamed(selected, "G")->orderedSelectedSublayers()), (QStringList{"B1", "B2"}));
    // C has selected keyframes but lies under another parent than B1 and B2. Selecting it as well
    // would spread the canvas selection over two parents.
    EXPECT_TRUE(selected->scenes().front()->rootLayer()->selectedSublayers().empty());

    // Everything not listed is cleared; with nothing selected the canvas selection stays.
    const KesModelPtr cleared = edited(selected, [](const KesSceneNavigator &n) { return n.selectLayerKeyframes({}, {}, {}, 0); });
    EXPECT_TRUE(keyframedOf(cleared, "B1", "opacity")->selectedKeyframeIndexes()->isEmpty());
    EXPECT_EQ(layerNamed(cleared, "C")->animationGroup()->selection(), 0u);
    // The timeline selection is now empty, yet G keeps both sublayers selected, so clearing the
    // timeline does not disturb the canvas.
    EXPECT_EQ(namesOf(layerNamed(cleared, "G")->orderedSelectedSublayers()), (QStringList{"B1", "B2"}));
}
