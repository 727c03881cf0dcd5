// Gradient layers, pattern backgrounds, aspect-fill contents and which way up
// pictures and text stand, checked on the pixels the painter gives.

#include "platform/layers/CALayerPainting.h"

#include "platform/layers/CALayer.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

QImage kesFillsPaint(const ca::Layer &root, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ca::LayerRenderInPainter(root, painter);
    painter.end();
    return image;
}

// Opaque colours from a 2 × 2 checker of red and blue pixels (red at the top left).
cg::ImagePtr kesFillsChecker()
{
    QImage tile(2, 2, QImage::Format_ARGB32_Premultiplied);
    tile.setPixel(0, 0, qRgb(255, 0, 0));
    tile.setPixel(1, 1, qRgb(255, 0, 0));
    tile.setPixel(1, 0, qRgb(0, 0, 255));
    tile.setPixel(0, 1, qRgb(0, 0, 255));
    return std::make_shared<cg::Image>(tile);
}

} // namespace

TEST(CAGradientLayer, StopsRunAlongTheUnitAxisAndPadPastTheEnds)
{
    struct Case {
        const char *name;
        cg::Point start, end;
        std::vector<double> locations;
        // Expected red at three sample points of the 100 × 20 layer (blue is 255 − red).
        int redAtLeft, redAtMiddle, redAtRight;
        bool horizontal;
    };
    const std::vector<Case> cases = {
        {"left to right", {0, 0}, {1, 0}, {}, 255, 128, 0, true},
        {"right to left", {1, 0}, {0, 0}, {}, 0, 128, 255, true},
        // Stops at 0.25 and 0.75: the ends pad with the end colours.
        {"inner locations", {0, 0}, {1, 0}, {0.25, 0.75}, 255, 128, 0, true},
        // The default axis runs down the height: left, middle and right all show the middle row.
        {"default axis", {0.5, 0}, {0.5, 1}, {}, 128, 128, 128, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = ca::GradientLayer::make();
        layer->setFrame(cg::Rect(0, 0, 100, 20));
        layer->setColors({ca::ColorMakeSRGB(1, 0, 0), ca::ColorMakeSRGB(0, 0, 1)});
        layer->setLocations(c.locations);
        if (c.horizontal) {
            layer->setStartPoint(c.start);
            layer->setEndPoint(c.end);
        }
        const QImage image = kesFillsPaint(*layer, 100, 20);
        const int xs[3] = {2, 50, 97};
        const int expected[3] = {c.redAtLeft, c.redAtMiddle, c.redAtRight};
        for (int i = 0; i < 3; ++i) {
            const QRgb pixel = image.pixel(xs[i], 10);
            EXPECT_NEAR(qRed(pixel), expected[i], 12) << "x " << xs[i];
            EXPECT_NEAR(qBlue(pixel), 255 - expected[i], 12) << "x " << xs[i];
            EXPECT_EQ(qAlpha(pixel), 255);
        }
    }
}

TEST(CAGradientLayer, DefaultAxisGoesFromTheBoundsOriginDownTheHeight)
{
    auto layer = ca::GradientLayer::make();
    layer->setFrame(cg::Rect(0, 0, 10, 100));
    layer->setColors({ca::ColorMakeSRGB(1, 0, 0), ca::ColorMakeSRGB(0, 0, 1)});
    const QImage image = kesFillsPaint(*layer, 10, 100);
    EXPECT_GT(qRed(image.pixel(5, 2)), 240);
    EXPECT_GT(qBlue(image.pixel(5, 97)), 240);
}

TEST(CAGradientLayer, DegenerateColourListsAndLocations)
{
    auto layer = ca::GradientLayer::make();
    layer->setFrame(cg::Rect(0, 0, 40, 10));
    layer->setStartPoint(cg::Point(0, 0));
    layer->setEndPoint(cg::Point(1, 0));
    // No colours: nothing over a transparent canvas.
    EXPECT_EQ(qAlpha(kesFillsPaint(*layer, 40, 10).pixel(20, 5)), 0);
    // One colour fills the bounds.
    layer->setColors({ca::ColorMakeSRGB(0, 1, 0)});
    EXPECT_EQ(kesFillsPaint(*layer, 40, 10).pixel(35, 5), qRgb(0, 255, 0));
    // Locations of another count are ignored: the stops spread evenly.
    layer->setColors({ca::ColorMakeSRGB(1, 0, 0), ca::ColorMakeSRGB(0, 1, 0), ca::ColorMakeSRGB(0, 0, 1)});
    layer->setLocations({0.9});
    const QImage image = kesFillsPaint(*layer, 40, 10);
    EXPECT_GT(qGreen(image.pixel(20, 5)), 230);
    EXPECT_GT(qRed(image.pixel(1, 5)), 230);
    EXPECT_GT(qBlue(image.pixel(38, 5)), 230);
    // A background shows under the ramp, sublayers over it.
    auto over = ca::Layer::make();
    over->setFrame(cg::Rect(0, 0, 4, 4));
    over->setBackgroundColor(ca::ColorMakeSRGB(1, 1, 1));
    layer->addSublayer(over);
    EXPECT_EQ(kesFillsPaint(*layer, 40, 10).pixel(1, 1), qRgb(255, 255, 255));
}

TEST(CALayerBackgroundPattern, TilesFromTheLayersOriginAtTheContentsScale)
{
    auto root = ca::Layer::make();
    root->setFrame(cg::Rect(0, 0, 20, 20));
    auto layer = ca::Layer::make();
    layer->setFrame(cg::Rect(3, 3, 12, 12));
    layer->setBackgroundColor(ca::ColorMakeSRGB(0, 1, 0));
    layer->setBackgroundPatternImage(kesFillsChecker());
    root->addSublayer(layer);

    // At scale 1 one picture pixel covers one point, and the tiles start at (3, 3).
    QImage image = kesFillsPaint(*root, 20, 20);
    EXPECT_EQ(image.pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(4, 3), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(14, 14), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(image.pixel(15, 15)), 0) << "outside the bounds";

    // At scale 0.5 each picture pixel covers two points.
    layer->setContentsScale(0.5);
    image = kesFillsPaint(*root, 20, 20);
    EXPECT_EQ(image.pixel(4, 4), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 3), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(6, 4), qRgb(0, 0, 255));

    // The pattern is clipped by the corner radius; the colour shows again when it is removed.
    layer->setContentsScale(1);
    layer->setCornerRadius(6);
    image = kesFillsPaint(*root, 20, 20);
    EXPECT_EQ(qAlpha(image.pixel(3, 3)), 0);
    layer->setBackgroundPatternImage(nullptr);
    EXPECT_EQ(kesFillsPaint(*root, 20, 20).pixel(9, 9), qRgb(0, 255, 0));
}

