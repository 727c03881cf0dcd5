/*
 * Draws configured shape layers into bitmaps and reads single pixels back, so that strokes,
 * gradients, pictures and fill rules are judged by what becomes visible. The drawing tests set
 * paint properties on a layer, draw it through a flipped bitmap and probe chosen points; the
 * others read the dash, width, join, cap or gradient stops directly. Each drawing goes into a new
 * bitmap, since nothing here erases one between cases. Tolerances leave room for rounding and
 * colour steps.
 */
#include "rendering/KesShapeCALayer.h"

#include "KesTestSupport.h"

#include "rendering/KesSizedCALayer.h"
#include "values/KesPaintFitMode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A bitmap whose drawing space is y down from its top-left corner, as a layer's backing store.
struct KesLayerBitmap {
    explicit KesLayerBitmap(int w, int h) : context(cg::Context::createBitmap(w, h)), height(h)
    {
        // Together the two calls map y to h − y, so in a bitmap 60 high y = 10 lands at 50 from
        // the bottom. In the other order y would become −(y + h), below the bitmap, and nothing
        // would show.
        context->translateCTM(0, h);
        context->scaleCTM(1, -1);
    }
    // The pixel at column x, row y from the top.
    cg::RGBA at(int x, int y) const { return context->pixelAt(x, height - 1 - y); }
    std::unique_ptr<cg::Context> context;
    // Lets at() turn a row counted from the top into one counted from the bottom: row 0 of 60 is
    // read as row 59.
    int height;
};

const cg::Color kKesRed = ca::ColorMakeSRGB(1, 0, 0);
const cg::Color kKesBlue = ca::ColorMakeSRGB(0, 0, 1);

// Sets the size only; a test must choose a fill or stroke kind itself before it expects anything
// to be drawn.
std::shared_ptr<KesRectCALayer> kesRectLayer(double w, double h)
{
    const auto rect = KesRectCALayer::make();
    rect->setShapeWidth(w);
    rect->setShapeHeight(h);
    return rect;
}

cg::ImagePtr kesSolidImage(int w, int h, double r, double g, double b)
{
    auto bitmap = cg::Context::createBitmap(w, h);
    bitmap->setRGBFillColor(r, g, b, 1);
    bitmap->fillRect(cg::Rect(0, 0, w, h));
    return bitmap->createImage();
}

} // namespace

// A 40 × 40 square drawn at 10 … 50 with a 4-unit red stroke.
TEST(KesShapeCALayerDrawing, EachPlacementShowsTheStrokeOnItsSideOfTheOutline)
{
    // The widths are the visible stroke on either side of the outline, and they add up to the full
    // 4 units in each case.
    const struct {
        const char *name;
        long placement;
        int insideWidth, outsideWidth;
    } cases[] = {{"center", 0, 2, 2}, {"inside", 1, 4, 0}, {"outside", 2, 0, 4}};
    for (const auto &c : cases) {
        cg::MutablePath square;
        square.addRect(cg::Rect(10, 10, 40, 40));
        const auto layer = KesBezierCALayer::make();
        layer->setShapeBezierPath(square.copy());
        layer->setShapeStrokeKind(1);
        layer->setShapeStrokeColor(kKesRed);
        layer->setShapeStrokeWidth(4);
        layer->setShapeStrokeMiterLimit(10);
        layer->setShapeStrokePlacement(c.placement);
        KesLayerBitmap bitmap(60, 60);
        layer->drawInContext(*bitmap.context);
        // Along the middle row, across the left edge at x = 10.
        for (int x = 4; x < 16; ++x) {
            // Center covers columns 8 to 11, inside 10 to 13 and outside 6 to 9. These limits fall
            // on whole pixels, so no column is half covered and alpha must be close to 0 or 1.
            const bool inStroke = (x >= 10 && x < 10 + c.insideWidth) || (x < 10 && x >= 10 - c.outsideWidth);
            EXPECT_NEAR(bitmap.at(x, 30).a, inStroke ? 1 : 0, 0.02) << c.name << " x " << x;
        }
    }
}

