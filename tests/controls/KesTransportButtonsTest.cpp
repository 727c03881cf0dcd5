// The transport buttons: discs and highlight, the colour table with hover,
// the press through the drag loop, the play and pause symbols, the loop's
// spin, the record pulse, the scale change and the main button's frame.
#include "artwork/KesArtSheetEditor.h"
#include "controls/transport/KesLoopButton.h"
#include "controls/transport/KesMainButton.h"
#include "controls/transport/KesPlayButton.h"
#include "controls/transport/KesRecordButton.h"
#include "controls/transport/KesViewLayerHost.h"
#include "platform/graphics/NSBezierPath+KestorAdditions.h"
#include "platform/layers/CALayer+KestorAdditions.h"

#include "KesControlsEventScript.h"
#include "KesControlsTestSupport.h"

#include <numbers>

namespace {

// The colour's sRGB components, as a layer holds it.
cg::RGBA kesLayerRGBA(const std::optional<cg::Color> &color)
{
    // An absent colour reads as transparent black, so a layer without a colour fails a comparison
    // with an opaque one, and the empty optional is not dereferenced.
    if (!color) return {0, 0, 0, 0};
    double c[4];
    ca::ColorGetSRGB(*color, c);
    return {c[0], c[1], c[2], c[3]};
}

// Compares component by component in sRGB. The name passed in goes into each failure message,
// since one test case often checks several layers with this same helper.
void kesExpectColor(const std::optional<cg::Color> &actual, const KesArtColor &expected, const char *what)
{
    const cg::RGBA a = kesLayerRGBA(actual);
    EXPECT_NEAR(a.r, expected.red(), 1e-6) << what; // layers keep single precision
    EXPECT_NEAR(a.g, expected.green(), 1e-6) << what; // layers keep single precision
    EXPECT_NEAR(a.b, expected.blue(), 1e-6) << what; // layers keep single precision
    EXPECT_NEAR(a.a, expected.alpha(), 1e-6) << what; // layers keep single precision
}

// Adds a window and a button factory to the event fixture. The base supplies what the tests script
// with: the target that records actions, the pointer input, the manual clock and its start time.
class KesTransportButtonTest : public KesControlsEventTest {
protected:
    // A button of the class in a shown 40-point window, awoken from the nib.
    template <class Button> Button &make()
    {
        // The window is passed as the parent, so the button goes with it and the tests delete
        // nothing. A second call in one test puts another button at the same frame.
        auto *button = new Button(&window);
        // The side of 40 puts the button's centre at (20, 20) in its own coordinates. The tests
        // use that point for the pointer and for the discs, and x = 60 or x = -5 for a pointer
        // outside.
        button->setFrame(cg::Rect(10, 10, 40, 40));
        button->setAction(QStringLiteral("toggle:"));
        button->setTarget(target);
        // Awakening comes after the frame, action and target are set, in the order a nib would
        // give them. Tests that start from the awoken look depend on this call.
        button->awakeFromNib();
        window.resize(60, 60);
        window.show();
        return *button;
    }
    QWidget window;
};

} // namespace

TEST_F(KesTransportButtonTest, DiscsAreCentredAndGrowWhilePressed)
{
    KesPlayButton &button = make<KesPlayButton>();
    // The third row repeats the first, so shrinking back after a press is checked as well as
    // growing.
    struct Case {
        bool highlighted;
        double ring, base;
    } cases[] = {{false, 25, 23}, {true, 29, 27}, {false, 25, 23}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.highlighted);
        button.setHighlighted(c.highlighted);
        EXPECT_EQ(button.bkgLayer()->bounds().size, cg::Size(c.ring, c.ring));
        EXPECT_EQ(button.baseLayer()->bounds().size, cg::Size(c.base, c.base));
        // Half the side as radius makes each square layer a disc: 25 gives 12.5, and 29 gives
        // 14.5. The radius has to change together with the bounds, or the pressed disc would show
        // as a rounded square.
        EXPECT_EQ(button.bkgLayer()->cornerRadius(), c.ring / 2);
        EXPECT_EQ(button.baseLayer()->cornerRadius(), c.base / 2);
        // The position stays at the button's centre in both sizes, so the discs grow evenly to all
        // sides and the symbol does not shift.
        for (const auto &layer : {button.bkgLayer(), button.baseLayer(), button.centerLayer()}) EXPECT_EQ(layer->position(), cg::Point(20, 20));
    }
    // Ring, base, then the symbol.
    const auto &tree = button.layer()->sublayers();
    // Stops the test here on a wrong count, because the next lines index the list. Sublayers are
    // drawn in list order, so a later one covers an earlier one.
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0], button.bkgLayer());
    EXPECT_EQ(tree[1], button.baseLayer());
    EXPECT_EQ(tree[2], button.centerLayer());
}

