/*
 * Asks animations for their value, velocity and extremes at given times and compares the answers
 * with hand-worked numbers. A sequence picks the child for a time, a keyframe animation picks a
 * segment, and a segment acts like a basic animation, which turns time into a phase for its timing
 * curve. Values that are not numbers answer NaN, while unsupported set-ups fail an assertion with
 * a fixed message. The last test covers layers changed inside a transaction.
 */
#include "platform/layers/CAAnimation.h"
#include "platform/layers/CAAnimationGroup+Kestor.h"
#include "platform/layers/CAKeyframeAnimation+Kestor.h"
#include "platform/layers/CALayer.h"
#include "platform/geometry/CGCubicSolver.h"
#include "KesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Fields not set here keep their defaults, among them speed, fill mode and timing function; a test
// that needs others sets them afterwards.
ca::Animation evaluationBasic(double from, double to, double begin, double duration)
{
    ca::Animation animation;
    animation.keyPath = QStringLiteral("opacity");
    animation.fromValue = from;
    animation.toValue = to;
    animation.beginTime = begin;
    animation.duration = duration;
    return animation;
}

// Takes the lists as they are and checks nothing, so a test can pass key times that do not fit the
// values and provoke the assertions. Key times are fractions of the duration.
ca::KeyframeAnimation evaluationKeyframes(std::vector<ca::AnimationValue> values, std::vector<double> keyTimes, double duration)
{
    ca::KeyframeAnimation animation;
    animation.keyPath = QStringLiteral("opacity");
    animation.values = std::move(values);
    animation.keyTimes = std::move(keyTimes);
    animation.duration = duration;
    return animation;
}

} // namespace

TEST(CAMediaTimingFunctionEvaluation, ControlPointsValueAndSlopeOnTheOneSolver)
{
    const ca::MediaTimingFunction ease = ca::MediaTimingFunction::easeInOut();
    // The points are kept in single precision; 0 and 3 are the fixed ends.
    EXPECT_EQ(ease.controlPointAtIndex(0), cg::Point(0, 0));
    // 0.42f widened to double is not 0.42, so the expected points go through float as well.
    EXPECT_EQ(ease.controlPointAtIndex(1), cg::Point(double(0.42f), 0));
    EXPECT_EQ(ease.controlPointAtIndex(2), cg::Point(double(0.58f), 1));
    EXPECT_EQ(ease.controlPointAtIndex(3), cg::Point(1, 1));
    EXPECT_EQ(ease.controlPointAtIndex(7), cg::Point(0, 0));
    // Exact equality in the loop holds only if the timing function solves this same curve in the
    // same way.
    const cg::CubicPoints curve{cg::Point(0, 0), ease.controlPointAtIndex(1), ease.controlPointAtIndex(2), cg::Point(1, 1)};
    for (double phase : {0.0, 0.2, 0.5, 0.8, 1.0}) {
        SCOPED_TRACE(phase);
        EXPECT_EQ(ease.valueAtPhase(phase), cg::CubicValueAtX(curve, phase));
        EXPECT_EQ(ease.velocityAtPhase(phase), cg::CubicSlopeAtX(curve, phase));
    }
    // Clamped: before 0 the value and slope at 0, past 1 those at 1.
    EXPECT_EQ(ease.valueAtPhase(-1), ease.valueAtPhase(0));
    EXPECT_EQ(ease.velocityAtPhase(-1), ease.velocityAtPhase(0));
    EXPECT_EQ(ease.velocityAtPhase(2), ease.velocityAtPhase(1));
    // The ease in-out starts and ends flat and is steepest half-way (1.5 at x 0.5 by symmetry of the split).
    EXPECT_EQ(ease.velocityAtPhase(0), 0);
    EXPECT_EQ(ease.velocityAtPhase(1), 0);
    // At the middle y changes by 0.75 × 2 = 1.5 and x by 0.75 × (1 + 0.58 − 0.42) = 0.87 per unit
    // of the curve parameter, so the slope is about 1.72.
    EXPECT_GT(ease.velocityAtPhase(0.5), 1.5);
    // A numeric slope agrees with the split's tangent.
    const double h = 1e-6;
    EXPECT_NEAR(ease.velocityAtPhase(0.3), (ease.valueAtPhase(0.3 + h) - ease.valueAtPhase(0.3 - h)) / (2 * h), 1e-5);
    EXPECT_EQ(ca::MediaTimingFunction::linear().velocityAtPhase(0.4), 1);
    EXPECT_EQ(ca::MediaTimingFunction::functionWithControlPoints(0.1f, 0.2f, 0.3f, 0.4f).c1y, 0.2f);
}

