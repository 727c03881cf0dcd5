// A driver view's value axis without any widget: the intervals it derives
// from the driver, its camera limits and its scroller.

#include "KesHookTestSupport.h"
#include "KesTestSupport.h"

#include "animation/KesAttribute.h"
#include "timelines/views/KesHookValueAxis.h"

#include <gtest/gtest.h>

using namespace kes_hook_test;

namespace {

KesHookValueAxis axisOf(const KesSceneNavigator::KesHook &hook) { return KesHookValueAxis(*hook.front()->attribute()); }

} // namespace

TEST(KesHookValueAxis, TheContentIntervalCoversTheSlavesAndTheMastersValue)
{
    struct Case {
        const char *what;
        KesLayerArray layers;
        std::vector<std::pair<const char *, const char *>> emptyMasters;
        KesAttributeKind kind;
        double min, max;
    };
    const std::vector<Case> cases = {
        {"a Position master at 12 without slaves: 12 ± 50", {rect("Boss", 12)}, {{"Boss", "left"}}, KesAttributeKind_Position, -38, 62},
        {"a Ratio master at 0.3: 0.3 ± 0.5 cut to [0, 1]", {with(rect("Boss"), "opacity", KesNumber::numberWithValue(0.3))}, {{"Boss", "opacity"}},
         KesAttributeKind_Ratio, 0, 0.8},
        {"slaves keyed at 20 to 80 with the master at 100",
         {rect("Boss", 100), with(rect("Dial"), "opacity", keys({20, 50}, {0, 1}, {}, {}, "Boss", "left")),
          with(rect("Gauge"), "top", keys({30, 80}, {0, 1}, {}, {}, "Boss", "left"))},
         {},
         KesAttributeKind_Position,
         20,
         100},
    };
    for (const Case &c : cases) {
        const KesContextPtr context = contextWithEmptyMasters(editedModel(c.layers), c.emptyMasters);
        const std::vector<KesSceneNavigator::KesHook> hooks = hooksOf(context);
        ASSERT_EQ(hooks.size(), 1u) << c.what;
        const KesHookValueAxis axis = axisOf(hooks[0]);
        ASSERT_EQ(axis.kind(), c.kind) << c.what;
        const KesTimeInterval content = axis.contentTimeInterval(hooks[0], context.get());
        EXPECT_NEAR(content.min, c.min, 1e-9) << c.what;
        EXPECT_NEAR(content.max, c.max, 1e-9) << c.what;
    }
}

TEST(KesHookValueAxis, AMasterFarOutsideItsLimitsHasNoContentAndShowsAFullKnob)
{
    const KesContextPtr context = contextWithEmptyMasters(editedModel({with(rect("Boss"), "opacity", KesNumber::numberWithValue(5))}), {{"Boss", "opacity"}});
    const KesSceneNavigator::KesHook hook = hooksOf(context).front();
    const KesHookValueAxis axis = axisOf(hook);
    const KesTimeInterval content = axis.contentTimeInterval(hook, context.get());
    EXPECT_TRUE(KesTimeIntervalIsNull(content));
    // The knob's share of nothing is the full knob; a bounded master's
    // scroller still spans its allowed range, so the value stays in 0 … 1.
    const KesHookScrollerState scroller = axis.scroller(3, content, {0, 1}, 100);
    EXPECT_EQ(scroller.knobProportion, 1);
    EXPECT_EQ(scroller.value, 1) << "a focus past the allowed end shows the scroller at its end";
    // An unbounded master's focus range is the content's, and null with it.
    const KesHookValueAxis angle(*attributeNavigator(context->model(), "Boss", "rotationZ")->attribute());
    const KesHookScrollerState unbounded = angle.scroller(3, KesTimeIntervalNull(), {0, 1}, 100);
    EXPECT_EQ(unbounded.value, 0);
    EXPECT_EQ(unbounded.knobProportion, 1);
}

