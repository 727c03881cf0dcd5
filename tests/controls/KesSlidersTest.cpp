// The sliders: the thin slider's geometry, drag, Shift snapping, the order
// of reports around a press, the disabled slider and its half opacity; the
// timeline slider's hover preview, colours and still playheads; the zoom
// slider's track and knob.
#include "artwork/KesArtSheetEditor.h"
#include "controls/transport/KesSlider.h"
#include "controls/transport/KesSliderTimeline.h"
#include "controls/transport/KesZoomButton.h"
#include "controls/transport/KesZoomSlider.h"
#include "foundation/NSKeyValueBinding+Kestor.h"
#include "platform/core/NSScalars.h"

#include "KesControlsEventScript.h"
#include "KesControlsTestSupport.h"

#include <set>

namespace {

// A bound object that hears the values and the edit's begin and end, in order.
class KesSliderRecorder final : public KesKeyValueCoding, public KesBindingDelegate {
public:
    // The key is ignored both here and in setValueForKey, so whatever key path a slider is bound
    // with reads and writes the one value.
    KesObjectPtr valueForKey(const QString &) const override { return ns::Number::numberWithDouble(value); }
    // The object must be a non-null ns::Number: the cast is not checked and the result is
    // dereferenced at once.
    void setValueForKey(const KesObjectPtr &object, const QString &) override
    {
        value = std::static_pointer_cast<const ns::Number>(object)->doubleValue();
        // QString::number writes a double in its shortest form up to six digits, so 50.0 is logged
        // as "50", which is what the expected logs spell out.
        log.push_back(QString::number(value));
    }
    // Begin and end go into the same log as the values, so comparing one vector checks the values
    // and their place around the tracking together.
    void controlDidBeginTracking(KesBindable *) override { log.push_back(QStringLiteral("begin")); }
    void controlDidEndTracking(KesBindable *) override { log.push_back(QStringLiteral("end")); }
    double value = 0;
    std::vector<QString> log;
};

// The values the target heard, read from the slider at each action.
class KesSliderValueTarget final : public KesActionTarget {
public:
    void performAction(const QString &, KesPlatformControl *sender) override
    {
        // The sender must be a slider, as the cast is not checked. Its value is read during the
        // action, so a later change cannot alter what was recorded.
        values.push_back(static_cast<KesPlatformSlider *>(sender)->doubleValue());
    }
    std::vector<double> values;
};

// Sliders are made as children of the window, which deletes those still alive when the fixture
// goes. The target is shared by all sliders of a test, so a test that makes several has to clear
// its values in between.
class KesSliderTest : public KesControlsEventTest {
protected:
    // A slider 114 wide (a 100-point track from x 7) and 21 high over the range.
    template <class Slider = KesSlider> Slider &make(double min, double max, double value)
    {
        auto *slider = new Slider(&window);
        // The track runs from x 7 to x 107, so a pointer at x stands for min + (x - 7) / 100 *
        // (max - min). Over 0 to 100 that is simply x - 7: 57 gives 50.
        slider->setFrame(cg::Rect(0, 0, 114, 21));
        slider->setMinValue(min);
        slider->setMaxValue(max);
        // The limits are set first, so the value arrives when its final range is already in place.
        slider->setDoubleValue(value);
        slider->setAction(QStringLiteral("takeValue:"));
        slider->setTarget(values);
        window.resize(200, 40);
        window.show();
        return *slider;
    }
    QWidget window;
    std::shared_ptr<KesSliderValueTarget> values = std::make_shared<KesSliderValueTarget>();
};

} // namespace

TEST_F(KesSliderTest, GeometryOfBarKnobAndTrackPosition)
{
    KesSlider &slider = make(0, 1, 0.5);
    EXPECT_EQ(slider.knobSize(), 13);
    EXPECT_EQ(slider.trackHeight(), 1);
    EXPECT_EQ(slider.barRect(), cg::Rect(7, 10, 100, 1));
    EXPECT_EQ(slider.trackRect(), slider.barRect());
    // The value 0.5 lies at 7 + 100 * 0.5 = 57 on the track. The knob starts at the whole point 50
    // and is 13 wide, so its middle is 56.5.
    EXPECT_EQ(slider.knobRect(), cg::Rect(50, 3, 13, 13));
    // A bar whose inset height comes out 0 is 1 high and 1 lower.
    slider.setFrame(cg::Rect(0, 0, 114, 2));
    EXPECT_EQ(slider.barRect(), cg::Rect(7, 0, 100, 1));

    // A range that starts below zero shows that the minimum is added and not just the span scaled:
    // x 57 is half the track, so -50 + 0.5 * 200 = 50. The positions -40 and 300 lie off the track
    // and must give the nearer limit.
    slider.setMinValue(-50);
    slider.setMaxValue(150);
    struct Case {
        double x, value;
    } cases[] = {{7, -50}, {57, 50}, {107, 150}, {-40, -50}, {300, 150}};
    for (const Case &c : cases) EXPECT_EQ(slider.valueForMouseTrackPosition({c.x, 1}), c.value) << c.x;
}