TEST_F(KesTransportButtonTest, RingAndBaseByStateAndHover)
{
    KesRecordButton &record = make<KesRecordButton>();
    const KesArtColor &red = *KesArtSheetEditor::recordColor();
    // The highlight blends the colour towards white by the level, alpha included: each component
    // becomes 0.7 * c + 0.3. A component of 0.5 gives 0.65, and a component of 1 stays 1.
    const KesArtColorPtr hover = KesTransportButton::highlightWithLevel(red, 0.3);
    EXPECT_TRUE(hover->hasComponents(0.7 * red.red() + 0.3, 0.7 * red.green() + 0.3, 0.7 * red.blue() + 0.3, 0.7 * red.alpha() + 0.3));
    EXPECT_EQ(record.hoverColor()->rgba(), hover->rgba());
    // An empty event is enough: the handlers are called directly and no real pointer movement is
    // involved.
    const KesPlatformEvent crossing;
    // The colours are held by reference, so what they refer to must outlive the table. The hover
    // colour is kept alive by its pointer for the whole test.
    struct Case {
        const char *name;
        int state;
        bool inside;
        const KesArtColor &ring, &base, &dots;
    } cases[] = {
        {"off, outside", 0, false, red, *KesArtColor::black(), red},
        {"off, inside", 0, true, *hover, *KesArtColor::black(), *hover},
        {"on, outside", 1, false, red, red, *KesArtColor::black()},
        {"on, inside: hovering changes nothing", 1, true, red, red, *KesArtColor::black()},
        {"off again, inside", 0, true, *hover, *KesArtColor::black(), *hover},
    };
    // The rows run in order on one button and build on each other. The last one shows that the
    // hover look, absent while on, comes back once the button is off.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The state is set before the crossing, so the look checked below is the one after both
        // have taken effect.
        record.setState(c.state);
        c.inside ? record.mouseEntered(crossing, 0) : record.mouseExited(crossing, 0);
        kesExpectColor(record.bkgLayer()->backgroundColor(), c.ring, "ring");
        kesExpectColor(record.baseLayer()->backgroundColor(), c.base, "base");
        // Both dots take the same colour in each row, whichever of them is showing. Off they match
        // the ring, and on they turn black against the red base.
        kesExpectColor(record.pulseLayer().fillColor(), c.dots, "pulse dot");
        kesExpectColor(record.centerSolidLayer()->fillColor(), c.dots, "steady dot");
    }
    // White highlighted stays white: hovering the play button shows nothing.
    KesPlayButton &play = make<KesPlayButton>();
    play.mouseEntered(crossing, 0);
    kesExpectColor(play.bkgLayer()->backgroundColor(), *KesArtColor::white(), "play ring");
    kesExpectColor(play.baseLayer()->backgroundColor(), *KesArtColor::white(), "play base");
}

TEST_F(KesTransportButtonTest, TheTrackingAreaSetsTheHoverLookByThePointer)
{
    KesLoopButton &loop = make<KesLoopButton>();
    // The pointer must be in place before the tracking areas are updated, because the update
    // itself picks the look by its location. No enter event is sent in this test.
    input->setPointerLocation(loop.convertPointToScreen(cg::Point(20, 20)));
    loop.updateTrackingAreas();
    ASSERT_EQ(loop.trackingAreas().size(), 1u);
    EXPECT_EQ(loop.trackingAreas()[0].options, 0x25u);
    EXPECT_EQ(loop.trackingAreas()[0].rect, loop.bounds());
    kesExpectColor(loop.bkgLayer()->backgroundColor(), *loop.hoverColor(), "ring inside");
    // The loop symbol follows the ring's colour while the button is off, so both are checked on
    // each side of the edge.
    EXPECT_EQ(loop.loopLayer()->color()->rgba(), loop.hoverColor()->rgba());
    input->setPointerLocation(loop.convertPointToScreen(cg::Point(-5, 20)));
    loop.updateTrackingAreas();
    // Still one area after the second update: the old area is replaced, not joined by another.
    EXPECT_EQ(loop.trackingAreas().size(), 1u);
    kesExpectColor(loop.bkgLayer()->backgroundColor(), *KesArtColor::white(), "ring outside");
    EXPECT_EQ(loop.loopLayer()->color()->rgba(), KesArtColor::white()->rgba());
}

