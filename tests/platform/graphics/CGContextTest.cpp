#include "platform/graphics/CGContext.h"

#include "platform/color/CGColorSpace.h"
#include "platform/color/CGGradient.h"
#include "platform/imageio/CGImage.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <cmath>
#include <functional>
#include <vector>

using namespace cg;

namespace {

std::unique_ptr<Context> bitmap(int w = 40, int h = 40) { return Context::createBitmap(w, h); }

void expectColor(const RGBA &c, double r, double g, double b, double a, double tol = 0.02)
{
    EXPECT_NEAR(c.r, r, tol);
    EXPECT_NEAR(c.g, g, tol);
    EXPECT_NEAR(c.b, b, tol);
    EXPECT_NEAR(c.a, a, tol);
}

// A 2 × 2 picture: top row red, green; bottom row blue, white.
ImagePtr quadrantPicture()
{
    QImage image(2, 2, QImage::Format_RGBA8888);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(1, 0, Qt::green);
    image.setPixelColor(0, 1, Qt::blue);
    image.setPixelColor(1, 1, Qt::white);
    return std::make_shared<Image>(image, ColorSpaceGetNamed(ColorSpaceName::SRGB));
}

} // namespace

TEST(CGContext, YGrowsUpwardsFromTheBottomLeft)
{
    auto c = bitmap();
    c->setRGBFillColor(1, 0, 0, 1);
    c->fillRect(Rect(0, 0, 10, 10));
    expectColor(c->pixelAt(2, 2), 1, 0, 0, 1);
    expectColor(c->pixelAt(2, 37), 0, 0, 0, 0);
    // The raw rows run from the top: the red square is in the last rows.
    const QByteArray data = c->bitmapData();
    ASSERT_EQ(data.size(), 40 * 40 * 4);
    EXPECT_EQ(uchar(data[int(c->bytesPerRow()) * 39 + 0]), 255);
    EXPECT_EQ(uchar(data[3]), 0);
}

TEST(CGContext, PicturesAreDrawnUpright)
{
    auto c = bitmap(20, 20);
    c->drawImage(Rect(0, 0, 20, 20), quadrantPicture());
    expectColor(c->pixelAt(5, 15), 1, 0, 0, 1, 0.1);  // top left
    expectColor(c->pixelAt(15, 15), 0, 1, 0, 1, 0.1); // top right
    expectColor(c->pixelAt(5, 5), 0, 0, 1, 1, 0.1);   // bottom left
    // Drawn back from the context's own picture, it stays upright.
    auto d = bitmap(20, 20);
    d->drawImage(Rect(0, 0, 20, 20), c->createImage());
    expectColor(d->pixelAt(5, 15), 1, 0, 0, 1, 0.1);
}

TEST(CGContext, SaveAndRestoreTheWholeState)
{
    auto c = bitmap();
    c->saveGState();
    c->translateCTM(20, 20);
    c->setRGBFillColor(0, 0, 1, 1);
    c->setLineWidth(7);
    c->setAlpha(0.5);
    c->clipToRect(Rect(0, 0, 5, 5));
    c->setLineDash(2, {3, 4});
    c->restoreGState();
    EXPECT_TRUE(c->getCTM().isIdentity());
    EXPECT_EQ(c->lineWidth(), 1);
    EXPECT_EQ(c->alpha(), 1);
    EXPECT_TRUE(c->lineDashLengths().empty());
    c->fillRect(Rect(0, 0, 40, 40));
    expectColor(c->pixelAt(1, 1), 0, 0, 0, 1); // black, unclipped, opaque
    expectColor(c->pixelAt(38, 38), 0, 0, 0, 1);
}