TEST_F(KesSliderTest, DraggingPastEitherEndGivesExactlyTheLimits)
{
    // Neither 0.1 nor 0.9 has an exact binary form. The checks use EXPECT_EQ, so the ends must
    // report the very doubles passed as limits; a rounding error left by the interpolation would
    // fail.
    KesSlider &slider = make(0.1, 0.9, 0.5);
    // The drags and the release are scripted before the press, which then runs through them. The
    // values therefore come in the order press, first drag, second drag, release, and not in the
    // order of these calls.
    dragTo(slider, {-30, 10});
    dragTo(slider, {400, 10});
    releaseAt(slider, {400, 10});
    pressAt(slider, {57, 10});
    // Guards the indexing below. Entry 0 is the press at x 57, the middle of the range; entries 1
    // and 2 are the drags past the left and the right end.
    ASSERT_GE(values->values.size(), 3u);
    EXPECT_EQ(values->values[1], 0.1);
    EXPECT_EQ(values->values[2], 0.9);
    EXPECT_EQ(slider.doubleValue(), 0.9);
    // By the time pressAt returns, the scripted release has ended the tracking, so the slider must
    // have dropped both its tracking state and its pressed look.
    EXPECT_FALSE(slider.isTracking());
    EXPECT_FALSE(slider.isHighlighted());
}

TEST_F(KesSliderTest, ShiftSnapsToTheTickMarks)
{
    // Five marks over 0 to 100 stand 25 apart. A single mark gives no distance to snap by, so the
    // values must come through unchanged.
    struct Case {
        int ticks;
        std::set<double> allowed; // empty: no snapping
    } cases[] = {{5, {0, 25, 50, 75, 100}}, {1, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ticks);
        values->values.clear();
        KesSlider &slider = make(0, 100, 0);
        slider.setNumberOfTickMarks(c.ticks);
        // Shift is down before the events are scripted and goes up again only after the press has
        // worked through them, so the whole drag sees it.
        input->setModifierFlags(KesPlatformModifierFlag_Shift);
        // Without snapping these positions would give 3, 13, 26, 37, 54, 73 and 92. None of them
        // is a mark, so a single value that escapes snapping fails the check.
        for (const double x : {10.0, 20.0, 33.0, 44.0, 61.0, 80.0, 99.0}) dragTo(slider, {x, 10});
        releaseAt(slider, {99, 10});
        pressAt(slider, {7, 10});
        input->setModifierFlags(0);
        // The press itself is not snapped; every tracked value is.
        const std::vector<double> tracked(values->values.begin() + 1, values->values.end());
        // Without this the loop over the tracked values would pass on an empty list.
        ASSERT_FALSE(tracked.empty());
        if (c.allowed.empty()) {
            EXPECT_EQ(tracked[0], 3); // x 10: 3 % of the track
        } else {
            // Checks that the value is one of the marks, not that it is the nearest one: 25 and 50
            // would both be accepted for x 33.
            for (const double v : tracked) EXPECT_TRUE(c.allowed.count(v)) << v;
        }
        // Each case makes its own slider in the same window, so the used one is removed before the
        // next takes its place.
        delete &slider;
    }
}

