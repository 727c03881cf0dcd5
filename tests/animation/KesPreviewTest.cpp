/*
 * Exercises the previews of build-ins, build-outs and rebuilds: value providers that hold a start
 * value, an end value or both, with an optional magic build between them. The fixture installs a
 * factory whose builds simply interpolate through their timing function, so expected values can be
 * worked out by hand. The context supplies the playhead time and the span available to a new
 * build. Adjusting, retiming or changing keyframes yields another provider, or the receiver itself
 * where nothing really changes, which the tests detect by comparing pointers.
 */
#include "animation/KesMagicMoveBuildFactory.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Preview.h"

#include "KesImageFixtures.h"
#include "KesTestContext.h"
#include "KesTestSupport.h"
#include "KesTestNear.h"
#include "platform/core/KesInstalled.h"

#include <gtest/gtest.h>

namespace {

// Stand-ins for the interaction model's builds: the value moves from start to
// end through the build's timing function over its interval.
template <class Base>
struct TestBuild : Base {
    // Must be set before the build is evaluated, because mix() uses it without a check.
    KesTimingFunctionPtr function;
    KesTimeInterval interval;
    KesTimeInterval timeInterval() const override { return interval; }
    KesTimingFunctionPtr timingFunction() const override { return function; }
    unsigned long selection() const override { return 0; }
    bool supportsVelocity() const override { return false; }
    std::vector<KesObjectPtr> allTransitiveReferences() const override { return {}; }
    std::vector<KesValueProviderPtr> allTransitiveValueProviders() const override { return {}; }
    KesMagicMoveBuildPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &, const KesTransitivePrune &) const override
    {
        // The mapping is ignored and the same build handed back, so values held inside a test
        // build are never exchanged.
        return std::static_pointer_cast<const KesMagicMoveBuild>(this->self());
    }
    void encodeWithCoder(KesCoder &) const override {}
    KesValuePtr mix(const KesValuePtr &from, const KesValuePtr &to, KesTime t) const
    {
        // The function receives the time since the start of the interval together with its length.
        // For a linear function over 0 to 1, time 0.25 gives phase 0.25, and mixing 0 with 100
        // gives 25.
        const double phase = function->valueAtTime(t - interval.min, KesTimeIntervalDuration(interval), 0, 0);
        return from->interpolateToValue(to, phase);
    }
};

struct TestBuildIn final : TestBuild<KesMagicMoveBuildIn> {
    KesValuePtr start;
    KesValuePtr startValue() const override { return start; }
    // Only the value and interval are replaced; the timing function carries over to the new build.
    KesMagicMoveBuildPtr replacingStartValue(const KesValuePtr &value, KesTimeInterval i) const override { return make(function, value, i); }
    KesMagicMoveBuildPtr retimingOldInterval(KesTimeInterval o, KesTimeInterval n) const override
    {
        // The build's own interval is carried along as the old interval maps onto the new one: 0
        // to 1 becomes 0 to 2 when the whole doubles.
        return make(function, start, KesTimeIntervalRetime(interval, o, n));
    }
    KesValuePtr valueWithEndValue(const KesValuePtr &end, const KesValuePtr &, const KesEvaluationContext *c) const override
    {
        // The time is requested for the start value, the end this build owns; the build-out asks
        // with its end value instead.
        return mix(start, end, c->timeForClient(start.get()));
    }
    static KesMagicMoveBuildPtr make(KesTimingFunctionPtr f, KesValuePtr s, KesTimeInterval i)
    {
        auto b = std::make_shared<TestBuildIn>();
        b->function = std::move(f);
        b->start = std::move(s);
        b->interval = i;
        return b;
    }
};

