/*
 * Checks the operations that edit a keyframed animation: setting, recording, adjusting, removing,
 * retiming and deleting keyframes. Edits return a provider and leave the one they were called on
 * as it was, which is why one animation can serve several checks in a test. Where an edit changes
 * nothing, the tests often compare pointers, as the same object is then expected back. Helpers
 * build animations of plain numbers whose segments carry numbered timing functions, and read
 * times, values and function numbers back out, so a result can be compared with a short list.
 */
#include "animation/KesKeyframedRecorder.h"
#include "animation/KesTimingFunction_Jump.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"

#include "KesTestContext.h"
#include "KesTestSupport.h"
#include "platform/core/KesInstalled.h"
#include "values/KesString.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using K = KesValueProvider_Keyframed;

// The number goes in as the start velocity, which functionsOf reads back.
KesTimingFunctionPtr f(int i)
{
    // Distinguishable functions for following segments around.
    return KesTimingFunction_AdaptiveVelocity::timingFunctionWithStartVelocity(i, i);
}

// Builds an animation of plain numbers without any selection. When no functions are given, segment
// i gets f(i).
KesValueProvider_KeyframedPtr numbers(std::vector<double> times, std::vector<double> values, std::vector<KesTimingFunctionPtr> functions = {},
                                      K::TimeProvider timeProvider = nullptr)
{
    // Comparing i + 1 with the size, instead of i with size() - 1, keeps the unsigned arithmetic
    // from wrapping when there are no times.
    if (functions.empty())
        for (std::size_t i = 0; i + 1 < times.size(); ++i) functions.push_back(f(static_cast<int>(i)));
    K::Values providers;
    for (double v : values) providers.push_back(kesNumber(v));
    return K::keyFrameValueProviderWithType(KesTypeNumber, std::move(timeProvider), providers, times, functions, nullptr, nullptr);
}

// The argument must be a keyframed animation whose keyframes are plain numbers, as the results of
// the casts are used directly.
std::vector<double> valuesOf(const KesValueProviderPtr &p)
{
    std::vector<double> out;
    for (const auto &v : std::dynamic_pointer_cast<const K>(p)->values()) out.push_back(kesDouble(std::dynamic_pointer_cast<const KesValue>(v)));
    return out;
}

std::vector<double> timesOf(const KesValueProviderPtr &p) { return std::dynamic_pointer_cast<const K>(p)->times(); }

// Which of the distinguishable functions each segment holds.
std::vector<int> functionsOf(const KesValueProviderPtr &p)
{
    std::vector<int> out;
    for (const auto &fn : std::dynamic_pointer_cast<const K>(p)->timingFunctions()) {
        auto a = std::dynamic_pointer_cast<const KesTimingFunction_AdaptiveVelocity>(fn);
        // A function of another class shows up as -1, which lets a test see where a segment's
        // function was exchanged.
        out.push_back(a ? static_cast<int>(a->startVelocity()) : -1);
    }
    return out;
}

// A null set reads as an empty one, so tests need not tell the two apart.
std::set<std::uint64_t> indexes(const ns::IndexSetPtr &s) { return s ? s->indexes() : std::set<std::uint64_t>{}; }

ns::IndexSetPtr sel(std::initializer_list<std::uint64_t> i) { return std::make_shared<const ns::IndexSet>(std::set<std::uint64_t>(i)); }

} // namespace

