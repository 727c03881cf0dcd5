/*
 * Checks how time becomes a shown value: timing curves, the mixing of two values, delays, repeats
 * and reversals, and the implicit animations that property changes make inside transactions. A
 * layer's model value takes the end value at once, while its presentation value follows the curve,
 * and many tests compare the two. One fixture only moves a hand-set clock, since reading values
 * and keys needs nothing more. The other also turns the main run loop, because a transaction's
 * completion is called from there. Implicit animation needs a layer that has already been through
 * a transaction, so several tests run an empty one first.
 */
#include "platform/layers/CAAnimation.h"
#include "platform/layers/CALayer.h"
#include "platform/core/NSScalars.h"
#include "platform/geometry/CGCubicSolver.h"
#include "platform/runloop/KesRunLoop.h"
#include "KesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// There is no loop turn here: shown values and key lists are right as soon as the clock has moved.
// A test that waits for a callback needs a fixture that also turns the run loop.
class CAAnimationClock : public ::testing::Test {
protected:
    void SetUp() override { KesRunLoop::main().setClock(clock); }
    // The run loop outlives the test, so the manual clock is taken out again. Otherwise later
    // tests in the process would read a time that stands still.
    void TearDown() override { KesRunLoop::main().setClock(nullptr); }
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(100);
};

} // namespace

TEST(CAMediaTimingFunction, NamedCurvesAndTheirValuesThroughTheOneSolver)
{
    // Pairs a named curve with the control points it must have, written as c1x, c1y, c2x, c2y. The
    // end points (0, 0) and (1, 1) are implied and are added when the curve is built below.
    struct Case {
        const char *name;
        ca::MediaTimingFunction function;
        ca::MediaTimingFunction points;
    };
    const Case cases[] = {
        {"linear", ca::MediaTimingFunction::linear(), {0, 0, 1, 1}},
        {"easeIn", ca::MediaTimingFunction::easeIn(), {0.42, 0, 1, 1}},
        {"easeOut", ca::MediaTimingFunction::easeOut(), {0, 0, 0.58, 1}},
        {"easeInOut", ca::MediaTimingFunction::easeInOut(), {0.42, 0, 0.58, 1}},
        {"default", ca::MediaTimingFunction::defaultFunction(), {0.25, 0.1, 0.25, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.function, c.points);
        for (double x : {0.0, 0.1, 0.37, 0.5, 0.9, 1.0}) {
            const cg::CubicPoints curve{cg::Point(0, 0), cg::Point(c.points.c1x, c.points.c1y), cg::Point(c.points.c2x, c.points.c2y),
                                        cg::Point(1, 1)};
            // The comparison is exact on purpose: the function has to give the very number the
            // shared cubic solver gives, and a second, slightly different solution would fail
            // here.
            EXPECT_EQ(c.function.valueAt(x), cg::CubicValueAtX(curve, x));
        }
        // Phases outside the unit interval are clamped first.
        EXPECT_EQ(c.function.valueAt(-3), c.function.valueAt(0));
        EXPECT_EQ(c.function.valueAt(7), c.function.valueAt(1));
    }
    // The default curve at a quarter: y where x(s) = 0.25 (s ≈ 0.4093 by bisection).
    EXPECT_NEAR(ca::MediaTimingFunction::defaultFunction().valueAt(0.25), 0.4085, 1e-3);
}

TEST(CAMediaTimingFunction, EaseOutRisesFastThenSettles)
{
    const auto easeOut = ca::MediaTimingFunction::easeOut();
    EXPECT_EQ(easeOut.valueAt(0), 0);
    EXPECT_EQ(easeOut.valueAt(1), 1);
    // At a quarter of the time, more than 0.35 of the way must be done, which a straight line
    // would not reach.
    EXPECT_GT(easeOut.valueAt(0.25), 0.25 + 0.1);
    // The linear curve goes through the cubic solver too, so its result is compared with a
    // tolerance and not exactly.
    EXPECT_NEAR(ca::MediaTimingFunction::linear().valueAt(0.3), 0.3, 1e-6);
    // Monotonic over the unit interval.
    double last = 0;
    for (int i = 1; i <= 20; ++i) {
        const double v = easeOut.valueAt(i / 20.0);
        EXPECT_GE(v, last);
        last = v;
    }
}

TEST_F(CAAnimationClock, DelayedOpacityFillsBackwardsRunsAndIsRemovedAtTheEnd)
{
    auto layer = ca::Layer::make();
    // The last two numbers are the delay and then the duration: 0.5 s of waiting and 0.3 s of
    // running, so the end comes at 0.8 s.
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 0, 1, 0.5, 0.3, ca::MediaTimingFunction::linear());
    EXPECT_FLOAT_EQ(layer->presentationOpacity(), 0); // during the delay: the start value
    // 0.15 s into a run of 0.3 s is half-way. Were the delay not counted, the animation would have
    // ended long before 0.65 s.
    clock->advance(0.5 + 0.15);
    EXPECT_NEAR(layer->presentationOpacity(), 0.5, 1e-6); // half-way
    EXPECT_EQ(layer->animationKeys(), std::vector<QString>{QStringLiteral("opacity")});
    clock->advance(0.15);
    EXPECT_TRUE(layer->animationKeys().empty()); // removed on completion
    EXPECT_FLOAT_EQ(layer->presentationOpacity(), 1); // the model value again
}

