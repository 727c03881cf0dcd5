/*
 * Checks the drawing of gradients down to single pixels of small bitmaps. A gradient is first
 * turned into a ramp of 1024 colours; a kernel then gives a position t for a point, and t picks
 * the ramp entry. Many expectations are therefore written as ramp entries rather than colours,
 * which makes them exact. The CPU functions are compared this way, while the image-based ones
 * sample at pixel centres and are checked within a tolerance. Points count y upwards from the
 * bottom, whereas bitmap rows are stored from the top, and pixelAt converts between the two.
 */
#include "rendering/KesGradientDrawing.h"

#include "KesTestSupport.h"
#include "platform/graphics/CGContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// The components are not multiplied by the alpha, so half-transparent red is (1, 0, 0) with alpha
// 0.5. The bitmap words read back by pixelAt are premultiplied.
cg::Color gradientTestColor(double r, double g, double b, double a = 1)
{
    cg::Color color;
    color.space = cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB);
    color.components = {r, g, b};
    color.alpha = a;
    return color;
}

// Colours and locations pair up by index, so both lists need the same length.
cg::Gradient gradientOf(std::vector<cg::Color> colors, std::vector<double> locations)
{
    cg::Gradient gradient;
    gradient.space = cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB);
    gradient.colors = std::move(colors);
    gradient.locations = std::move(locations);
    return gradient;
}

cg::Gradient blackToWhite() { return gradientOf({gradientTestColor(0, 0, 0), gradientTestColor(1, 1, 1)}, {0, 1}); }

// The premultiplied RGBA word of the pixel at column x, row y counted from
// the bottom (the sample row y of a box at the origin).
color32_t pixelAt(const cg::Context &context, int x, int yFromBottom)
{
    const QByteArray bytes = context.bitmapData();
    // Flips the row, as the first one in memory is the top: in a bitmap 16 high, y = 3 from the
    // bottom is row 12.
    const int row = context.height() - 1 - yFromBottom;
    color32_t pixel;
    // The row offset uses bytesPerRow and not the width times 4, so padding at the end of rows
    // does no harm.
    std::memcpy(&pixel, bytes.constData() + std::size_t(row) * context.bytesPerRow() + std::size_t(x) * 4, 4);
    return pixel;
}

// Index 0 is the lowest byte, red, and index 3 the highest, alpha. Opaque red thus reads
// 0xFF0000FF and opaque blue 0xFFFF0000.
int channel(color32_t pixel, int index) { return int((pixel >> (8 * index)) & 0xFF); }

} // namespace

TEST(KesGradientDrawing, RampIsTheGradientDrawnAcrossItsEntries)
{
    // Hard stops just past entries 510 and 1022 tell neighbouring entries apart.
    const cg::Color red = gradientTestColor(1, 0, 0), blue = gradientTestColor(0, 0, 1), green = gradientTestColor(0, 1, 0);
    // Each colour appears twice, which keeps its band flat, and the change happens within a gap of
    // 0.0002. An entry that is off by one therefore shows a different pure colour instead of a
    // slightly different shade.
    const cg::Gradient steps = gradientOf({red, red, blue, blue, green, green}, {0, 0.499, 0.4992, 0.9992, 0.9994, 1});
    const std::vector<color32_t> ramp = KesGradientRampCreate(steps);
    ASSERT_EQ(ramp.size(), 1024u);
    EXPECT_EQ(ramp[510], 0xFF0000FFu);
    EXPECT_EQ(ramp[511], 0xFFFF0000u);
    EXPECT_EQ(ramp[1022], 0xFFFF0000u);
    EXPECT_EQ(ramp[1023], 0xFF00FF00u);

    // The expected entry is t times 1023 with the fraction dropped: 0.4995 gives 510.99 and so
    // 510, 0.5 gives 511.5 and so 511. Values outside 0 to 1 are clamped first.
    struct Case {
        const char *name;
        double t;
        int entry;
    } cases[] = {
        {"one is the last entry", 1, 1023}, {"0.4995 rounds down", 0.4995, 510}, {"a half", 0.5, 511},
        {"below 0 clamps", -3, 0},          {"above 1 clamps", 7, 1023},
    };
    // One bitmap serves all the cases, because each drawing covers it with opaque colour and
    // leaves nothing of the one before.
    auto context = cg::Context::createBitmap(4, 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KesGradientRampIndex(c.t), c.entry);
        // The drawing looks the same entry up.
        KesContextDrawGradientCPU(*context, steps, [&](KesPoint2D) { return c.t; });
        EXPECT_EQ(pixelAt(*context, 1, 1), ramp[std::size_t(c.entry)]);
    }
}