struct TestBuildOut final : TestBuild<KesMagicMoveBuildOut> {
    KesValuePtr end;
    KesValuePtr endValue() const override { return end; }
    KesMagicMoveBuildPtr replacingEndValue(const KesValuePtr &value, KesTimeInterval i) const override { return make(function, value, i); }
    KesMagicMoveBuildPtr retimingOldInterval(KesTimeInterval o, KesTimeInterval n) const override
    {
        return make(function, end, KesTimeIntervalRetime(interval, o, n));
    }
    KesValuePtr valueWithStartValue(const KesValuePtr &start, const KesValuePtr &, const KesEvaluationContext *c) const override
    {
        return mix(start, end, c->timeForClient(end.get()));
    }
    static KesMagicMoveBuildPtr make(KesTimingFunctionPtr f, KesValuePtr e, KesTimeInterval i)
    {
        auto b = std::make_shared<TestBuildOut>();
        b->function = std::move(f);
        b->end = std::move(e);
        b->interval = i;
        return b;
    }
};

struct TestRebuild final : TestBuild<KesMagicMoveRebuild> {
    // Gives no build at all, so a preview holding this rebuild must not be retimed in these tests.
    KesMagicMoveBuildPtr retimingOldInterval(KesTimeInterval, KesTimeInterval) const override { return nullptr; }
    // Unlike the other two builds it is handed the time directly and needs no context. The unnamed
    // value arguments play no part in the result.
    KesValuePtr valueWithStartValue(const KesValuePtr &s, const KesValuePtr &, const KesValuePtr &e, const KesValuePtr &, KesTime t) const override
    {
        return mix(s, e, t);
    }
};

struct TransitionContext : KesTestContext, KesPreviewEvaluationContext {
    // Every preview gets this same span for a new build; tests change it to move the limits.
    KesTimeInterval span{0, 1};
    KesTimeInterval maximalTimeIntervalForNewMagicBuildOfPreview(const KesValueProvider *) const override { return span; }
};

// Makes the test builds, whatever the selection and velocity support.
struct TestBuildFactory final : KesMagicMoveBuildFactory {
    KesMagicMoveBuildPtr buildIn(const KesTimingFunctionPtr &f, const KesValuePtr &s, KesTimeInterval i, unsigned long, bool) const override
    {
        return TestBuildIn::make(f, s, i);
    }
    KesMagicMoveBuildPtr buildOut(const KesTimingFunctionPtr &f, const KesValuePtr &e, KesTimeInterval i, unsigned long, bool) const override
    {
        return TestBuildOut::make(f, e, i);
    }
};

struct PreviewTest : ::testing::Test {
    // Held as a member so that the factory is in place throughout each test, as adjusting a
    // preview without a build may ask it for one.
    const KesInstalled<KesMagicMoveBuildFactory>::Override factory{std::make_shared<TestBuildFactory>()};
    TransitionContext c;
};

KesTimeInterval intervalOf(const KesValueProviderPtr &p)
{
    // Expects a preview, since the cast gives null for any other provider.
    return std::dynamic_pointer_cast<const KesValueProvider_Preview>(p)->animationTimeInterval();
}

} // namespace

TEST_F(PreviewTest, BuildInWithoutBuildShowsItsEndValue)
{
    const auto end = kesNumber(40);
    const auto p = KesValueProvider_PreviewBuildIn::previewWithType(KesTypeNumber, nullptr, end, false);
    // One time before, one inside and one after the usual span: without a build the playhead has
    // no influence, and the very same end object comes back.
    for (double t : {-1.0, 0.5, 3.0}) {
        c.time = t;
        EXPECT_EQ(p->valueInContext(&c).get(), end.get());
    }
    // The minimum lies above the maximum, so this interval contains no time.
    EXPECT_TRUE(kesAlmostEqual(p->animationTimeInterval(), {1e6, -1e6}));
    // A change of 0.00001 is within tolerance, so no build is made and the receiver is returned.
    EXPECT_EQ(p->adjustingWithValueProvider(kesNumber(40.00001), &c).get(), p.get());
    EXPECT_KES_ASSERTION(p->hashForAnimation(), "This provider should not be compared");
    EXPECT_KES_ASSERTION(p->velocityInContext(&c), "This method should never be called for value provider previews.");
}