TEST_F(CAAnimationClock, PathAnimationMixesMatchingPathsMidFlight)
{
    auto shape = ca::ShapeLayer::make();
    shape->setPath(cg::Path::makeRect(cg::Rect(0, 0, 10, 10)));
    // No start is given, so the animation begins at the path the layer has now. That is why the
    // first path is set beforehand.
    ca::AddPathAnimationToValue(*shape, cg::Path::makeRect(cg::Rect(10, 0, 10, 10)), 1, ca::MediaTimingFunction::linear());
    EXPECT_EQ(shape->path()->boundingBox().origin.x, 10); // the model value is the new path at once
    clock->advance(0.5);
    EXPECT_NEAR(shape->presentationPath()->boundingBox().origin.x, 5, 1e-9);
    clock->advance(0.5);
    EXPECT_EQ(shape->presentationPath(), shape->path());
}

TEST_F(CAAnimationClock, ANewAnimationUnderTheSameKeyReplacesTheOld)
{
    auto layer = ca::Layer::make();
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 0, 1, 0, 1, ca::MediaTimingFunction::linear());
    clock->advance(0.5);
    // The shown opacity is read as an argument, before the call replaces the running animation.
    // Read afterwards, it would no longer describe the old one. From 0.5 down to 0 in 1 s, half a
    // second later shows 0.25.
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), layer->presentationOpacity(), 0, 0, 1, ca::MediaTimingFunction::linear());
    EXPECT_NEAR(layer->presentationOpacity(), 0.5, 1e-6); // starts where the old one was
    clock->advance(0.5);
    EXPECT_NEAR(layer->presentationOpacity(), 0.25, 1e-6);
    EXPECT_EQ(layer->animationKeys().size(), 1u);
}

TEST(CALayerGeometry, FramePositionAnchorAndBoundsAgree)
{
    auto layer = ca::Layer::make();
    layer->setFrame(cg::Rect(10, 20, 30, 40));
    // The anchor starts at the centre, so the position is the middle of the frame: 10 + 30 / 2 =
    // 25 and 20 + 40 / 2 = 40.
    EXPECT_EQ(layer->position(), cg::Point(25, 40));
    EXPECT_EQ(layer->bounds(), cg::Rect(0, 0, 30, 40));
    layer->setAnchorPoint(cg::Point(0, 1));
    // The frame's origin is the position less the anchor times the size: 25 - 0 * 30 = 25 and 40 -
    // 1 * 40 = 0.
    EXPECT_EQ(layer->frame(), cg::Rect(25, 0, 30, 40)); // the position stays, the frame moves
    layer->setPosition(cg::Point(10, 50));
    EXPECT_EQ(layer->frame(), cg::Rect(10, 10, 30, 40));
    // A quarter turn about the anchor (bottom left) maps the layer's top-left corner.
    layer->setTransform(ca::Transform3D::makeRotation(M_PI / 2, 0, 0, 1));
    // Seen from the anchor at (10, 50), the top-left corner lies at (0, -40). The quarter turn
    // carries it to (40, 0), which is (50, 50) in the superlayer.
    const cg::Point corner = layer->transformToSuperlayer().apply(cg::Point(0, 0));
    EXPECT_NEAR(corner.x, 10 + 40, 1e-9);
    EXPECT_NEAR(corner.y, 50, 1e-9);
}

TEST(CALayerEntries, ValuesAreKeptByKeyAndNullRemoves)
{
    auto layer = ca::Layer::make();
    EXPECT_EQ(layer->valueForKey(QStringLiteral("isClosing")), nullptr);
    const KesObjectPtr yes = ns::Number::numberWithBool(true);
    layer->setValueForKey(QStringLiteral("isClosing"), yes);
    EXPECT_EQ(layer->valueForKey(QStringLiteral("isClosing")), yes);
    // A key that was never stored also answers null, so after this the removed entry cannot be
    // told from one that never existed.
    layer->setValueForKey(QStringLiteral("isClosing"), nullptr);
    EXPECT_EQ(layer->valueForKey(QStringLiteral("isClosing")), nullptr);
}

TEST(CATransaction, RunsTheBlockAndTellsWhetherActionsAreOff)
{
    // Outside a transaction this answers false, yet property changes made there do not animate.
    // The answer alone therefore does not tell whether a change will animate.
    EXPECT_FALSE(ca::TransactionDisablesActions());
    bool ran = false, inner = false;
    ca::TransactionRun(false, [&] {
        ran = true;
        // The inner transaction's setting holds only while its block runs. Afterwards the outer
        // one's is in force again, as the check after it shows.
        ca::TransactionRun(true, [&] { inner = ca::TransactionDisablesActions(); });
        EXPECT_TRUE(ca::TransactionDisablesActions());
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(inner);
    EXPECT_FALSE(ca::TransactionDisablesActions());
}

TEST_F(CAAnimationClock, ExplicitOpacityLeavesTheModelAtTheTargetAndShowsTheCurve)
{
    auto layer = ca::Layer::make();
    // The 0.3 is there to be ignored: the animation names both its ends, so it starts at 0 and the
    // model jumps to 1.
    layer->setOpacity(0.3f);
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 0, 1, 0.2, ca::MediaTimingFunction::easeOut());
    EXPECT_FLOAT_EQ(layer->opacity(), 1);
    EXPECT_EQ(layer->presentationValueForKeyPath(QStringLiteral("opacity")).number(), 0);
    const ca::Animation *animation = layer->animationForKey(QStringLiteral("opacity"));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->fillMode, ca::FillMode::Both);
    EXPECT_EQ(animation->duration, 0.2);
    EXPECT_EQ(animation->timingFunction, ca::MediaTimingFunction::easeOut());
    clock->advance(0.1);
    EXPECT_NEAR(layer->presentationValueForKeyPath(QStringLiteral("opacity")).number(), ca::MediaTimingFunction::easeOut().valueAt(0.5), 1e-12);
    EXPECT_GT(layer->presentationOpacity(), 0.5f);
    // Any time can be asked, before or after the present.
    EXPECT_EQ(layer->presentationValueForKeyPath(QStringLiteral("opacity"), 100).number(), 0);
    EXPECT_EQ(layer->presentationValueForKeyPath(QStringLiteral("opacity"), 100.2).number(), 1);
}

