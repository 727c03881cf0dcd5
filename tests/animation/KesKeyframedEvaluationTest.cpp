/*
 * Checks what a keyframed animation answers when it is evaluated: its value, its velocity and its
 * plain double, at times on, between and outside the keyframes. The expected numbers come from
 * asking the segment's timing function for a phase and scaling it by the change between two
 * keyframes. A test context carries the time and also overrides, keyed by a provider's address,
 * which stand in for computed values and supply the time of driven animations. Further tests cover
 * the invariants enforced by the factory, equality for animation, and the rule that the double and
 * the value of an animation agree.
 */
#include "animation/KesTimingFunction_Custom.h"
#include "platform/core/KesDynamicType.h"
#include "animation/KesTimingFunction_Jump.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesTimingFunction_Spring.h"
#include "animation/KesValueProvider_Keyframed.h"

#include "KesImageFixtures.h"
#include "KesTestContext.h"
#include "KesTestSupport.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesShadow.h"
#include "values/KesString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace {

using K = KesValueProvider_Keyframed;

// Takes the functions as given and fills in nothing: there must be exactly one fewer than there
// are keyframes, or the factory's check fails.
KesValueProvider_KeyframedPtr numbers(std::vector<double> times, std::vector<double> values, std::vector<KesTimingFunctionPtr> functions,
                                      K::TimeProvider timeProvider = nullptr)
{
    K::Values providers;
    for (double v : values) providers.push_back(kesNumber(v));
    return K::keyFrameValueProviderWithType(KesTypeNumber, std::move(timeProvider), providers, times, functions, nullptr, nullptr);
}

double valueAt(const KesValueProvider_KeyframedPtr &p, double t)
{
    KesTestContext c;
    c.time = t;
    return kesDouble(p->valueInContext(&c));
}

// Gives units per second, not the normalized phase speed that timing functions work with.
double velocityAt(const KesValueProvider_KeyframedPtr &p, double t)
{
    KesTestContext c;
    c.time = t;
    return kesDouble(p->velocityInContext(&c));
}

} // namespace

TEST(KesKeyframed, ValueAtBetweenAndBeyondKeyframes)
{
    const auto linear = numbers({0, 1}, {0, 100}, {KesTimingFunction_Linear::timingFunction()});
    struct Case { double t, value; };
    // Before the first keyframe the first value holds, and after the last keyframe the last one
    // does.
    for (const Case &c : {Case{-1, 0}, Case{0, 0}, Case{0.5, 50}, Case{1.000004, 100}, Case{3, 100}})
        EXPECT_NEAR(valueAt(linear, c.t), c.value, 1e-9) << c.t;
    EXPECT_EQ(KesTimeIntervalDuration(linear->animationTimeInterval()), 1);

    // One keyframe has no segment and so needs no function. Its value holds at all times and its
    // velocity is 0.
    const auto single = numbers({2}, {7}, {});
    for (double t : {-5.0, 2.0, 9.0}) EXPECT_EQ(valueAt(single, t), 7);
    EXPECT_EQ(velocityAt(single, 2), 0);
}