TEST(CGContext, FillRulesAndClip)
{
    // Two nested squares in the same direction: non-zero fills the hole, even-odd leaves it.
    MutablePath p;
    p.addRect(Rect(0, 0, 40, 40));
    p.addRect(Rect(10, 10, 20, 20));
    const PathRef nested = p.copy();
    for (FillRule rule : {FillRule::Winding, FillRule::EvenOdd}) {
        auto c = bitmap();
        c->addPath(*nested);
        c->fillPath(rule);
        EXPECT_NEAR(c->pixelAt(20, 20).a, rule == FillRule::Winding ? 1 : 0, 0.01);
        EXPECT_NEAR(c->pixelAt(5, 5).a, 1, 0.01);
    }
    auto c = bitmap();
    c->clipToRect(Rect(0, 0, 20, 40));
    c->clipToRect(Rect(0, 0, 40, 20));
    c->fillRect(Rect(0, 0, 40, 40));
    EXPECT_NEAR(c->pixelAt(10, 10).a, 1, 0.01);
    EXPECT_NEAR(c->pixelAt(30, 10).a, 0, 0.01);
    EXPECT_NEAR(c->pixelAt(10, 30).a, 0, 0.01);
    const Rect box = c->clipBoundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-6);
    EXPECT_NEAR(box.size.height, 20, 1e-6);
}

TEST(CGContext, MiterLimitIsTheRatioOfMiterLengthToLineWidth)
{
    // A 60° corner at (20, 10) pointing right: its miter is twice the line width.
    const double a = M_PI / 3;
    MutablePath p;
    p.moveTo(Point(0, 10));
    p.lineTo(Point(20, 10));
    p.lineTo(Point(20 - 20 * std::cos(a), 10 + 20 * std::sin(a)));
    const PathRef corner = p.copy();
    // Drawing and the outline copy agree at every limit: one at or below 0
    // bevels every corner, as any below the corner's ratio does.
    for (double limit : {-1.0, 0.0, 0.5, 1.9, 2.1, 10.0, double(INFINITY)}) {
        auto c = bitmap(60, 60);
        c->translateCTM(10, 10);
        c->setLineWidth(6);
        c->setLineJoin(LineJoin::Miter);
        c->setMiterLimit(limit);
        c->addPath(*corner);
        c->strokePath();
        // The miter's tip lies 6 units out along the bisector (x ≈ 20 + 6·cos 30° + 10).
        EXPECT_NEAR(c->pixelAt(34, 17).a, limit > 2 ? 1 : 0, 0.3) << limit;
        // The same ratio for the outline copy.
        const PathRef outline = PathCreateCopyByStrokingPath(*corner, nullptr, 6, LineCap::Butt, LineJoin::Miter, limit);
        EXPECT_EQ(outline->containsPoint(Point(24.6, 7.5)), limit > 2) << limit;
    }
}

TEST(CGContext, DashesAreInUserUnits)
{
    auto c = bitmap(100, 20);
    c->scaleCTM(2, 2); // a 10-unit dash covers 20 pixels
    c->setLineWidth(4);
    c->setLineDash(0, {10, 10});
    MutablePath p;
    p.moveTo(Point(0, 5));
    p.lineTo(Point(50, 5));
    c->addPath(*p.copy());
    c->strokePath();
    EXPECT_NEAR(c->pixelAt(10, 10).a, 1, 0.01);
    EXPECT_NEAR(c->pixelAt(30, 10).a, 0, 0.01);
    EXPECT_NEAR(c->pixelAt(50, 10).a, 1, 0.01);
}