TEST(CABasicAnimation, ValueAtTimeFollowsBeginDurationAndTiming)
{
    ca::Animation animation = ca::Animation::animationWithTiming(ca::MediaTimingFunction::linear());
    animation.fromValue = 10;
    animation.toValue = 20;
    animation.beginTime = 1;
    animation.duration = 2;
    EXPECT_EQ(animation.valueAtTime(0), 10);
    // Time 2 is 1 s after the begin time of 1, half of the 2 s duration: 10 + 0.5 * 10 = 15.
    // Before the beginning the start value is answered, and from time 3 on the end value.
    EXPECT_EQ(animation.valueAtTime(2), 15);
    EXPECT_EQ(animation.valueAtTime(5), 20);
    animation.timingFunction = ca::MediaTimingFunction::easeIn();
    EXPECT_LT(animation.valueAtTime(2), 15);
    // Values that are not numbers have no numeric value.
    animation.fromValue = cg::Point(1, 2);
    // One end that is not a number is enough, since toValue is still 20. The answer is NaN and not
    // 0, which could be mistaken for a real value.
    EXPECT_TRUE(std::isnan(animation.valueAtTime(2)));
}

TEST(CAAnimationValue, EveryKindMixesByItsComponents)
{
    const auto red = ca::ColorMakeSRGB(1, 0, 0, 1), blue = ca::ColorMakeSRGB(0, 0, 1, 0);
    const ca::AnimationValue colour = ca::AnimationValueMix(red, blue, 0.25);
    ASSERT_TRUE(colour.color());
    // The colour parts are mixed on their own, not weighted by alpha: red goes from 1 to 0.75
    // although the blue end is fully transparent. Quarters are exact in binary, so the parts can
    // be compared exactly.
    EXPECT_EQ(colour.color()->components, (std::vector<double>{0.75, 0, 0.25}));
    EXPECT_EQ(colour.color()->alpha, 0.75);
    EXPECT_EQ(*ca::AnimationValueMix(cg::Point(0, 10), cg::Point(10, 20), 0.5).get<cg::Point>(), cg::Point(5, 15));
    // Origin and size are mixed separately: the width goes from 10 to 30 and shows 20, the height
    // from 10 to 50 and shows 30.
    EXPECT_EQ(*ca::AnimationValueMix(cg::Rect(0, 0, 10, 10), cg::Rect(10, 20, 30, 50), 0.5).get<cg::Rect>(), cg::Rect(5, 10, 20, 30));
    // The fraction is not clamped here: 2 + 1.5 * (4 - 2) = 5. Keeping time inside the unit
    // interval is the timing function's part, so a clamp added here would flatten an overshoot.
    EXPECT_EQ(ca::AnimationValueMix(2.0, 4.0, 1.5).number(), 5); // a spring overshoots
    // Values of two kinds show the end value.
    EXPECT_EQ(ca::AnimationValueMix(2.0, cg::Point(1, 1), 0.1), ca::AnimationValue(cg::Point(1, 1)));
}

TEST(CAAnimationValue, TransformsMixTheirScaleTurnAndShift)
{
    // A quarter turn half-way is an eighth turn of the same size, not a matrix mix that shrinks it.
    const ca::Transform3D turned = ca::Transform3D::makeRotation(M_PI / 2, 0, 0, 1).concatenating(ca::Transform3D::makeTranslation(10, 0, 0));
    const ca::Transform3D half = *ca::AnimationValueMix(ca::Transform3D::identity(), turned, 0.5).get<ca::Transform3D>();
    const ca::TransformDecomposition parts = ca::TransformDecompose(half);
    EXPECT_NEAR(parts.rotation, M_PI / 4, 1e-12);
    EXPECT_NEAR(parts.scaleX, 1, 1e-12);
    EXPECT_NEAR(parts.scaleY, 1, 1e-12);
    EXPECT_NEAR(parts.translationX, 5, 1e-12);
    // The determinant gives away a mix of the bare matrices: their average would hold 0.5 for both
    // cosine and sine, and 0.5² + 0.5² = 0.5 means half the area.
    EXPECT_NEAR(half.determinant(), 1, 1e-12);
    // Scale (0, 0, 1) at rest: half-way to it is half the size.
    const ca::Transform3D shrunk = *ca::AnimationValueMix(ca::Transform3D::identity(), ca::Transform3D::makeScale(0, 0, 1), 0.5).get<ca::Transform3D>();
    EXPECT_NEAR(shrunk.m11, 0.5, 1e-12);
    EXPECT_NEAR(shrunk.m22, 0.5, 1e-12);
    EXPECT_NEAR(shrunk.m33, 1, 1e-12);
}

