#include "artwork/KesArtCanvasSteps.h"

#include "KesArtRecording.h"

#include <cmath>

using namespace kes::art;

TEST(KesArtCanvasSteps, CirclesWoundAgainstEachOtherMakeHoles)
{
    // A disc with a circle traced the other way inside is a ring; traced the same way it stays a disc.
    for (bool against : {true, false}) {
        cg::MutablePath path;
        addCircle(path, cg::Point(10, 10), 8, false);
        addCircle(path, cg::Point(10, 10), 4, against);
        KesArtRecording r(20, 20);
        fillWith(*r.context, *std::move(path).copy(), KesArtColor::black());
        EXPECT_EQ(r.at(10, 10).a > 0.5, !against) << against;
        EXPECT_GT(r.at(10, 16).a, 0.9);
    }
    KesArtRecording ringed(20, 20);
    fillWith(*ringed.context, *ring(cg::Point(10, 10), 4, 8), KesArtColor::black());
    EXPECT_LT(ringed.at(10, 10).a, 0.05);
    EXPECT_GT(ringed.at(10, 16).a, 0.9);
    EXPECT_LT(ringed.at(10, 19).a, 0.05);
}

TEST(KesArtCanvasSteps, LinearGradientBetweenPointsAndTurning)
{
    const KesArtGradientPtr ramp = KesArtGradient::gradientWithColors(KesArtColor::black(), KesArtColor::white());
    KesArtRecording r(20, 20);
    r.context->clipToRect(cg::Rect(0, 0, 20, 10));
    drawLinearGradient(*r.context, *ramp, cg::Point(0, 0), cg::Point(20, 0), cg::GradientDrawsBeforeStartLocation | cg::GradientDrawsAfterEndLocation);
    EXPECT_LT(r.at(1, 5).r, 0.15);
    EXPECT_GT(r.at(18, 5).r, 0.85);
    EXPECT_EQ(r.at(10, 15).a, 0); // outside the clip
    ASSERT_EQ(r.of(KesArtRecord::Kind::Gradient).size(), 1u);
    kesExpectRect(r.of(KesArtRecord::Kind::Gradient)[0].bounds, 0, 0, 20, 10, "the clip");

    // Turning by an angle that is no number leaves the transformation as it was.
    KesArtRecording turned(10, 10);
    const cg::AffineTransform before = turned.bitmap->getCTM();
    rotateByDegrees(*turned.context, std::nan(""));
    rotateByDegrees(*turned.context, INFINITY);
    EXPECT_EQ(turned.bitmap->getCTM(), before);
    rotateByDegrees(*turned.context, 90);
    EXPECT_NEAR(turned.bitmap->getCTM().b, 1, 1e-12);
}