TEST(CGContext, AlphaBlendModesAndTransparencyLayers)
{
    auto c = bitmap(10, 10);
    c->setRGBFillColor(1, 1, 1, 1);
    c->fillRect(Rect(0, 0, 10, 10));
    c->setAlpha(0.5);
    c->setRGBFillColor(0, 0, 0, 1);
    c->fillRect(Rect(0, 0, 5, 10));
    expectColor(c->pixelAt(2, 2), 0.5, 0.5, 0.5, 1);

    // Multiply through Qt, luminosity in our own compositing.
    auto m = bitmap(10, 10);
    m->setRGBFillColor(1, 0.5, 0, 1);
    m->fillRect(Rect(0, 0, 10, 10));
    m->setBlendMode(BlendMode::Multiply);
    m->setRGBFillColor(0.5, 0.5, 1, 1);
    m->fillRect(Rect(0, 0, 10, 10));
    expectColor(m->pixelAt(5, 5), 0.5, 0.25, 0, 1);
    auto l = bitmap(10, 10);
    l->setRGBFillColor(1, 0, 0, 1);
    l->fillRect(Rect(0, 0, 10, 10));
    l->setBlendMode(BlendMode::Luminosity);
    l->setRGBFillColor(1, 1, 1, 1);
    l->fillRect(Rect(0, 0, 10, 10));
    // Red takes white's luminosity: the colour is clipped to white.
    expectColor(l->pixelAt(5, 5), 1, 1, 1, 1, 0.03);

    // Two overlapping squares in a half-transparent layer do not double up.
    auto t = bitmap(20, 10);
    t->setAlpha(0.5);
    t->beginTransparencyLayer();
    EXPECT_EQ(t->alpha(), 1);
    t->setRGBFillColor(0, 0, 1, 1);
    t->fillRect(Rect(0, 0, 12, 10));
    t->fillRect(Rect(8, 0, 12, 10));
    t->endTransparencyLayer();
    EXPECT_NEAR(t->pixelAt(10, 5).a, 0.5, 0.02);
    EXPECT_NEAR(t->pixelAt(2, 5).a, 0.5, 0.02);
    EXPECT_EQ(t->alpha(), 0.5);
}

TEST(CGContext, GradientsWithAndWithoutExtension)
{
    const DrawingGradientRef ramp = DrawingGradient::create({RGBA{1, 0, 0, 1}, RGBA{0, 0, 1, 1}});
    ASSERT_TRUE(ramp);
    auto c = bitmap(100, 10);
    c->drawLinearGradient(*ramp, Point(25, 0), Point(75, 0), 0);
    EXPECT_NEAR(c->pixelAt(10, 5).a, 0, 0.01);
    EXPECT_NEAR(c->pixelAt(90, 5).a, 0, 0.01);
    expectColor(c->pixelAt(50, 5), 0.5, 0, 0.5, 1, 0.05);
    auto e = bitmap(100, 10);
    e->drawLinearGradient(*ramp, Point(25, 0), Point(75, 0), GradientDrawsBeforeStartLocation | GradientDrawsAfterEndLocation);
    expectColor(e->pixelAt(5, 5), 1, 0, 0, 1);
    expectColor(e->pixelAt(95, 5), 0, 0, 1, 1);

    auto r = bitmap(100, 100);
    r->drawRadialGradient(*ramp, Point(50, 50), 0, Point(50, 50), 40, 0);
    expectColor(r->pixelAt(50, 50), 1, 0, 0, 1, 0.05);
    expectColor(r->pixelAt(50, 70), 0.5, 0, 0.5, 1, 0.06);
    EXPECT_NEAR(r->pixelAt(2, 2).a, 0, 0.01);

    // The angular sweep runs counter-clockwise from +x on the y-up page.
    auto a = bitmap(100, 100);
    a->drawAngularGradient(*ramp, Point(50, 50), 0);
    expectColor(a->pixelAt(80, 51), 1, 0, 0, 1, 0.05);       // just past the start
    expectColor(a->pixelAt(50, 90), 0.75, 0, 0.25, 1, 0.05); // a quarter turn up
    expectColor(a->pixelAt(50, 10), 0.25, 0, 0.75, 1, 0.05); // three quarters
}

TEST(CGContext, GradientStopsAreResampledIntoTheUnitRange)
{
    const DrawingGradientRef g = DrawingGradient::create({RGBA{0, 0, 0, 1}, RGBA{1, 1, 1, 1}}, {-1, 1});
    ASSERT_TRUE(g);
    EXPECT_EQ(g->stops().front().location, 0);
    EXPECT_NEAR(g->colorAt(0).r, 0.5, 1e-9);
    EXPECT_NEAR(g->colorAt(1).r, 1, 1e-9);
    EXPECT_FALSE(DrawingGradient::create({}));
    // The platform gradient of the colour layer converts, its space applying to colours without one.
    cg::Gradient platform;
    platform.space = ColorSpaceGetNamed(ColorSpaceName::SRGB);
    platform.colors = {Color{nullptr, {1, 0, 0}, 1}, Color{nullptr, {0, 0, 1}, 1}};
    platform.locations = {0, 1};
    const DrawingGradientRef converted = DrawingGradient::createWithGradient(platform);
    ASSERT_TRUE(converted);
    EXPECT_NEAR(converted->colorAt(0.5).r, 0.5, 1e-9);
    EXPECT_NEAR(converted->colorAt(0.5).b, 0.5, 1e-9);
    EXPECT_FALSE(DrawingGradient::create({RGBA{}}, {0, 1}));
}