TEST(KesKeyframedEditing, SettingKeyframes)
{
    const auto p = numbers({0, 1, 2}, {0, 10, 20});
    // 0.000004 is close enough to the keyframe at 0 to count as the same time. Its value is
    // replaced and its time stays exactly 0.
    const auto replaced = p->settingNewKeyframeValueProvider(kesNumber(5), 0.000004);
    EXPECT_EQ(timesOf(replaced), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(valuesOf(replaced), (std::vector<double>{5, 10, 20}));

    // Time 1.5 splits segment 1, and both halves keep that segment's function, hence 0, 1, 1.
    const auto split = numbers({0, 1, 2}, {0, 10, 20})->settingNewKeyframeValueProvider(kesNumber(15), 1.5);
    EXPECT_EQ(timesOf(split), (std::vector<double>{0, 1, 1.5, 2}));
    EXPECT_EQ(functionsOf(split), (std::vector<int>{0, 1, 1}));

    // Past the end, the new last segment repeats the function of the segment before it.
    const auto appended = p->settingNewKeyframeValueProvider(kesNumber(30), 3);
    EXPECT_EQ(functionsOf(appended), (std::vector<int>{0, 1, 1}));

    const auto driver = KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("A"), QStringLiteral("left"));
    // The driver makes the time of -1 legal. The new first segment gets the linear function and
    // not a copy of f(0).
    const auto driven = numbers({0, 1}, {0, 10}, {}, driver)->settingNewKeyframeValueProvider(kesNumber(-5), -1);
    EXPECT_EQ(timesOf(driven), (std::vector<double>{-1, 0, 1}));
    EXPECT_EQ(std::dynamic_pointer_cast<const K>(driven)->timingFunctions()[0].get(), KesTimingFunction_Linear::timingFunction().get());

    const auto value = kesNumber(3);
    // An animation may not hold the same value instance twice, so storing a duplicate lets a
    // caller pass one value to several edits.
    const auto set = p->settingNewKeyframeValueProvider(value, 0.5);
    EXPECT_NE(set->values()[1].get(), value.get()); // a duplicate is stored
    EXPECT_KES_ASSERTION(p->settingNewKeyframeValueProvider(p, 0.5), "Make no sense to nest keyframes.");
}

TEST(KesKeyframedEditing, RecordingFromAConstant)
{
    const auto original = kesNumber(1);
    // At time 0 the new value takes the place of the original, leaving one keyframe and no
    // segment.
    const auto atZero = std::dynamic_pointer_cast<const K>(K::beginKeyframeRecordingFromOriginalValue(original, kesNumber(4), nullptr, 0));
    ASSERT_TRUE(atZero);
    EXPECT_EQ(valuesOf(atZero), (std::vector<double>{4}));
    // At a later time the original becomes the keyframe at 0, as the very same instance, and the
    // new value follows at 2 with an ease in-out between them.
    const auto atTwo = std::dynamic_pointer_cast<const K>(K::beginKeyframeRecordingFromOriginalValue(original, kesNumber(4), nullptr, 2));
    EXPECT_EQ(timesOf(atTwo), (std::vector<double>{0, 2}));
    EXPECT_EQ(atTwo->values()[0].get(), original.get());
    EXPECT_EQ(atTwo->timingFunctions()[0].get(), KesTimingFunction_EaseInEaseOut::timingFunction().get());

    // A plain number adjusted while recording turns into this animation.
    const KesInstalled<KesKeyframeRecorder>::Override keyframed(std::make_shared<KesKeyframedRecorder>());
    KesTestContext recording;
    recording.mode = KesRecordingMode_Recording;
    recording.time = 2;
    // The recorder installed above must still be in scope here. The result has the same two times
    // as the direct call at time 2.
    const auto animated = std::dynamic_pointer_cast<const K>(original->adjustingWithValueProvider(kesNumber(4), &recording));
    ASSERT_TRUE(animated);
    EXPECT_EQ(timesOf(animated), (std::vector<double>{0, 2}));
}

