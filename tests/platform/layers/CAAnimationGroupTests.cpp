/*
 * Checks what a layer shows while animation groups run on it, what a group's delegate is told and
 * when, how a table of actions limits implicit animation, and where a picture is drawn inside its
 * layer. The clocked tests share one hand-set time source: a layer's shown values follow that
 * time, while delegate notices come only when the main run loop is turned, so moving the clock and
 * turning the loop are separate steps. The contents test needs no clock and samples painted pixels
 * instead.
 */
#include "platform/layers/CAAnimationGroup+Kestor.h"

#include "platform/core/NSScalars.h"
#include "platform/layers/CALayer.h"
#include "platform/layers/CALayerPainting.h"
#include "platform/runloop/KesRunLoop.h"
#include "KesTestSupport.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The main run loop is shared by the whole process, so it is reset on both sides of a test. The
// clock is installed after the reset, so nothing the reset does can undo it.
class CAGroupClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
    }
    void TearDown() override { KesRunLoop::main().reset(); }
    // The clock moves before the loop turns, so work that falls due in between runs in this call.
    // A step of 0 only turns the loop, which is enough to deliver waiting notices.
    void advance(double seconds)
    {
        clock->advance(seconds);
        KesRunLoop::main().runUntilIdle();
    }
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(100);
};

// Leaves beginTime alone, so inside a group the animation starts with the group. It returns a
// shared pointer because a group holds its animations that way.
std::shared_ptr<ca::Animation> basicOf(const char *keyPath, double from, double to, double duration, ca::MediaTimingFunction timing)
{
    auto animation = std::make_shared<ca::Animation>(ca::Animation::animationWithTiming(timing));
    animation->keyPath = QString::fromLatin1(keyPath);
    animation->fromValue = from;
    animation->toValue = to;
    animation->duration = duration;
    return animation;
}

// Every notice, in order: "start name", "stop name finished" or "stop name unfinished".
class RecordingDelegate : public ca::AnimationDelegate {
public:
    void animationDidStart(const ca::AnimationGroup &group) override { heard.push_back("start " + group.valueForKey("name").toString()); }
    void animationDidStop(const ca::AnimationGroup &group, bool finished) override
    {
        heard.push_back("stop " + group.valueForKey("name").toString() + (finished ? " finished" : " unfinished"));
    }
    QStringList heard;
};

// The one opacity animation lasts exactly as long as the group, so the delegate's notices depend
// on the group's end alone. The name is stored as a keyed value, which the recording delegate
// reads back.
ca::AnimationGroup namedGroup(const QString &name, double duration, const std::shared_ptr<ca::AnimationDelegate> &delegate)
{
    ca::AnimationGroup group;
    group.duration = duration;
    group.animations = {basicOf("opacity", 0, 1, duration, ca::MediaTimingFunction::linear())};
    group.setValueForKey(QStringLiteral("name"), name);
    group.delegate = delegate;
    return group;
}

} // namespace

