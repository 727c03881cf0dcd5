/*
 * Exercises a paint that holds at most one kind of content at a time: a solid colour, a gradient
 * or a pattern. The tests pick a colour space first, then set a colour, gradient or pattern layer,
 * and read back what the paint made of it. Opacity belongs to the paint and is pushed into
 * whichever kind is current, so it outlives a change of kind. Later tests send the frames and
 * gradient ends through a transform, and check which parts a copy shares with its source and which
 * it duplicates.
 */
#include "PDF/VVPDFPaint.h"

#include "platform/color/NSColorSpace+KestorAdditions.h"
#include "platform/color/NSGradient+Manipulation.h"

#include <gtest/gtest.h>

namespace {
cg::ColorSpaceRef paintSpaceNamed(cg::ColorSpaceName name) { return cg::ColorSpaceRefGetNamed(name); }
} // namespace

TEST(VVPDFPaintTest, startsAsOpaqueBlackInDeviceGray)
{
    const auto paint = VVPDFPaint::paint();
    // This compares addresses, so it relies on a named space being one shared instance that each
    // lookup returns.
    EXPECT_EQ(paint->colorSpace().get(), cg::ColorSpaceGetNamed(cg::ColorSpaceName::DeviceGray));
    // The check has to stop the test on failure, because the lines below dereference the optional
    // colour.
    ASSERT_TRUE(paint->isSolidColor());
    EXPECT_EQ(paint->solidColor()->components, (std::vector<double>{0}));
    EXPECT_EQ(paint->solidColor()->alpha, 1);
    EXPECT_EQ(paint->description(), QStringLiteral("black"));
}