TEST(KesKeyframedEditing, AdjustingShiftsOrSetsAKeyframe)
{
    const auto p = numbers({0, 1}, {80, 95});
    KesTestContext c;
    c.time = 1;
    // A difference of 0.00001 is too small to count as a change, so the same object comes back.
    EXPECT_EQ(p->adjustingWithValueProvider(kesNumber(95.00001), &c).get(), p.get());
    // Outside recording the whole animation shifts. At time 1 it is worth 95, so asking for 105
    // adds 10 to both keyframes, and 80 becomes 90.
    EXPECT_EQ(valuesOf(p->adjustingWithValueProvider(kesNumber(105), &c)), (std::vector<double>{90, 105}));
    // A limit applies to the keyframes as they would be after the shift. The highest is 95, so
    // with an upper limit of 100 the shift can be at most 5, and the value at time 1 stops at 100.
    const auto limited = p->limitValueForAdjusting(kesNumber(105), nullptr, kesNumber(100), &c);
    EXPECT_EQ(kesDouble(std::dynamic_pointer_cast<const KesValue>(limited)), 100);
    // The lowest keyframe is 80 and may fall by 10 to reach 70. At time 1 that gives 95 - 10 = 85,
    // well above the 10 asked for.
    EXPECT_EQ(kesDouble(std::dynamic_pointer_cast<const KesValue>(p->limitValueForAdjusting(kesNumber(10), kesNumber(70), nullptr, &c))), 85);
    EXPECT_EQ(p->limitValueForAdjusting(kesNumber(10), nullptr, nullptr, &c)->type(), KesTypeNumber);

    // While recording, the same call sets a keyframe at the current time instead of shifting the
    // others.
    c.mode = KesRecordingMode_Recording;
    c.time = 0.5;
    EXPECT_EQ(timesOf(p->adjustingWithValueProvider(kesNumber(0), &c)), (std::vector<double>{0, 0.5, 1}));

    // Strings have no arithmetic: a keyframe at the current time, even outside recording.
    const auto s = K::keyframeProviderWithValueProviders({KesString::stringWithValue("a"), KesString::stringWithValue("b")}, {0, 1},
                                                         {KesTimingFunction_Jump::timingFunction()});
    KesTestContext plain;
    plain.time = 0.5;
    EXPECT_EQ(timesOf(s->adjustingWithValueProvider(KesString::stringWithValue("c"), &plain)), (std::vector<double>{0, 0.5, 1}));

    // A keyframe holding a reference cannot be shifted: a keyframe is set instead, no failure.
    const auto reference = KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("B"), QStringLiteral("top"));
    const auto withReference =
        K::keyFrameValueProviderWithType(KesTypeNumber, nullptr, {kesNumber(0), reference}, {0, 1}, {f(0)}, nullptr, nullptr);
    // The override gives the reference a value in this context, keyed by its address. The time is
    // still 0.5, which is where the new keyframe lands.
    plain.overrides[reference.get()] = kesNumber(50);
    const auto adjusted = withReference->adjustingWithValueProvider(kesNumber(70), &plain);
    EXPECT_EQ(timesOf(adjusted), (std::vector<double>{0, 0.5, 1}));
    // The reference moves on to index 2 as the same instance and is not replaced by its current
    // value of 50.
    EXPECT_EQ(std::dynamic_pointer_cast<const K>(adjusted)->values()[2].get(), reference.get());
    EXPECT_KES_ASSERTION(p->adjustingWithValueProvider(p, &plain), "newValueProvider.isKesValue");
}

