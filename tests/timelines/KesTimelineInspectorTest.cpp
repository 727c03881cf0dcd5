// The timeline inspector beside the timeline offscreen: the boxes it shows,
// the keys its fields read, the command 106 of an edit with its continuous
// flag, the custom curves it stores, and its background panel.
#include "KesLogCapture.h"
#include "KesTimelineWidgetFixture.h"

#include "animation/KesCustomTimingFunctionStorage.h"
#include "animation/KesTimingFunction_Custom.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/text/KesAttributeTextField.h"
#include "controls/text/KesAttributeTextFieldCell.h"
#include "model/KesCommand.h"
#include "platform/bindings/KesKeyValueObserving.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "timelines/controllers/KesTimelineInspectorBackgroundView.h"
#include "values/KesNumber.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

using namespace kes_timeline_widgets;

namespace {

// The tests select keyframes and segments through the model, let the controller reload, and check
// what the inspector shows and sends. Data goes down from the context through the gizmos handed to
// the inspector into the values behind its keys; an edit goes back up as setValueForKey, which
// becomes a command on the bridge. Each new context needs advance(kReloadInterval) before the
// inspector reflects it. The curve test also works on a store shared by the whole process, which
// it empties before and after.
class KesTimelineInspectorTest : public TimelineWidgetTest {
protected:
    // Reached through the controller, so open() has to come first in each test.
    KesTimelineInspectorController &inspector() const { return *controller->timelineInspectorController(); }
    // Asks whether the box itself is hidden, relative to its parent, so the answer doesn't depend
    // on the window being on the screen. A null box counts as not shown.
    static bool shown(QWidget *box) { return box && box->isVisibleTo(box->parentWidget()); }
    // A key without a single number, such as one that answers the no-selection marker, gives NaN.
    // NaN equals nothing, so an EXPECT_EQ on it fails.
    double numberFor(const char *key) const
    {
        const auto *n = dynamic_cast<const ns::Number *>(inspector().valueForKey(QString::fromUtf8(key)).get());
        return n ? n->doubleValue() : NAN;
    }
    // The key with "__MULTI" appended says whether the selection holds several different values.
    // An answer that isn't a number reads as false.
    bool multiFor(const char *key) const
    {
        const auto *n = dynamic_cast<const ns::Number *>(inspector().valueForKey(QString::fromUtf8(key) + QStringLiteral("__MULTI")).get());
        return n && n->boolValue();
    }
};

TEST_F(KesTimelineInspectorTest, TheBoxesFollowTheSelectionAndStackFromTheTop)
{
    // The second argument lists the selected keyframes and a third one the selected segments, both
    // by index. Index 1 is the keyframe at 3 s.
    open(contextOf(leftKeyframedAt({1, 3}, {1})));
    // One keyframe: only the time box, with its time.
    EXPECT_TRUE(shown(inspector().timeBox()));
    EXPECT_FALSE(shown(inspector().timeIntervalBox()));
    EXPECT_FALSE(shown(inspector().timingFunctionBox()));
    EXPECT_EQ(inspector().timeBox()->y(), 0);
    EXPECT_EQ(numberFor("time"), 3);
    EXPECT_FALSE(multiFor("time"));
    EXPECT_EQ(inspector().timeField()->stringValue(), QStringLiteral("3"));

    // The field's look follows the mixed flag: the accent colour and the
    // upright font for one time, the mixed colour and italic for several.
    const auto looksMixed = [&](bool mixed) {
        // The colours are compared as RGBA values and the fonts by their PostScript names, so two
        // separate objects for the same look count as equal.
        KesAttributeTextField *field = inspector().timeField();
        EXPECT_EQ(field->attributeCell()->textColor(), (mixed ? KesInspectorArtSheet::multipleColor() : KesInspectorArtSheet::accentColor())->rgba());
        EXPECT_EQ(field->font()->postScriptName(),
                  (mixed ? KesArtSheet::inspectorSectionFontItalic() : KesArtSheet::inspectorSectionFont())->postScriptName());
    };
    looksMixed(false);

    // Two keyframes at different times: the time is mixed.
    bridge->setContext(contextOf(leftKeyframedAt({1, 3}, {0, 1})));
    advance(KesAnimationTimelineController::kReloadInterval);
    EXPECT_TRUE(multiFor("time"));
    looksMixed(true);

    // A keyframe and a segment: the interval box and the easing, no time box.
    bridge->setContext(contextOf(leftKeyframedAt({1, 3}, {0}, {0})));
    // A segment in the selection decides the boxes, even with a keyframe selected beside it.
    // Segment 0 runs from 1 s to 3 s, so it starts at 1 and lasts 2.
    advance(KesAnimationTimelineController::kReloadInterval);
    EXPECT_FALSE(shown(inspector().timeBox()));
    EXPECT_TRUE(shown(inspector().timeIntervalBox()));
    EXPECT_TRUE(shown(inspector().timingFunctionBox()));
    // The hidden time box leaves no gap: the interval box moves up to 0 and the easing follows
    // directly below it.
    EXPECT_EQ(inspector().timeIntervalBox()->y(), 0);
    EXPECT_EQ(inspector().timingFunctionBox()->y(), inspector().timeIntervalBox()->height());
    EXPECT_EQ(numberFor("startTime"), 1);
    EXPECT_EQ(numberFor("duration"), 2);
    // The timing editor is given the segment's duration as well, and it has to match the field's.
    EXPECT_EQ(inspector().timingFunctionEditorController()->duration(), 2);

    // Nothing selected hides all three.
    bridge->setContext(contextOf(leftKeyframedAt({1, 3})));
    advance(KesAnimationTimelineController::kReloadInterval);
    EXPECT_FALSE(shown(inspector().timeBox()) || shown(inspector().timeIntervalBox()) || shown(inspector().timingFunctionBox()));
}

// Every reload hands the inspector new handles (each step of a drag makes
// them anew); it shows them again only when its fields would show something
// else, and then shows what they stand for.
TEST_F(KesTimelineInspectorTest, AReloadRefreshesTheFieldsOnlyWhenWhatTheyShowChanged)
{
    // "L" keyframed at the times with the keyframes and segments selected, beside "M" at its left.
    const auto document = [](std::vector<double> times, std::vector<std::uint64_t> keyframes, std::vector<std::uint64_t> segments, double mLeft) {
        // "M" is never selected, so a change of its left gives a new document in which nothing the
        // inspector shows has changed.
        return contextOf(edited(kes_test_document::model(
            {scene("S", {kes_timeline::with(rect("L"), "left", kes_timeline::keys(times, {0, 10, 20}, keyframes, segments)),
                         kes_test_document::layer(KesLayerKind_Rectangle, "M", {{"left", mLeft}})})})));
    };
    // This is the state the first case is measured against: the keyframe at 3 s selected and "M"
    // at 0.
    open(document({1, 3, 4}, {1}, {}, 0));
    int changes = 0;
    // The observer is set after open(), so the first filling of the fields isn't counted.
    inspector().setChangeObserver([&changes](const QString &) { ++changes; });
    struct Case {
        const char *name;
        KesContextPtr context;
        bool refreshed;
        const char *time; // the time field's text while its box shows
        bool timeShown, intervalShown;
    };
    // The order matters, as each case is compared with what the one before left behind. In the
    // second case keyframe 1 goes from 3 to 2 s, so the field is refreshed; the third repeats that
    // document and must not refresh. In the fourth case the time is null although its box shows,
    // because 1 and 2 s are mixed and have no single text. The last two have segment 1, first from
    // 2 to 4 s and then to 5 s, so its duration goes from 2 to 3.
    const Case cases[] = {
        {"another layer moved", document({1, 3, 4}, {1}, {}, 5), false, "3", true, false},
        {"the selected keyframe moved", document({1, 2, 4}, {1}, {}, 5), true, "2", true, false},
        {"the same document made again", document({1, 2, 4}, {1}, {}, 5), false, "2", true, false},
        {"a second keyframe selected", document({1, 2, 4}, {0, 1}, {}, 5), true, nullptr, true, false},
        {"nothing selected", document({1, 2, 4}, {}, {}, 5), true, nullptr, false, false},
        {"another layer moved with nothing selected", document({1, 2, 4}, {}, {}, 9), false, nullptr, false, false},
        {"a segment selected", document({1, 2, 4}, {}, {1}, 9), true, nullptr, false, true},
        {"the segment's end moved", document({1, 2, 5}, {}, {1}, 9), true, nullptr, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        changes = 0;
        bridge->setContext(c.context);
        advance(KesAnimationTimelineController::kReloadInterval);
        // Only whether there was a notice counts, not how many, since one refresh may report
        // several keys.
        EXPECT_EQ(changes > 0, c.refreshed);
        EXPECT_EQ(shown(inspector().timeBox()), c.timeShown);
        EXPECT_EQ(shown(inspector().timeIntervalBox()), c.intervalShown);
        EXPECT_EQ(shown(inspector().timingFunctionBox()), c.intervalShown);
        if (c.time) {
            EXPECT_EQ(inspector().timeField()->stringValue(), QString::fromUtf8(c.time));
        }
        // What the fields show is the handles' selection as a fresh reading gives it.
        KesTimelineInspectorSelection fresh;
        // The inspector may skip a refresh but still holds the new gizmos. Classifying them from
        // scratch gives the values a full refresh would show, so a wrongly skipped one is caught
        // here.
        fresh.classifyGizmos(inspector().gizmos());
        // Keys whose box is hidden are passed over, as there is then no value to compare. The time
        // box also stays in for the mixed case, where both sides must give the same number.
        for (const char *key : {"time", "startTime", "duration"})
            if (shown(std::string(key) == "time" ? inspector().timeBox() : inspector().timeIntervalBox())) {
                const KesMultivaluePtr &multi = std::string(key) == "time" ? fresh.multiTime : std::string(key) == "startTime" ? fresh.multiStartTime : fresh.multiDuration;
                const auto *expected = dynamic_cast<const ns::Number *>(multi->value().get());
                ASSERT_TRUE(expected) << key;
                EXPECT_EQ(numberFor(key), expected->doubleValue()) << key;
            }
        if (c.intervalShown) {
            EXPECT_EQ(inspector().timingFunctionEditorController()->duration(), numberFor("duration"));
        }
    }
}

TEST_F(KesTimelineInspectorTest, ASelectionWithoutAPositiveDurationGivesTheEditorOneSecond)
{
    // Keyframes give no duration: the editor, which takes only a positive one, gets 1.
    open(contextOf(leftKeyframedAt({2, 3}, {0})));
    EXPECT_TRUE(KesIsNoSelectionMarker(inspector().valueForKey(QStringLiteral("duration"))));
    EXPECT_EQ(inspector().timingFunctionEditorController()->duration(), 1);
}

TEST_F(KesTimelineInspectorTest, OtherKeysAnswerTheNoSelectionMarkerAndMultiKeysABoolean)
{
    open(contextOf(leftKeyframedAt({1, 3})));
    // Nothing is selected, so the inspector's own four keys give the marker. "left" is not one of
    // them and gets the same answer, not a failure.
    for (const char *key : {"time", "startTime", "duration", "timingFunction", "left"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(KesIsNoSelectionMarker(inspector().valueForKey(QString::fromUtf8(key))));
    }
    // The suffix alone decides the kind of answer: a number comes back for an unknown key too, and
    // even for an empty one.
    for (const char *key : {"time__MULTI", "left__MULTI", "__MULTI"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(dynamic_cast<const ns::Number *>(inspector().valueForKey(QString::fromUtf8(key)).get()));
    }
}

TEST_F(KesTimelineInspectorTest, AnEditSendsCommand106ContinuousWhileAControlTracks)
{
    open(contextOf(leftKeyframedAt({1, 3}, {}, {0})));
    struct Sent {
        QString name;
        double value;
        bool continuous;
    };
    std::vector<Sent> sent;
    // Called for each command the bridge records. An ASSERT in here leaves only this lambda and
    // not the test, so the count of sent edits is checked separately below.
    bridge->onSent = [&](const KesTestRecordingBridge::Sent &s) {
        const auto data = kes_cast<ns::Dictionary>(s.data);
        ASSERT_TRUE(data);
        const auto *value = dynamic_cast<const ns::Number *>(data->objectForKey(QStringLiteral("attributeValue")).get());
        sent.push_back({kes_cast<ns::String>(data->objectForKey(QStringLiteral("attributeName")))->text(), value ? value->doubleValue() : NAN, false});
    };
    // An edit made while a control tracks is sent at once and doesn't wait for the tracking to
    // end.
    inspector().controlDidBeginTracking(nullptr);
    inspector().setValueForKey(ns::num(4.0), QStringLiteral("duration"));
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_AdjustTimelineAttributeValue});
    inspector().controlDidEndTracking(nullptr);
    inspector().setValueForKey(ns::num(4.5), QStringLiteral("duration"));
    // This edit must send nothing: with 4.0 and 4.5 before it, exactly two commands are expected.
    inspector().setValueForKey(ns::num(1.0), QStringLiteral("left")); // not the inspector's
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, QStringLiteral("duration"));
    EXPECT_EQ(sent[0].value, 4);
    EXPECT_EQ(sent[1].value, 4.5);
    EXPECT_FALSE(inspector().producesContinuousEvents());

    // Two controls tracking at once is logged, and the edit still goes.
    KesLogCapture log;
    // A second begin without an end between them is what brings up the message. Events stay
    // continuous, so an edit in this state would still be marked as such.
    inspector().controlDidBeginTracking(nullptr);
    inspector().controlDidBeginTracking(nullptr);
    EXPECT_TRUE(log.contains(": Several UI controls are tracking mouse at the same time. This is not expected to happen."));
    EXPECT_TRUE(inspector().producesContinuousEvents());
    inspector().controlDidEndTracking(nullptr);
}

TEST_F(KesTimelineInspectorTest, TheContinuousFlagTravelsWithTheEvent)
{
    open(contextOf(leftKeyframedAt({1, 3}, {}, {0})));
    std::vector<bool> continuous;
    // A bridge that notes only the flag of the event that carries each edit. The flag is read
    // inside processEventStream, while that event is the stream's current one.
    struct Tap final : KesContextBridge {
        std::vector<bool> *flags;
        KesContextPtr current;
        void processEventStream(const KesSystemEventStreamPtr &stream) override { flags->push_back(stream->currentEvent()->isContinuous()); }
        KesProcessingContextPtr context() const override { return current; }
    };
    auto tap = std::make_shared<Tap>();
    tap->flags = &continuous;
    // The tap hands out the context already shown, so the inspector keeps its selected segment and
    // the edits have something to apply to.
    tap->current = bridge->currentContext();
    controller->setContextBridge(tap);
    inspector().beginContinuousEvents();
    // The same value is set twice, once inside the continuous span and once after it, so the flags
    // {true, false} can only come from the span.
    inspector().setValueForKey(ns::num(1.5), QStringLiteral("startTime"));
    inspector().endContinuousEvents();
    inspector().setValueForKey(ns::num(1.5), QStringLiteral("startTime"));
    EXPECT_EQ(continuous, (std::vector<bool>{true, false}));
    // The fixture's bridge is put back before the test ends, since the tap writes through a
    // pointer to a local vector.
    controller->setContextBridge(bridge);
}

TEST_F(KesTimelineInspectorTest, CustomCurvesAreStoredOncePerModelWithoutDroppingTheUsersOthers)
{
    // The store is shared by the process, so curves left over from another test would show up in
    // the lists compared here. It is emptied now and again at the end.
    KesCustomTimingFunctionStorage &store = KesCustomTimingFunctionStorage::shared();
    store.setFunctions({});
    // Stands for a curve the user saved from another document. The model doesn't contain it, so
    // storing the model's curves must not drop it.
    const auto saved = KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.1, 0.2}, {0.3, 0.4}, QStringLiteral("From elsewhere"));
    store.storeFunctions({saved});

    const auto labelled = KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.2, 0}, {0.8, 1}, QStringLiteral("Soft"));
    // A curve without a label can't be listed by name and has to be left out of the store.
    const auto unlabelled = KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.5, 0}, {0.5, 1});
    KesValueProvider_Keyframed::Values values{KesNumber::numberWithValue(0), KesNumber::numberWithValue(1), KesNumber::numberWithValue(2)};
    // Three keyframes at 0, 1 and 2 s have two segments, so two curves are given, one for each.
    // Segment 0 is selected, which brings up the timing editor.
    const auto keys = KesValueProvider_Keyframed::keyFrameValueProviderWithType(KesTypeNumber, nullptr, values, {0, 1, 2}, {labelled, unlabelled},
                                                                                kes_timeline::indexes({}), kes_timeline::indexes({0}));
    const KesModelPtr model = edited(kes_test_document::model({scene("S", {kes_timeline::with(rect("L"), "left", keys)})}));
    open(contextOf(model));

    const auto labels = [&store] {
        std::vector<QString> names;
        for (const auto &f : store.functions()) names.push_back(f->label().value_or(QStringLiteral("<none>")));
        return names;
    };
    // An easing edit marks the store; the next handles store the model's labelled curves beside the user's.
    inspector().timingFunctionEditorDidChangeFunction(*inspector().timingFunctionEditorController(), labelled);
    EXPECT_TRUE(inspector().needsStoringCustomTimingFunctionsOnNextUpdate());
    bridge->setContext(contextOf(model));
    advance(KesAnimationTimelineController::kReloadInterval);
    EXPECT_FALSE(inspector().needsStoringCustomTimingFunctionsOnNextUpdate());
    // The user's curve keeps its place and "Soft" is added after it; the unlabelled curve is
    // absent.
    EXPECT_EQ(labels(), (std::vector<QString>{QStringLiteral("From elsewhere"), QStringLiteral("Soft")}));

    // The same model object is not stored again; the flag still clears.
    store.setFunctions({saved});
    inspector().timingFunctionEditorDidChangeFunction(*inspector().timingFunctionEditorController(), labelled);
    // The context is new but holds the same model object, and that object is what the inspector
    // remembers having stored.
    bridge->setContext(contextOf(model));
    advance(KesAnimationTimelineController::kReloadInterval);
    EXPECT_FALSE(inspector().needsStoringCustomTimingFunctionsOnNextUpdate());
    EXPECT_EQ(labels(), std::vector<QString>{QStringLiteral("From elsewhere")});
    store.setFunctions({});
}