TEST(CAAnimationValue, PathsMixPointByPointOrShowTheEnd)
{
    const cg::PathRef a = cg::Path::makeRect(cg::Rect(0, 0, 10, 10)), b = cg::Path::makeRect(cg::Rect(10, 0, 10, 10));
    EXPECT_EQ(ca::AnimationValueMix(a, b, 0.5).path()->boundingBox(), cg::Rect(5, 0, 10, 10));
    const cg::PathRef ellipse = cg::Path::makeEllipseInRect(cg::Rect(0, 0, 4, 4));
    // A rectangle and an ellipse are built from different elements, so there are no matching
    // points to mix. The end path is shown even at a tenth of the way.
    EXPECT_EQ(ca::AnimationValueMix(a, ellipse, 0.1).path(), ellipse);
}

// The third value of each case is what must show half-way. For the bounds, sizes of 2 by 2 and 4
// by 6 give 3 by 4.
TEST_F(CAAnimationClock, EveryAnimatableKeyPathIsShownAsAnimated)
{
    struct Case {
        const char *keyPath;
        ca::AnimationValue from, to, half;
    };
    const auto black = ca::ColorMakeSRGB(0, 0, 0, 1), white = ca::ColorMakeSRGB(1, 1, 1, 1), grey = ca::ColorMakeSRGB(0.5, 0.5, 0.5, 1);
    const Case cases[] = {
        {"opacity", 0.0, 1.0, 0.5},
        {"position", cg::Point(0, 0), cg::Point(10, 4), cg::Point(5, 2)},
        {"bounds", cg::Rect(0, 0, 2, 2), cg::Rect(0, 0, 4, 6), cg::Rect(0, 0, 3, 4)},
        {"transform.scale", 0.0, 1.0, 0.5},
        {"transform.rotation", 0.0, 1.0, 0.5},
        {"transform.rotation.z", 0.0, 1.0, 0.5},
        {"lineWidth", 0.0, 3.0, 1.5},
        {"borderWidth", 0.0, 2.0, 1.0},
        {"borderColor", black, white, grey},
        {"backgroundColor", black, white, grey},
        {"strokeColor", black, white, grey},
        {"fillColor", black, white, grey},
        {"path", cg::Path::makeRect(cg::Rect(0, 0, 2, 2)), cg::Path::makeRect(cg::Rect(2, 0, 2, 2)), cg::Path::makeRect(cg::Rect(1, 0, 2, 2))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyPath);
        // A shape layer serves every case because path and lineWidth belong to it and not to a
        // plain layer. A fresh one per case keeps an earlier animation from showing through.
        auto layer = ca::ShapeLayer::make();
        const QString keyPath = QString::fromLatin1(c.keyPath);
        ca::AddAnimationForKeyPath(*layer, keyPath, c.from, c.to, 1, ca::MediaTimingFunction::linear());
        EXPECT_EQ(layer->valueForKeyPath(keyPath), c.to);
        EXPECT_EQ(layer->presentationValueForKeyPath(keyPath), c.from);
        // Later times are asked for without moving the clock, so the animation stays in place and
        // each case starts from the same moment.
        EXPECT_EQ(layer->presentationValueForKeyPath(keyPath, clock->now() + 0.5), c.half);
        EXPECT_EQ(layer->presentationValueForKeyPath(keyPath, clock->now() + 1), c.to);
    }
}

TEST_F(CAAnimationClock, APartOfTheTransformAnimatesWithinTheRest)
{
    auto layer = ca::Layer::make();
    layer->setTransform(ca::Transform3D::makeRotation(M_PI / 2, 0, 0, 1));
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("transform.scale"), 0, 1, 0.2, ca::MediaTimingFunction::linear());
    clock->advance(0.1);
    // The shown transform is put together from the animated scale and the turn the model already
    // has. If the animation replaced the whole matrix, the quarter turn would be lost.
    const ca::TransformDecomposition shown =
        ca::TransformDecompose(*layer->presentationValueForKeyPath(QStringLiteral("transform")).get<ca::Transform3D>());
    EXPECT_NEAR(shown.scaleX, 0.5, 1e-12);
    EXPECT_NEAR(shown.rotation, M_PI / 2, 1e-12);
    // The model keeps its turn at full size.
    EXPECT_NEAR(layer->valueForKeyPath(QStringLiteral("transform.scale")).number(), 1, 1e-12);
    EXPECT_NEAR(layer->valueForKeyPath(QStringLiteral("transform.rotation")).number(), M_PI / 2, 1e-12);
    // The turn about z is the same part under its longer name.
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("transform.rotation.z"), 0, M_PI / 3, 0.2, ca::MediaTimingFunction::linear());
    EXPECT_NEAR(layer->valueForKeyPath(QStringLiteral("transform.rotation")).number(), M_PI / 3, 1e-12);
    EXPECT_NEAR(layer->presentationValueForKeyPath(QStringLiteral("transform.rotation"), clock->now() + 0.1).number(), M_PI / 6, 1e-12);
}