TEST(CGContext, PatternsAreAnchoredAtTheTileOrigin)
{
    auto c = bitmap(40, 40);
    c->setFillPattern(quadrantPicture(), Rect(10, 10, 10, 10));
    c->fillRect(Rect(0, 0, 40, 40));
    // The tile at (10, 10)–(20, 20) shows the picture upright.
    expectColor(c->pixelAt(12, 17), 1, 0, 0, 1, 0.1);
    expectColor(c->pixelAt(17, 12), 1, 1, 1, 1, 0.1);
    // And it repeats every 10 units from there.
    expectColor(c->pixelAt(22, 27), 1, 0, 0, 1, 0.1);
}

TEST(CGContext, ShadowsLieBeneathAtTheirOffsetAndBlur)
{
    auto c = bitmap(60, 60);
    c->setShadowRGBA(Size(10, -10), 0, RGBA{0, 0, 0, 1});
    c->setRGBFillColor(1, 0, 0, 1);
    c->fillRect(Rect(10, 30, 20, 20));
    expectColor(c->pixelAt(20, 40), 1, 0, 0, 1);           // the square
    expectColor(c->pixelAt(35, 25), 0, 0, 0, 1);           // its shadow, right and down
    EXPECT_NEAR(c->pixelAt(5, 55).a, 0, 0.01);

    auto b = bitmap(60, 60);
    b->setShadowRGBA(Size(0, 0), 8, RGBA{0, 0, 0, 1});
    b->setRGBFillColor(1, 1, 1, 1);
    b->fillRect(Rect(20, 20, 20, 20));
    // Blurred: half strength at the edge, fading outside it.
    EXPECT_NEAR(b->pixelAt(18, 30).a, 0.5, 0.25);
    EXPECT_GT(b->pixelAt(16, 30).a, 0.01);
    EXPECT_LT(b->pixelAt(16, 30).a, b->pixelAt(19, 30).a);
}