TEST(CALayerContentsGravity, AspectFillCoversTheBoundsAndKeepsTheShape)
{
    struct Case {
        int pictureWidth, pictureHeight;
        cg::Rect bounds, expected;
    };
    const Case cases[] = {
        {40, 20, cg::Rect(0, 0, 10, 10), cg::Rect(-5, 0, 20, 10)},   // wide: the sides overflow
        {10, 30, cg::Rect(0, 0, 20, 20), cg::Rect(0, -20, 20, 60)},  // tall: top and bottom overflow
        {8, 8, cg::Rect(2, 3, 16, 16), cg::Rect(2, 3, 16, 16)},      // same shape: exactly the bounds
        {6, 3, cg::Rect(0, 0, 30, 10), cg::Rect(0, -2.5, 30, 15)},   // grown, not only shrunk
    };
    for (const Case &c : cases) {
        QImage picture(c.pictureWidth, c.pictureHeight, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        auto layer = ca::Layer::make();
        layer->setContents(std::make_shared<cg::Image>(picture));
        layer->setContentsGravity(ca::GravityResizeAspectFill);
        const cg::Rect shown = layer->contentsFrameInBounds(c.bounds);
        EXPECT_DOUBLE_EQ(shown.origin.x, c.expected.origin.x);
        EXPECT_DOUBLE_EQ(shown.origin.y, c.expected.origin.y);
        EXPECT_DOUBLE_EQ(shown.size.width, c.expected.size.width);
        EXPECT_DOUBLE_EQ(shown.size.height, c.expected.size.height);
    }
}

// Aspect fit: the whole picture inside the bounds, centred, grown or shrunk.
TEST(CALayerContentsGravity, AspectFitPicturesFitInsideTheBounds)
{
    struct Case {
        int pictureWidth, pictureHeight;
        cg::Rect bounds, expected;
    };
    const Case cases[] = {
        {40, 20, cg::Rect(0, 0, 10, 10), cg::Rect(0, 2.5, 10, 5)},  // wide: bands above and below
        {10, 30, cg::Rect(0, 0, 20, 30), cg::Rect(5, 0, 10, 30)},   // tall: bands at the sides
        {6, 3, cg::Rect(2, 0, 30, 10), cg::Rect(7, 0, 20, 10)},     // grown until the height is filled
        {8, 8, cg::Rect(2, 3, 16, 16), cg::Rect(2, 3, 16, 16)},
    };
    for (const Case &c : cases) {
        QImage picture(c.pictureWidth, c.pictureHeight, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        auto layer = ca::Layer::make();
        layer->setContents(std::make_shared<cg::Image>(picture));
        layer->setContentsGravity(ca::GravityResizeAspect);
        const cg::Rect shown = layer->contentsFrameInBounds(c.bounds);
        EXPECT_EQ(shown, c.expected) << c.pictureWidth << "x" << c.pictureHeight;
    }
}

TEST(CALayerContentsGravity, AspectFillPicturesAreCentredAndCutByTheClip)
{
    // A picture red on its left half and blue on its right, 4 × 1, in a 10 × 10 layer
    // clipping to its bounds: the middle 2.5 of the picture's width shows.
    QImage picture(4, 1, QImage::Format_ARGB32_Premultiplied);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(255, 0, 0));
    picture.setPixel(2, 0, qRgb(0, 0, 255));
    picture.setPixel(3, 0, qRgb(0, 0, 255));
    auto root = ca::Layer::make();
    root->setFrame(cg::Rect(0, 0, 30, 10));
    auto layer = ca::Layer::make();
    layer->setFrame(cg::Rect(10, 0, 10, 10));
    layer->setMasksToBounds(true);
    auto image = std::make_shared<cg::Image>(picture);
    image->setShouldInterpolate(false);
    layer->setContents(image);
    layer->setMagnificationFilter(ca::FilterNearest);
    layer->setContentsGravity(ca::GravityResizeAspectFill);
    root->addSublayer(layer);
    const QImage shown = kesFillsPaint(*root, 30, 10);
    EXPECT_EQ(shown.pixel(11, 5), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(18, 5), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(shown.pixel(8, 5)), 0) << "the overflow left of the layer is clipped";
    EXPECT_EQ(qAlpha(shown.pixel(21, 5)), 0) << "and right of it";
}

// The tree painted as a view's layer host paints it: an unflipped host's
// tree runs y up from the bottom edge, a flipped host's runs y down.
QImage kesFillsPaintInHost(const ca::Layer &root, int w, int h, bool flippedHost)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!flippedHost) {
        painter.translate(0, h);
        painter.scale(1, -1);
    }
    ca::LayerRenderInPainter(root, painter);
    painter.end();
    return image;
}