TEST(KesKeyframedEditing, RemovingTogglingAndChangingValues)
{
    const auto p = numbers({0, 1, 2}, {0, 10, 20});
    // Removing an end keyframe drops the segment next to it: the last one here, the first one in
    // the next check.
    EXPECT_EQ(functionsOf(p->removingKeyframeAtTime(2)), (std::vector<int>{0}));
    EXPECT_EQ(functionsOf(p->removingKeyframeAtTime(0)), (std::vector<int>{1}));
    EXPECT_EQ(p->removingKeyframeAtTime(0.5).get(), p.get());
    // The first set selects keyframes and the second selects segments.
    const auto selected = p->replacingSelectedKeyframeIndexes(sel({0, 2}), sel({1}));
    // With keyframe 1 gone, selected keyframe 2 moves down to index 1. The selected segment 1 does
    // not survive, so no segment stays selected.
    const auto removed = selected->removingKeyframeAtTime(1);
    EXPECT_EQ(indexes(removed->selectedKeyframeIndexes()), (std::set<std::uint64_t>{0, 1}));
    EXPECT_EQ(indexes(removed->selectedTimingFunctionIndexes()), (std::set<std::uint64_t>{}));

    KesTestContext c;
    c.time = 0.5;
    // Toggling where there is no keyframe inserts one holding the value the animation already has
    // there, so the value at 0.5 does not change. Toggling again at the same time removes it.
    const auto toggled = p->togglingKeyframeInContext(&c);
    EXPECT_EQ(timesOf(toggled), (std::vector<double>{0, 0.5, 1, 2}));
    EXPECT_NEAR(kesDouble(toggled->valueInContext(&c)), kesDouble(p->valueInContext(&c)), 1e-12);
    EXPECT_EQ(timesOf(toggled->togglingKeyframeInContext(&c)), (std::vector<double>{0, 1, 2}));

    // One value is given to two keyframes, yet each must end up with its own instance.
    const auto changed = p->changingValuesOfKeyframes(sel({0, 2}), kesNumber(9));
    EXPECT_EQ(valuesOf(changed), (std::vector<double>{9, 10, 9}));
    EXPECT_NE(changed->values()[0].get(), changed->values()[2].get());
    EXPECT_EQ(p->changingValuesOfKeyframes(sel({}), kesNumber(9)).get(), p.get());

    const auto withVelocity = p->replacingEnteringVelocity(kesNumber(1), kesNumber(2));
    EXPECT_TRUE(withVelocity->enteringVelocity());
    // Adding to all values drops the entering velocity, whereas exchanging the timing functions
    // keeps the exiting one.
    EXPECT_FALSE(withVelocity->addingToAllValues(kesNumber(1))->enteringVelocity());
    EXPECT_TRUE(withVelocity->replacingTimingFunctionsWithVelocityAdaptiveFunctions()->exitingVelocity());
    EXPECT_EQ(withVelocity->replacingEnteringVelocity(withVelocity->enteringVelocity(), withVelocity->exitingVelocity()).get(), withVelocity.get());

    EXPECT_KES_ASSERTION(p->replacingTimingFunction(nullptr, 0), "Cannot delete timing function.");
    // Three keyframes have segments 0 and 1, so index 2 is one past the end. Replacing cannot be
    // used to add a segment.
    EXPECT_KES_ASSERTION(p->replacingTimingFunction(f(3), 2), "To insert, use another method.");
    // Segment 1 already holds an equal function, so nothing changes.
    EXPECT_EQ(p->replacingTimingFunction(f(1), 1).get(), p.get());
}

TEST(KesKeyframedEditing, Retiming)
{
    const auto p = numbers({0, 1, 2, 3}, {0, 10, 20, 30});
    // Segment 2 runs from 2 to 3 and is asked to start at 0.5, before the keyframe at 1. It stops
    // 0.05 after that keyframe and keeps its length of 1, giving 1.05 and 2.05.
    EXPECT_EQ(timesOf(p->replacingSelectedKeyframeIndexes(nullptr, sel({2}))->changingStartTimeOfSelection(0.5)),
              (std::vector<double>{0, 1, 1.05, 2.05}));
    // Segments 0 and 2 shrink to 0.5 while segment 1 keeps its length of 1, so the later keyframes
    // move up: 0, 0.5, 1.5, 2.
    EXPECT_EQ(timesOf(p->replacingSelectedKeyframeIndexes(nullptr, sel({0, 2}))->changingDurationOfSelection(0.5)),
              (std::vector<double>{0, 0.5, 1.5, 2}));

    const auto q = numbers({0, 1, 2}, {0, 10, 20})->replacingSelectedKeyframeIndexes(sel({1}), nullptr);
    // The selected keyframe moves from 1 to 2.5 and passes the one at 2. Value and selection
    // travel with it to index 2, but the timing functions stay with their positions.
    const auto passed = q->offsettingByDelta(1.5, true);
    EXPECT_EQ(timesOf(passed), (std::vector<double>{0, 2, 2.5}));
    EXPECT_EQ(valuesOf(passed), (std::vector<double>{0, 20, 10}));
    EXPECT_EQ(indexes(passed->selectedKeyframeIndexes()), (std::set<std::uint64_t>{2}));
    EXPECT_EQ(functionsOf(passed), (std::vector<int>{0, 1}));
    EXPECT_EQ(q->offsettingByDelta(0.000005, true).get(), q.get());
    EXPECT_EQ(numbers({0, 1}, {0, 1})->offsettingByDelta(1, true)->times()[0], 0); // nothing selected
    // With false the whole animation moves, whatever is selected.
    EXPECT_EQ(timesOf(numbers({0, 1}, {0, 1})->offsettingByDelta(1, false)), (std::vector<double>{1, 2}));

    // Both selected keyframes land on 1.5. Times must strictly grow, so one remains, with the
    // value 10 of the earlier one.
    const auto merging = numbers({0, 1, 2}, {0, 10, 20})->replacingSelectedKeyframeIndexes(sel({1, 2}), nullptr)->changingTimeOfSelection(1.5);
    EXPECT_EQ(timesOf(merging), (std::vector<double>{0, 1.5}));
    EXPECT_EQ(valuesOf(merging), (std::vector<double>{0, 10}));

    // Times are mapped linearly from the old interval to the new: t becomes 1 + t / 2, so 1
    // becomes 1.5.
    EXPECT_EQ(timesOf(numbers({0, 1, 2}, {0, 1, 2})->retimingOldTimeInterval({0, 2}, {1, 2})), (std::vector<double>{1, 1.5, 2}));
    const auto r = numbers({0, 1}, {0, 1});
    EXPECT_EQ(r->retimingOldTimeInterval({0, 2}, {0, 2.000001}).get(), r.get());
    // An old interval of length zero gives no scale to map with, so the animation is returned
    // unchanged.
    EXPECT_EQ(r->retimingOldTimeInterval({1, 1}, {0, 2}).get(), r.get());

    const auto eased = p->replacingSelectedKeyframeIndexes(nullptr, sel({0, 2}))
                           ->changingTimingFunctionOfSelection(KesTimingFunction_Jump::timingFunction());
    // The jump function reads as -1; the unselected segment 1 keeps its own.
    EXPECT_EQ(functionsOf(eased), (std::vector<int>{-1, 1, -1}));
}