TEST_F(KesSliderTest, AClickReportsAtThePressTheReleaseAndOnceMoreAfterTheEnd)
{
    KesSlider &slider = make(0, 100, 10);
    auto recorder = std::make_shared<KesSliderRecorder>();
    // The binding is given a raw pointer; the local shared pointer keeps the recorder alive until
    // the unbind further down.
    slider.bind(NSValueBinding, recorder.get(), QStringLiteral("value"));
    releaseAt(slider, {57, 10});
    pressAt(slider, {57, 10});
    // The slider starts at 10. The press sets 50, the release reports it again, and the last 50
    // follows the end because the click changed the value. In the second click the value is 50
    // from the start, so that last report is missing.
    EXPECT_EQ(recorder->log, (std::vector<QString>{"begin", "50", "50", "end", "50"}));
    EXPECT_TRUE(values->values.empty()); // bound: no action
    EXPECT_TRUE(slider.isFirstResponder());
    // A click on the value it has: nothing after the end.
    recorder->log.clear();
    releaseAt(slider, {57, 10});
    pressAt(slider, {57, 10});
    EXPECT_EQ(recorder->log, (std::vector<QString>{"begin", "50", "50", "end"}));

    // Unbound, the action goes to the target instead.
    slider.unbind(NSValueBinding);
    releaseAt(slider, {77, 10});
    pressAt(slider, {57, 10});
    // The press gives 57 - 7 = 50 and the release 77 - 7 = 70. The second 70 is the report after
    // the end, sent because the value moved from 50 to 70.
    EXPECT_EQ(values->values, (std::vector<double>{50, 70, 70}));
}

TEST_F(KesSliderTest, ADisabledSliderChangesNothingBoundToIt)
{
    KesSlider &slider = make(0, 100, 10);
    auto recorder = std::make_shared<KesSliderRecorder>();
    slider.bind(NSValueBinding, recorder.get(), QStringLiteral("value"));
    slider.setEnabled(false);
    EXPECT_FALSE(slider.isFirstResponder());
    dragTo(slider, {90, 10});
    releaseAt(slider, {90, 10});
    pressAt(slider, {57, 10});
    EXPECT_TRUE(recorder->log.empty());
    // This is the 10 set by make; neither the recorder's own 0 nor the press at 50 has replaced
    // it.
    EXPECT_EQ(slider.doubleValue(), 10);
    // While bound, a slider sends no action, so the silent target would prove nothing. The press
    // is repeated unbound, where an enabled slider would reach the target.
    slider.unbind(NSValueBinding);
    pressAt(slider, {57, 10});
    EXPECT_TRUE(values->values.empty());
    EXPECT_FALSE(slider.isHighlighted());
    EXPECT_FALSE(slider.isFirstResponder());
}

TEST_F(KesSliderTest, ADisabledSliderDrawsAtHalfOpacity)
{
    KesSlider &slider = make(0, 1, 0);
    // Finds the highest alpha of the picture, 0 if it has no pixels. The maximum picks the most
    // solid part of the drawing, whatever its place or colour, so the two states can be compared
    // by one number.
    const auto strongestAlpha = [](const QImage &picture) {
        int alpha = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) alpha = std::max(alpha, qAlpha(picture.pixel(x, y)));
        return alpha;
    };
    const int enabled = strongestAlpha(kesPainted(slider));
    slider.setEnabled(false);
    const int disabled = strongestAlpha(kesPainted(slider));
    // Needs a nearly solid pixel in the enabled picture; two blank pictures would otherwise
    // satisfy the half-opacity check with 0 and 0.
    EXPECT_GT(enabled, 200);
    // The margin of 3 leaves room for rounding to 8 bits: for 255 the half is 127.5 and alphas
    // from 125 to 130 pass.
    EXPECT_NEAR(disabled, enabled / 2.0, 3);
}