TEST(CGContext, RampsAtAnAngleSpanTheRectangleCornerToCorner)
{
    const DrawingGradientRef ramp = DrawingGradient::create({RGBA{1, 0, 0, 1}, RGBA{0, 0, 1, 1}});
    Point start, end;
    LinearGradientAxisInRect(Rect(0, 0, 100, 50), 45, &start, &end);
    const double half = 75 * std::sqrt(0.5);
    EXPECT_NEAR(start.x, 50 - half * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(end.y, 25 + half * std::sqrt(0.5), 1e-9);
    auto c = bitmap(100, 50);
    c->drawLinearGradientInRect(*ramp, Rect(0, 0, 100, 50), 45);
    expectColor(c->pixelAt(0, 0), 1, 0, 0, 1, 0.02);   // lower-left corner pixel: the first colour
    expectColor(c->pixelAt(99, 49), 0, 0, 1, 1, 0.02); // upper right: the last
    expectColor(c->pixelAt(50, 25), 0.5, 0, 0.5, 1, 0.03);
    // 90° runs bottom to top, −90° top to bottom; both fill the whole clip.
    auto up = bitmap(10, 100);
    up->drawLinearGradientInRect(*ramp, Rect(0, 0, 10, 100), 90);
    expectColor(up->pixelAt(5, 0), 1, 0, 0, 1, 0.02);
    expectColor(up->pixelAt(5, 99), 0, 0, 1, 1, 0.02);
    auto down = bitmap(10, 100);
    down->drawLinearGradientInRect(*ramp, Rect(0, 0, 10, 100), -90);
    expectColor(down->pixelAt(5, 99), 1, 0, 0, 1, 0.02);
}

TEST(CGContext, RampsInterpolateStraightColoursAndEitherRadialCircleMayBeTheLarger)
{
    // Clear to white is grey 0.5 at alpha 0.5 half-way, not white at alpha 0.5.
    const DrawingGradientRef fade = DrawingGradient::create({RGBA{0, 0, 0, 0}, RGBA{1, 1, 1, 1}});
    auto c = bitmap(101, 4);
    c->drawLinearGradient(*fade, Point(0.5, 0), Point(100.5, 0), 0);
    expectColor(c->pixelAt(50, 2), 0.5, 0.5, 0.5, 0.5, 1.0 / 255);

    // A concentric ramp shrinking from radius 10 to 2, extended: the end colour
    // fills the centre (radii below 2 lie past the end), the start colour the corners.
    const DrawingGradientRef ramp = DrawingGradient::create({RGBA{1, 0, 0, 1}, RGBA{0, 0, 1, 1}});
    auto r = bitmap(40, 40);
    r->drawRadialGradient(*ramp, Point(20, 20), 10, Point(20, 20), 2, GradientDrawsBeforeStartLocation | GradientDrawsAfterEndLocation);
    expectColor(r->pixelAt(20, 20), 0, 0, 1, 1, 0.02);
    expectColor(r->pixelAt(0, 0), 1, 0, 0, 1, 0.02);
    expectColor(r->pixelAt(39, 39), 1, 0, 0, 1, 0.02);
    expectColor(r->pixelAt(26, 20), 0.565, 0, 0.435, 1, 0.02); // radius 6.52: t = 0.435
    // Without extension only the ring between the circles is painted.
    auto ring = bitmap(40, 40);
    ring->drawRadialGradient(*ramp, Point(20, 20), 10, Point(20, 20), 2, 0);
    EXPECT_NEAR(ring->pixelAt(20, 20).a, 0, 0.01);
    EXPECT_NEAR(ring->pixelAt(0, 0).a, 0, 0.01);
    EXPECT_NEAR(ring->pixelAt(26, 20).a, 1, 0.01);
}

TEST(CGContext, ShadowOffsetsKeepTheirFractionAndFollowTheBaseScale)
{
    // Half a pixel down: the row below the square is half covered.
    auto c = bitmap(20, 20);
    c->setShadowRGBA(Size(0, -0.5), 0, RGBA{0, 0, 0, 1});
    c->setRGBFillColor(1, 1, 1, 1);
    c->fillRect(Rect(5, 10, 10, 5));
    EXPECT_NEAR(c->pixelAt(10, 9).a, 0.5, 0.02);
    EXPECT_NEAR(c->pixelAt(10, 8).a, 0, 0.01);
    // 0.8 down: 0.8 of the row below, nothing further.
    auto e = bitmap(20, 20);
    e->setShadowRGBA(Size(0, -0.8), 0, RGBA{0, 0, 0, 1});
    e->fillRect(Rect(5, 10, 10, 5));
    EXPECT_NEAR(e->pixelAt(10, 9).a, 0.8, 0.02);
    EXPECT_NEAR(e->pixelAt(10, 8).a, 0, 0.01);

    // At base scale 2 a point is two pixels: the shadow of (0, −1) falls two pixels down.
    auto s = Context::createBitmap(40, 40, 2);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->baseScale(), 2);
    s->setShadowRGBA(Size(0, -1), 0, RGBA{0, 0, 0, 1});
    s->setRGBFillColor(1, 0, 0, 1);
    s->fillRect(Rect(5, 10, 10, 5)); // pixels 10–30 × 20–30
    expectColor(s->pixelAt(20, 25), 1, 0, 0, 1);
    expectColor(s->pixelAt(20, 19), 0, 0, 0, 1);
    expectColor(s->pixelAt(20, 18), 0, 0, 0, 1);
    EXPECT_NEAR(s->pixelAt(20, 17).a, 0, 0.01);
    EXPECT_FALSE(Context::createBitmap(4, 4, 0));
    EXPECT_FALSE(Context::createBitmap(4, 4, std::nan("")));
}