TEST(KesGradientDrawing, RampIsMadeInTheRGBSpaceItIsGiven)
{
    const cg::Gradient red = gradientOf({gradientTestColor(1, 0, 0), gradientTestColor(1, 0, 0)}, {0, 1});
    // Entry 300 is arbitrary: both stops are the same red, so the ramp is constant.
    EXPECT_EQ(KesGradientRampCreate(red)[300], 0xFF0000FFu);
    // sRGB's red lies inside the wider space: less than full red there, some green.
    const color32_t wide = KesGradientRampCreate(red, cg::ColorSpaceGetNamed(cg::ColorSpaceName::DisplayP3))[300];
    EXPECT_LT(channel(wide, 0), 245);
    EXPECT_GT(channel(wide, 1), 20);
    EXPECT_EQ(channel(wide, 3), 255);
    // A ramp entry is an RGBA word, so a space of another colour model is refused by an assertion;
    // gray here, Lab through the angular image below.
    EXPECT_KES_ASSERTION(KesGradientRampCreate(red, cg::ColorSpaceGetNamed(cg::ColorSpaceName::DeviceGray)),
                         "CGColorSpaceGetModel(colorSpace) == kCGColorSpaceModelRGB");
    EXPECT_KES_ASSERTION(KesCIImageOfAngularGradient(red, cg::ColorSpaceGetNamed(cg::ColorSpaceName::Lab), 0, 0, cg::Rect(0, 0, 4, 4)),
                         "CGColorSpaceGetModel(colorSpace) == kCGColorSpaceModelRGB");
}

TEST(KesGradientDrawing, SamplesCoverTheClipBoxRoundedUpFromItsOrigin)
{
    auto context = cg::Context::createBitmap(32, 16);
    context->clipToRect(cg::Rect(2, 3, 10.5, 3.2));
    std::set<std::pair<int, int>> seen;
    KesContextDrawSamplesCPU(*context, [&](KesPoint2D p) {
        // Samples are numbered from the clip box's corner, not from the bitmap's. A set drops
        // repeats, so its size counts distinct samples.
        seen.insert({int(p.x), int(p.y)});
        // Only one sample is opaque, so the pixel it lands on shows where the numbering starts.
        return p.x == 0 && p.y == 0 ? 0xFF0000FFu : 0u;
    });
    // 10.5 rounds up to 11 columns and 3.2 to 4 rows, so x runs from 0 to 10 and y from 0 to 3.
    EXPECT_EQ(seen.size(), 11u * 4u);
    EXPECT_TRUE(seen.count({10, 3}));
    EXPECT_FALSE(seen.count({11, 0}));
    EXPECT_FALSE(seen.count({0, 4}));
    // Sample (0, 0) is the band just above the box's origin.
    EXPECT_EQ(pixelAt(*context, 2, 3), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(*context, 3, 3), 0u);
    EXPECT_EQ(pixelAt(*context, 2, 4), 0u);

    // An empty clip draws nothing and asks for no sample.
    auto empty = cg::Context::createBitmap(8, 8);
    empty->clipToRect(cg::Rect(2, 2, 0, 5));
    bool asked = false;
    KesContextDrawSamplesCPU(*empty, [&](KesPoint2D) {
        asked = true;
        return 0xFFFFFFFFu;
    });
    EXPECT_FALSE(asked);
}

TEST(KesGradientDrawing, LinearGradientProjectsOnItsAxis)
{
    const cg::Gradient gradient = blackToWhite();
    const std::vector<color32_t> ramp = KesGradientRampCreate(gradient);
    auto context = cg::Context::createBitmap(128, 4);
    KesContextDrawLinearGradientCPU(*context, gradient, {0, 0}, {100, 0});
    EXPECT_EQ(pixelAt(*context, 0, 0), ramp[0]);
    // The CPU drawing evaluates t at the whole coordinate, not at the pixel's centre: column 50
    // gives 50 / 100 = 0.5, entry 511. The row has no influence, as the axis is horizontal.
    EXPECT_EQ(pixelAt(*context, 50, 2), ramp[std::size_t(KesGradientRampIndex(0.5))]);
    EXPECT_EQ(pixelAt(*context, 100, 0), ramp[1023]);
    // Column 127 lies beyond the end point, where t is held at 1 and the last colour continues.
    EXPECT_EQ(pixelAt(*context, 127, 3), ramp[1023]);

    // The box's origin does not move the gradient.
    auto clipped = cg::Context::createBitmap(128, 4);
    clipped->clipToRect(cg::Rect(40, 1, 20, 2));
    KesContextDrawLinearGradientCPU(*clipped, gradient, {0, 0}, {100, 0});
    // Column 50 is only the tenth sample of this box, yet it has the colour it had without a clip,
    // so the box's origin must be added back before the kernel is asked. Column 30 is outside the
    // clip and stays empty.
    EXPECT_EQ(pixelAt(*clipped, 50, 1), ramp[511]);
    EXPECT_EQ(pixelAt(*clipped, 30, 1), 0u);

    auto same = cg::Context::createBitmap(16, 16);
    // With equal end points there is no axis to project on and t is not a number; such samples
    // stay transparent.
    KesContextDrawLinearGradientCPU(*same, gradient, {5, 5}, {5, 5});
    for (int x = 0; x < 16; ++x) EXPECT_EQ(pixelAt(*same, x, 5), 0u);
}