TEST_F(CAGroupClock, AGroupShapesItsAnimationsTimeRepeatsAndClipsThem)
{
    auto layer = ca::Layer::make();
    ca::AnimationGroup pulse;
    pulse.duration = 1;
    pulse.timingFunction = ca::MediaTimingFunction::easeOut();
    pulse.repeatCount = ca::Animation::repeatForever;
    pulse.animations = {basicOf("transform.scale", 0.3, 0.7, 1, ca::MediaTimingFunction::defaultFunction()),
                        basicOf("opacity", 1, 0, 1, ca::MediaTimingFunction::linear()),
                        // Longer than the group: cut off at the group's end.
                        basicOf("borderWidth", 0, 10, 4, ca::MediaTimingFunction::linear())};
    pulse.setValueForKey(QStringLiteral("name"), QStringLiteral("RecordAnimation"));
    layer->addAnimation(pulse, QStringLiteral("RecordAnimationLead"));

    // The phase is the place within one cycle, 0 to 1. The group's ease-out bends it first, and
    // each animation's own curve is applied to the result, so the scale is eased twice. The border
    // animation lasts 4 s in a 1 s group, so at most a quarter of its way is shown: 10 * 1 / 4 =
    // 2.5.
    const auto expectAt = [&](double phase) {
        const double local = ca::MediaTimingFunction::easeOut().valueAt(phase);
        const double scale = 0.3 + 0.4 * ca::MediaTimingFunction::defaultFunction().valueAt(local);
        EXPECT_NEAR(layer->presentationValueForKeyPath(QStringLiteral("transform.scale")).number(), scale, 1e-9);
        EXPECT_NEAR(layer->presentationOpacity(), 1 - local, 1e-6);
        EXPECT_NEAR(layer->presentationValueForKeyPath(QStringLiteral("borderWidth")).number(), 10 * local / 4, 1e-9);
    };
    advance(0.25);
    expectAt(0.25);
    advance(1000.5); // a thousand repeats later, three quarters into one
    expectAt(0.75);
    // One key for the group, which answers its name; the layer's model is untouched.
    EXPECT_EQ(layer->animationKeys(), std::vector<QString>{QStringLiteral("RecordAnimationLead")});
    // This has to stop the test on failure, because the next line follows the pointer.
    ASSERT_NE(layer->animationGroupForKey(QStringLiteral("RecordAnimationLead")), nullptr);
    EXPECT_EQ(layer->animationGroupForKey(QStringLiteral("RecordAnimationLead"))->valueForKey(QStringLiteral("name")).toString(),
              QStringLiteral("RecordAnimation"));
    EXPECT_FLOAT_EQ(layer->opacity(), 1);

    // Two repeats end the group and its animations with it.
    pulse.repeatCount = 2;
    // The same key replaces the endless pulse, and counting starts again from now. Two 1 s cycles
    // give 2 s: after 1.5 s the second is half-way, and 0.5 s more lands exactly on the end, where
    // the group is already gone.
    layer->addAnimation(pulse, QStringLiteral("RecordAnimationLead"));
    advance(1.5);
    EXPECT_NEAR(layer->presentationOpacity(), 1 - ca::MediaTimingFunction::easeOut().valueAt(0.5), 1e-6);
    advance(0.5);
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_EQ(layer->animationGroupForKey(QStringLiteral("RecordAnimationLead")), nullptr);
    EXPECT_FLOAT_EQ(layer->presentationOpacity(), 1);

    // Membership is checked when the outer group is added to a layer: a group may hold basic
    // animations, not another group.
    EXPECT_KES_ASSERTION(
        {
            ca::AnimationGroup nested;
            nested.animations = {std::make_shared<ca::AnimationGroup>()};
            layer->addAnimation(nested);
        },
        "[animation isKindOfClass:CABasicAnimation.class]");
}

TEST_F(CAGroupClock, TheDelegateHearsTheStartAndOneStopAtALaterTurn)
{
    auto layer = ca::Layer::make();
    auto delegate = std::make_shared<RecordingDelegate>();

    layer->addAnimation(namedGroup("open", 0.2, delegate));
    EXPECT_TRUE(delegate->heard.isEmpty()); // never inside the call that adds
    advance(0);
    EXPECT_EQ(delegate->heard, QStringList{"start open"});
    advance(0.1);
    EXPECT_EQ(delegate->heard.size(), 1);
    advance(0.1);
    EXPECT_EQ(delegate->heard, (QStringList{"start open", "stop open finished"}));

    // Removed, replaced under its key, or all removed before its end: unfinished, once, later.
    delegate->heard.clear();
    // No loop turn separates these two calls, so "a" is replaced before its start was told. It is
    // told only its stop, while "b" gets its start.
    layer->addAnimation(namedGroup("a", 1, delegate), QStringLiteral("k"));
    layer->addAnimation(namedGroup("b", 1, delegate), QStringLiteral("k"));
    layer->addAnimation(namedGroup("c", 1, delegate));
    layer->addAnimation(namedGroup("d", 1, delegate)); // a group without a key replaces none
    EXPECT_EQ(layer->animationKeys(), std::vector<QString>{QStringLiteral("k")});
    advance(0.5);
    layer->removeAllAnimations();
    // These notices all come from the turn in the advance above. The removal just made adds
    // nothing until the next turn.
    EXPECT_EQ(delegate->heard, (QStringList{"stop a unfinished", "start b", "start c", "start d"}));
    advance(0);
    EXPECT_EQ(delegate->heard, (QStringList{"stop a unfinished", "start b", "start c", "start d", "stop b unfinished",
                                            "stop c unfinished", "stop d unfinished"}));
    // This passes the moment when "b", "c" and "d" would have ended by themselves. The count stays
    // at 7, one stop for "a" plus three starts and three stops, so no group is stopped twice.
    advance(1);
    EXPECT_EQ(delegate->heard.size(), 7);

    // A group the layer dropped past its end, before the run loop turned, still finished.
    delegate->heard.clear();
    layer->addAnimation(namedGroup("close", 0.2, delegate));
    // Only the clock moves here, without a turn, so the group is past its 0.2 s end while nobody
    // has been told. One turn then delivers start and stop together, in that order.
    clock->advance(0.3);
    layer->removeAllAnimations();
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->heard, (QStringList{"start close", "stop close finished"}));

    // Nothing is told for a layer that is gone.
    delegate->heard.clear();
    layer->addAnimation(namedGroup("gone", 0.2, delegate));
    layer.reset();
    advance(0.3);
    EXPECT_TRUE(delegate->heard.isEmpty());
}