TEST_F(KesTimelineInspectorTest, TheBackgroundIsTheInspectorsWidthAtTheRightEdgeAndSwallowsClicks)
{
    open(contextOf(leftKeyframedAt({1, 3})));
    KesTimelineInspectorBackgroundView *background = inspector().backgroundView();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->width(), int(KesInspectorWidth()));
    EXPECT_EQ(background->x() + background->width(), controller->view()->width());
    // Of this frame only the height is taken. The x of 5 and the width of 50 are overridden, so
    // the panel keeps the inspector's width and stays at the right edge.
    background->setPanelFrame(cg::Rect(5, 0, 50, 120));
    EXPECT_EQ(background->width(), int(KesInspectorWidth()));
    EXPECT_EQ(background->height(), 120);
    EXPECT_EQ(background->x() + background->width(), controller->view()->width());
    // A plain QWidget ignores a mouse press, and Qt then offers it to the parent. The background
    // must accept it, or a click between the inspector's fields would go on to what lies behind;
    // the empty list shows that no command came of it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 60), background->mapToGlobal(QPointF(20, 60)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(background, &press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_TRUE(bridge->sent.empty());
}

TEST_F(KesTimelineInspectorTest, TheTimingEditorFitsTheInspectorsColumn)
{
    // A segment selected: the easing shows, as wide as the column, every control inside it.
    open(contextOf(leftKeyframedAt({1, 3}, {}, {0})));
    QWidget *editor = inspector().timingFunctionBox();
    ASSERT_TRUE(shown(editor));
    // The width is compared as an int, the same rounding the background uses, so a fractional
    // inspector width can't make them differ by a point.
    EXPECT_EQ(editor->width(), int(KesInspectorWidth()));
    EXPECT_LE(editor->x() + editor->width(), inspector().backgroundView()->width());
    // Only direct children are taken, because a widget's position is relative to its parent;
    // deeper ones could not be compared with the editor's own size. Hidden children are included,
    // so a control shown later has to fit as well.
    for (QWidget *child : editor->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(child->metaObject()->className());
        EXPECT_GE(child->x(), 0);
        EXPECT_LE(child->x() + child->width(), editor->width());
        EXPECT_LE(child->y() + child->height(), editor->height());
    }
}

} // namespace