TEST(KesHookValueAxis, UnboundedMastersScrollWithoutEndAndBoundedOnesFitTheirRange)
{
    const KesModelPtr model = editedModel({rect("Boss")});
    const KesHookValueAxis angle(*attributeNavigator(model, "Boss", "rotationZ")->attribute());
    const KesHookValueAxis ratio(*attributeNavigator(model, "Boss", "opacity")->attribute());
    ASSERT_EQ(angle.kind(), KesAttributeKind_Angle);
    EXPECT_TRUE(angle.isInfinitelyScrollable());
    EXPECT_FALSE(ratio.isInfinitelyScrollable());

    // The angle's camera may go anywhere in its allowed range, down to a hundredth of its step per point.
    const auto angleLimits = angle.cameraLimits({0, 90}, {0, 180}, 5, 1000, 0);
    ASSERT_TRUE(angleLimits.has_value());
    EXPECT_EQ(angleLimits->focusPointFrame.origin.x, -1000000);
    EXPECT_EQ(angleLimits->focusPointFrame.size.width, 2000000);
    EXPECT_NEAR(angleLimits->minZoom, 1.0 / 100, 1e-12);

    // The ratio's whole range with 100 points at each end fits the width at its minimum zoom.
    const double zoom = 800;
    const auto ratioLimits = ratio.cameraLimits({0, 1}, {0, 1.25}, zoom, 1000, 0);
    ASSERT_TRUE(ratioLimits.has_value());
    EXPECT_NEAR(ratioLimits->minZoom, 1000 / (1 + 200 / zoom), 1e-9);
    EXPECT_EQ(ratioLimits->focusPointFrame, ratioLimits->focusPointFrameForNormalization) << "bounded: the camera stays in the scroller's range";
}

TEST(KesHookValueAxis, TenDefaultStepsFillTheWidthAtTheLargestZoom)
{
    const KesModelPtr model = editedModel({rect("Boss")});
    const KesHookValueAxis scale(*attributeNavigator(model, "Boss", "scale")->attribute());
    ASSERT_EQ(scale.kind(), KesAttributeKind_Scale);
    EXPECT_EQ(scale.defaultMasterValueStep(), 0.01);
    const auto limits = scale.cameraLimits({0.5, 1.5}, {0.5, 1.5}, 1000, 1000, 0);
    ASSERT_TRUE(limits.has_value());
    EXPECT_NEAR(limits->maxZoom, 10000, 1e-6);
    EXPECT_FALSE(scale.cameraLimits({0.5, 1.5}, {0.5, 1.5}, 1000, 0, 0).has_value()) << "a view without width keeps its camera";
}

TEST(KesHookValueAxis, TheScrollerSpansTheLeftEdgesOfThePaddedContent)
{
    const KesModelPtr model = editedModel({rect("Boss")});
    const KesHookValueAxis position(*attributeNavigator(model, "Boss", "left")->attribute());
    // Content {0, 100} at zoom 2: padded {−50, 150}; 250 wide visible (500 points): the left edge runs from −50 to −100.
    const KesTimeInterval focus = position.focusTimeInterval({0, 100}, {0, 250}, 2);
    EXPECT_NEAR(focus.min, -300, 1e-9) << "shorter content: one visible span before the padded start";
    EXPECT_NEAR(focus.max, -50, 1e-9);
    // Longer content: from the padded start to where the padded end meets the right edge.
    const KesTimeInterval longer = position.focusTimeInterval({0, 1000}, {0, 250}, 2);
    EXPECT_NEAR(longer.min, -50, 1e-9);
    EXPECT_NEAR(longer.max, 1050 - 250, 1e-9);
    const KesHookScrollerState middle = position.scroller(375, {0, 1000}, {375, 625}, 2);
    EXPECT_NEAR(middle.value, (375 + 50) / 850.0, 1e-9);
    EXPECT_NEAR(middle.knobProportion, 250 / 1100.0, 1e-9);
}