TEST_F(PreviewTest, NewBuildsArePlacedAtThePlayhead)
{
    const auto in = KesValueProvider_PreviewBuildIn::previewWithType(KesTypeNumber, nullptr, kesNumber(40), false);
    struct Case { double t, min, max; };
    // A new build-in runs from the playhead to the end of the span, here 1. Before the span it
    // starts at 0 instead of -0.5; beyond the end, at 1.2, it still gets room and ends at 1.5.
    for (const Case &k : {Case{0.25, 0.25, 1}, Case{1.2, 1.2, 1.5}, Case{-0.5, 0, 1}}) {
        c.time = k.t;
        EXPECT_TRUE(kesAlmostEqual(intervalOf(in->adjustingWithValueProvider(kesNumber(10), &c)), {k.min, k.max}));
    }
    const auto out = KesValueProvider_PreviewBuildOut::previewWithType(KesTypeNumber, nullptr, kesNumber(40), false);
    c.time = 0.5;
    // A new build-out is the mirror image, running from the start of the span up to the playhead.
    EXPECT_TRUE(kesAlmostEqual(intervalOf(out->adjustingWithValueProvider(kesNumber(10), &c)), {0, 0.5}));
    // With a span starting at 0.4, a playhead at 0.3 lies before it and the build starts from 0.
    // At 0.5 it starts from 0.4 and may be as short as 0.1.
    c.span = {0.4, 1};
    c.time = 0.3;
    EXPECT_TRUE(kesAlmostEqual(intervalOf(out->adjustingWithValueProvider(kesNumber(10), &c)), {0, 0.3}));
    c.time = 0.5;
    EXPECT_TRUE(kesAlmostEqual(intervalOf(out->adjustingWithValueProvider(kesNumber(10), &c)), {0.4, 0.5}));

    // At the start a build-out without a build changes its start value instead.
    c.time = 0;
    const auto atStart = std::dynamic_pointer_cast<const KesValueProvider_PreviewBuildOut>(out->adjustingWithValueProvider(kesNumber(10), &c));
    ASSERT_TRUE(atStart);
    // With the playhead at 0 there is no time before it to fill, so no build is created and the
    // dragged value becomes the start value.
    EXPECT_FALSE(atStart->magicBuild());
    EXPECT_EQ(kesDouble(atStart->startValue()), 10);
}

TEST_F(PreviewTest, BuildValuesAndKeyframes)
{
    const auto build = TestBuildIn::make(KesTimingFunction_Linear::timingFunction(), kesNumber(0), {0, 1});
    const auto in = KesValueProvider_PreviewBuildIn::previewWithType(KesTypeNumber, build, kesNumber(100), false);
    c.time = 0.25;
    // A quarter of the way from the build's start value 0 to the preview's end value 100.
    EXPECT_DOUBLE_EQ(kesDouble(in->valueInContext(&c)), 25);
    // The values are given as start, then end. The start goes into a new build that keeps the old
    // interval and timing function.
    const auto changed = in->changingKeyframeValues({kesNumber(50), kesNumber(60)});
    EXPECT_TRUE(kesAlmostEqual(changed->animationTimeInterval(), {0, 1}));
    EXPECT_EQ(changed->magicBuild()->timingFunction().get(), KesTimingFunction_Linear::timingFunction().get());
    EXPECT_EQ(kesDouble(changed->keyframeValues()[0]), 50);
    // An end that moves by 0.000001 counts as unchanged, so the receiver comes back; doubling the
    // length gives a new preview.
    EXPECT_EQ(in->retimingOldTimeInterval({0, 1}, {0, 1.000001}).get(), in.get());
    EXPECT_TRUE(kesAlmostEqual(in->retimingOldTimeInterval({0, 1}, {0, 2})->animationTimeInterval(), {0, 2}));
    EXPECT_FALSE(in->deletingMagicBuild()->magicBuild());
    // A preview takes exactly two keyframe values, even when only one of them would change.
    EXPECT_KES_ASSERTION(in->changingKeyframeValues({kesNumber(1)}), "newKeyframeValues.count == 2");
}