TEST_F(KesSliderTest, TheTimelineSliderPreviewsUnderThePointerAndKeepsOnlyAClickedTime)
{
    KesSliderTimeline &timeline = make<KesSliderTimeline>(0, 10, 2);
    timeline.awakeFromNib();
    // Enter and exit are called directly with a default event, so these handlers must do their
    // work without a pointer position. Only the moves carry one.
    const KesPlatformEvent crossing;
    const auto movedTo = [&](double x) {
        timeline.mouseMovedInArea(eventAt(KesPlatformEventType_MouseMoved, timeline, {x, 10}), 0);
    };
    // The first exit of an area that assumed the pointer inside has no
    // time to go back to: the document's time stays.
    timeline.mouseExited(crossing, 0);
    EXPECT_EQ(timeline.doubleValue(), 2);
    EXPECT_TRUE(values->values.empty());
    // Across and out again: the time is back where it was.
    timeline.mouseEntered(crossing, 0);
    EXPECT_FALSE(timeline.ghostPlayhead()->isHidden());
    movedTo(57);
    movedTo(87);
    // The preview really changes the slider's value: x 87 is 80 points along the track, and 0.8 *
    // 10 = 8.
    EXPECT_EQ(timeline.doubleValue(), 8);
    timeline.mouseExited(crossing, 0);
    EXPECT_TRUE(timeline.ghostPlayhead()->isHidden());
    EXPECT_EQ(timeline.doubleValue(), 2);
    // The moves report 5 and 8. The final 2 is the restored time, which the exit has to report
    // too, or the target would stay at the last previewed time.
    EXPECT_EQ(values->values, (std::vector<double>{5, 8, 2}));
    // A click, then out: the clicked time stays.
    timeline.mouseEntered(crossing, 0);
    releaseAt(timeline, {37, 10});
    pressAt(timeline, {37, 10});
    EXPECT_FALSE(timeline.ghostPlayhead()->isHidden());
    // The click at x 37 gives 3 and replaces the time to go back to, so the exit below restores 3
    // instead of the 2 from before the pointer came in.
    EXPECT_EQ(timeline.oldValue(), 3);
    EXPECT_EQ(timeline.lastPlayheadRect(), timeline.playhead()->frame());
    timeline.mouseExited(crossing, 0);
    EXPECT_EQ(timeline.doubleValue(), 3);

    // The playhead sits at the knob's middle, the height of the slider, its cap on top.
    EXPECT_EQ(timeline.playhead()->frame(), timeline.playheadRectForKnobRect(timeline.knobRect()));
    // The knob's middle is 30 + 6.5 = 36.5, rounded up to the whole point 37, so the 1-point line
    // covers a full column. The knob's y and height play no part: the line takes the slider's 0
    // and 21.
    EXPECT_EQ(timeline.playheadRectForKnobRect(cg::Rect(30, 3, 13, 13)), cg::Rect(37, 0, 1, 21));
    // The cap is 7 wide around the 1-wide line, so it sticks out 3 on both sides, and its 4 points
    // end at 17 + 4 = 21, the playhead's height.
    EXPECT_EQ(timeline.playheadHandle()->frame(), cg::Rect(-3, 17, 7, 4));
    EXPECT_EQ(timeline.ghostPlayheadHandle()->frame(), cg::Rect(-3, 17, 7, 4));
    EXPECT_EQ(timeline.playheadHandle()->cornerRadius(), 1);
}

TEST_F(KesSliderTest, TheTimelinePlayheadsMoveAndShowWithoutAnimation)
{
    KesSliderTimeline &timeline = make<KesSliderTimeline>(0, 10, 2);
    timeline.awakeFromNib();
    // Value, ghost position and both visibilities change inside one transaction. An animation
    // added for any of them would leave its key on the layer, so empty key lists show that the
    // playheads jump.
    ca::TransactionRun(true, [&] {
        timeline.setDoubleValue(7);
        timeline.drawGhostPlayheadAtPosition({70, 0});
        timeline.ghostPlayhead()->setHidden(false);
        timeline.playhead()->setHidden(true);
    });
    for (const auto &layer : {timeline.playhead(), timeline.ghostPlayhead()}) EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_EQ(timeline.playhead()->position().x, std::ceil(timeline.knobRect().midX()));
}