TEST_F(KesTransportButtonTest, AClickTogglesOnlyWhenReleasedInside)
{
    KesPlayButton &button = make<KesPlayButton>();
    // Out and released outside: nothing.
    dragTo(button, {60, 20});
    // The release is scripted before the press. The press runs the drag loop, which takes the
    // scripted events, so the test gets control back after the release has been handled.
    releaseAt(button, {60, 20});
    pressAt(button, {20, 20});
    EXPECT_EQ(button.state(), 0);
    EXPECT_TRUE(target->actions.empty());
    EXPECT_FALSE(button.isHighlighted());
    // Out and back in before the release: a click. The highlight follows
    // the pointer meanwhile (looked at between the tracked events).
    dragTo(button, {60, 20});
    // The pointer comes back to a different point than the press, which shows that any way back
    // inside counts, not a return to the starting point.
    dragTo(button, {22, 18});
    releaseAt(button, {22, 18});
    std::vector<bool> highlighted;
    // The drags are due at 0.15 (out) and 0.2 (in), the release at 0.25.
    for (const double at : {0.175, 0.225}) {
        // The moments are counted from the clock's start, but a timer takes an interval from now,
        // and the first gesture has already moved the clock; hence the subtraction. 0.175 falls
        // between the two drags and 0.225 between the second drag and the release. The common
        // modes let the timers fire while the drag loop is running.
        KesRunLoop::main().addTimer(KesRunLoopTimer::timer(start + at - clock->now(), false, [&](KesRunLoopTimer &) { highlighted.push_back(button.isHighlighted()); }),
                                    KesRunLoopCommonModes);
    }
    pressAt(button, {20, 20});
    // The first look finds the pointer outside and the highlight gone; the second finds it
    // restored before the release.
    EXPECT_EQ(highlighted, (std::vector<bool>{false, true}));
    EXPECT_EQ(button.state(), 1);
    // Exactly one action from both gestures together, so the first one sent none. The assertion
    // also guards the indexing below.
    ASSERT_EQ(target->actions.size(), 1u);
    EXPECT_EQ(target->actions[0], QStringLiteral("toggle:"));
    EXPECT_EQ(target->senders[0], &button);
    // A disabled button takes no press.
    button.setEnabled(false);
    releaseAt(button, {20, 20});
    pressAt(button, {20, 20});
    // The state is still 1 from the click before, and the count of actions has not grown.
    EXPECT_EQ(button.state(), 1);
    EXPECT_EQ(target->actions.size(), 1u);
}