TEST(VVPDFPaintTest, solidColoursKeepTheirSpaceAndThePaintsOpacity)
{
    const auto paint = VVPDFPaint::paint();
    paint->setColorSpace(paintSpaceNamed(cg::ColorSpaceName::DeviceRGB));
    // Changing the space discards the old colour: the single gray component gives way to three
    // zeros, the default in RGB.
    EXPECT_EQ(paint->solidColor()->components, (std::vector<double>{0, 0, 0}));
    paint->setOpacity(0.5);
    EXPECT_EQ(paint->solidColor()->alpha, 0.5);
    // The colour is given without an alpha, and the paint's earlier 0.5 is what reads back.
    paint->setSolidColor(cg::ColorSpaceColorWithComponents(paintSpaceNamed(cg::ColorSpaceName::DeviceRGB), {1, 0, 0}));
    EXPECT_EQ(paint->solidColor()->components, (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(paint->solidColor()->alpha, 0.5);
    // A colour of another space gives the space's default colour instead.
    paint->setSolidColor(cg::ColorSpaceColorWithComponents(paintSpaceNamed(cg::ColorSpaceName::DeviceCMYK), {0, 1, 1, 0}));
    EXPECT_EQ(paint->solidColor()->components, (std::vector<double>{0, 0, 0}));
    // Setting no colour does not empty the paint; it stays a solid one.
    paint->setSolidColor(std::nullopt);
    EXPECT_TRUE(paint->isSolidColor());
}

TEST(VVPDFPaintTest, separationSpacesAcceptColoursOfTheirTarget)
{
    const auto rgb = paintSpaceNamed(cg::ColorSpaceName::DeviceRGB);
    // The palette runs from white at tint 0 to blue at tint 1, which fixes the two results
    // expected below.
    const auto palette = std::make_shared<const cg::Gradient>(
        cg::GradientFromColorToColor(*cg::ColorSpaceColorWithComponents(rgb, {1, 1, 1}), *cg::ColorSpaceColorWithComponents(rgb, {0, 0, 1})));
    const auto spot = cg::ColorSpaceSeparationWithTarget(rgb, palette, QStringLiteral("Blue"));
    const auto paint = VVPDFPaint::paint();
    paint->setColorSpace(spot);
    // The default reads back as three target components, the white end of the palette, and not as
    // a single tint value.
    EXPECT_EQ(paint->solidColor()->components, (std::vector<double>{1, 1, 1}));
    // A tint of 1 lands on the last palette colour, so {1} in the spot space is held as {0, 0, 1}
    // in RGB.
    paint->setSolidColor(cg::ColorSpaceColorWithComponents(spot, {1}));
    EXPECT_EQ(paint->solidColor()->components, (std::vector<double>{0, 0, 1}));
}

TEST(VVPDFPaintTest, oneKindAtATime)
{
    const auto rgb = paintSpaceNamed(cg::ColorSpaceName::DeviceRGB);
    const auto paint = VVPDFPaint::paint();
    // Choosing a pattern space is enough to make the paint a pattern, before any layer is
    // supplied. The paint then reports the base space, not the pattern space that was passed in.
    paint->setColorSpace(cg::ColorSpacePatternWithBase(rgb));
    EXPECT_FALSE(paint->isSolidColor());
    EXPECT_TRUE(paint->isPattern());
    EXPECT_EQ(paint->colorSpace(), rgb);
    EXPECT_EQ(paint->description(), QStringLiteral("pattern"));
    paint->setOpacity(0.25);
    // A layer exists already at this point, and the paint's opacity is written straight into it.
    EXPECT_EQ(paint->patternLayer()->opacity(), 0.25);
    const auto patternCopy = paint->copy();
    EXPECT_TRUE(patternCopy->isPattern());
    // The copy points to the same layer as its source, so a change made to that layer through one
    // paint shows in the other.
    EXPECT_EQ(patternCopy->patternLayer(), paint->patternLayer());

    const cg::Gradient gradient =
        cg::GradientFromColorToColor(*cg::ColorSpaceColorWithComponents(rgb, {1, 0, 0}), *cg::ColorSpaceColorWithComponents(rgb, {0, 0, 1}));
    paint->setGradient(gradient);
    EXPECT_TRUE(paint->isGradient());
    EXPECT_FALSE(paint->isPattern());
    // The 0.25 was set while the paint was still a pattern; it carries over to the gradient's
    // stops.
    EXPECT_EQ(paint->gradient()->colors[1].alpha, 0.25);
    EXPECT_EQ(paint->description(), QStringLiteral("red|blue"));
    const auto gradientCopy = paint->copy();
    EXPECT_TRUE(gradientCopy->isGradient());
    EXPECT_EQ(gradientCopy->opacity(), 0.25);
    paint->setSolidColor(cg::ColorSpaceColorWithComponents(rgb, {0, 1, 0}));
    EXPECT_TRUE(paint->isSolidColor());
    EXPECT_FALSE(paint->isGradient());
    const auto solidCopy = paint->copy();
    // The two pointers differ, so the copy is a separate object even though its colour is equal.
    EXPECT_NE(solidCopy, paint);
    EXPECT_EQ(solidCopy->solidColor()->components, (std::vector<double>{0, 1, 0}));
}

TEST(VVPDFPaintTest, endpointsFramesAndTheirTransforms)
{
    const auto paint = VVPDFPaint::paint();
    EXPECT_TRUE(paint->patternFrame().isNull());
    // The defaults are opposites: with nothing set, the pattern frame is null while the gradient
    // frame is infinite.
    EXPECT_TRUE(paint->gradientFrame().isInfinite());
    EXPECT_TRUE(paint->gradientStart()->isAxial());
    EXPECT_FALSE(paint->gradientStart()->extends());
    EXPECT_EQ(paint->gradientStart()->point(), cg::Point(0, 0));

    struct Case {
        const char *name;
        cg::AffineTransform transform;
        // NAN stands for an axial end, one without a radius. A radius grows by the square root of
        // the two scales' product: under (2, 8) that is 4, so 5 becomes 20. A mirror's sign is
        // dropped, so under (-2, 2) the factor is 2 and 5 becomes 10; a move leaves the radius
        // alone.
        double radius;
        cg::Point point;
        double expectedRadius;
    } cases[] = {
        {"axial under a scale of 2", cg::AffineTransform::identity().scaledBy(2, 2), NAN, {6, 8}, NAN},
        {"radial under (2, 8)", cg::AffineTransform::identity().scaledBy(2, 8), 5, {6, 32}, 20},
        {"radial under a mirror", cg::AffineTransform::identity().scaledBy(-2, 2), 5, {-6, 8}, 10},
        {"radial moved", cg::AffineTransform::identity().translatedBy(10, -1), 5, {13, 3}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto end = VVPDFGradientEndpoint::endpoint();
        end->setPoint({3, 4});
        end->setRadius(c.radius);
        end->transform(c.transform);
        EXPECT_EQ(end->point(), c.point);
        // NaN compares unequal to itself, so an axial end needs its own check instead of a
        // comparison of radii.
        if (std::isnan(c.expectedRadius)) EXPECT_TRUE(end->isAxial());
        else EXPECT_DOUBLE_EQ(end->radius(), c.expectedRadius);
    }

    paint->setPatternFrame({0, 0, 10, 10});
    paint->setPatternStep({10, 20});
    paint->setGradientFrame({1, 1, 2, 2});
    paint->gradientEnd()->setRadius(1);
    // Scaling applies before the move, so x goes to 2x + 5. The gradient frame's origin goes from
    // 1 to 7 and its width from 2 to 4, while an end left at (0, 0) arrives at (5, 5).
    paint->transform(cg::AffineTransform::identity().translatedBy(5, 5).scaledBy(2, 2));
    EXPECT_EQ(paint->patternFrame(), cg::Rect(5, 5, 20, 20));
    EXPECT_EQ(paint->patternStep(), cg::Point(25, 45));
    EXPECT_EQ(paint->gradientFrame(), cg::Rect(7, 7, 4, 4));
    EXPECT_EQ(paint->gradientEnd()->radius(), 2);
    EXPECT_EQ(paint->gradientEnd()->point(), cg::Point(5, 5));
}

TEST(VVPDFPaintTest, copiesCarryEveryFieldAndClearsResetThem)
{
    const auto rgb = paintSpaceNamed(cg::ColorSpaceName::DeviceRGB);
    const auto paint = VVPDFPaint::paint();
    paint->setColorSpace(rgb);
    paint->setOpacity(0.5);
    paint->setGradient(cg::GradientFromColorToColor(*cg::ColorSpaceColorWithComponents(rgb, {1, 0, 0, 1}),
                                                    *cg::ColorSpaceColorWithComponents(rgb, {0, 0, 1, 0.2})));
    // Every stop at the paint's opacity, whatever alpha it had.
    EXPECT_EQ(paint->gradient()->colors[0].alpha, 0.5);
    EXPECT_EQ(paint->gradient()->colors[1].alpha, 0.5);
    paint->setGradientFrame({0, 0, 4, 4});
    paint->setGradientBackground(cg::ColorSpaceColorWithComponents(rgb, {0, 1, 0}));
    paint->gradientStart()->setExtends(true);
    paint->gradientEnd()->setRadius(3);

    const auto copy = paint->copy();
    EXPECT_TRUE(copy->isGradient());
    EXPECT_EQ(copy->gradientFrame(), cg::Rect(0, 0, 4, 4));
    EXPECT_TRUE(copy->gradientBackground().has_value());
    EXPECT_TRUE(copy->gradientStart()->extends());
    EXPECT_EQ(copy->gradientEnd()->radius(), 3);
    // Unlike a pattern layer, the gradient ends are duplicated by a copy.
    EXPECT_NE(copy->gradientEnd(), paint->gradientEnd());
    paint->gradientEnd()->setRadius(9); // a copy's ends are its own
    EXPECT_EQ(copy->gradientEnd()->radius(), 3);

    // A solid colour ends the gradient and everything that came with it.
    paint->setSolidColor(cg::ColorSpaceColorWithComponents(rgb, {1, 1, 0}));
    EXPECT_FALSE(paint->isGradient());
    EXPECT_TRUE(paint->gradientFrame().isInfinite());
    EXPECT_FALSE(paint->gradientBackground().has_value());
    EXPECT_FALSE(paint->gradientStart()->extends());

    // A cell whose first sublayer is an image makes it the pattern image.
    auto cell = VVPDFGroupLayer::layer();
    auto image = VVPDFImageLayer::layer();
    cell->setSublayers({image});
    // Frame, step and colour are set before the layer and are still there in the copy below, so
    // supplying a layer does not reset them.
    paint->setPatternFrame({0, 0, 8, 8});
    paint->setPatternStep({8, 8});
    paint->setPatternColor(cg::ColorSpaceColorWithComponents(rgb, {0, 0, 1}));
    paint->setPatternLayer(cell);
    EXPECT_EQ(paint->patternImageLayer(), image);
    // The paint's opacity is written into the caller's own cell, not into a private duplicate.
    EXPECT_EQ(cell->opacity(), 0.5);
    const auto patternCopy = paint->copy();
    EXPECT_EQ(patternCopy->patternLayer(), cell);
    EXPECT_EQ(patternCopy->patternFrame(), cg::Rect(0, 0, 8, 8));
    EXPECT_EQ(patternCopy->patternStep(), cg::Point(8, 8));
    EXPECT_TRUE(patternCopy->patternColor().has_value());
    EXPECT_EQ(patternCopy->patternImageLayer(), image);
    // Clearing the pattern puts no other kind in its place, which leaves the paint with none.
    paint->clearPattern();
    EXPECT_FALSE(paint->isPattern());
    EXPECT_TRUE(paint->patternFrame().isNull());
    EXPECT_EQ(paint->patternStep(), cg::Point(0, 0));
    EXPECT_FALSE(paint->patternColor().has_value());
    EXPECT_EQ(paint->patternImageLayer(), nullptr);
    // No kind at all comes back solid in the default colour.
    EXPECT_EQ(paint->description(), QStringLiteral("empty"));
    const auto none = paint->copy();
    ASSERT_TRUE(none->isSolidColor());
    // Three zeros show that the RGB space outlived the cleared pattern, and the alpha of 0.5 that
    // the opacity did too.
    EXPECT_EQ(none->solidColor()->components, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(none->solidColor()->alpha, 0.5);
}