TEST_F(PreviewTest, RebuildShiftsByWhereThePlayheadIs)
{
    auto build = std::make_shared<TestRebuild>();
    build->function = KesTimingFunction_Linear::timingFunction();
    build->interval = {0.2, 0.8};
    const auto p = KesValueProvider_PreviewRebuild::previewWithType(KesTypeNumber, build, kesNumber(0), kesNumber(60));
    struct Case { double t, start, end; };
    // The rebuild goes from 0 to 60 between 0.2 and 0.8. At 0.5 the value is 30, and dragging it
    // to 40 shifts both ends by 10. Before the interval only the start moves, after it only the
    // end. The playhead exactly at 0.2 counts as before.
    for (const Case &k : {Case{0.5, 10, 70}, Case{0.1, 10, 60}, Case{0.9, 0, 70}, Case{0.2, 10, 60}}) {
        c.time = k.t;
        // Read first because adjusting takes the new value itself, not a difference.
        const double now = kesDouble(p->valueInContext(&c));
        const auto moved = std::dynamic_pointer_cast<const KesValueProvider_PreviewRebuild>(p->adjustingWithValueProvider(kesNumber(now + 10), &c));
        ASSERT_TRUE(moved);
        EXPECT_NEAR(kesDouble(moved->startValue()), k.start, 1e-9) << k.t;
        EXPECT_NEAR(kesDouble(moved->endValue()), k.end, 1e-9) << k.t;
    }
    const auto same = kesNumber(1);
    // The same object at both ends is refused. Separate objects with equal content are accepted,
    // as red and redTwin are in the resource test.
    EXPECT_KES_ASSERTION(KesValueProvider_PreviewRebuild::previewWithType(KesTypeNumber, nullptr, same, same), "newStartValue != newEndValue");
    // The receiver comes last, after the providers it contains.
    EXPECT_EQ(p->allTransitiveValueProvidersAndSelf().back().get(), p.get());
}

TEST_F(PreviewTest, ResourcesOfBothEnds)
{
    const auto ease = KesTimingFunction_EaseInEaseOut::timingFunction();
    // red and redTwin are separate resources with the same content: identity mode counts both,
    // animation mode counts them as one.
    const auto red = kesImage(kesResource(Qt::red)), redTwin = kesImage(kesResource(Qt::red)), blue = kesImage(kesResource(Qt::blue));
    const auto in = KesValueProvider_PreviewBuildIn::previewWithType(KesTypeImage, TestBuildIn::make(ease, red, {0, 1}), blue, false);
    const auto out = KesValueProvider_PreviewBuildOut::previewWithType(KesTypeImage, TestBuildOut::make(ease, redTwin, {0, 1}), red, false);
    const auto rebuild = KesValueProvider_PreviewRebuild::previewWithType(KesTypeImage, nullptr, red, redTwin);
    const auto bare = KesValueProvider_PreviewBuildIn::previewWithType(KesTypeImage, nullptr, blue, false);
    struct Case { const char *what; KesValueProvider_PreviewPtr preview; std::size_t identity, animation; };
    // The build-in joins red and blue, so both modes count 2. The build-out and rebuild join red
    // with its twin, giving 2 and 1. Without a build only the blue end value is left.
    const Case cases[] = {{"build-in", in, 2, 2}, {"build-out", out, 2, 1}, {"rebuild", rebuild, 2, 1}, {"without a build", bare, 1, 1}};
    for (const Case &k : cases) {
        EXPECT_EQ(k.preview->allTransitiveResourcesWithMode(KesResourceSetMode_Identity)->count(), k.identity) << k.what;
        const ns::MutableSetPtr shared = k.preview->allTransitiveResourcesWithMode(KesResourceSetMode_Animation);
        EXPECT_EQ(shared->count(), k.animation) << k.what;
        // Reusing shared resources leaves a preview as it is, even where its two ends hold equal
        // twins.
        EXPECT_EQ(k.preview->reusingTransitiveResources(*shared).get(), k.preview.get()) << k.what;
    }
    const auto numbers = KesValueProvider_PreviewRebuild::previewWithType(KesTypeNumber, nullptr, kesNumber(1), kesNumber(2));
    // Numbers hold no resources, and the answer is an empty set rather than null.
    EXPECT_TRUE(numbers->allTransitiveResourcesWithMode(KesResourceSetMode_Animation)->isEmpty());
}