TEST(CGContext, OffscreensCoverOnlyWhatTheOperationAndTheClipLetThrough)
{
    // A shadowed fill beside the clip still casts into it, and nothing lands outside it.
    auto c = bitmap(60, 20);
    c->clipToRect(Rect(30, 0, 30, 20));
    c->setShadowRGBA(Size(10, 0), 0, RGBA{0, 0, 0, 1});
    c->setRGBFillColor(1, 0, 0, 1);
    c->fillRect(Rect(22, 5, 10, 10));
    expectColor(c->pixelAt(31, 10), 1, 0, 0, 1); // the square inside the clip
    expectColor(c->pixelAt(38, 10), 0, 0, 0, 1); // its shadow
    EXPECT_NEAR(c->pixelAt(25, 10).a, 0, 0.01);  // clipped away
    // A multiply layer inside a clip composites only its drawing.
    auto m = bitmap(40, 40);
    m->setRGBFillColor(0.5, 0.5, 1, 1);
    m->fillRect(Rect(0, 0, 40, 40));
    m->clipToRect(Rect(10, 10, 20, 20));
    m->setBlendMode(BlendMode::Multiply);
    m->beginTransparencyLayer();
    m->setRGBFillColor(1, 0, 0, 1);
    m->fillRect(Rect(0, 0, 20, 20));
    m->endTransparencyLayer();
    expectColor(m->pixelAt(15, 15), 0.5, 0, 0, 1);   // multiplied
    expectColor(m->pixelAt(25, 25), 0.5, 0.5, 1, 1); // inside the clip, not drawn on
    expectColor(m->pixelAt(5, 5), 0.5, 0.5, 1, 1);   // outside the clip
    // A shadowed layer casts the shadow of what it holds.
    auto l = bitmap(40, 40);
    l->setShadowRGBA(Size(0, -5), 0, RGBA{0, 0, 0, 1});
    l->beginTransparencyLayer();
    l->setRGBFillColor(1, 1, 1, 1);
    l->fillRect(Rect(10, 20, 10, 10));
    l->endTransparencyLayer();
    expectColor(l->pixelAt(15, 17), 0, 0, 0, 1);
    expectColor(l->pixelAt(15, 25), 1, 1, 1, 1);
    // A layer's image grows with what is drawn into it, far corners and clears included.
    auto g = bitmap(60, 60);
    g->beginTransparencyLayer();
    g->clearRect(Rect(0, 0, 60, 60)); // nothing drawn yet: nothing to clear
    g->setRGBFillColor(1, 0, 0, 1);
    g->fillRect(Rect(0, 0, 10, 10));
    g->fillRect(Rect(50, 50, 10, 10));
    g->clearRect(Rect(0, 0, 5, 5));
    g->endTransparencyLayer();
    expectColor(g->pixelAt(7, 7), 1, 0, 0, 1);
    expectColor(g->pixelAt(55, 55), 1, 0, 0, 1);
    EXPECT_NEAR(g->pixelAt(2, 2).a, 0, 0.01);
    EXPECT_NEAR(g->pixelAt(30, 30).a, 0, 0.01);
}

TEST(CGContext, ImageInterpolationOffKeepsEachPicturePixelAFlatBlockInPicturesAndPatterns)
{
    QImage two(2, 1, QImage::Format_ARGB32);
    two.setPixel(0, 0, qRgb(0, 0, 0));
    two.setPixel(1, 0, qRgb(255, 255, 255));
    const auto picture = std::make_shared<const cg::Image>(two);
    for (const bool smooth : {true, false}) {
        for (const bool pattern : {false, true}) {
            auto bitmap = cg::Context::createBitmap(20, 10);
            EXPECT_TRUE(bitmap->shouldInterpolate());
            bitmap->setShouldInterpolate(smooth);
            bitmap->saveGState();
            bitmap->setShouldInterpolate(!smooth);
            bitmap->restoreGState(); // the setting is part of the saved state
            EXPECT_EQ(bitmap->shouldInterpolate(), smooth);
            if (pattern) {
                bitmap->setFillPattern(picture, cg::Rect(0, 0, 20, 10));
                bitmap->fillRect(cg::Rect(0, 0, 20, 10));
            } else {
                bitmap->drawImage(cg::Rect(0, 0, 20, 10), picture);
            }
            // Just left of the boundary between the two picture pixels: black when flat, grey when smoothed.
            const double red = bitmap->pixelAt(8, 5).r;
            if (smooth) EXPECT_GT(red, 0.1) << pattern;
            else EXPECT_LT(red, 0.01) << pattern;
        }
    }
}

