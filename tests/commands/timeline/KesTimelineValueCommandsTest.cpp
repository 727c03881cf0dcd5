// The timeline inspector's command 106 and the keyframe popovers' command 64
// through the real processor: which edit each name makes, the titles, the
// one step of a continuous series, the limit at 0 s and the sender's
// mistakes that stop the program.
#include "KesTimelineCommandsTestSupport.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

using namespace kes_timeline_commands_test;

namespace {

// "Card" keyed at 1 and 3 s with the keyframes and segments selected as given.
KesModelPtr timedDocument(Indexes selectedKeys, Indexes selectedSegments = {})
{
    // The keyframe times and their values are parallel lists: 1 s holds 0 and 3 s holds 100, so
    // segment 0 runs from 1 to 3 s and lasts 2 s. The tables below work out their expected times
    // from these numbers.
    const KesModelPtr document = model({scene("S", {with(rect("Card"), "left", keys({1, 3}, {0, 100}, selectedKeys, selectedSegments))})});
    return KesModelNavigator::navigatorWithModel(document)->editScene(document->scenes().front());
}

// A null value stands for an inspector field without a value. The flag is true while a slider is
// still being dragged, and the default false makes the event a finished edit, which gets an undo
// step at once.
KesSystemEventStreamPtr adjusting(const char *name, KesObjectPtr value, bool continuous = false)
{
    return KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithTimelineAttributeName(QString::fromUtf8(name), std::move(value), continuous));
}

KesModelSettingsPtr inMode(KesUIMode mode) { return KesModelSettings::modelSettings()->replacingUIMode(mode); }

using KesTimelineValueCommandsTest = KesTimelineCommandTest;

} // namespace

TEST_F(KesTimelineValueCommandsTest, TheInspectorsFieldsEditTheSelection)
{
    // An edit of "time" moves just the selected keyframe, so 1 becomes 2.5 and 3 stays. "duration"
    // holds the segment's start and moves its end: 1 + 4 = 5. "startTime" shifts the whole segment
    // and keeps its 2 s: 0.5 + 2 = 2.5.
    const struct {
        const char *name;
        KesUIMode mode;
        KesModelPtr document;
        const char *attribute;
        KesObjectPtr value;
        // Expected times of both keyframes in seconds, in order, including the one the edit leaves
        // alone.
        kes_timeline::Doubles times;
        const char *title;
    } cases[] = {
        {"time", KesUIMode_Animation, timedDocument({0}), "time", KesNumber::numberWithValue(2.5), {2.5, 3}, "Change Time"},
        {"time below 0 becomes 0", KesUIMode_Animation, timedDocument({0}), "time", KesNumber::numberWithValue(-2), {0, 3}, "Change Time"},
        {"duration of a segment", KesUIMode_Animation, timedDocument({}, {0}), "duration", KesNumber::numberWithValue(4), {1, 5}, "Change Duration"},
        {"start time of a segment", KesUIMode_Animation, timedDocument({}, {0}), "startTime", KesNumber::numberWithValue(0.5), {0.5, 2.5}, "Change Start Time"},
        {"timing function", KesUIMode_Animation, timedDocument({}, {0}), "timingFunction", KesTimingFunction_EaseIn::timingFunction(), {1, 3},
         "Change Timing Function"},
        {"duration in the driver mode", KesUIMode_Hooks, timedDocument({}, {0}), "duration", KesNumber::numberWithValue(4), {1, 5}, "Change Duration"},
        // The inspector's bound fields hand on the platform's own numbers.
        {"duration as a field's number", KesUIMode_Animation, timedDocument({}, {0}), "duration", ns::num(4), {1, 5}, "Change Duration"},
        {"time as a field's number", KesUIMode_Animation, timedDocument({0}), "time", ns::num(2.5), {2.5, 3}, "Change Time"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The lists below are compared whole, with exactly one title and one usage event, so a
        // case must begin with none left from the case before.
        startOn(c.document, inMode(c.mode));
        process(adjusting(c.attribute, c.value));
        const kes_timeline::Doubles times = kes_timeline::timesOf(finalModel(), "Card", "left");
        // The sizes have to agree before the loop indexes both lists. The times themselves are
        // compared with a tolerance because an edit may compute them by adding and subtracting
        // doubles.
        ASSERT_EQ(times.size(), c.times.size());
        for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.times[i], 1e-9);
        EXPECT_EQ(undoTitles(), QStringList{QString::fromUtf8(c.title)});
        EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("adjust_timeline_attribute_value")});
    }
    // The timing function reached the segment.
    startOn(timedDocument({}, {0}), inMode(KesUIMode_Animation));
    // In the table this edit leaves the times at 1 and 3 s, so times alone can't show that it did
    // anything. This second run reads the function back from the one segment.
    process(adjusting("timingFunction", KesTimingFunction_EaseIn::timingFunction()));
    EXPECT_EQ(kes_timeline::keyframedOf(finalModel(), "Card", "left")->timingFunctions().front(), KesTimingFunction_EaseIn::timingFunction());
}