// One segment of each kind of timing function between 10 and 30 over 2 s.
TEST(KesKeyframed, EachTimingFunctionKindShapesItsSegment)
{
    struct Case {
        const char *name;
        KesTimingFunctionPtr function;
    };
    const Case cases[] = {
        {"linear", KesTimingFunction_Linear::timingFunction()},
        {"ease in", KesTimingFunction_EaseIn::timingFunction()},
        {"ease out", KesTimingFunction_EaseOut::timingFunction()},
        {"ease in-out", KesTimingFunction_EaseInEaseOut::timingFunction()},
        {"natural", KesTimingFunction_Natural::timingFunction()},
        {"custom", KesTimingFunction_Custom::timingFunctionWithControlPoint1({0.3, 0.8}, {0.6, 0.1})},
        {"spring", KesTimingFunction_Spring::timingFunctionWithPeriod(0.4)},
        {"jump", KesTimingFunction_Jump::timingFunction()},
        {"adaptive", KesTimingFunction_AdaptiveVelocity::timingFunction()},
    };
    for (const Case &c : cases) {
        const auto p = numbers({1, 3}, {10, 30}, {c.function});
        for (double t : {1.3, 2.0, 2.7}) {
            // The function is asked with the time since the segment's start, the segment's length
            // and the two boundary velocities. These are 0 because there are no neighbouring
            // segments. For the linear function at t = 2 the phase is 0.5, so the value is 10 + 20
            // * 0.5 = 20.
            const double phase = c.function->valueAtTime(t - 1, 2, 0, 0);
            EXPECT_NEAR(valueAt(p, t), 10 + 20 * phase, 1e-9) << c.name << " at " << t;
            // The phase speed is scaled by the same change of 20. A linear segment of 2 s has 0.5
            // phase per second, which makes 10 units per second.
            const double velocity = c.function->velocityAtTime(t - 1, 2, 0, 0);
            EXPECT_NEAR(velocityAt(p, t), 20 * velocity, 1e-9) << c.name << " at " << t;
        }
        // On the keyframes the stored value is expected exactly, whatever the function would give
        // at its ends.
        EXPECT_EQ(valueAt(p, 1), 10) << c.name;
        EXPECT_EQ(valueAt(p, 3), 30) << c.name;
        EXPECT_EQ(velocityAt(p, 0.5), 0) << c.name;
        EXPECT_EQ(velocityAt(p, 3.5), 0) << c.name;
    }
    // At 0.3 s the spring is past its target by 0.001 to the power of 0.3, about 0.126, so the
    // value is near 112.6.
    EXPECT_NEAR(valueAt(numbers({0, 1}, {0, 100}, {KesTimingFunction_Spring::timingFunctionWithPeriod(0.3)}), 0.3),
                100 * (1 + std::pow(0.001, 0.3)), 1e-6); // springs overshoot
    // A jump holds the start value until the segment ends.
    EXPECT_EQ(valueAt(numbers({0, 1}, {0, 100}, {KesTimingFunction_Jump::timingFunction()}), 0.999), 0);
}

// A spring segment after a linear one starts with the speed the linear one
// ended with; an adaptive segment meets both neighbours' speeds.
TEST(KesKeyframed, BoundaryVelocitiesCarryAcrossSegments)
{
    const auto linear = KesTimingFunction_Linear::timingFunction();
    const auto spring = KesTimingFunction_Spring::timingFunctionWithPeriod(0.25);
    const auto p = numbers({0, 1, 2}, {0, 10, 30}, {linear, spring});
    KesTestContext c;
    // Linear: 10 units/s, normalized through segment 1's change of 20: 0.5 phase/s.
    EXPECT_NEAR(p->normalizedStartVelocityForFunctionAtIndex(1, &c), 0.5, 1e-9);
    // Time 1.1 is 0.1 s into the spring segment, which is handed the start velocity of 0.5 found
    // above.
    EXPECT_NEAR(valueAt(p, 1.1), 10 + 20 * spring->valueAtTime(0.1, 1, 0.5, 0), 1e-9);
    EXPECT_NEAR(velocityAt(p, 1.0001), 20 * spring->velocityAtTime(0.0001, 1, 0.5, 0), 1e-9);
    // Just after the boundary the speed is still close to the linear segment's 10. The tolerance
    // is wide because the spring changes speed at once.
    EXPECT_NEAR(velocityAt(p, 1.0001), 10, 0.5);

    const auto adaptive = KesTimingFunction_AdaptiveVelocity::timingFunction();
    // The adaptive segment sits between slopes of 10 and 40 units per second, and its own change
    // is 10.
    const auto q = numbers({0, 1, 2, 3}, {0, 10, 20, 60}, {linear, adaptive, linear});
    EXPECT_NEAR(q->normalizedStartVelocityForFunctionAtIndex(1, &c), 1, 1e-9); // 10 units/s over a change of 10
    EXPECT_NEAR(q->normalizedEndVelocityForFunctionAtIndex(1, &c), 4, 1e-9);   // 40 units/s over a change of 10
    EXPECT_NEAR(velocityAt(q, 1), 10, 1e-6);
    EXPECT_NEAR(velocityAt(q, 2), 40, 1e-6);

    // Entering and exiting velocities shape the ends but never the outside.
    const auto r = numbers({0, 1}, {0, 10}, {adaptive})->replacingEnteringVelocity(kesNumber(30), kesNumber(5));
    EXPECT_NEAR(r->normalizedStartVelocityForFunctionAtIndex(0, &c), 3, 1e-9);
    EXPECT_NEAR(velocityAt(r, 0), 30, 1e-6);
    EXPECT_NEAR(velocityAt(r, 1), 5, 1e-6);
    EXPECT_EQ(velocityAt(r, -1), 0);
    EXPECT_EQ(velocityAt(r, 2), 0);
}