TEST_F(CAAnimationClock, ChangesAnimateOnlyInsideAnAnimatingTransactionOnACommittedLayer)
{
    auto layer = ca::Layer::make();
    ca::TransactionRun(true, [&] { layer->setOpacity(0.5f); }); // made in this update: at once
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_FLOAT_EQ(layer->presentationOpacity(), 0.5f);

    // The layer has been through a transaction by now, so what keeps these changes from animating
    // is the lack of one here and the actions being off in the next line.
    layer->setOpacity(0.2f); // outside any transaction: at once
    ca::TransactionRun(false, [&] { layer->setOpacity(0.4f); });
    EXPECT_TRUE(layer->animationKeys().empty());

    ca::TransactionRun(true, [&] {
        layer->setOpacity(0.4f); // unchanged: nothing to animate
        layer->setPosition(cg::Point(10, 0));
    });
    // The unchanged opacity must leave no entry, so position is the only key. The pointer is
    // checked first because its fields are read below.
    const ca::Animation *move = layer->animationForKey(QStringLiteral("position"));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(layer->animationKeys(), std::vector<QString>{QStringLiteral("position")});
    EXPECT_EQ(move->duration, 0.25);
    EXPECT_EQ(move->timingFunction, ca::MediaTimingFunction::defaultFunction());
    EXPECT_EQ(move->fromValue, ca::AnimationValue(cg::Point(0, 0)));
    EXPECT_EQ(layer->position(), cg::Point(10, 0));
    clock->advance(0.1);
    // A second change starts where the first is shown.
    const ca::AnimationValue shown = layer->presentationValueForKeyPath(QStringLiteral("position"));
    ca::TransactionRun(true, [&] { layer->setPosition(cg::Point(0, 0)); });
    // The new animation starts from what is on screen and not from the model's (10, 0). Starting
    // from the model would make the layer jump forward before it turned back.
    EXPECT_EQ(layer->animationForKey(QStringLiteral("position"))->fromValue, shown);

    // A layer made inside the update takes its values at once, also when added to a committed one.
    ca::TransactionRun(true, [&] {
        auto edge = ca::ShapeLayer::make();
        edge->setLineWidth(3);
        layer->addSublayer(edge);
        EXPECT_TRUE(edge->animationKeys().empty());
    });
}

TEST_F(CAAnimationClock, ATransactionsDurationTimesTheImplicitAnimationsMadeWhileItIsSet)
{
    auto layer = ca::Layer::make();
    // This action has a length of its own, which a transaction's duration must not override.
    ca::Animation own;
    own.duration = 2;
    layer->setActions({{QStringLiteral("borderWidth"), own}});
    ca::TransactionRun(false, [] {});
    // The clock stands still in this test, so each animation is still running when its duration is
    // looked up at the end.
    const auto durationOf = [&](const char *key) { return layer->animationForKey(QString::fromLatin1(key))->duration; };
    ca::TransactionSetAnimationDuration(5); // outside any transaction: no effect
    EXPECT_EQ(ca::TransactionAnimationDuration(), 0.25);
    ca::TransactionRun(true, [&] {
        layer->setOpacity(0.5f); // before the duration is set: the default
        ca::TransactionSetAnimationDuration(0.3);
        EXPECT_EQ(ca::TransactionAnimationDuration(), 0.3);
        layer->setPosition(cg::Point(4, 0));
        layer->setBorderWidth(1); // the layer's own action keeps its length
        ca::TransactionRun(true, [&] {
            layer->setBackgroundColor(ca::ColorMakeSRGB(1, 0, 0, 1)); // an inner transaction takes the outer's
            // This changes the inner transaction only. An animation takes the duration in force at
            // the moment of its change, so the background colour set one line earlier keeps 0.3
            // and the border colour gets 1.5.
            ca::TransactionSetAnimationDuration(1.5);
            layer->setBorderColor(ca::ColorMakeSRGB(0, 1, 0, 1));
            ca::TransactionSetAnimationDuration(-1); // no length of time: kept
            // NaN fails every ordinary comparison, so a plain test for negative numbers would let
            // it through. It has to be ignored just like -1.
            ca::TransactionSetAnimationDuration(std::nan(""));
            EXPECT_EQ(ca::TransactionAnimationDuration(), 1.5);
        });
        layer->setBounds(cg::Rect(0, 0, 3, 3)); // the inner duration ended with its transaction
    });
    EXPECT_EQ(durationOf("opacity"), 0.25);
    EXPECT_EQ(durationOf("position"), 0.3);
    EXPECT_EQ(durationOf("borderWidth"), 2);
    EXPECT_EQ(durationOf("backgroundColor"), 0.3);
    EXPECT_EQ(durationOf("borderColor"), 1.5);
    EXPECT_EQ(durationOf("bounds"), 0.3);
    EXPECT_EQ(ca::TransactionAnimationDuration(), 0.25) << "the next transaction starts from the default";
}