TEST_F(KesSliderTest, TheTimelineColoursFollowTheSettings)
{
    KesSliderTimeline &timeline = make<KesSliderTimeline>(0, 10, 2);
    timeline.awakeFromNib();
    const auto settings = [](KesUIMode mode, KesRecordingMode recording) {
        KesModelSettings::Parts parts;
        parts.uiMode = mode;
        parts.recordingMode = recording;
        return std::make_shared<const KesModelSettings>(parts);
    };
    // The recording mode matters only together with the animation mode: transition and hooks are
    // tested with recording on and still give their own colours. Missing settings fall back to the
    // bright neutral colour.
    struct Case {
        const char *name;
        KesModelSettingsPtr settings;
        const KesArtColorPtr &colour;
    } cases[] = {
        {"animations, recording", settings(KesUIMode_Animation, KesRecordingMode(1)), KesArtSheetEditor::recordColor()},
        {"animations, not recording", settings(KesUIMode_Animation, KesRecordingMode(0)), KesArtSheetEditor::brightNeutralColor()},
        {"transition", settings(KesUIMode_Transition, KesRecordingMode(1)), KesArtSheetEditor::timeColor()},
        {"hooks", settings(KesUIMode_Hooks, KesRecordingMode(1)), KesArtSheetEditor::brightNeutralColor()},
        {"no settings", nullptr, KesArtSheetEditor::brightNeutralColor()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same timeline goes through all cases, so new settings must recolour the layers that
        // already exist.
        timeline.setSettings(c.settings);
        EXPECT_EQ(timeline.playheadColor()->rgba(), c.colour->rgba());
        const KesArtColorPtr ghost = c.colour->blended(0.4, *KesArtColor::black());
        EXPECT_EQ(timeline.ghostPlayheadColor()->rgba(), ghost->rgba());
        double rgba[4];
        // The colour getters alone would not show that the layers took the colours, so one
        // component is read back from each cap: red from the ghost's, green from the playhead's.
        ca::ColorGetSRGB(*timeline.ghostPlayheadHandle()->backgroundColor(), rgba);
        EXPECT_NEAR(rgba[0], ghost->red(), 1e-6);
        ca::ColorGetSRGB(*timeline.playheadHandle()->backgroundColor(), rgba);
        EXPECT_NEAR(rgba[1], c.colour->green(), 1e-6);
    }
}

TEST_F(KesSliderTest, TheZoomSliderTrackKnobAndDot)
{
    auto *zoom = new KesZoomSlider(&window);
    zoom->setFrame(cg::Rect(0, 0, 121, 21));
    zoom->setMinValue(-1);
    zoom->setMaxValue(3);
    zoom->setDoubleValue(1);
    zoom->awakeFromNib();
    // The range of 4 spreads over 100 points, so the value 1 stands at 10 + 100 * 2 / 4 = 60. The
    // knob's left edge is then 50, and the dot spans 59 to 61 around the same 60.
    EXPECT_EQ(zoom->trackRect(), cg::Rect(10, 10.5, 100, 1));
    EXPECT_EQ(zoom->knobRect(), cg::Rect(50, 0, 21, 21));
    EXPECT_EQ(zoom->centerDot()->frame(), cg::Rect(59, -3, 2, 2));
    zoom->updateTrackingAreas();
    ASSERT_EQ(zoom->trackingAreas().size(), 1u);
    EXPECT_EQ(zoom->trackingAreas()[0].options, 0x24u);

    // The platform's own tracking: the knob's middle under the pointer, the action at every change and the release.
    zoom->setAction(QStringLiteral("zoom:"));
    zoom->setTarget(values);
    // The knob is 21 wide, so its middle travels from 10.5 to 110.5. x 10.5 therefore gives
    // exactly -1, 500 is held at 3, and the press at 60.5 falls on the current value 1.
    dragTo(*zoom, {10.5, 10});
    dragTo(*zoom, {500, 10});
    releaseAt(*zoom, {500, 10});
    pressAt(*zoom, {60.5, 10});
    EXPECT_EQ(values->values, (std::vector<double>{-1, 3, 3})); // the press lands on the value it had: no action
    EXPECT_FALSE(zoom->isHighlighted());
}

TEST_F(KesSliderTest, TheZoomButtonIsAPushButtonAndTheTimelineTracksOnceWhileEnabled)
{
    auto *button = new KesZoomButton(&window);
    button->setFrame(cg::Rect(0, 0, 20, 20));
    auto clicks = std::make_shared<KesRecordingTarget>();
    button->setAction(QStringLiteral("zoomIn:"));
    button->setTarget(clicks);
    releaseAt(*button, {10, 10});
    pressAt(*button, {10, 10});
    EXPECT_EQ(clicks->actions, (std::vector<QString>{QStringLiteral("zoomIn:")}));
    // A click must not leave the button switched on, as a toggle would be.
    EXPECT_EQ(button->state(), 0);

    KesSliderTimeline &timeline = make<KesSliderTimeline>(0, 10, 2);
    timeline.awakeFromNib();
    timeline.updateTrackingAreas();
    // The second update must replace the area of the first; adding one would make the pointer's
    // crossings count twice.
    timeline.updateTrackingAreas();
    ASSERT_EQ(timeline.trackingAreas().size(), 1u);
    EXPECT_EQ(timeline.trackingAreas()[0].options, 0x143u);
    auto *disabled = new KesSliderTimeline(&window);
    // Disabled before its first update, so there is no earlier area whose removal could produce
    // the empty list.
    disabled->setEnabled(false);
    disabled->updateTrackingAreas();
    EXPECT_TRUE(disabled->trackingAreas().empty());
}