namespace {

// Four colours spread evenly: red, green, blue, white (t 0, 1/3, 2/3, 1).
cg::Gradient fourColourGradient(const ColorSpace *space = ColorSpaceGetNamed(ColorSpaceName::SRGB))
{
    cg::Gradient g;
    g.space = space;
    g.colors = {Color{nullptr, {1, 0, 0}, 1}, Color{nullptr, {0, 1, 0}, 1}, Color{nullptr, {0, 0, 1}, 1}, Color{nullptr, {1, 1, 1}, 1}};
    return g;
}

} // namespace

TEST(CGContext, TheProcessorAngularGradientMapsAnglesFromStraightDownCounterClockwise)
{
    // Straight down is t 0, to the right a quarter, straight up a half, to the left three quarters.
    struct Case {
        int x, y; // device pixel, from the bottom; the centre is (20, 20)
        double t;
    } cases[] = {{20, 2, 0.0}, {38, 20, 0.25}, {20, 38, 0.5}, {2, 20, 0.75}, {33, 7, 0.125}, {7, 7, 0.875}};
    auto c = bitmap(40, 40);
    ContextDrawAngularGradientCPU(*c, fourColourGradient(), Point(20, 20));
    const DrawingGradientRef ramp = DrawingGradient::createWithGradient(fourColourGradient());
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << k.x << ", " << k.y);
        // The pixel stands for its lower-left corner point, looked up at floor(t × 1023) / 1023.
        const double t = std::fmod(std::atan2(k.y - 20.0, k.x - 20.0) * 180 / M_PI + 90 + 360, 360.0) / 360;
        EXPECT_NEAR(t, k.t, 0.03);
        const RGBA want = ramp->colorAt(std::floor(t * 1023) / 1023);
        expectColor(c->pixelAt(k.x, k.y), want.r, want.g, want.b, 1, 0.01);
    }
}

TEST(CGContext, TheProcessorAngularGradientPaintsTheWholeClipBoxAtOnePixelPerUnit)
{
    // Clipped to a box: all of it painted, nothing outside.
    auto c = bitmap(40, 40);
    c->clipToRect(Rect(5, 10, 20, 12));
    ContextDrawAngularGradientCPU(*c, fourColourGradient(), Point(15, 16));
    int painted = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 5 && x < 25 && y >= 10 && y < 22;
            EXPECT_NEAR(c->pixelAt(x, y).a, inside ? 1 : 0, 0.01) << x << ", " << y;
            painted += inside;
        }
    EXPECT_EQ(painted, 240);

    // Under a 4× transform each user unit is one picture pixel: a 4 × 4 block of device pixels.
    auto s = bitmap(40, 40);
    s->scaleCTM(4, 4);
    ContextDrawAngularGradientCPU(*s, fourColourGradient(), Point(5, 5));
    const DrawingGradientRef ramp = DrawingGradient::createWithGradient(fourColourGradient());
    const double t = std::fmod(std::atan2(1 - 5.0, 8 - 5.0) * 180 / M_PI + 90 + 360, 360.0) / 360; // the unit (8, 1)
    const RGBA want = ramp->colorAt(std::floor(t * 1023) / 1023);
    expectColor(s->pixelAt(8 * 4 + 2, 1 * 4 + 2), want.r, want.g, want.b, 1, 0.05); // smoothed a little between units

    // An empty clip, or a gradient without colours, paints nothing.
    auto e = bitmap(20, 20);
    e->clipToRect(Rect(5, 5, 0, 10));
    ContextDrawAngularGradientCPU(*e, fourColourGradient(), Point(10, 10));
    auto n = bitmap(20, 20);
    ContextDrawAngularGradientCPU(*n, cg::Gradient{}, Point(10, 10));
    for (const auto *ctx : {e.get(), n.get()})
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) ASSERT_EQ(ctx->pixelAt(x, y).a, 0) << x << ", " << y;
}