TEST(KesKeyframed, CacheFirstAndDrivenTime)
{
    const auto p = numbers({0, 1}, {0, 100}, {KesTimingFunction_Linear::timingFunction()});
    KesTestContext c;
    c.time = 0.5;
    const auto held = kesNumber(-7);
    // An override for the animation itself takes precedence: that same instance is returned and
    // not the computed 50.
    c.overrides[p.get()] = held;
    EXPECT_EQ(p->valueInContext(&c).get(), held.get());

    // Driven by another layer's attribute: its value is the time.
    const auto driver = KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("Slider"), QStringLiteral("left"));
    // Keyframe times below 0 are allowed here because they are positions of the driver and not
    // moments in the animation.
    const auto driven = numbers({-10, 10}, {0, 1}, {KesTimingFunction_Linear::timingFunction()}, driver);
    EXPECT_EQ(driven->defaultTimingFunction().get(), KesTimingFunction_Linear::timingFunction().get());
    KesTestContext d;
    // -20 is before the first keyframe at -10, so the first value holds.
    d.overrides[driver.get()] = kesNumber(-20);
    EXPECT_EQ(kesDouble(driven->valueInContext(&d)), 0);
    d.overrides[driver.get()] = kesNumber(5);
    // A driver at 5 is 15 of the 20 units between the keyframes, which gives 0.75.
    EXPECT_NEAR(kesDouble(driven->valueInContext(&d)), 0.75, 1e-12);
    EXPECT_TRUE(driven->hooksToLayerWithName(QStringLiteral("Slider"), QStringLiteral("left")));

    // A driver that names nothing in the document has no value: time 0, no abort.
    KesTestContext missing;
    // Time 0 lies halfway between -10 and 10.
    EXPECT_NEAR(kesDouble(driven->valueInContext(&missing)), 0.5, 1e-12);
}

TEST(KesKeyframed, InvariantsAreChecked)
{
    const auto ease = KesTimingFunction_EaseInEaseOut::timingFunction();
    // Shared by all the checks below; within one animation, however, each may appear once.
    const auto a = kesNumber(1), b = kesNumber(2);
    EXPECT_KES_ASSERTION(K::keyFrameValueProviderWithType(KesTypeNumber, nullptr, {a, b}, {0}, {}, nullptr, nullptr),
                         "Times and Values count should be equal");
    EXPECT_KES_ASSERTION(K::keyFrameValueProviderWithType(KesTypeNumber, nullptr, {a, b}, {0, 1}, {}, nullptr, nullptr),
                         "Timing Functions count should be exactly 1 less than values count");
    // The rule is about instances and not about equal numbers. Two separate values of 1 would not
    // trip it.
    EXPECT_KES_ASSERTION(K::keyFrameValueProviderWithType(KesTypeNumber, nullptr, {a, a}, {0, 1}, {ease}, nullptr, nullptr),
                         "There should not be duplicate value instances");
    // Equal times are refused too: each time must be greater than the one before.
    EXPECT_KES_ASSERTION(K::keyFrameValueProviderWithType(KesTypeNumber, nullptr, {a, b}, {1, 1}, {ease}, nullptr, nullptr),
                         "Time array should always grow.");
    // This holds for an animation without a driver, as here; driven ones may start below 0.
    EXPECT_KES_ASSERTION(K::keyFrameValueProviderWithType(KesTypeNumber, nullptr, {a, b}, {-1, 1}, {ease}, nullptr, nullptr),
                         "Time should not be negative.");
}

