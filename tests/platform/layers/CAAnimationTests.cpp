#include "platform/layers/CAAnimation.h"
#include "platform/layers/CALayer.h"
#include "platform/core/NSScalars.h"
#include "platform/runloop/KesRunLoop.h"

#include <gtest/gtest.h>

namespace {

class CAAnimationClock : public ::testing::Test {
protected:
    void SetUp() override { KesRunLoop::main().setClock(clock); }
    void TearDown() override { KesRunLoop::main().setClock(nullptr); }
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(100);
};

} // namespace

TEST(CAMediaTimingFunction, EaseOutRisesFastThenSettles)
{
    const auto easeOut = ca::MediaTimingFunction::easeOut();
    EXPECT_EQ(easeOut.valueAt(0), 0);
    EXPECT_EQ(easeOut.valueAt(1), 1);
    EXPECT_GT(easeOut.valueAt(0.25), 0.25 + 0.1);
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
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 0, 1, 0.5, 0.3, ca::MediaTimingFunction::linear());
    EXPECT_FLOAT_EQ(layer->presentationOpacity(), 0); // during the delay: the start value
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
    EXPECT_EQ(layer->position(), cg::Point(25, 40));
    EXPECT_EQ(layer->bounds(), cg::Rect(0, 0, 30, 40));
    layer->setAnchorPoint(cg::Point(0, 1));
    EXPECT_EQ(layer->frame(), cg::Rect(25, 0, 30, 40)); // the position stays, the frame moves
    layer->setPosition(cg::Point(10, 50));
    EXPECT_EQ(layer->frame(), cg::Rect(10, 10, 30, 40));
    // A quarter turn about the anchor (bottom left) maps the layer's top-left corner.
    layer->setTransform(ca::Transform3D::makeRotation(M_PI / 2, 0, 0, 1));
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
    layer->setValueForKey(QStringLiteral("isClosing"), nullptr);
    EXPECT_EQ(layer->valueForKey(QStringLiteral("isClosing")), nullptr);
}

TEST(CATransaction, RunsTheBlockAndTellsWhetherActionsAreOff)
{
    EXPECT_FALSE(ca::TransactionDisablesActions());
    bool ran = false, inner = false;
    ca::TransactionRun(false, [&] {
        ran = true;
        ca::TransactionRun(true, [&] { inner = ca::TransactionDisablesActions(); });
        EXPECT_TRUE(ca::TransactionDisablesActions());
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(inner);
    EXPECT_FALSE(ca::TransactionDisablesActions());
}