TEST(CABasicAnimationEvaluation, ValueVelocityAndExtremes)
{
    // Runs from time 1 to 3 and covers 10 in 2 seconds, hence the velocity of 5. At time 2 the
    // phase is (2 − 1) / 2 = 0.5 and the value 15.
    ca::Animation animation = evaluationBasic(10, 20, 1, 2);
    struct Case {
        double time, value, velocity;
    };
    // Both ends belong to the span: the velocity is still 5 at 1 and at 3, and 0 outside. The
    // value stays at the nearer end there, although the fill mode was left at its default.
    for (const Case &c : {Case{0, 10, 0}, Case{1, 10, 5}, Case{2, 15, 5}, Case{3, 20, 5}, Case{3.5, 20, 0}, Case{5, 20, 0}}) {
        SCOPED_TRACE(c.time);
        EXPECT_DOUBLE_EQ(animation.valueAtTime(c.time), c.value);
        EXPECT_DOUBLE_EQ(animation.velocityAtTime(c.time), c.velocity);
    }
    EXPECT_EQ(animation.endTime(), 3);
    EXPECT_TRUE(animation.isLinear());
    EXPECT_TRUE(animation.isNumeric());
    EXPECT_EQ(animation.animatedKeyPath(), QStringLiteral("opacity"));
    EXPECT_EQ(animation.initialVelocityAtBegin(), 5);
    EXPECT_EQ(animation.finalVelocity(), 5);
    EXPECT_EQ(animation.maximumValue(), 20);
    EXPECT_EQ(animation.minimumValue(), 10);
    EXPECT_EQ(animation.nonnullTimingFunction(), ca::MediaTimingFunction::linear());

    // Eased: the curve at the phase, and the slope scaled by distance over duration.
    animation.timingFunction = ca::MediaTimingFunction::easeIn();
    EXPECT_FALSE(animation.isLinear());
    // Time 1.5 is a quarter of the way: (1.5 − 1) / 2 = 0.25.
    EXPECT_DOUBLE_EQ(animation.valueAtTime(1.5), 10 + 10 * ca::MediaTimingFunction::easeIn().valueAtPhase(0.25));
    // The curve's slope is per phase, so it is multiplied by the distance 10 over the duration 2.
    EXPECT_DOUBLE_EQ(animation.velocityAtTime(1.5), 5 * ca::MediaTimingFunction::easeIn().velocityAtPhase(0.25));

    // A from value that is not a number: NaN everywhere.
    ca::Animation point = evaluationBasic(0, 1, 0, 1);
    point.fromValue = cg::Point(1, 2);
    EXPECT_FALSE(point.isNumeric());
    EXPECT_TRUE(std::isnan(point.valueAtTime(0.5)));
    EXPECT_TRUE(std::isnan(point.velocityAtTime(0.5)));
    EXPECT_TRUE(std::isnan(point.maximumValue()));
    EXPECT_TRUE(std::isnan(point.minimumValue()));
    EXPECT_TRUE(std::isnan(point.numericFromValue()));
}