TEST_F(CAGroupClock, AnActionTableMapsKeysToNoneAndTheRestStillAnimate)
{
    auto layer = ca::Layer::make();
    // A layer that has not yet been through a transaction takes new values at once. Without this
    // empty one the opacity below would not animate either.
    ca::TransactionRun(false, [] {}); // the layer is on screen from here
    // An entry holding no action switches the animation off for that key. A key missing from the
    // table, as opacity is here, still gets the default action.
    layer->setActions({{QStringLiteral("hidden"), std::nullopt}, {QStringLiteral("position"), std::nullopt}});
    EXPECT_FALSE(layer->actionForKey(QStringLiteral("hidden")));
    EXPECT_FALSE(layer->actionForKey(QStringLiteral("position")));
    ca::TransactionRun(true, [&] {
        layer->setPosition(cg::Point(30, 40));
        layer->setHidden(true);
        layer->setOpacity(0.5f);
    });
    EXPECT_EQ(layer->animationKeys(), std::vector<QString>{QStringLiteral("opacity")});
    EXPECT_EQ(layer->presentationValueForKeyPath(QStringLiteral("position")), ca::AnimationValue(cg::Point(30, 40)));
    EXPECT_TRUE(layer->isHidden());
}

TEST_F(CAGroupClock, ARotationFromZeroToMinusTwoPiIsAWholeClockwiseTurn)
{
    auto layer = ca::Layer::make();
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("transform.rotation"), 0, -2 * std::numbers::pi, 0.8, ca::MediaTimingFunction::linear());
    // The angle is mixed, not the matrices (both ends are the identity): it turns through every quarter.
    for (const double quarter : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(quarter);
        advance(0.2);
        // A turn of -2π over 0.8 s makes a quarter turn in each 0.2 s step: -π/2, -π, then -3π/2.
        const double angle = -quarter * std::numbers::pi / 2;
        EXPECT_NEAR(layer->presentationValueForKeyPath(QStringLiteral("transform.rotation")).number(), angle, 1e-9);
        const auto shown = *layer->presentationValueForKeyPath(QStringLiteral("transform")).get<ca::Transform3D>();
        EXPECT_NEAR(shown.m11, std::cos(angle), 1e-9);
        // The sine is needed to tell the first quarter from the third: the cosine is 0 at both,
        // while the sine is -1 at the first and 1 at the third.
        EXPECT_NEAR(shown.m12, std::sin(angle), 1e-9);
    }
    advance(0.2);
    EXPECT_TRUE(layer->animationKeys().empty());
}

TEST(CALayerContents, CentreGravityDrawsThePictureAtItsOwnSizeInTheMiddle)
{
    QImage red(20, 10, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    auto layer = ca::Layer::make();
    layer->setFrame(cg::Rect(0, 0, 40, 40));
    layer->setContents(std::make_shared<cg::Image>(red));
    layer->setContentsScale(2);
    EXPECT_EQ(layer->contentsFrameInBounds(layer->bounds()), cg::Rect(0, 0, 40, 40)); // stretched by default
    layer->setContentsGravity(ca::GravityCenter);
    // At two pixels to the point the 20 by 10 picture measures 10 by 5 points. Centred in 40 by 40
    // that leaves (40 - 10) / 2 = 15 at the left and (40 - 5) / 2 = 17.5 above.
    EXPECT_EQ(layer->contentsFrameInBounds(layer->bounds()), cg::Rect(15, 17.5, 10, 5));

    QImage painted(80, 80, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    {
        // The painter lives in its own block, so it has finished with the image before pixels are
        // read.
        QPainter painter(&painted);
        painter.scale(2, 2);
        ca::LayerRenderInPainter(*layer, painter);
    }
    const auto isRed = [&](int x, int y) { return qRed(painted.pixel(x, y)) > 200 && qAlpha(painted.pixel(x, y)) > 200; };
    // Doubled by the painter's scale, the picture covers pixels 30 to 49 across and 35 to 44 down.
    // The samples lie at the centre, just inside two opposite corners, and just outside the left,
    // top and bottom edges.
    EXPECT_TRUE(isRed(40, 40));
    EXPECT_TRUE(isRed(31, 36));
    EXPECT_TRUE(isRed(48, 44));
    EXPECT_FALSE(isRed(28, 40));
    EXPECT_FALSE(isRed(40, 33));
    EXPECT_FALSE(isRed(40, 46));
}