TEST_F(KesTimelineValueCommandsTest, ASliderDragIsOneStepAndNoValueChangesNothing)
{
    const KesModelPtr document = timedDocument({}, {0});
    startOn(document, inMode(KesUIMode_Animation));
    // Values are absolute durations and not increments: 3, then 3.5, then 4 ends at 1 + 4 = 5 s.
    // The two continuous events leave no title and no usage event; the last one, sent without the
    // flag, closes the series and produces both.
    process(adjusting("duration", KesNumber::numberWithValue(3), true));
    process(adjusting("duration", KesNumber::numberWithValue(3.5), true));
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_TRUE(usageEvents.names.isEmpty());
    process(adjusting("duration", KesNumber::numberWithValue(4)));
    EXPECT_EQ(kes_timeline::timesOf(finalModel(), "Card", "left"), (kes_timeline::Doubles{1, 5}));
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Change Duration")});
    EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("adjust_timeline_attribute_value")});

    // The inspector had no value: nothing changes and the program goes on.
    startOn(document, inMode(KesUIMode_Animation));
    // A missing value is not treated as 0: the model stays as it was, and neither an undo step nor
    // a usage event is recorded.
    process(adjusting("duration", nullptr));
    EXPECT_EQ(finalModel(), document);
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_TRUE(usageEvents.names.isEmpty());

    startOn(document, inMode(KesUIMode_Animation));
    // Each of these two events has a single mistake, so that the expected assertion is the one
    // that fires. Here the mode is allowed and the attribute name is unknown; below, the name is
    // known and the mode is the normal one.
    EXPECT_KES_ASSERTION(process(adjusting("opacity", KesNumber::numberWithValue(1))), "displayAttributeName != nil");
    startOn(document, inMode(KesUIMode_Normal));
    EXPECT_KES_ASSERTION(process(adjusting("duration", KesNumber::numberWithValue(1))), "context.settings.uiMode != KesUIMode_Normal");
}

TEST_F(KesTimelineValueCommandsTest, ThePopoversValueGoesToItsKeyframes)
{
    // Nothing is selected here, so the edit can reach a keyframe only through the list that the
    // event carries.
    const KesModelPtr document = timedDocument({});
    // Builds the command's data, a dictionary with the keyframe handles under "keyframes" and the
    // number under "newValue". The handles are looked up in finalModel() at the time of the call,
    // so the second step of a drag refers to the model that the first step left behind.
    const auto popover = [&](std::initializer_list<std::size_t> indexes, double value, bool continuous) {
        auto listed = ns::MutableArray::array();
        for (std::size_t i : indexes) listed->addObject(keyframeOf(gizmosOf(finalModel()), "Card", i));
        auto data = ns::MutableDictionary::dictionary();
        data->setObject(listed, QStringLiteral("keyframes"));
        data->setObject(KesNumber::numberWithValue(value), QStringLiteral("newValue"));
        auto event = KesSystemEvent::eventWithCommand(KesCommand_ChangeKeyframeValues, data);
        event->setIsContinuous(continuous);
        return KesSingleEventStream::eventStreamWithEvent(event);
    };
    // A drag of the value: the model follows, one step at the end.
    startOn(document);
    // The first keyframe goes from 0 through 20 and 30 to 40. Only the last event is not
    // continuous, so undo gets one step for the whole drag.
    process(popover({0}, 20, true));
    process(popover({0}, 30, true));
    EXPECT_TRUE(undoTitles().isEmpty());
    process(popover({0}, 40, false));
    EXPECT_DOUBLE_EQ(numberOf(kes_timeline::keyframedOf(finalModel(), "Card", "left")->values()[0]), 40);
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Change Keyframe Value")});
    EXPECT_EQ(usageEvents.names, QStringList{QStringLiteral("change_keyframe_values_with_command")});

    startOn(document);
    // One value goes to both listed keyframes. The second one is checked because it started at
    // 100, and the title takes its plural form as more than one keyframe is listed.
    process(popover({0, 1}, 7, false));
    EXPECT_DOUBLE_EQ(numberOf(kes_timeline::keyframedOf(finalModel(), "Card", "left")->values()[1]), 7);
    EXPECT_EQ(undoTitles(), QStringList{QStringLiteral("Change Keyframes Value")});

    startOn(document);
    // The command data must be a dictionary. A bare number stops the program before any keyframe
    // is looked up.
    EXPECT_KES_ASSERTION(process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_ChangeKeyframeValues, ns::num(1)))),
                         "[commandData isKindOfClass: NSDictionary.class]");
}