TEST(KesKeyframed, EqualityForAnimationAndQueries)
{
    const auto ease = KesTimingFunction_EaseInEaseOut::timingFunction();
    const auto p = numbers({0, 1}, {0, 100}, {ease});
    const auto q = numbers({0, 1}, {0, 100}, {ease})->replacingSelectedKeyframeIndexes(ns::IndexSet::indexSetWithIndexes({1}), nullptr);
    EXPECT_TRUE(p->isEqualForAnimationTo(q.get())); // selections are not compared
    EXPECT_EQ(p->hashForAnimation(), q->hashForAnimation());
    // Values are compared with a tolerance, and a difference of 0.00004 still counts as equal.
    EXPECT_TRUE(p->isEqualForAnimationTo(numbers({0, 1}, {0.00004, 100}, {ease}).get()));
    EXPECT_FALSE(p->isEqualForAnimationTo(numbers({0, 1.5}, {0, 100}, {ease}).get()));
    EXPECT_FALSE(p->isEqualForAnimationTo(numbers({0, 1}, {0, 100}, {KesTimingFunction_Linear::timingFunction()}).get()));
    EXPECT_FALSE(p->isKesValue());
    // -1 means that no keyframe lies at that time. The lookup has a small tolerance, so 1.000004
    // finds the keyframe at 1.
    EXPECT_EQ(p->indexOfTime(0.5), -1);
    EXPECT_EQ(p->indexOfTime(1.000004), 1);

    const auto duplicate = std::dynamic_pointer_cast<const K>(p->duplicate());
    ASSERT_TRUE(duplicate);
    // The duplicate gets copies of the keyframe values instead of sharing them.
    EXPECT_NE(duplicate->values()[0].get(), p->values()[0].get());
    EXPECT_TRUE(duplicate->isEqualForAnimationTo(p.get()));
    // The list ends with the animation itself, after its two values, which makes three entries.
    EXPECT_EQ(p->allTransitiveValueProvidersAndSelf().back().get(), p.get());
    EXPECT_EQ(p->allTransitiveValueProvidersAndSelf().size(), 3u);
    EXPECT_TRUE(p->allTransitiveReferencesAndSelf().empty());
}

// Animations of one keyframe and of more keyframes than a provider holds in
// itself answer the same doubles as their values, also with one keyframe
// value overridden by the context.
TEST(KesKeyframed, DoubleValueOfShortAndLongAnimations)
{
    const auto ease = KesTimingFunction_EaseInEaseOut::timingFunction();
    const auto linear = KesTimingFunction_Linear::timingFunction();
    const auto single = numbers({0.5}, {7}, {});
    const auto longer = numbers({0, 0.4, 0.9, 1.3, 2, 2.6, 3.1}, {3, 43, -7, 8, 0.5, 12, -1}, {ease, linear, ease, ease, linear, ease});
    for (const auto &provider : {single, longer}) {
        // Overrides the first keyframe, then the last, then none: 99 is past the end of both
        // animations, and the check below skips it.
        for (std::size_t overridden : {std::size_t(0), provider->values().size() - 1, std::size_t(99)}) {
            for (double t : {-1.0, 0.0, 0.2, 0.5, 0.9, 1.1, 1.3, 2.3, 2.6, 3.0, 3.1, 5.0}) {
                KesTestContext context;
                context.time = t;
                if (overridden < provider->values().size()) context.overrides[provider->values()[overridden].get()] = kesNumber(-50);
                const double expected = kesDouble(provider->valueInContext(&context));
                // Compared exactly, so both ways of evaluating must arrive at the same double, not
                // just a close one.
                EXPECT_EQ(provider->doubleValueInContext(&context), expected) << provider->values().size() << " at " << t;
            }
        }
    }
}