TEST_F(KesTransportButtonTest, ThePlaySymbolIsATriangleAndPauseTwoBars)
{
    const auto points = [](const ns::BezierPath &path) { return ns::BezierPathAllPathPoints(path); };
    using P = cg::Point;
    // Three corners give four points, because the closed outline returns to its start. The tip
    // points right at half the height: the left edge runs from 6.5 to 18.5, whose middle is 12.5.
    EXPECT_EQ(points(*KesPlayButton::playPath()), (std::vector<P>{{19, 12.5}, {9, 18.5}, {9, 6.5}, {19, 12.5}}));
    // Each bar closes on its own first point, hence five points a bar. The bars are 4 wide and 11
    // high with a gap of 3, and lie evenly about 12.5 both ways.
    EXPECT_EQ(points(*KesPlayButton::pausePath()),
              (std::vector<P>{{7, 18}, {11, 18}, {11, 7}, {7, 7}, {7, 18}, {14, 18}, {18, 18}, {18, 7}, {14, 7}, {14, 18}}));

    KesPlayButton &button = make<KesPlayButton>();
    // The cast is unchecked and relies on the play button's centre layer being a shape layer.
    auto &symbol = static_cast<ca::ShapeLayer &>(*button.centerLayer());
    EXPECT_EQ(symbol.bounds(), KesTransportButton::baseRect());
    EXPECT_EQ(symbol.lineWidth(), 0);
    EXPECT_TRUE(KesArtColor(kesLayerRGBA(symbol.fillColor()), KesArtColor::Space::StandardRGB).hasComponents(0.2, 0.2, 0.2, 1, 1e-6));
    // The first path is kept so that the symbol after a round trip of states can be compared with
    // it at the end.
    const cg::PathRef play = symbol.path();
    button.setState(1);
    // The layer holds a graphics path and the button a Bezier path, so the layer's is converted
    // back and the two are compared point by point.
    EXPECT_EQ(ns::BezierPathAllPathPoints(*ns::BezierPathWithCGPath(*symbol.path())), points(*KesPlayButton::pausePath()));
    // The same state again changes no layer.
    const cg::PathRef pause = symbol.path();
    button.setState(1);
    // Here the path references are compared, not the points: the layer must keep the path it
    // already had.
    EXPECT_EQ(symbol.path(), pause);
    button.setState(0);
    EXPECT_EQ(ns::BezierPathAllPathPoints(*ns::BezierPathWithCGPath(*symbol.path())), ns::BezierPathAllPathPoints(*ns::BezierPathWithCGPath(*play)));
}

TEST_F(KesTransportButtonTest, TheLoopSpinsOnceClockwisePerRealChange)
{
    KesLoopButton &loop = make<KesLoopButton>();
    EXPECT_EQ(loop.loopLayer()->bounds(), loop.bounds());
    const QString rotation = QStringLiteral("transform.rotation");
    loop.setState(1);
    EXPECT_TRUE(loop.isAnimating());
    // On, the symbol takes the colour the ring has, and off it goes back to the button's own
    // colour.
    EXPECT_EQ(loop.loopLayer()->color(), loop.bkgColor());
    const ca::Animation *spin = loop.loopLayer()->animationForKey(rotation);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->keyPath, rotation);
    EXPECT_EQ(spin->fromValue.number(), 0);
    // One full turn. The angle is negative because positive angles run anticlockwise with y
    // pointing up.
    EXPECT_EQ(spin->toValue.number(), -2 * std::numbers::pi);
    EXPECT_EQ(spin->duration, 0.8);
    EXPECT_EQ(spin->timingFunction, ca::MediaTimingFunction::easeOut());
    // A repeat count of 0 and one of 1 both play an animation once, so either passes.
    EXPECT_LE(spin->repeatCount, 1);
    EXPECT_EQ(loop.loopLayer()->valueForKeyPath(rotation).number(), 0); // the model keeps its angle
    // The begin time identifies this spin. It is copied out because the change to off below puts
    // another animation under the same key, after which the pointer may no longer be good.
    const double begun = spin->beginTime;

    // At 0.3 of 0.8 seconds the spin is still under way, so a restart would show as a later begin
    // time.
    clock->advance(0.3);
    loop.setState(1); // no real change: the spin runs on
    ASSERT_NE(loop.loopLayer()->animationForKey(rotation), nullptr);
    EXPECT_EQ(loop.loopLayer()->animationForKey(rotation)->beginTime, begun);
    loop.setState(0);
    // This follows the state, not the layer: the button says it is not animating while the spin
    // for switching off is still running.
    EXPECT_FALSE(loop.isAnimating());
    EXPECT_EQ(loop.loopLayer()->color(), loop.color());
    ASSERT_NE(loop.loopLayer()->animationForKey(rotation), nullptr);
    EXPECT_GT(loop.loopLayer()->animationForKey(rotation)->beginTime, begun);
    // A full duration after the second spin began, that spin is over and has been removed from the
    // layer. Since the model angle stayed at 0, nothing jumps when it goes.
    clock->advance(0.8);
    EXPECT_TRUE(loop.loopLayer()->animationKeys().empty());
}