TEST(CABasicAnimationEvaluation, InitialAndFinalValuesAndTheirFailures)
{
    ca::Animation animation = evaluationBasic(10, 20, 0, 1);
    // The default fill mode is refused for the end values, while Both allows them.
    EXPECT_KES_ASSERTION(animation.initialValue(), "Animations with other .fillMode are not supported.");
    animation.fillMode = ca::FillMode::Both;
    EXPECT_EQ(animation.initialValue(), ca::AnimationValue(10.0));
    EXPECT_EQ(animation.finalValue(), ca::AnimationValue(20.0));
    // Set last, because with a byValue even the question isNumeric fails instead of answering no.
    animation.byValue = 5.0;
    EXPECT_KES_ASSERTION(animation.isNumeric(), "Animations with .byValue are not supported.");
    EXPECT_KES_ASSERTION(animation.finalValue(), "FAILED: (self.byValue == nil) Animations with .byValue are not supported.");
}

TEST(CAAnimationEvaluation, ThePlainAnimationAnswersNaNAndItsExtremesAreAbstract)
{
    // The base class animates nothing: queries for values answer nil or NaN, yet isLinear is true.
    // The extremes fail instead, so a subclass has to supply its own.
    ca::AnimationBase plain;
    EXPECT_TRUE(plain.animatedKeyPath().isNull());
    EXPECT_FALSE(plain.isNumeric());
    EXPECT_TRUE(plain.isLinear());
    EXPECT_TRUE(plain.initialValue().isNil());
    EXPECT_TRUE(std::isnan(plain.valueAtTime(0)));
    EXPECT_TRUE(std::isnan(plain.initialVelocityAtBegin()));
    EXPECT_KES_ASSERTION(plain.maximumValue(), "Abstract method maximumValue in class CAAnimation. ");
    EXPECT_KES_ASSERTION(plain.minimumValue(), "Abstract method minimumValue in class CAAnimation. ");
}

TEST(CAKeyframeAnimationEvaluation, LinearSegmentsAndExtremes)
{
    // Key times 0, 0.5 and 1 over a duration of 2 give segments from 0 to 1 and from 1 to 2. At
    // 1.5 the second is half done: 10 + 0.5 × (4 − 10) = 7.
    const ca::KeyframeAnimation animation = evaluationKeyframes({0.0, 10.0, 4.0}, {0, 0.5, 1}, 2);
    struct Case {
        double time, value;
    };
    for (const Case &c : {Case{-1, 0}, Case{0, 0}, Case{0.5, 5}, Case{1, 10}, Case{1.5, 7}, Case{2, 4}, Case{3, 4}}) {
        SCOPED_TRACE(c.time);
        EXPECT_DOUBLE_EQ(animation.valueAtTime(c.time), c.value);
    }
    EXPECT_DOUBLE_EQ(animation.velocityAtTime(0.5), 10);
    EXPECT_DOUBLE_EQ(animation.velocityAtTime(1.5), -6);
    EXPECT_EQ(animation.velocityAtTime(-0.1), 0);
    EXPECT_EQ(animation.velocityAtTime(2.1), 0);
    // The largest value is the middle key, so the two ends alone would not give it.
    EXPECT_EQ(animation.maximumValue(), 10);
    EXPECT_EQ(animation.minimumValue(), 0);
    EXPECT_TRUE(animation.isLinear());

    // The segments as basic animations: their span, timing and values only.
    EXPECT_EQ(animation.segmentIndexForTime(0.9), 0u);
    // A key time shared by two segments counts as the end of the earlier one, and times past the
    // last key stay in the last segment.
    EXPECT_EQ(animation.segmentIndexForTime(1), 0u);
    EXPECT_EQ(animation.segmentIndexForTime(1.1), 1u);
    EXPECT_EQ(animation.segmentIndexForTime(10), 1u);
    ca::KeyframeAnimation eased = animation;
    eased.fillMode = ca::FillMode::Both;
    eased.timingFunctions = {ca::MediaTimingFunction::easeIn(), ca::MediaTimingFunction::linear()};
    EXPECT_FALSE(eased.isLinear());
    const ca::Animation segment = eased.basicAnimationFromSegmentAtIndex(1);
    EXPECT_EQ(segment.keyPath, QStringLiteral("opacity"));
    // Key time 0.5 times duration 2 gives the start 1, and (1 − 0.5) × 2 the duration 1.
    EXPECT_EQ(segment.beginTime, 1);
    EXPECT_EQ(segment.duration, 1);
    EXPECT_EQ(segment.fromValue, ca::AnimationValue(10.0));
    EXPECT_EQ(segment.toValue, ca::AnimationValue(4.0));
    // The segment does not take over fill mode Both from the animation.
    EXPECT_EQ(segment.fillMode, ca::FillMode::Removed);
    EXPECT_EQ(eased.basicAnimationFromSegmentAtIndex(0).timingFunction, ca::MediaTimingFunction::easeIn());
    EXPECT_DOUBLE_EQ(eased.valueAtTime(0.5), 10 * ca::MediaTimingFunction::easeIn().valueAtPhase(0.5));
    EXPECT_KES_ASSERTION(eased.basicAnimationFromSegmentAtIndex(2), "(index < self.values.count - 1) Out of range.");
    EXPECT_EQ(eased.initialValue(), ca::AnimationValue(0.0));
    EXPECT_EQ(eased.finalValue(), ca::AnimationValue(4.0));
}