// The renderer's double of an attribute is the double of its value, whatever
// the context holds: no context, a cached value for the provider, an override
// of one keyframe value, a value that is no number, a hooked time, and times
// on, between and beyond the keyframes.
TEST(KesKeyframed, DoubleValueIsTheDoubleOfTheValue)
{
    const auto ease = KesTimingFunction_EaseInEaseOut::timingFunction();
    const auto provider = numbers({0, 0.7, 1.5, 2.5}, {3, 43, -7, 8}, {ease, KesTimingFunction_Linear::timingFunction(), ease});
    const auto driver = KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QStringLiteral("Knob"), QStringLiteral("left"));
    const auto hooked = numbers({0, 1}, {0, 10}, {ease}, driver);
    // Overrides are looked up by address, so this has to be the instance the animation holds and
    // not an equal number.
    const KesValueProviderPtr second = provider->values()[1];

    // The set-up functions capture the locals above by reference, so those must outlive the cases.
    struct Case { const char *name; KesValueProvider_KeyframedPtr provider; std::function<void(KesTestContext &)> setUp; };
    const Case cases[] = {
        {"plain", provider, [](KesTestContext &) {}},
        {"cached provider", provider, [&](KesTestContext &c) { c.overrides[provider.get()] = kesNumber(12.5); }},
        {"cached non-number", provider, [&](KesTestContext &c) { c.overrides[provider.get()] = KesString::stringWithValue(QStringLiteral("x")); }},
        {"overridden keyframe", provider, [&](KesTestContext &c) { c.overrides[second.get()] = kesNumber(100); }},
        {"hooked", hooked, [&](KesTestContext &c) { c.overrides[driver.get()] = kesNumber(c.time / 3); }},
        {"hooked without a driver value", hooked, [](KesTestContext &) {}},
    };
    for (const Case &c : cases) {
        for (double t : {-1.0, 0.0, 0.35, 0.7, 1.0, 1.5, 2.2, 2.5, 4.0}) {
            KesTestContext context;
            context.time = t;
            // Must run after the time is set, because the hooked case derives the driver's value
            // from it. At t = 1.5 the driver reads 0.5, and at t = 4 it is past the last keyframe.
            c.setUp(context);
            const KesValuePtr value = c.provider->valueInContext(&context);
            // Where the value has no number and reads as NaN, the double is expected to be 0.
            const double expected = std::isnan(kesDouble(value)) ? 0 : kesDouble(value);
            EXPECT_EQ(c.provider->doubleValueInContext(&context), expected) << c.name << " at " << t;
            // The free function must agree with the method. As shown below, it also accepts a null
            // provider and then answers 0.
            EXPECT_EQ(KesValueProviderDoubleValueInContext(c.provider.get(), &context), expected) << c.name << " at " << t;
        }
    }
    // Without a context the answer is 3, the value of the first keyframe, at time 0.
    EXPECT_EQ(provider->doubleValueInContext(nullptr), 3);
    EXPECT_EQ(KesValueProviderDoubleValueInContext(nullptr, nullptr), 0);
    // A keyframed string has no double.
    const auto strings = K::keyFrameValueProviderWithType(KesTypeString, nullptr, {KesString::stringWithValue(QStringLiteral("a"))}, {0}, {}, nullptr, nullptr);
    EXPECT_EQ(strings->doubleValueInContext(nullptr), 0);
}