TEST(KesShapeCALayerDrawing, DashAndPartialPatternsBecomeTheLineDash)
{
    cg::MutablePath square;
    // The outline is 4 × 25 = 100 long, which makes the fractions below easy to read as lengths.
    square.addRect(cg::Rect(0, 0, 25, 25));
    const auto layer = KesBezierCALayer::make();
    layer->setShapeBezierPath(square.copy());
    layer->setShapeStrokeWidth(2);
    // Only the context's stroke state is read back, so the bitmap's size does not matter.
    auto context = cg::Context::createBitmap(4, 4);

    layer->setShapeStrokePatternKind(2);
    layer->setShapeStrokeStart(0.25);
    layer->setShapeStrokeEnd(0.75);
    layer->applyStrokeSettingsInContext(*context);
    // The visible part is (0.75 − 0.25) × 100 = 50. The gap is the whole outline, so a second dash
    // cannot begin before the path ends. The phase of −0.25 × 100 = −25 delays the dash until 25
    // units along.
    EXPECT_EQ(context->lineDashLengths(), (std::vector<double>{50, 100}));
    EXPECT_EQ(context->lineDashPhase(), -25);

    // Dash, gap and phase are passed on as lengths. The start and end fractions are still set from
    // above and must have no influence on this kind.
    layer->setShapeStrokePatternKind(1);
    layer->setShapeStrokeDash(6);
    layer->setShapeStrokeGap(3);
    layer->setShapeStrokePhase(1);
    layer->applyStrokeSettingsInContext(*context);
    EXPECT_EQ(context->lineDashLengths(), (std::vector<double>{6, 3}));
    EXPECT_EQ(context->lineDashPhase(), 1);
    // The inside and outside placements stroke at twice the width.
    EXPECT_EQ(context->lineWidth(), 2);
    // Half of a centred stroke lies on the wrong side of the outline and is not shown, so 2
    // visible units need a line of 4.
    layer->setShapeStrokePlacement(2);
    EXPECT_EQ(layer->effectiveLineWidth(), 4);

    // The context still holds the dash {6, 3}, so a solid stroke has to clear it actively; leaving
    // the state alone would fail here.
    layer->setShapeStrokePatternKind(0);
    layer->applyStrokeSettingsInContext(*context);
    EXPECT_TRUE(context->lineDashLengths().empty());
}

TEST(KesShapeCALayerDrawing, JoinsAndCapsFromTheirNames)
{
    const auto layer = kesRectLayer(1, 1);
    // Neither name has been set yet, so these two checks fix the defaults.
    EXPECT_EQ(layer->CGLineJoin(), cg::LineJoin::Miter);
    EXPECT_EQ(layer->CGLineCap(), cg::LineCap::Butt);
    layer->setShapeStrokeJoin(kCALineJoinBevel);
    layer->setShapeStrokeCap(kCALineCapSquare);
    EXPECT_EQ(layer->CGLineJoin(), cg::LineJoin::Bevel);
    EXPECT_EQ(layer->CGLineCap(), cg::LineCap::Square);
    // An unknown name is reported with its text in the message; it does not quietly fall back to
    // the default.
    layer->setShapeStrokeJoin(QStringLiteral("mitre"));
    EXPECT_KES_ASSERTION(layer->CGLineJoin(), "INVALID shapeLineJoin mitre");
    layer->setShapeStrokeCap(QStringLiteral("flat"));
    EXPECT_KES_ASSERTION(layer->CGLineCap(), "INVALID shapeStrokeCap flat");
}

TEST(KesShapeCALayerDrawing, StopsSharingAnEndKeepTheirOrder)
{
    const std::vector<cg::Color> colors{kKesRed, kKesBlue, kKesRed};
    // Equal stops are moved 1e-8 apart. At the start the second one goes up, and at the end the
    // middle one goes down, so the last stays at 1. Stops that already differ are left alone.
    const struct {
        std::vector<double> stops, expected;
    } cases[] = {{{0, 0, 1}, {0, 1e-8, 1}}, {{0, 1, 1}, {0, 0.99999999, 1}}, {{0.2, 0.5, 0.8}, {0.2, 0.5, 0.8}}};
    for (const auto &c : cases) {
        const cg::Gradient gradient = KesCGGradientCreateWithColorsAndLocations(colors, c.stops);
        EXPECT_EQ(gradient.locations, c.expected);
        EXPECT_EQ(gradient.colors.size(), 3u);
    }
}

