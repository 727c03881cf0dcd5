/*
 * Checks what shape layers work out before drawing: their paths and bounds, when they ask to be
 * redrawn, which keys get an action, and what the base classes refuse. No pixels are rendered;
 * paths are judged by length, element count or bounding box. A redraw request stays set until
 * clearNeedsDisplay is called, so the tests clear it before each step that should leave it unset.
 */
#include "rendering/KesShapeCALayer.h"

#include "KesTestSupport.h"

#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesMath.h"
#include "rendering/KesSizedCALayer.h"
#include "rendering/KesTextCALayer.h"

#include <gtest/gtest.h>

namespace {

std::size_t kesCountElements(const cg::PathRef &path, cg::PathElementType type)
{
    std::size_t n = 0;
    path->apply([&](const cg::PathElement &e) { n += e.type == type ? 1 : 0; });
    return n;
}

} // namespace

TEST(KesShapeCALayer, OvalAnglesAreUsedAsStoredWithATinyArcForEqualOnes)
{
    const auto oval = KesOvalCALayer::make();
    oval->setShapeWidth(100);
    oval->setShapeHeight(100);
    // Left open, the path has no lines to the centre, so its length is that of the arc alone.
    oval->setShapeIsClosed(false);
    // Equal angles: an arc of 0.01°, not the whole oval.
    oval->setShapeStartAngle(30);
    oval->setShapeEndAngle(30);
    // With a radius of 50 the arc is about 0.0087 long, where the whole oval would give about 314.
    EXPECT_NEAR(KesCGPathLengthOfLongestContour(oval->shapePath()), 50 * KesDegreesToRadians(0.01), 1e-4);

    // 0 to 360: a whole turn as an arc from the top, closed through the centre.
    oval->setShapeStartAngle(0);
    oval->setShapeEndAngle(360);
    oval->setShapeIsClosed(true);
    const cg::PathRef turn = oval->shapePath();
    // The single line goes to the centre and the close returns to the start. A plain ellipse would
    // contain no line at all.
    EXPECT_EQ(kesCountElements(turn, cg::PathElementType::AddLineToPoint), 1u);
    EXPECT_EQ(kesCountElements(turn, cg::PathElementType::CloseSubpath), 1u);
    cg::Point first;
    bool seen = false;
    // Keeps the point of the first element only, which is where the arc begins; angle 0 is the top
    // of the oval, at (50, 0).
    turn->apply([&](const cg::PathElement &e) {
        if (!seen) first = e.points[0];
        seen = true;
    });
    EXPECT_NEAR(first.x, 50, 1e-9);
    EXPECT_NEAR(first.y, 0, 1e-9);
    EXPECT_NEAR(KesCGPathGetPathBoundingBox(turn).size.width, 100, 1e-6);
}

TEST(KesShapeCALayer, CornerRadiusIsClampedToHalfTheShorterSide)
{
    const auto rect = KesRectCALayer::make();
    rect->setShapeWidth(40);
    rect->setShapeHeight(20);
    rect->setShapeCornerRadius(100);
    const cg::PathRef round = rect->shapePath();
    // A radius of 10 leaves no straight line on the short sides: the corners meet there.
    const double straight = 2 * (40 - 20);
    // The radius of 100 is cut to 20 / 2 = 10. The four corners make one full circle of about
    // 62.8, which with 40 of straight line gives about 102.8. The tolerance allows for curves that
    // only approximate a circle.
    EXPECT_NEAR(KesCGPathLengthOfLongestContour(round), straight + 2 * M_PI * 10, 0.05);
    // A negative radius counts as none, and the path must then equal a plain rectangle.
    rect->setShapeCornerRadius(-5);
    EXPECT_TRUE(rect->shapePath()->isEqual(*cg::Path::makeRect(cg::Rect(0, 0, 40, 20))));
}

TEST(KesShapeCALayer, OnlyAChangedDrawingPropertyAsksForDisplay)
{
    const auto rect = KesRectCALayer::make();
    rect->setShapeWidth(10);
    // Setting the width may have asked for display already; without clearing, the check below
    // would say nothing about the repeated values.
    rect->clearNeedsDisplay();
    rect->setShapeWidth(10);
    // A new layer has no fill colour, so setting none is not a change.
    rect->setShapeFillColor(std::nullopt);
    EXPECT_FALSE(rect->needsDisplay());
    rect->setShapeFillColor(ca::ColorMakeSRGB(1, 0, 0));
    EXPECT_TRUE(rect->needsDisplay());
    rect->clearNeedsDisplay();
    // This is a newly made colour equal to the stored one, so the comparison must go by value.
    rect->setShapeFillColor(ca::ColorMakeSRGB(1, 0, 0));
    EXPECT_FALSE(rect->needsDisplay());
    // The bounds count too, for a layer that redraws on their change.
    rect->setBounds(cg::Rect(0, 0, 5, 5));
    EXPECT_TRUE(rect->needsDisplay());

    EXPECT_TRUE(rect->needsDisplayForKey(QStringLiteral("shapeStrokeWidth")));
    EXPECT_TRUE(rect->needsDisplayForKey(QStringLiteral("bounds")));
    EXPECT_FALSE(rect->needsDisplayForKey(QStringLiteral("opacity")));
}

TEST(KesShapeCALayer, NewContentsAfterAGeometryChangeAreShownAtOnce)
{
    const auto rect = KesRectCALayer::make();
    EXPECT_TRUE(rect->actionForKey(QStringLiteral("contents")));
    // While this flag is set the contents key gets no action, so new contents appear without a
    // transition; other keys such as opacity keep theirs.
    rect->setShapeDidChangeGeometry(true);
    EXPECT_FALSE(rect->actionForKey(QStringLiteral("contents")));
    EXPECT_TRUE(rect->actionForKey(QStringLiteral("opacity")));
    // A text layer has no action for its contents even though the flag was not set on it.
    EXPECT_FALSE(KesTextCALayer::make()->actionForKey(QStringLiteral("contents")));
}

TEST(KesShapeCALayer, TheBaseClassesHaveNoShape)
{
    KesCALayer base;
    EXPECT_KES_ASSERTION(base.shapeBounds(), "Abstract method");
    // Adds nothing to the base class, so the call to shapePath reaches the base implementation.
    struct Plain : KesShapeCALayer {};
    Plain plain;
    EXPECT_KES_ASSERTION(plain.shapePath(), "Abstract method");
    // No property has been set on these layers, so the values are what each class reports by
    // itself.
    EXPECT_EQ(base.strokeBorder(), 0);
    EXPECT_EQ(plain.strokeBorder(), 10);
    EXPECT_EQ(KesScrollCALayer::make()->strokeBorder(), 0);
}

TEST(KesShapeCALayer, ABezierLayerIsBoundByItsPathAndIgnoresAnEqualOne)
{
    const auto bezier = KesBezierCALayer::make();
    cg::MutablePath path;
    path.moveTo(cg::Point(5, 5));
    path.lineTo(cg::Point(25, 15));
    bezier->setShapeBezierPath(path.copy());
    // The box runs from (5, 5) to (25, 15): it keeps the path's own origin and does not start at
    // zero.
    EXPECT_EQ(bezier->shapeBounds(), cg::Rect(5, 5, 20, 10));
    bezier->clearNeedsDisplay();
    // The second copy holds the same elements, so an equal path must not cause a redraw.
    bezier->setShapeBezierPath(path.copy());
    EXPECT_FALSE(bezier->needsDisplay());
}