// The velocity of an animation that is not of numbers, or of one keyframe, is
// the zero of its first value's class; a number animation of several
// keyframes moves with its segment.
TEST(KesKeyframed, VelocityIsTheZeroOfTheFirstValuesClass)
{
    const auto linear = KesTimingFunction_Linear::timingFunction();
    const auto red = KesColor::colorWithRed(1, 0, 0, 1), blue = KesColor::colorWithRed(0, 0, 1, 1);
    const auto twoStops = KesGradient::gradientWithColors({red, blue}, std::vector<double>{0, 1});
    // Has a different number of stops from the gradient above, so the two do not match stop for
    // stop. The velocity must still be a plain zero.
    const auto threeStops = KesGradient::gradientWithColors({red, blue, KesColor::colorWithRed(0, 1, 0, 1)}, std::vector<double>{0, 0.5, 1});
    struct Case {
        const char *name;
        KesType type;
        K::Values values;
        KesValuePtr zero;
    };
    // Each case names the zero that its first value's class should give.
    const std::vector<Case> cases = {
        {"one number", KesTypeNumber, {kesNumber(7)}, KesNumber::zero()},
        {"one colour", KesTypeColor, {red}, KesColor::zero()},
        {"two colours", KesTypeColor, {red, blue}, KesColor::zero()},
        {"one image", KesTypeImage, {kesImage(kesResource(Qt::red))}, KesImage::zero()},
        {"two images", KesTypeImage, {kesImage(kesResource(Qt::red)), kesImage(kesResource(Qt::blue))}, KesImage::zero()},
        {"one gradient", KesTypeGradient, {threeStops}, KesGradient::zero()},
        {"gradients of two and three stops", KesTypeGradient, {twoStops, threeStops}, KesGradient::zero()},
        {"two shadows", KesTypeShadow, {KesShadow::zero(), KesShadow::shadowWithColor(red, KesVector2D{3, 4}, 2)}, KesShadow::zero()},
        {"two strings", KesTypeString, {KesString::stringWithValue(QStringLiteral("a")), KesString::stringWithValue(QStringLiteral("b"))},
         KesString::zero()},
    };
    for (const Case &c : cases) {
        K::Times times;
        K::TimingFunctions functions;
        // Keyframes sit at 0, 1 and so on. The second loop starts at 1 so that there is one
        // function fewer than there are values, as the factory demands.
        for (std::size_t i = 0; i < c.values.size(); ++i) times.push_back(double(i));
        for (std::size_t i = 1; i < c.values.size(); ++i) functions.push_back(linear);
        const auto p = K::keyFrameValueProviderWithType(c.type, nullptr, c.values, times, functions, nullptr, nullptr);
        // Before, on, between and after the keyframes; for the cases with one keyframe, 0.5 is
        // already past it.
        for (double t : {-1.0, 0.0, 0.5, 3.0}) {
            KesTestContext context;
            context.time = t;
            const KesValuePtr velocity = p->velocityInContext(&context);
            // Ends the test on null, since the lines below dereference the velocity.
            ASSERT_TRUE(velocity) << c.name << " at " << t;
            // The class is checked apart from the equality, so a zero of another class cannot
            // pass.
            EXPECT_EQ(KesDynamicType(velocity), KesDynamicType(c.zero)) << c.name;
            EXPECT_TRUE(velocity->isEqualForAnimationTo(c.zero.get())) << c.name << " at " << t << ": " << velocity->description().toStdString();
        }
    }

    // Numbers of several keyframes: 0 outside the keyframes, the segment's change times its phase velocity inside.
    const auto numbersAnimation = numbers({0, 2}, {10, 30}, {linear});
    struct NumberCase { double t, velocity; };
    for (const NumberCase &c : {NumberCase{-1, 0}, NumberCase{0.5, 10}, NumberCase{1.5, 10}, NumberCase{3, 0}})
        EXPECT_NEAR(velocityAt(numbersAnimation, c.t), c.velocity, 1e-9) << c.t;
}

// Animations are made only through the checked factories: the constructor's
// key cannot be made outside the class, so no one builds an animation past
// its invariants (with a null pointer or an empty key).
TEST(KesKeyframed, OnlyTheClassMakesAnimations)
{
    // These checks run at compile time, so opening up one of the constructors stops the build
    // instead of failing a test. The first covers the key and the next two the animation. The last
    // covers the spring, which must not accept a null pointer in place of a key either.
    static_assert(!std::is_default_constructible_v<KesConstructionKey<K>>);
    static_assert(!std::is_constructible_v<K, std::nullptr_t>);
    static_assert(!std::is_default_constructible_v<K>);
    static_assert(!std::is_constructible_v<KesTimingFunction_Spring, double, std::nullptr_t>);
    // The factory remains the way in and still applies its checks: two keyframes without a
    // function are refused.
    EXPECT_KES_ASSERTION(numbers({0, 1}, {0, 1}, {}), "Timing Functions count should be exactly 1 less than values count");
}