TEST_F(CAAnimationClock, AnActionGivenForOneChangeRunsThenTheLayersOwnComeBack)
{
    auto layer = ca::Layer::make();
    ca::TransactionRun(false, [] {});
    ca::Animation slow = ca::Animation::animationWithTiming(ca::MediaTimingFunction::easeIn());
    slow.duration = 2;
    // The animation passed in names neither a key path nor its two ends. They are filled in from
    // the call and the layer: from the present opacity 1 to the given 0. No animating transaction
    // is open here, yet the change animates.
    ca::AddAnimationForKeyPathToValue(*layer, &slow, QStringLiteral("opacity"), 0.0);
    const ca::Animation *fade = layer->animationForKey(QStringLiteral("opacity"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration, 2);
    EXPECT_EQ(fade->timingFunction, ca::MediaTimingFunction::easeIn());
    EXPECT_EQ(fade->fromValue, ca::AnimationValue(1.0));
    EXPECT_EQ(fade->toValue, ca::AnimationValue(0.0));
    // The given animation served this one change. Left in the layer's table, it would also time
    // every later change of opacity.
    EXPECT_TRUE(layer->actions().empty());
    // Without an animation the default action runs.
    ca::AddAnimationForKeyPathToValue(*layer, nullptr, QStringLiteral("borderWidth"), 2.0);
    EXPECT_EQ(layer->animationForKey(QStringLiteral("borderWidth"))->duration, 0.25);
    EXPECT_KES_ASSERTION(ca::AddAnimationForKeyPathToValue(*layer, nullptr, QString(), 2.0), "keyPath.length != 0");
}

TEST_F(CAAnimationClock, ADashPhaseRepeatingForeverStartsOverAndNeverFinishes)
{
    auto cable = ca::ShapeLayer::make();
    ca::Animation dash = ca::Animation::animationWithTiming(ca::MediaTimingFunction::linear());
    dash.keyPath = QStringLiteral("lineDashPhase");
    dash.fromValue = 10;
    dash.toValue = -30;
    dash.duration = 1;
    dash.repeatCount = ca::Animation::repeatForever;
    // The key names the entry on the layer, while keyPath names the property that moves. They
    // differ here, so the list of keys shows "dash" and not "lineDashPhase".
    cable->addAnimation(dash, QStringLiteral("dash"));
    clock->advance(0.25);
    // From 10 to -30 is a way of -40, and a quarter of it gives 10 - 10 = 0.
    EXPECT_NEAR(cable->presentationValueForKeyPath(QStringLiteral("lineDashPhase")).number(), 0, 1e-9);
    clock->advance(1000);                 // a thousand cycles later, a quarter into one again
    EXPECT_NEAR(cable->presentationValueForKeyPath(QStringLiteral("lineDashPhase")).number(), 0, 1e-6);
    EXPECT_EQ(cable->animationKeys(), std::vector<QString>{QStringLiteral("dash")});

    // A count of 3 runs three durations, then is removed.
    dash.repeatCount = 3;
    cable->addAnimation(dash, QStringLiteral("dash"));
    clock->advance(2.5);
    // After 2.5 s the third cycle is half-way: 10 - 20 = -10. At 3 s the count is used up, and the
    // entry goes at that very moment.
    EXPECT_NEAR(cable->presentationValueForKeyPath(QStringLiteral("lineDashPhase")).number(), -10, 1e-6);
    clock->advance(0.5);
    EXPECT_TRUE(cable->animationKeys().empty());
}

TEST_F(CAAnimationClock, AnAutoReversingAnimationRunsForwardThenBackWithTheCurveOnEachHalf)
{
    auto cable = ca::ShapeLayer::make();
    ca::Animation dash = ca::Animation::animationWithTiming(ca::MediaTimingFunction::easeIn());
    dash.keyPath = QStringLiteral("lineDashPhase");
    dash.fromValue = 0;
    dash.toValue = 100;
    dash.duration = 0.5;
    // The way back takes a further 0.5 s, so one cycle lasts 1 s, twice the duration.
    dash.autoreverses = true;
    dash.repeatCount = ca::Animation::repeatForever;
    cable->addAnimation(dash, QStringLiteral("pulse"));
    const auto shown = [&] { return cable->presentationValueForKeyPath(QStringLiteral("lineDashPhase")).number(); };
    // A quarter of the 1 s cycle is half of the forward run, which is why the curve is asked at
    // 0.5. The way back mirrors it, so three quarters of the cycle shows the same value.
    const double easeInAtAQuarter = 100 * ca::MediaTimingFunction::easeIn().valueAt(0.5);
    // Each advance is counted from the step before. The last one brings the total to 1001.25 s,
    // again a quarter into a cycle.
    struct Step {
        double advance;
        double value;
    };
    // Half-way forward, at the far end, half-way back (the same curve, mirrored), back at the start, and a thousand cycles on.
    for (const Step step : {Step{0.25, easeInAtAQuarter}, Step{0.25, 100}, Step{0.25, easeInAtAQuarter}, Step{0.25, 0}, Step{1000.25, easeInAtAQuarter}})
    {
        clock->advance(step.advance);
        EXPECT_NEAR(shown(), step.value, 1e-6);
    }
    EXPECT_EQ(cable->animationKeys(), std::vector<QString>{QStringLiteral("pulse")}) << "forever never ends";

    // Twice, auto-reversing: four halves, then removed.
    dash.repeatCount = 2;
    cable->addAnimation(dash, QStringLiteral("pulse"));
    // A repeat counts there and back as one, so two repeats last 2 s. At 1.75 s the second way
    // back is half done.
    clock->advance(1.75);
    EXPECT_NEAR(shown(), easeInAtAQuarter, 1e-6);
    EXPECT_EQ(cable->animationKeys(), std::vector<QString>{QStringLiteral("pulse")});
    clock->advance(0.25);
    EXPECT_TRUE(cable->animationKeys().empty());
}

TEST_F(CAAnimationClock, OnlyAnimationsThatShowKeepTheViewPainting)
{
    ca::Animation dash = ca::Animation::animationWithTiming(ca::MediaTimingFunction::easeInOut());
    dash.keyPath = QStringLiteral("lineDashPhase");
    dash.fromValue = 10;
    dash.toValue = -100;
    dash.duration = 1;
    dash.repeatCount = ca::Animation::repeatForever;
    // Each case changes a small tree, a root holding one cable whose dash is already running, and
    // says whether the view then has to go on painting.
    struct Case {
        const char *name;
        std::function<void(ca::Layer &root, ca::ShapeLayer &cable)> setUp;
        bool animating;
    };
    // What counts is whether something drawn can be changed by a running animation. A cable's
    // background alone is enough for a yes, although the dash itself only moves along a stroke.
    const Case cases[] = {
        {"a cable with no path", [](ca::Layer &, ca::ShapeLayer &) {}, false},
        {"a cable with a path", [](ca::Layer &, ca::ShapeLayer &c) { c.setPath(cg::Path::makeRect(cg::Rect(0, 0, 10, 1))); }, true},
        {"an empty path", [](ca::Layer &, ca::ShapeLayer &c) { c.setPath(cg::MutablePath().copy()); }, false},
        // The dash phase changes only the cable's own stroke, never what its sublayers draw.
        {"a pathless cable over a drawn track",
         [](ca::Layer &, ca::ShapeLayer &c) {
             // The track draws but has no animation, and the cable has an animation but draws
             // nothing. Neither makes the picture change.
             auto track = ca::ShapeLayer::make();
             track->setPath(cg::Path::makeRect(cg::Rect(0, 0, 10, 1)));
             c.addSublayer(track);
         },
         false},
        {"a pathless cable fading over a drawn track",
         [](ca::Layer &, ca::ShapeLayer &c) {
             auto track = ca::ShapeLayer::make();
             track->setPath(cg::Path::makeRect(cg::Rect(0, 0, 10, 1)));
             c.addSublayer(track);
             // Opacity acts on the whole subtree, so unlike the dash it changes how the track
             // below looks, even though the cable draws nothing itself.
             ca::AddAnimationForKeyPath(c, QStringLiteral("opacity"), 0, 1, 0.2, ca::MediaTimingFunction::linear());
         },
         true},
        {"a pathless cable with a background",
         [](ca::Layer &, ca::ShapeLayer &c) { c.setBackgroundColor(ca::ColorMakeSRGB(1, 0, 0)); }, true},
        {"a hidden cable",
         [](ca::Layer &, ca::ShapeLayer &c) {
             c.setPath(cg::Path::makeRect(cg::Rect(0, 0, 10, 1)));
             c.setHidden(true);
         },
         false},
        {"inside a transparent root",
         [](ca::Layer &r, ca::ShapeLayer &c) {
             c.setPath(cg::Path::makeRect(cg::Rect(0, 0, 10, 1)));
             // Nothing below a layer that stays at opacity 0 can be seen, so the cable's dash no
             // longer matters although it has a path.
             r.setOpacity(0);
         },
         false},
        {"inside a root fading in",
         [](ca::Layer &r, ca::ShapeLayer &c) {
             c.setPath(cg::Path::makeRect(cg::Rect(0, 0, 10, 1)));
             // At the time of the check the root still shows 0, the start of its fade. Looking
             // only at the present opacity would stop the painting before the fade had begun.
             ca::AddAnimationForKeyPath(r, QStringLiteral("opacity"), 0, 1, 0.2, ca::MediaTimingFunction::linear());
         },
         true},
        // An animation from the value a layer has to that value shows nothing changing.
        {"inside a root faded to the opacity 0 it has",
         [](ca::Layer &r, ca::ShapeLayer &c) {
             c.setPath(cg::Path::makeRect(cg::Rect(0, 0, 10, 1)));
             ca::AddAnimationForKeyPath(r, QStringLiteral("opacity"), 0, 0, 0.2, ca::MediaTimingFunction::linear());
         },
         false},
        {"a pathless cable over a track faded to the colour it has",
         [](ca::Layer &, ca::ShapeLayer &c) {
             auto track = ca::ShapeLayer::make();
             track->setPath(cg::Path::makeRect(cg::Rect(0, 0, 10, 1)));
             c.addSublayer(track);
             track->setBackgroundColor(ca::ColorMakeSRGB(1, 0, 0));
             // Both ends equal the colour set just above, so the animation is running but no pixel
             // changes. Its mere presence must not count.
             ca::AddAnimationForKeyPath(*track, QStringLiteral("backgroundColor"), ca::ColorMakeSRGB(1, 0, 0), ca::ColorMakeSRGB(1, 0, 0), 0.2,
                                        ca::MediaTimingFunction::linear());
         },
         false},
        {"a pathless cable over a track fading to another colour",
         [](ca::Layer &, ca::ShapeLayer &c) {
             auto track = ca::ShapeLayer::make();
             track->setPath(cg::Path::makeRect(cg::Rect(0, 0, 10, 1)));
             c.addSublayer(track);
             ca::AddAnimationForKeyPath(*track, QStringLiteral("backgroundColor"), ca::ColorMakeSRGB(1, 0, 0), ca::ColorMakeSRGB(0, 0, 1), 0.2,
                                        ca::MediaTimingFunction::linear());
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto root = ca::Layer::make();
        auto cable = ca::ShapeLayer::make();
        root->addSublayer(cable);
        cable->addAnimation(dash, QStringLiteral("dash"));
        c.setUp(*root, *cable);
        // The clock has not moved since the animations were added, so each is judged at its first
        // moment, not half-way.
        EXPECT_EQ(ca::LayerTreeIsAnimatingVisibly(*root, ca::CurrentMediaTime()), c.animating);
    }
}

// Such a group is in no list of keys, so a check that went through the keys alone would miss it
// and the dot would stand still.
TEST(CALayerAnimations, AGroupAddedWithoutAKeyKeepsTheTreeAnimating)
{
    // A dot pulsing for ever, and one pulse that is over, each added without a key.
    const struct {
        const char *name;
        double repeatCount;
        double startedAgo;
        bool animating;
    } cases[] = {
        {"a pulse repeating for ever", ca::Animation::repeatForever, 0.5, true},
        {"a pulse that is over", 0, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto root = ca::Layer::make();
        auto dot = ca::ShapeLayer::make();
        dot->setPath(cg::Path::makeEllipseInRect(cg::Rect(0, 0, 10, 10)));
        root->addSublayer(dot);
        ca::Animation scale = ca::Animation::animationWithTiming(ca::MediaTimingFunction::linear());
        scale.keyPath = QStringLiteral("transform.scale");
        scale.fromValue = 0.3;
        scale.toValue = 0.7;
        scale.duration = 1;
        ca::AnimationGroup group;
        group.duration = 1;
        group.repeatCount = c.repeatCount;
        // The start is put into the past instead of moving a clock. The endless pulse is half-way
        // through a cycle, while the single 1 s pulse that began 2 s ago has been over for 1 s.
        group.beginTime = ca::CurrentMediaTime() - c.startedAgo;
        group.animations.push_back(std::make_shared<ca::Animation>(scale));
        dot->addAnimation(group);
        EXPECT_TRUE(dot->animationKeys().empty()) << "listed under no key";
        EXPECT_EQ(ca::LayerTreeIsAnimatingVisibly(*root, ca::CurrentMediaTime()), c.animating);
    }
}

namespace {

// A transaction's completion on the manual clock: the run loop is turned after every step.
class CATransactionCompletion : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        // The layer is a member and so already exists when SetUp runs. This empty transaction lets
        // later changes to it animate.
        ca::TransactionRun(false, [] {}); // the layer below is on screen from here
    }
    void TearDown() override { KesRunLoop::main().reset(); }
    void advance(double seconds)
    {
        clock->advance(seconds);
        KesRunLoop::main().runUntilIdle();
    }
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(100);
    ca::LayerRef layer = ca::Layer::make();
    int completions = 0;
    // This holds on to the fixture and not to the layer, so it can still be called after a test
    // has let the layer go.
    std::function<void()> count = [this] { ++completions; };
};

} // namespace

TEST_F(CATransactionCompletion, RunsOnceWhenTheLastAnimationOfTheTransactionEnds)
{
    ca::Animation longer;
    longer.keyPath = QStringLiteral("position");
    longer.fromValue = cg::Point(0, 0);
    longer.toValue = cg::Point(10, 0);
    longer.duration = 0.5;
    // The completion belongs to the outer transaction but waits for the longest animation made
    // inside it. The opacity ends at 0.25 s and the nested slide at 0.5 s, so a check at 0.3 s
    // finds the first over and the second still running.
    ca::TransactionRun(true, [&] {
        layer->setOpacity(0.5f); // the default action, 0.25 s
        // A nested transaction's and an explicit animation count as well.
        ca::TransactionRun(true, [&] { layer->addAnimation(longer, QStringLiteral("slide")); });
    }, count);
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(completions, 0);
    advance(0.3);
    EXPECT_EQ(completions, 0) << "the explicit animation still runs";
    advance(0.2);
    EXPECT_EQ(completions, 1);
    // A further turn, well past both ends, shows that the completion is not called again.
    advance(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(CATransactionCompletion, RunsAtTheNextTurnWithoutAnimationsAndWhenItsAnimationIsReplaced)
{
    // Actions off: nothing animates, and the completion still comes, from the run loop.
    ca::TransactionRun(false, [&] { layer->setOpacity(0.2f); }, count);
    // Even with nothing to wait for, the completion is not called inside TransactionRun. Callers
    // can rely on their own code after the call running first.
    EXPECT_EQ(completions, 0);
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(completions, 1);

    ca::TransactionRun(true, [&] { layer->setOpacity(0.8f); }, count);
    advance(0.1);
    EXPECT_EQ(completions, 1);
    // A later change replaces the running animation: the first transaction is done.
    ca::TransactionRun(true, [&] { layer->setOpacity(0.4f); });
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(completions, 2);
    // A layer that goes away takes its animations with it.
    ca::TransactionRun(true, [&] { layer->setOpacity(1.0f); }, count);
    // This drops the test's only hold on the layer. A completion that waited for the animation to
    // reach its end would now never come.
    layer.reset();
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(completions, 3);
}

namespace {
// A drawing layer that asks to be drawn again when its transform changes.
class CATransformDrawnLayer final : public ca::Layer {
public:
    // Only the whole key matches, not "transform.scale". Writing a part of the transform must
    // therefore be announced as a change of "transform" for this class to notice it.
    bool needsDisplayForKey(const QString &key) const override { return key == QLatin1String("transform"); }
};
} // namespace

TEST(CALayerDisplay, AClassNamingTheTransformIsMarkedByEveryChangeOfIt)
{
    CATransformDrawnLayer layer;
    // A default transform equals the one the layer already has. Setting a value is not enough to
    // mark the layer: it has to differ.
    layer.setTransform(ca::Transform3D());
    EXPECT_FALSE(layer.needsDisplay()) << "an unchanged transform";
    layer.setTransform(ca::Transform3D::makeRotation(0.5, 0, 0, 1));
    EXPECT_TRUE(layer.needsDisplay());
    // The mark stays until it is cleared, so without this the next check would pass on the
    // rotation's mark.
    layer.clearNeedsDisplay();
    layer.setValueForKeyPath(QStringLiteral("transform.scale"), 0.9);
    EXPECT_TRUE(layer.needsDisplay());
    // The plain layer is the counterpart: its transform really changes, but its class does not
    // name the key, so what it has drawn stays good.
    ca::Layer plain;
    plain.setTransform(ca::Transform3D::makeScale(2, 2, 1));
    EXPECT_FALSE(plain.needsDisplay());
}