TEST(CAKeyframeAnimationEvaluation, SingleValuesDiscreteModeAndNonNumericAnimations)
{
    // With one value the sole key time is 0, and the rule that the last must be 1 does not apply.
    const ca::KeyframeAnimation single = evaluationKeyframes({7.0}, {0}, 2);
    for (double time : {-1.0, 0.0, 1.0, 5.0}) {
        EXPECT_EQ(single.valueAtTime(time), 7);
        EXPECT_EQ(single.velocityAtTime(time), 0);
    }

    ca::KeyframeAnimation discrete = evaluationKeyframes({0.0, 10.0, 4.0}, {0, 0.5, 1}, 2);
    discrete.calculationMode = ca::CalculationMode::Discrete;
    EXPECT_FALSE(discrete.isLinear());
    struct Case {
        double time, value;
    };
    // Vi after Ki up to and including Ki+1; the last value is never answered.
    for (const Case &c : {Case{-1, 0}, Case{0.5, 0}, Case{1, 0}, Case{1.01, 10}, Case{2, 10}, Case{9, 10}}) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(discrete.valueAtTime(c.time), c.value);
        EXPECT_EQ(discrete.velocityAtTime(c.time), 0);
    }

    ca::KeyframeAnimation alongPath = evaluationKeyframes({0.0, 1.0}, {0, 1}, 1);
    cg::MutablePath path;
    path.moveTo(cg::Point(0, 0));
    path.lineTo(cg::Point(1, 1));
    alongPath.path = path.copy();
    alongPath.fillMode = ca::FillMode::Both;
    // The values are numbers, but setting a path is enough to make the animation non-numeric.
    EXPECT_FALSE(alongPath.isNumeric());
    EXPECT_TRUE(std::isnan(alongPath.valueAtTime(0.5)));
    EXPECT_TRUE(std::isnan(alongPath.velocityAtTime(0.5)));
    EXPECT_KES_ASSERTION(alongPath.initialValue(), "Animations alogn .path are not supported.");
    const ca::KeyframeAnimation empty = evaluationKeyframes({}, {}, 1);
    EXPECT_FALSE(empty.isNumeric());
    EXPECT_TRUE(std::isnan(empty.valueAtTime(0)));
    ca::KeyframeAnimation mixed = evaluationKeyframes({0.0, cg::Point(1, 1)}, {0, 1}, 1);
    EXPECT_FALSE(mixed.isNumeric());
    EXPECT_TRUE(std::isnan(mixed.maximumValue()));
}