TEST(KesShapeCALayerDrawing, ARadialFillReachesItsRadiusOfTheLargerSideAndContinuesBeyond)
{
    const auto layer = kesRectLayer(200, 100);
    layer->setShapeFillKind(2);
    layer->setShapeFillGradientKind(1);
    layer->setShapeFillGradientColors({kKesRed, kKesBlue});
    layer->setShapeFillGradientLocations({0, 1});
    layer->setShapeFillGradientCenterPointX(0.5);
    layer->setShapeFillGradientCenterPointY(0.5);
    // The radius is 0.5 × 200 = 100 units around (100, 50). Taken from the shorter side it would
    // be 50, and the probe at x = 150 would already be blue.
    layer->setShapeFillGradientRadius(0.5);
    KesLayerBitmap bitmap(200, 100);
    layer->drawInContext(*bitmap.context);
    // 50 units from the centre is half-way; the corners lie beyond the end, in blue.
    EXPECT_NEAR(bitmap.at(150, 50).r, 0.5, 0.03);
    EXPECT_NEAR(bitmap.at(150, 50).b, 0.5, 0.03);
    // This pixel is about 99 of 100 units out, hence the wider tolerance; the corner below is
    // about 112 units away and so past the end.
    EXPECT_NEAR(bitmap.at(199, 50).b, 1, 0.03);
    EXPECT_NEAR(bitmap.at(0, 0).b, 1, 0.01);
    EXPECT_NEAR(bitmap.at(100, 50).r, 1, 0.03);
}

TEST(KesShapeCALayerDrawing, AnAxialFillRunsBetweenItsRelativePointsAndExtends)
{
    const auto layer = kesRectLayer(100, 10);
    layer->setShapeFillKind(2);
    layer->setShapeFillGradientKind(0);
    layer->setShapeFillGradientColors({kKesRed, kKesBlue});
    layer->setShapeFillGradientLocations({0, 1});
    // On a width of 100 the colours run from x = 25 to x = 75. The probes at 5 and 95 lie outside
    // that range and must keep the end colours, while 50 is half-way.
    layer->setShapeFillGradientStartPointX(0.25);
    layer->setShapeFillGradientEndPointX(0.75);
    KesLayerBitmap bitmap(100, 10);
    layer->drawInContext(*bitmap.context);
    EXPECT_NEAR(bitmap.at(5, 5).r, 1, 0.01);
    EXPECT_NEAR(bitmap.at(50, 5).r, 0.5, 0.03);
    EXPECT_NEAR(bitmap.at(95, 5).b, 1, 0.01);
}

// A 4 × 2 picture, red on its top row and blue below.
TEST(KesShapeCALayerDrawing, PicturesAreFittedAtTheirPointSizeWithTheirFirstRowAtTheTop)
{
    // This context is not flipped, so y counts up: the blue rectangle at y = 0 is the lower half
    // and the red one from y = 100 the upper half.
    auto picture = cg::Context::createBitmap(400, 200);
    picture->setRGBFillColor(0, 0, 1, 1);
    picture->fillRect(cg::Rect(0, 0, 400, 100));
    picture->setRGBFillColor(1, 0, 0, 1);
    picture->fillRect(cg::Rect(0, 100, 400, 100));
    const cg::ImagePtr image = picture->createImage();
    // The size in points is pixels divided by scale: 400 × 200 at scale 2 gives 200 × 100. A scale
    // of 0 counts as 1.
    const struct {
        double scale;
        int width, height;
    } cases[] = {{2, 200, 100}, {0, 400, 200}};
    for (const auto &c : cases) {
        KesLayerBitmap bitmap(600, 400);
        // Centred in the bounds {100, 100, 400, 200}.
        KesShapeCALayer::drawImage(image, c.scale, KesPaintFitMode_Center, 0, cg::Rect(100, 100, 400, 200), *bitmap.context);
        // The bounds have their middle at (300, 200), so scale 2 puts the corner at (200, 150) and
        // scale 0 at (100, 100).
        const int left = 300 - c.width / 2, top = 200 - c.height / 2;
        EXPECT_NEAR(bitmap.at(left + 1, top + 1).r, 1, 0.01) << c.scale;
        EXPECT_NEAR(bitmap.at(left + 1, top + c.height - 2).b, 1, 0.01) << c.scale;
        // At scale 2 this column is still inside the bounds, so an empty pixel proves that
        // centring does not enlarge the picture to fill them.
        EXPECT_NEAR(bitmap.at(left - 2, top + 1).a, 0, 0.01) << c.scale;
        EXPECT_NEAR(bitmap.at(left + c.width + 1, top + 1).a, 0, 0.01) << c.scale;
    }
}