TEST(KesKeyframedEditing, Deleting)
{
    const auto p = numbers({0, 1, 2, 3}, {0, 10, 20, 30});
    KesTestContext c;
    struct Case { std::initializer_list<std::uint64_t> segments; std::vector<double> times; std::vector<int> functions; };
    // Deleting the middle segment removes both keyframes at its ends, leaving 0 and 3 joined by
    // function 0. Deleting the first or last segment removes just the outer keyframe, so the rest
    // of the animation keeps its shape.
    const Case cases[] = {
        {{1}, {0, 3}, {0}},
        {{0}, {1, 2, 3}, {1, 2}},
        {{2}, {0, 1, 2}, {0, 1}},
    };
    for (const Case &k : cases) {
        const auto d = p->deletingKeyframes(sel({}), sel(k.segments), &c);
        EXPECT_EQ(timesOf(d), k.times);
        EXPECT_EQ(functionsOf(d), k.functions);
        EXPECT_TRUE(indexes(std::dynamic_pointer_cast<const K>(d)->selectedKeyframeIndexes()).empty());
    }
    EXPECT_EQ(timesOf(p->deletingKeyframes(sel({1}), sel({}), &c)), (std::vector<double>{0, 2, 3}));
    EXPECT_EQ(p->deletingKeyframes(sel({}), sel({}), &c).get(), p.get());

    const auto two = numbers({0, 2}, {0, 100}, {KesTimingFunction_Linear::timingFunction()});
    c.time = 0.5;
    // Deleting the one segment leaves no animation, so the result is a plain value: what the
    // animation showed at the context's time. At 0.5 of 2 s that is 100 * 0.25 = 25.
    const auto plain = two->deletingKeyframes(sel({}), sel({0}), &c);
    ASSERT_TRUE(plain->isKesValue());
    EXPECT_DOUBLE_EQ(kesDouble(std::dynamic_pointer_cast<const KesValue>(plain)), 25);
    EXPECT_DOUBLE_EQ(kesDouble(std::dynamic_pointer_cast<const KesValue>(p->deletingAllKeyframesInContext(&c))),
                     kesDouble(p->valueInContext(&c)));
    // Takes the animation's own selection instead of sets passed in.
    EXPECT_EQ(timesOf(p->replacingSelectedKeyframeIndexes(sel({3}), nullptr)->deletingSelectionInContext(&c)), (std::vector<double>{0, 1, 2}));
}