TEST(CALayerContentsOrientation, PicturesStandUprightInEitherHostAndWithFlippedGeometry)
{
    // One colour per corner, so a mirror either way shows.
    QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(0, 1, qRgb(0, 0, 255));
    picture.setPixel(1, 1, qRgb(255, 255, 255));
    struct Case {
        bool flippedHost;
        bool flippedGeometry;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "flipped host " << c.flippedHost << ", flipped geometry " << c.flippedGeometry);
        auto root = ca::Layer::make();
        root->setFrame(cg::Rect(0, 0, 40, 40));
        root->setGeometryFlipped(c.flippedHost);
        auto layer = ca::Layer::make();
        // 20 × 10 at 8 from the left and 4 from the screen's top, in the host's own geometry.
        layer->setFrame(cg::Rect(8, c.flippedHost ? 4 : 40 - 4 - 10, 20, 10));
        layer->setContents(std::make_shared<cg::Image>(picture));
        layer->setMagnificationFilter(ca::FilterNearest);
        layer->setGeometryFlipped(c.flippedGeometry);
        root->addSublayer(layer);
        const QImage shown = kesFillsPaintInHost(*root, 40, 40, c.flippedHost);
        EXPECT_EQ(shown.pixel(12, 6), qRgb(255, 0, 0)) << "the top left on top at the left";
        EXPECT_EQ(shown.pixel(24, 6), qRgb(0, 255, 0));
        EXPECT_EQ(shown.pixel(12, 12), qRgb(0, 0, 255));
        EXPECT_EQ(shown.pixel(24, 12), qRgb(255, 255, 255));
        EXPECT_EQ(qAlpha(shown.pixel(12, 2)), 0) << "the picture stays in the layer's frame";
        EXPECT_EQ(qAlpha(shown.pixel(12, 15)), 0);
    }
}

TEST(CALayerContentsOrientation, TextReadsTheSameInAnUnflippedHost)
{
    // The same text in each host, at the same place on screen, gives the same pixels.
    const auto paint = [](bool flippedHost) {
        auto root = ca::Layer::make();
        root->setFrame(cg::Rect(0, 0, 60, 30));
        auto text = ca::TextLayer::make();
        text->setFrame(cg::Rect(2, flippedHost ? 3 : 30 - 3 - 24, 56, 24));
        text->setString(QStringLiteral("Fg"));
        text->setFontSize(16);
        text->setForegroundColor(ca::ColorMakeSRGB(0, 0, 0, 1));
        root->addSublayer(text);
        return kesFillsPaintInHost(*root, 60, 30, flippedHost);
    };
    const QImage down = paint(true);
    const QImage up = paint(false);
    int inked = 0, inkedAbove = 0;
    for (int y = 0; y < down.height(); ++y)
        for (int x = 0; x < down.width(); ++x)
            if (qAlpha(down.pixel(x, y)) > 128) {
                ++inked;
                if (y < 15) ++inkedAbove;
            }
    ASSERT_GT(inked, 20) << "the text draws";
    EXPECT_GT(inkedAbove, inked / 2) << "a line starts at the top of its layer";
    int differing = 0;
    for (int y = 0; y < down.height(); ++y)
        for (int x = 0; x < down.width(); ++x)
            if (std::abs(qAlpha(down.pixel(x, y)) - qAlpha(up.pixel(x, y))) > 8) ++differing;
    EXPECT_LE(differing, 2) << "upright in the unflipped host as in the flipped one";
}