TEST_F(KesTransportButtonTest, RecordingOnTwiceStartsOnePulseAndOffLeavesTheSteadyDot)
{
    KesRecordButton &record = make<KesRecordButton>();
    const auto scaleOf = [](const ca::Layer &layer) { return layer.valueForKeyPath(QStringLiteral("transform.scale")).number(); };
    // The scale is read back out of the layer's transform, so it is compared with a small
    // tolerance.
    EXPECT_NEAR(scaleOf(record.pulseLayer()), 0.3, 1e-12);
    EXPECT_NEAR(scaleOf(*record.centerSolidLayer()), 0.3, 1e-12);
    // The dot's path fills the whole base rectangle; the scale of 0.3 alone makes it small.
    EXPECT_EQ(record.pulseLayer().path()->boundingBox(), KesTransportButton::baseRect());

    record.setState(1);
    record.setState(1);
    // Two groups after two calls: one lead and one pulse. A second start would have left more.
    ASSERT_EQ(record.animationGroups().size(), 2u);
    // These refer to the groups the button holds, which switching off clears, so they must not be
    // read past that point.
    const ca::AnimationGroup &lead = record.animationGroups()[0], &pulse = record.animationGroups()[1];
    const auto step = [](const ca::AnimationGroup &group, std::size_t i) -> const ca::Animation & {
        return static_cast<const ca::Animation &>(*group.animations.at(i));
    };
    EXPECT_EQ(lead.valueForKey(QStringLiteral("name")).toString(), QStringLiteral("RecordAnimationLead"));
    EXPECT_EQ(lead.duration, 1);
    EXPECT_EQ(lead.timingFunction, ca::MediaTimingFunction::easeOut());
    EXPECT_LE(lead.repeatCount, 1);
    ASSERT_EQ(lead.animations.size(), 2u);
    EXPECT_EQ(step(lead, 0).keyPath, QStringLiteral("transform.scale"));
    EXPECT_NEAR(step(lead, 0).fromValue.number(), 0.3, 1e-12); // the scale shown
    // The lead ends at the scale where the pulse begins. Here it also starts there, so the dot
    // does not move during it.
    EXPECT_EQ(step(lead, 0).toValue.number(), 0.3);
    EXPECT_EQ(step(lead, 0).timingFunction, ca::MediaTimingFunction::defaultFunction());
    EXPECT_EQ(step(lead, 1).keyPath, QStringLiteral("opacity"));
    EXPECT_EQ(step(lead, 1).duration, 0);
    // The lead leaves the dot fully opaque, which is where the pulse's fade starts.
    EXPECT_EQ(step(lead, 1).toValue.number(), 1);

    EXPECT_EQ(pulse.valueForKey(QStringLiteral("name")).toString(), QStringLiteral("RecordAnimation"));
    EXPECT_EQ(pulse.duration, 1);
    EXPECT_EQ(pulse.timingFunction, ca::MediaTimingFunction::easeOut());
    EXPECT_EQ(pulse.repeatCount, ca::Animation::repeatForever);
    ASSERT_EQ(pulse.animations.size(), 2u);
    EXPECT_EQ(step(pulse, 0).keyPath, QStringLiteral("transform.scale"));
    EXPECT_EQ(step(pulse, 0).fromValue.number(), 0.3);
    // In each beat of one second the dot grows from 0.3 to 0.7 while it fades from 1 to 0, so the
    // jump back to the small dot happens while nothing is visible.
    EXPECT_EQ(step(pulse, 0).toValue.number(), 0.7);
    EXPECT_EQ(step(pulse, 0).duration, 1);
    EXPECT_EQ(step(pulse, 0).timingFunction, ca::MediaTimingFunction::defaultFunction());
    EXPECT_EQ(step(pulse, 1).fromValue.number(), 1);
    EXPECT_EQ(step(pulse, 1).toValue.number(), 0);
    EXPECT_EQ(step(pulse, 1).duration, 1);
    // The model holds the targets; the pulse shows on the layer, beat after beat.
    EXPECT_NEAR(scaleOf(record.pulseLayer()), 0.7, 1e-12);
    EXPECT_EQ(record.pulseLayer().opacity(), 0);
    const QString scale = QStringLiteral("transform.scale");
    for (const double at : {0.5, 10.5}) {
        SCOPED_TRACE(at);
        // The layer can be asked for its look at a given time, so the clock need not move. At 0.5
        // the lead's second is not over, yet the scale has already left 0.3: the pulse shows from
        // the first beat.
        const double shown = record.pulseLayer().presentationValueForKeyPath(scale, start + at).number();
        // The bounds are loose because easing decides the exact value; what matters is that the
        // dot is caught between the two ends.
        EXPECT_GT(shown, 0.31);
        EXPECT_LT(shown, 0.69);
        const double fade = record.pulseLayer().presentationValueForKeyPath(QStringLiteral("opacity"), start + at).number();
        EXPECT_GT(fade, 0.01);
        EXPECT_LT(fade, 0.99);
    }
    // One pulse, not two: the same moment of each beat shows the same.
    EXPECT_NEAR(record.pulseLayer().presentationValueForKeyPath(scale, start + 3.25).number(),
                record.pulseLayer().presentationValueForKeyPath(scale, start + 7.25).number(), 1e-9);

    clock->advance(10);
    record.setState(0);
    EXPECT_FALSE(record.isAnimating());
    EXPECT_TRUE(record.animationGroups().empty());
    // The shown values and the model's values are both checked: an animation left behind would
    // show only in the first, a model not reset only in the second.
    EXPECT_NEAR(record.pulseLayer().presentationValueForKeyPath(QStringLiteral("transform.scale")).number(), 0.3, 1e-12);
    EXPECT_EQ(record.pulseLayer().presentationOpacity(), 1);
    EXPECT_NEAR(scaleOf(record.pulseLayer()), 0.3, 1e-12);
    EXPECT_EQ(record.pulseLayer().opacity(), 1);
    kesExpectColor(record.centerSolidLayer()->fillColor(), *KesArtSheetEditor::recordColor(), "steady dot");
    kesExpectColor(record.bkgLayer()->backgroundColor(), *KesArtSheetEditor::recordColor(), "ring");
    kesExpectColor(record.baseLayer()->backgroundColor(), *KesArtColor::black(), "base");
}

