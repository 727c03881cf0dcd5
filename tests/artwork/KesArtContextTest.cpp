#include "artwork/KesArtContext.h"

#include "artwork/KesArtGradient.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KesArtContext, AMissingColourLeavesTheOneInForceAndUnpaintablePathsAreSkipped)
{
    auto bitmap = cg::Context::createBitmap(20, 20);
    KesArtContext context(*bitmap);
    std::vector<KesArtRecord> records;
    context.setRecorder([&](const KesArtRecord &r) { records.push_back(r); });
    context.setFill(KesArtColor::colorWithRGBA(1, 0, 0, 1));
    context.setFill(nullptr);
    context.fillRect(cg::Rect(0, 0, 10, 10));
    EXPECT_NEAR(bitmap->pixelAt(5, 5).r, 1, 0.01);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].color, (cg::RGBA{1, 0, 0, 1}));
    // Restoring brings back the colours in force with the rest of the state.
    context.save();
    context.setFill(KesArtColor::white());
    context.restore();
    EXPECT_EQ(context.fillInForce(), (cg::RGBA{1, 0, 0, 1}));
    // No NaN reaches the painter.
    cg::MutablePath bad;
    bad.moveTo(cg::Point(0, 0));
    bad.lineTo(cg::Point(std::nan(""), 5));
    bad.lineTo(cg::Point(5, 5));
    bad.closeSubpath();
    const cg::PathRef badPath = std::move(bad).copy();
    context.fill(*badPath);
    context.stroke(*badPath, 1);
    context.fillRect(cg::Rect(0, 0, INFINITY, 5));
    KesArtGradient::gradientWithColors(KesArtColor::white(), KesArtColor::black())->drawInPath(context, *badPath, 90);
    EXPECT_EQ(records.size(), 1u);
}

TEST(KesArtContext, RoundedRectanglesClampTheirRadiusAndRunCounterClockwise)
{
    // A radius over half the short side rounds it into a capsule: the path's box stays the rectangle.
    const cg::PathRef capsule = KesArtRoundedRect(cg::Rect(0, 0, 40, 10), 20);
    const cg::Rect box = capsule->boundingBox();
    EXPECT_NEAR(box.size.width, 40, 1e-9);
    EXPECT_NEAR(box.size.height, 10, 1e-9);
    auto bitmap = cg::Context::createBitmap(40, 10);
    KesArtContext context(*bitmap);
    context.fill(*capsule);
    EXPECT_NEAR(bitmap->pixelAt(0, 0).a, 0, 0.05);   // the corner is rounded off
    EXPECT_NEAR(bitmap->pixelAt(20, 0).a, 1, 0.05);  // the lower edge is straight
    EXPECT_NEAR(bitmap->pixelAt(5, 5).a, 1, 0.05);   // the round end reaches the side at mid-height
    // Counter-clockwise: the signed area is positive (y up).
    double area = 0;
    cg::Point last;
    for (const cg::PathElement &e : capsule->elements()) {
        if (e.type == cg::PathElementType::CloseSubpath || e.pointCount() == 0) continue;
        const cg::Point p = e.points[e.pointCount() - 1];
        if (e.type != cg::PathElementType::MoveToPoint) area += last.x * p.y - p.x * last.y;
        last = p;
    }
    EXPECT_GT(area, 0);
    // Radius 0 is a plain rectangle.
    EXPECT_EQ(KesArtRoundedRect(cg::Rect(0, 0, 4, 4), 0)->elements().size(), KesArtRectangle(cg::Rect(0, 0, 4, 4))->elements().size());
    // Arcs take degrees.
    cg::MutablePath arc;
    KesArtAppendArc(arc, cg::Point(0, 0), 2, 90, 180);
    EXPECT_NEAR(arc.currentPoint().x, -2, 1e-9);
    EXPECT_NEAR(arc.currentPoint().y, 0, 1e-9);
}