TEST(KesGradientDrawing, RadialGradientFollowsTheTwoCircles)
{
    const cg::Gradient gradient = blackToWhite();
    const std::vector<color32_t> ramp = KesGradientRampCreate(gradient);
    const color32_t half = ramp[std::size_t(KesGradientRampIndex(0.5))];
    struct Probe {
        int x, y;
        std::optional<color32_t> expected; // none: transparent
    };
    // For two circles about one centre t grows with the distance. With radii 10 and 50, distance
    // 30 gives (30 - 10) / 40 = 0.5, and with the radii swapped (50 - 30) / 40, also 0.5. In the
    // cone case a point can lie on two of the circles in between: (32, 32) is reached at t = 7/24
    // and at 17/24, and the larger one counts. Points no circle reaches stay transparent.
    struct Case {
        const char *name;
        KesCircle2D start, end;
        std::vector<Probe> probes;
    } cases[] = {
        {"end circle around the start circle", {{0, 0}, 10}, {{0, 0}, 50}, {{30, 0, half}, {0, 30, half}, {10, 0, ramp[0]}, {2, 2, ramp[0]}, {60, 10, ramp[1023]}}},
        {"start circle around the end circle", {{0, 0}, 50}, {{0, 0}, 10}, {{30, 0, half}, {2, 2, ramp[1023]}, {60, 10, ramp[0]}}},
        {"equal circles draw a hard disc", {{20, 20}, 10}, {{20, 20}, 10}, {{20, 20, ramp[1023]}, {28, 20, ramp[1023]}, {31, 20, ramp[0]}}},
        {"circles that do not nest sweep a cone", {{20, 32}, 5}, {{44, 32}, 5}, {{32, 32, ramp[std::size_t(KesGradientRampIndex(17.0 / 24))]}, {32, 5, std::nullopt}, {32, 60, std::nullopt}}},
        // The centres' distance equals the radii's difference: a is 0.
        {"infinite t is an end, undefined t transparent", {{0, 0}, 0}, {{10, 0}, 10}, {{5, 5, ramp[1023]}, {0, 5, std::nullopt}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto context = cg::Context::createBitmap(64, 64);
        KesContextDrawRadialGradientCPU(*context, gradient, c.start, c.end);
        for (const Probe &probe : c.probes) {
            SCOPED_TRACE(testing::Message() << probe.x << ", " << probe.y);
            // A probe without an expected colour is compared with 0, the fully transparent word.
            EXPECT_EQ(pixelAt(*context, probe.x, probe.y), probe.expected.value_or(0u));
        }
    }
}

TEST(KesGradientDrawing, AngularGradientTurnsFromBelowTheCentre)
{
    const cg::Gradient gradient = blackToWhite();
    const std::vector<color32_t> ramp = KesGradientRampCreate(gradient);
    auto context = cg::Context::createBitmap(100, 100);
    KesContextDrawAngularGradientCPU(*context, gradient, {50, 50});
    const KesGradientKernel kernel = KesAngularGradientKernel({50, 50});
    struct Case {
        double x, y, t;
    } cases[] = {{50, 40, 0}, {60, 50, 0.25}, {50, 60, 0.5}, {40, 50, 0.75}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(pixelAt(*context, int(c.x), int(c.y)), ramp[std::size_t(KesGradientRampIndex(c.t))]);
        // The kernel is also asked directly, since a ramp entry covers a range of t and could hide
        // a small error.
        EXPECT_NEAR(kernel({c.x, c.y}), c.t, 1e-12);
    }
}

TEST(KesGradientDrawing, TriangleBlendsItsCornerColours)
{
    const KesTriangle triangle{{10, 10}, {40, 10}, {10, 40}};
    auto context = cg::Context::createBitmap(64, 64);
    // The colours belong to the corners in order: red at (10, 10), green at (40, 10), blue at (10,
    // 40).
    KesContextDrawTriangleGradientCPU(*context, triangle, gradientTestColor(1, 0, 0), gradientTestColor(0, 1, 0), gradientTestColor(0, 0, 1));
    EXPECT_EQ(pixelAt(*context, 10, 10), 0xFF0000FFu);
    const color32_t centroid = pixelAt(*context, 20, 20);
    // (20, 20) is the average of the three corners, so each weighs a third: 255 / 3 = 85 in each
    // colour channel.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(channel(centroid, c), 85) << c;
    EXPECT_EQ(channel(centroid, 3), 255);
    // Outside the triangle nothing is drawn.
    EXPECT_EQ(pixelAt(*context, 35, 35), 0u);
    EXPECT_EQ(pixelAt(*context, 5, 5), 0u);

    // Translucent corners blend premultiplied: no channel exceeds the alpha.
    auto translucent = cg::Context::createBitmap(64, 64);
    const cg::Color halfRed = gradientTestColor(1, 0, 0, 0.5);
    KesContextDrawTriangleGradientCPU(*translucent, triangle, halfRed, halfRed, halfRed);
    const color32_t inside = pixelAt(*translucent, 20, 20);
    // Half of 255 is 127.5, with the fraction dropped. Red must come out as the same number,
    // because the premultiplied value of full red is the alpha itself.
    EXPECT_EQ(channel(inside, 3), 127);
    EXPECT_EQ(channel(inside, 0), 127);

    // The clip is put back.
    EXPECT_EQ(context->clipBoundingBox(), cg::Rect(0, 0, 64, 64));
}

TEST(KesGradientDrawing, GradientImagesLieAtTheirRectangle)
{
    const cg::Gradient gradient = blackToWhite();
    // A rectangle without width or height gives no image at all, rather than an image of size 0.
    EXPECT_FALSE(KesCIImageOfLinearGradient(gradient, nullptr, 0, 0, 1, 0, cg::Rect(3, 3, 0, 4)));
    EXPECT_FALSE(KesCIImageOfAngularGradient(gradient, nullptr, 0, 0, cg::Rect(3, 3, 4, 0)));

    // A vertical ramp over a rectangle away from the origin: the extent
    // starts there, and the picture's top row is the ramp's bright end.
    const auto image = KesCIImageOfLinearGradient(gradient, nullptr, 0, 20, 0, 24, cg::Rect(10, 20, 5.5, 4));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->extent, cg::Rect(10, 20, 6, 4));
    // The byte offsets below count on 6 pixels of 4 bytes per row, so a wrong width must stop the
    // test here.
    ASSERT_EQ(image->image->width(), 6u);
    const QByteArray bytes = image->image->data();
    // Byte 0 is the red of the top row, and 3 * 6 * 4 = 72 is the red of the fourth and last row.
    // The top row's centre is y = 23.5, hence (23.5 - 20) / 4 = 0.875.
    const int top = std::uint8_t(bytes[0]), bottom = std::uint8_t(bytes[3 * 6 * 4]);
    // Pixel centres: t = 0.875 on the top row, 0.125 on the bottom one.
    EXPECT_NEAR(top, 0.875 * 255, 1.5);
    EXPECT_NEAR(bottom, 0.125 * 255, 1.5);

    // Drawn into the context, the image fills the clip box.
    auto context = cg::Context::createBitmap(32, 32);
    context->clipToRect(cg::Rect(4, 4, 8, 8));
    KesContextDrawRadialGradientCI(*context, gradient, {{8, 8}, 0}, {{8, 8}, 4});
    EXPECT_EQ(channel(pixelAt(*context, 3, 8), 3), 0);
    // The clip's corner lies outside the outer circle and is still opaque: beyond radius 4 the
    // last colour fills the rest of the box.
    EXPECT_EQ(channel(pixelAt(*context, 4, 4), 3), 255);
    // The pixel's centre lies 0.71 from the centre: t = 0.18.
    EXPECT_NEAR(channel(pixelAt(*context, 8, 8), 0), std::sqrt(0.5) / 4 * 255, 2);
    EXPECT_EQ(channel(pixelAt(*context, 11, 11), 0), 255);
}

TEST(KesGradientDrawing, GradientKernels)
{
    const KesGradientKernel linear = KesLinearGradientKernel({0, 0}, {100, 0});
    // The 7 is a distance across the axis and must not change t; only 50 / 100 counts.
    EXPECT_DOUBLE_EQ(linear({50, 7}), 0.5);
    EXPECT_DOUBLE_EQ(linear({-10, 0}), 0);
    EXPECT_DOUBLE_EQ(linear({150, 0}), 1);
    // The kernel reports the missing axis as NaN instead of picking an end, which the drawing
    // relies on to leave such samples transparent.
    EXPECT_TRUE(std::isnan(KesLinearGradientKernel({3, 3}, {3, 3})({1, 1})));
    const KesGradientKernel radial = KesRadialGradientKernel({0, 0}, 10, 50);
    EXPECT_DOUBLE_EQ(radial({5, 0}), 0);
    // (30 - 10) / (50 - 10) = 0.5. A point inside the inner circle or outside the outer one is
    // held at 0 or 1.
    EXPECT_DOUBLE_EQ(radial({0, 30}), 0.5);
    EXPECT_DOUBLE_EQ(radial({80, 0}), 1);
}

TEST(KesGradientDrawing, ImageDrawnThroughAPerspectiveTransform)
{
    // Left half red, right half blue, over (0, 0, 20, 20).
    auto source = cg::Context::createBitmap(20, 20);
    source->setRGBFillColor(1, 0, 0, 1);
    source->fillRect(cg::Rect(0, 0, 10, 20));
    source->setRGBFillColor(0, 0, 1, 1);
    source->fillRect(cg::Rect(10, 0, 10, 20));
    const KesPlacedImage image{source->createImage(), cg::Rect(0, 0, 20, 20)};
    const color32_t red = 0xFF0000FFu, blue = 0xFFFF0000u;

    struct Probe {
        int x, y;
        color32_t expected;
    };
    ca::Transform3D tilted;
    tilted.m34 = -1.0 / 40; // the far edge (x = 20) shrinks towards the middle
    // Each probe can be traced back to the source. Moved by (10, 5), pixel (15, 15) comes from (5,
    // 10), in the red half, and (15, 2) from y = -3, outside the image. The mirror is scaled first
    // and moved after, x' = 40 - x, so pixel 25 comes from 15, which is blue; the other order
    // would push the image to negative x.
    struct Case {
        const char *name;
        ca::Transform3D transform;
        std::vector<Probe> probes;
    } cases[] = {
        {"moved", ca::Transform3D::makeTranslation(10, 5, 0), {{15, 15, red}, {25, 15, blue}, {5, 15, 0}, {15, 2, 0}}},
        {"mirrored", ca::Transform3D::makeScale(-1, 1, 1).concatenating(ca::Transform3D::makeTranslation(40, 0, 0)),
         {{25, 10, blue}, {35, 10, red}, {10, 10, 0}}},
        {"with perspective", ca::Transform3D::makeRotation(0.5, 0, 1, 0).concatenating(tilted), {{3, 10, red}, {1, 1, red}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto context = cg::Context::createBitmap(48, 24);
        KesContextDrawImageWithPerspective(*context, image, image.extent, c.transform);
        for (const Probe &probe : c.probes) {
            SCOPED_TRACE(testing::Message() << probe.x << ", " << probe.y);
            EXPECT_EQ(pixelAt(*context, probe.x, probe.y), probe.expected);
        }
    }

    // Perspective: the quad is narrower than the rectangle on its far side.
    auto context = cg::Context::createBitmap(48, 24);
    // The stronger turn of 0.8 puts the far edge near x = 10.3, so column 9 is still inside the
    // image but close to its shorter side.
    KesContextDrawImageWithPerspective(*context, image, image.extent, ca::Transform3D::makeRotation(0.8, 0, 1, 0).concatenating(tilted));
    int leftColumn = 0, rightColumn = 0;
    for (int y = 0; y < 24; ++y) {
        // Counts only fully opaque pixels, so partly covered ones at the slanted edges do not blur
        // the comparison.
        leftColumn += channel(pixelAt(*context, 1, y), 3) == 255;
        rightColumn += channel(pixelAt(*context, 9, y), 3) == 255;
    }
    EXPECT_GT(leftColumn, 0);
    EXPECT_NE(leftColumn, rightColumn);

    // A corner that cannot be mapped draws nothing.
    ca::Transform3D vanishing;
    vanishing.m14 = -1.0 / 20; // w = 0 at x = 20
    auto none = cg::Context::createBitmap(48, 24);
    KesContextDrawImageWithPerspective(*none, image, image.extent, vanishing);
    // Compares the whole bitmap with an untouched one, so a single stray pixel would be noticed.
    EXPECT_EQ(none->createImage()->data(), cg::Context::createBitmap(48, 24)->createImage()->data());
}