TEST(CGContext, TheProcessorAngularGradientOfGreyColoursIsDrawnInSRGB)
{
    // A gradient of another colour model is converted into the bitmap's sRGB, never refused.
    cg::Gradient grey;
    grey.space = ColorSpaceGetNamed(ColorSpaceName::DeviceGray);
    grey.colors = {Color{nullptr, {0}, 1}, Color{nullptr, {1}, 1}};
    auto c = bitmap(40, 40);
    ContextDrawAngularGradientCPU(*c, grey, Point(20, 20));
    expectColor(c->pixelAt(20, 38), 0.5, 0.5, 0.5, 1, 0.02); // half-way round: mid grey
    expectColor(c->pixelAt(20, 2), 0, 0, 0, 1, 0.02);
    // In a flipped user space (y down) the mapping follows user coordinates.
    auto f = bitmap(40, 40);
    f->translateCTM(0, 40);
    f->scaleCTM(1, -1);
    ContextDrawAngularGradientCPU(*f, grey, Point(20, 20));
    expectColor(f->pixelAt(20, 2), 0.5, 0.5, 0.5, 1, 0.02); // user y 38: "up" in user space
}

// Numbers far beyond the bitmap (a path, stroke width, miter limit, scale,
// shadow blur or offset of ±1e9 or ±3.4e38) draw what falls inside it and
// nothing else: device boxes are cut to the bitmap before they become whole
// pixels, and a shadow whose picture would be huge is left out.
TEST(CGContext, ExtremeNumbersDrawOnlyWhatFallsInsideTheBitmap)
{
    struct Case {
        const char *name;
        std::function<void(Context &)> draw;
        double redAtCentre; // the red channel expected at (20, 20)
    };
    const auto square = [](Context &c) {
        c.setRGBFillColor(1, 0, 0, 1);
        c.fillRect(Rect(10, 10, 20, 20));
    };
    std::vector<Case> cases;
    for (const double huge : {1e9, 3.4e38}) {
        cases.push_back({"a filled rect around everything", [huge](Context &c) {
                             c.setRGBFillColor(1, 0, 0, 1);
                             c.fillRect(Rect(-huge, -huge, 2 * huge, 2 * huge));
                         }, 1});
        cases.push_back({"a rect far away", [huge](Context &c) {
                             c.setRGBFillColor(1, 0, 0, 1);
                             c.fillRect(Rect(huge, -huge, 10, 10));
                         }, 0});
        cases.push_back({"a mitered stroke of a huge limit", [huge, square](Context &c) {
                             square(c);
                             c.setRGBStrokeColor(0, 0, 1, 1);
                             c.setLineWidth(2);
                             c.setLineJoin(LineJoin::Miter);
                             c.setMiterLimit(huge);
                             c.strokeRect(Rect(0, 0, 5, 5));
                         }, 1});
        cases.push_back({"a huge scale", [huge, square](Context &c) {
                             c.saveGState();
                             c.scaleCTM(huge, huge);
                             c.setRGBFillColor(0, 1, 0, 1);
                             c.fillRect(Rect(1, 1, 1, 1));
                             c.restoreGState();
                             square(c);
                         }, 1});
        for (const double sign : {1.0, -1.0}) {
            cases.push_back({"a shadow blurred far", [huge, square](Context &c) {
                                 c.setShadowRGBA(Size(0, 0), huge, RGBA{0, 0, 0, 1});
                                 square(c);
                             }, 1});
            cases.push_back({"a shadow offset far", [huge, sign, square](Context &c) {
                                 c.setShadowRGBA(Size(sign * huge, -sign * huge), 4, RGBA{0, 0, 0, 1});
                                 square(c);
                             }, 1});
            cases.push_back({"a clip of a huge rect", [huge, sign, square](Context &c) {
                                 c.clipToRect(Rect(sign * huge, sign * huge, -sign * 3 * huge, -sign * 3 * huge));
                                 square(c);
                             }, 1});
        }
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto context = bitmap();
        c.draw(*context);
        EXPECT_NEAR(context->pixelAt(20, 20).r, c.redAtCentre, 0.02);
        EXPECT_NEAR(context->pixelAt(20, 20).a, c.redAtCentre, 0.02);
    }
}