TEST(KesShapeCALayerDrawing, AnOutsideImageStrokeShowsThePictureOverTheGrownBounds)
{
    const auto layer = kesRectLayer(20, 20);
    layer->setShapeStrokeKind(3);
    // The picture is one flat red, so the probes tell where it shows, not how it was stretched.
    layer->setShapeStrokeImage(kesSolidImage(2, 2, 1, 0, 0));
    layer->setShapeStrokeImageMode(KesPaintFitMode_Stretch);
    layer->setShapeStrokeWidth(4);
    layer->setShapeStrokeMiterLimit(10);
    layer->setShapeStrokePlacement(2);
    KesLayerBitmap bitmap(40, 40);
    // Makes room for the stroke outside the layer: layer x = 0 falls on column 10, and the 4 outer
    // units on columns 6 to 9.
    bitmap.context->translateCTM(10, 10);
    layer->drawInContext(*bitmap.context);
    // Drawn into {-4, -4, 28, 28}, seen only through the 4 units outside.
    EXPECT_NEAR(bitmap.at(6, 20).r, 1, 0.01);
    EXPECT_NEAR(bitmap.at(9, 20).r, 1, 0.01);
    EXPECT_NEAR(bitmap.at(5, 20).a, 0, 0.01);
    // Column 12 is 2 units inside the rectangle, where the picture reaches but the stroke must
    // hide it.
    EXPECT_NEAR(bitmap.at(12, 20).a, 0, 0.01);
}

TEST(KesShapeCALayerDrawing, AnEvenOddFillLeavesTheHoleOfABezier)
{
    cg::MutablePath ring;
    ring.addRect(cg::Rect(0, 0, 30, 30));
    // Both rectangles are added in the same way, so the inner one is enclosed twice: an even count
    // leaves it empty, a non-zero count fills it.
    ring.addRect(cg::Rect(10, 10, 10, 10));
    const auto layer = KesBezierCALayer::make();
    layer->setShapeBezierPath(ring.copy());
    layer->setShapeFillKind(1);
    layer->setShapeFillColor(kKesBlue);
    // The second value is the alpha expected at (15, 15), in the middle of the inner rectangle.
    const struct {
        QString rule;
        double centre;
    } cases[] = {{kCAFillRuleEvenOdd, 0}, {kCAFillRuleNonZero, 1}};
    for (const auto &c : cases) {
        layer->setShapeFillWindingRule(c.rule);
        KesLayerBitmap bitmap(30, 30);
        layer->drawInContext(*bitmap.context);
        EXPECT_NEAR(bitmap.at(15, 15).a, c.centre, 0.01) << c.rule.toStdString();
        EXPECT_NEAR(bitmap.at(5, 5).b, 1, 0.01);
    }
    // A video paint and no paint draw nothing.
    for (long kind : {0L, 4L}) {
        // The path and the blue colour are still set, so only the kind can keep the bitmap empty.
        layer->setShapeFillKind(kind);
        KesLayerBitmap bitmap(30, 30);
        layer->drawInContext(*bitmap.context);
        EXPECT_NEAR(bitmap.at(5, 5).a, 0, 0.01) << kind;
    }
}