TEST(CAKeyframeAnimationEvaluation, UnsupportedSetUpsFailTheirAssertions)
{
    struct Case {
        const char *name;
        std::vector<double> keyTimes;
        std::size_t timingCount;
        ca::CalculationMode mode;
        const char *failure;
    };
    const Case cases[] = {
        {"no key times", {}, 0, ca::CalculationMode::Linear, "(self.values.count == self.keyTimes.count) Only explicit timing is supported."},
        {"one timing function for two segments", {0, 0.5, 1}, 1, ca::CalculationMode::Linear,
         "(self.timingFunctions.count == 0 || self.values.count - 1 == self.timingFunctions.count)"},
        {"first key time", {0.1, 0.5, 1}, 0, ca::CalculationMode::Linear, "(self.keyTimes.firstObject.doubleValue == 0)"},
        {"last key time", {0, 0.5, 0.9}, 0, ca::CalculationMode::Linear, "(self.keyTimes.lastObject.doubleValue == 1)"},
        {"paced mode", {0, 0.5, 1}, 0, ca::CalculationMode::Paced,
         "([self.calculationMode isEqualToString: kCAAnimationLinear]) Only linear and discrete modes are supported."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Three values call for three key times, from 0 to 1, and for no timing functions or two.
        // Value and velocity must refuse with the same message.
        ca::KeyframeAnimation animation = evaluationKeyframes({0.0, 10.0, 4.0}, c.keyTimes, 2);
        animation.timingFunctions.assign(c.timingCount, ca::MediaTimingFunction::linear());
        animation.calculationMode = c.mode;
        EXPECT_KES_ASSERTION(animation.valueAtTime(0.5), c.failure);
        EXPECT_KES_ASSERTION(animation.velocityAtTime(0.5), c.failure);
    }
    ca::KeyframeAnimation none = evaluationKeyframes({}, {}, 1);
    // Asking an empty animation for a segment fails, although valueAtTime answers NaN for it.
    EXPECT_KES_ASSERTION(none.segmentIndexForTime(0), "(self.values.count > 0)");
    // Outside its span the linear velocity needs no segment.
    ca::KeyframeAnimation late = evaluationKeyframes({0.0, 10.0}, {0, 0.5}, 2);
    // The last key time is 0.5, which would fail an assertion inside the span; time 5 is past the
    // end at 2, and the answer 0 comes first.
    EXPECT_EQ(late.velocityAtTime(5), 0);
}

TEST(CAAnimationGroupEvaluation, SequencesPlayTheirChildrenOneAfterTheOther)
{
    auto first = std::make_shared<ca::Animation>(evaluationBasic(0, 10, 7, 1));
    auto second = std::make_shared<ca::Animation>(evaluationBasic(10, 30, 7, 2));
    auto third = std::make_shared<ca::KeyframeAnimation>(evaluationKeyframes({30.0, -5.0, 0.0}, {0, 0.5, 1}, 0.5));
    // Lines up the very objects passed in, replacing their begin times of 7: 0, then 0 + 1 = 1,
    // then 1 + 2 = 3. The duration is 1 + 2 + 0.5 = 3.5.
    const ca::AnimationGroup sequence = ca::AnimationGroup::sequenceWithBeginTime(4, {first, second, third});
    EXPECT_EQ(first->beginTime, 0);
    EXPECT_EQ(second->beginTime, 1);
    EXPECT_EQ(third->beginTime, 3);
    EXPECT_EQ(sequence.beginTime, 4);
    EXPECT_EQ(sequence.duration, 3.5);
    EXPECT_TRUE(sequence.isSequence());
    EXPECT_TRUE(sequence.isNumeric());
    EXPECT_TRUE(sequence.isLinear());
    EXPECT_EQ(sequence.animatedKeyPath(), QStringLiteral("opacity"));
    // On the group's own time line: the group's begin time is not subtracted.
    EXPECT_EQ(sequence.animationForTime(-1), first);
    // A time on the border belongs to the child that is ending, as with keyframe segments; times
    // outside go to the first or the last child.
    EXPECT_EQ(sequence.animationForTime(1), first);
    EXPECT_EQ(sequence.animationForTime(2), second);
    EXPECT_EQ(sequence.animationForTime(9), third);
    // The second child runs from 1 to 3, so at 2 it is half done: 10 + 0.5 × 20 = 20, at 20 / 2 =
    // 10 a second.
    EXPECT_DOUBLE_EQ(sequence.valueAtTime(2), 20);
    EXPECT_DOUBLE_EQ(sequence.velocityAtTime(2), 10);
    EXPECT_DOUBLE_EQ(sequence.valueAtTime(4), 0);
    // Taken over all the children: 30 is where the second ends and the third begins, −5 the
    // third's middle key.
    EXPECT_EQ(sequence.maximumValue(), 30);
    EXPECT_EQ(sequence.minimumValue(), -5);

    ca::AnimationGroup refit = sequence;
    // Resets the group's begin to 0 and sets the duration to the last child's end, 3 + 0.5.
    refit.adjustTimingToFitAllAnimations();
    EXPECT_EQ(refit.beginTime, 0);
    EXPECT_EQ(refit.duration, 3.5);
}

TEST(CAAnimationGroupEvaluation, GroupsThatAreNoSequenceFail)
{
    EXPECT_KES_ASSERTION(ca::AnimationGroup::sequenceWithBeginTime(0, {}), "(group.isSequence) This constructor promises a sequence.");
    auto opacity = std::make_shared<ca::Animation>(evaluationBasic(0, 1, 0, 1));
    auto position = std::make_shared<ca::Animation>(evaluationBasic(0, 1, 0, 1));
    // A sequence animates one key path, so a child with another one breaks it.
    position->keyPath = QStringLiteral("position.x");
    EXPECT_KES_ASSERTION(ca::AnimationGroup::sequenceWithBeginTime(0, {opacity, position}), "This constructor promises a sequence.");
    auto fast = std::make_shared<ca::Animation>(evaluationBasic(0, 1, 0, 1));
    // At speed 2 the child would end after half its duration, which the line-up does not reckon
    // with.
    fast->speed = 2;
    EXPECT_KES_ASSERTION(ca::AnimationGroup::sequenceWithBeginTime(0, {fast}), "(animation.speed == 1) Not taking into account .speed property.");

    // The second child begins before the first ends: no sequence.
    ca::AnimationGroup overlapping;
    overlapping.animations = {std::make_shared<ca::Animation>(evaluationBasic(0, 1, 0, 2)),
                              std::make_shared<ca::Animation>(evaluationBasic(1, 2, 1, 2))};
    EXPECT_FALSE(overlapping.isSequence());
    // The unary plus turns the lambdas into plain function pointers, which gives the braced list a
    // single element type.
    for (auto query : {+[](const ca::AnimationGroup &g) { return g.valueAtTime(1); }, +[](const ca::AnimationGroup &g) { return g.velocityAtTime(1); },
                       +[](const ca::AnimationGroup &g) { return g.maximumValue(); }, +[](const ca::AnimationGroup &g) { return g.minimumValue(); }})
        EXPECT_KES_ASSERTION(query(overlapping), "(self.isSequence) Not defined for other groups.");
    // Gaps are allowed; a child before 0 is not.
    ca::AnimationGroup gapped;
    gapped.animations = {std::make_shared<ca::Animation>(evaluationBasic(0, 1, 0, 1)),
                         std::make_shared<ca::Animation>(evaluationBasic(1, 2, 3, 1))};
    // The first child ends at 1 and the second begins at 3.
    EXPECT_TRUE(gapped.isSequence());
    gapped.animations.front()->beginTime = -1;
    EXPECT_FALSE(gapped.isSequence());
    EXPECT_FALSE(ca::AnimationGroup().isNumeric());
}

TEST(CATransactionEvaluation, ImplicitAnimationsOffSetValuesAtOnce)
{
    auto layer = ca::Layer::make();
    ca::TransactionRun(false, [] {});
    ca::TransactionRun(false, [&] {
        EXPECT_TRUE(ca::TransactionDisablesActions());
        layer->setOpacity(0.25f);
    });
    // The setting lasts as long as the block and is back to false afterwards, so later changes can
    // animate again.
    EXPECT_FALSE(ca::TransactionDisablesActions());
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_EQ(layer->presentationOpacity(), 0.25f);
    // With true the same setter adds an implicit animation under the property's name.
    ca::TransactionRun(true, [&] { layer->setOpacity(1); });
    EXPECT_EQ(layer->animationKeys(), std::vector<QString>{QStringLiteral("opacity")});
}