TEST_F(KesTransportButtonTest, AScaleChangeRedrawsEveryLayerButTransformLayers)
{
    KesLoopButton &loop = make<KesLoopButton>();
    // A transform layer has no content of its own to draw. One is added here so that the exception
    // has something to apply to.
    auto group = ca::TransformLayer::make();
    loop.layer()->addSublayer(group);
    // A scale of 3 marks the layers beforehand, so one that was skipped can be told from one that
    // was updated, provided the window's own factor is not 3.
    ca::TraverseAllSublayers(*loop.layer(), [](ca::Layer &layer, bool *) { layer.setContentsScale(3); });
    loop.viewDidChangeBackingProperties();
    ca::TraverseAllSublayers(*loop.layer(), [&](ca::Layer &layer, bool *) {
        SCOPED_TRACE(layer.className().toStdString());
        const bool transform = layer.isTransformLayer();
        // The transform layer keeps the marker 3 and is not asked to draw; the others take the
        // window's factor and are marked for display.
        EXPECT_EQ(layer.contentsScale(), transform ? 3 : loop.backingScaleFactor());
        EXPECT_EQ(layer.needsDisplay(), !transform);
    });
}

TEST_F(KesTransportButtonTest, TheMainButtonDrawsInsetByFourPointsVertically)
{
    auto *button = new KesMainButton(&window);
    button->setFrame(cg::Rect(0, 0, 80, 32));
    button->setMainColor(KesArtColor::colorWithRGBA(0.1, 0.5, 0.9, 1));
    button->setTitle(QStringLiteral("Design"));
    window.show();
    // The height of 32 less 4 at the top and 4 at the bottom leaves 24, starting at y = 4. The
    // width is untouched.
    EXPECT_EQ(button->artworkFrame(), cg::Rect(0, 4, 80, 24));
    const QImage picture = kesPainted(*button);
    // A row counts as empty when all its pixels are fully transparent, whatever colour they hold;
    // one faint pixel is enough to fill it.
    const auto rowIsEmpty = [&](int y) {
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) != 0) return false;
        return true;
    };
    // First and last rows of the two clear bands, 0 to 3 and 28 to 31.
    for (const int y : {0, 3, 28, 31}) EXPECT_TRUE(rowIsEmpty(y)) << y;
    // First, middle and last rows of the artwork, so drawing cut short at either end fails.
    for (const int y : {4, 16, 27}) EXPECT_FALSE(rowIsEmpty(y)) << y;
}
