#include "Orvo/Operations/OrvoRenderPaths.h"

#include "../Pipelines/OrvoRendererTestSupport.h"
#include "KesLogCapture.h"
#include "KesTestImageComparison.h"
#include "KesTestMovie.h"
#include "KesTestSupport.h"
#include "values/KesColor.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <set>

namespace {

class OrvoRenderPathsTest : public OrvoRendererTest {
protected:
    // A transparent 64 × 64 target with nothing used yet.
    OrvoBuffer_ColorPtr emptyTarget()
    {
        const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
        target->setUsedRect(OrvoIntegralRectNull());
        return target;
    }

    void passWith(const OrvoMatrix &camera, const OrvoContext::Block &block)
    {
        OrvoContext::useWithRenderer(renderer, camera, OrvoAntialiasingNone, 1, 0, true, block);
    }

    std::size_t numberOfTriangleSets() { return renderer->resourceContext()->triangleCache().count(); }

    static const OrvoIntegralRect kWhole;
};

const OrvoIntegralRect OrvoRenderPathsTest::kWhole = OrvoIntegralRectMake(0, 0, 64, 64);

// A paint class the renderer does not know.
class OrvoUnlistedPaint final : public OrvoPaint {
public:
    OrvoUnlistedPaint() : OrvoPaint(false) {}
};

KesGradientPtr renderPathsRedToBlue()
{
    return KesGradient::gradientWithColors({KesColor::colorWithRed(1, 0, 0, 1), KesColor::colorWithRed(0, 0, 1, 1)}, std::vector<double>{0, 1});
}

// The strip at t as the gradient sampler reads it: linear between texel
// centres, the end texels beyond them.
QRgb renderPathsStripAt(const QImage &strip, double t)
{
    const double x = std::clamp(t * strip.width() - 0.5, 0.0, double(strip.width() - 1));
    const int x0 = int(std::floor(x)), x1 = std::min(x0 + 1, strip.width() - 1);
    const double f = x - x0;
    const QRgb a = strip.pixel(x0, strip.height() / 2), b = strip.pixel(x1, strip.height() / 2);
    const auto mix = [f](int p, int q) { return int(std::lround(p + (q - p) * f)); };
    return qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)), mix(qAlpha(a), qAlpha(b)));
}

QByteArray renderPathsPNG(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture sampled as the image sampler does: bilinear, transparent
// outside, uv over the paint's rect.
QRgb renderPathsSample(const QImage &image, double u, double v)
{
    const double x = u * image.width() - 0.5;
    const double y = v * image.height() - 0.5;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    double sum[4] = {0, 0, 0, 0};
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            const int px = x0 + dx, py = y0 + dy;
            const double w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
            const QRgb c = image.pixel(px, py);
            sum[0] += w * qRed(c), sum[1] += w * qGreen(c), sum[2] += w * qBlue(c), sum[3] += w * qAlpha(c);
        }
    return qRgba(int(std::lround(sum[0])), int(std::lround(sum[1])), int(std::lround(sum[2])), int(std::lround(sum[3])));
}

// A 64 × 64 picture: the function's colour at each pixel centre (view
// space) inside the rect, transparent outside.
QImage renderPathsExpected(QRect rect, const std::function<QRgb(double x, double y)> &color)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) image.setPixel(x, y, color(x + 0.5, y + 0.5));
    return image;
}

} // namespace

TEST(OrvoRenderOperationName, NamesThePipelineByPaintAndMode)
{
    const KesGradientPtr gradient = renderPathsRedToBlue();
    const OrvoPaintPtr video = OrvoPaint_Video::paintWithVideoData(
        {.data = QByteArray("movie"), .UTI = QStringLiteral("public.mpeg-4"), .surfaceID = OrvoSurfaceID::empty()->addingRandom(), .rect = cg::Rect(0, 0, 10, 10)});
    struct Case {
        std::int64_t antialiasing;
        OrvoPaintPtr paint;
        const char *expected;
    };
    for (const Case &c : {
             Case{0, OrvoPaint_Color::red(), "operationRenderColor"},
             Case{3, OrvoPaint_Color::red(), "operationRenderColorJitter"},
             Case{1, OrvoPaint_GradientLinear::paintWithKesGradient(gradient, {0, 0}, {1, 0}), "operationRenderGradientLinearMultisample4x"},
             Case{2, OrvoPaint_GradientRadial::paintWithKesGradient(gradient, {0, 0}, 1), "operationRenderGradientRadialMultisample8x"},
             Case{0, OrvoPaint_GradientAngular::paintWithKesGradient(gradient, {0, 0}, 0), "operationRenderGradientAngular"},
             Case{3, OrvoPaint_Image::paintWithImageData(QByteArray("image"), cg::Rect(0, 0, 10, 10), false), "operationRenderImageJitter"},
             Case{0, video, "operationRenderImage"},
             Case{0, OrvoPaint_Invalid::paint(), "operationRenderInvalid"},
         }) {
        EXPECT_EQ(OrvoRenderOperationName(c.antialiasing, c.paint), c.expected);
    }
    // The shared base of the gradient paints and a class of nobody's list
    // are no family; nor are modes outside 0 to 3.
    EXPECT_KES_ASSERTION(OrvoRenderOperationName(0, std::make_shared<const OrvoPaint_Gradient>(gradient)), "Unknown Orvo rendering operation");
    EXPECT_KES_ASSERTION(OrvoRenderOperationName(0, std::make_shared<const OrvoUnlistedPaint>()), "Unknown Orvo rendering operation");
    EXPECT_KES_ASSERTION(OrvoRenderOperationName(4, OrvoPaint_Color::red()), "Unknown Orvo rendering operation");
    EXPECT_KES_ASSERTION(OrvoRenderOperationName(-1, OrvoPaint_Color::red()), "Unknown Orvo rendering operation");
}

// Two 10 × 20 rectangles of one shape are exactly their opaque red pixels,
// from one triangulation of six vertices; the target's used rect is their
// union.
TEST_F(OrvoRenderPathsTest, RectanglesAreExactlyTheirPixels)
{
    const OrvoBuffer_ColorPtr target = emptyTarget();
    const std::vector<OrvoPathPtr> paths = {OrvoPath::pathFromRect(cg::Rect(0, 0, 10, 20)), OrvoPath::pathFromRect(cg::Rect(37, 12, 10, 20))};
    passWith(OrvoMatrixIdentity(), [&](OrvoContext &context) {
        RENDER_PATHS(target, paths, OrvoPaint_Color::paintWithColor({1, 0, 0, 1}), OrvoMatrixIdentity(), kWhole, OrvoAntialiasingNone, context);
        EXPECT_TRUE(OrvoIntegralRectEqual(TRIANGLES_RECT(paths, context, OrvoMatrixIdentity()), OrvoIntegralRectMake(0, 0, 47, 32)));
    });
    EXPECT_EQ(kesReadTexture(target->texture()),
              picture({{QRect(0, 0, 10, 20), qRgba(255, 0, 0, 255)}, {QRect(37, 12, 10, 20), qRgba(255, 0, 0, 255)}}));
    EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), OrvoIntegralRectMake(0, 0, 47, 32)));
    EXPECT_EQ(numberOfTriangleSets(), 1u);
    EXPECT_EQ(renderer->trianglesForPath(paths[0], OrvoMatrixIdentity(), OrvoMatrixIdentity())->count(), 6u);
}

// Jitter draws a rect one pixel larger on every side than the triangles',
// clipped to the clip rect; edges on whole pixels stay exact. The camera
// applies after the placement M (view = camera × M).
TEST_F(OrvoRenderPathsTest, JitterWidensTheDrawnRectByAPixelWithinTheClip)
{
    struct Case {
        const char *name;
        OrvoIntegralRect clip;
        OrvoIntegralRect used;
    };
    const OrvoMatrix M = OrvoMatrixTranslate(OrvoMatrixIdentity(), 5, 5, 0);
    const OrvoMatrix camera = OrvoMatrixScale(OrvoMatrixIdentity(), 2, 2, 1);
    for (const Case &c : {Case{"whole target", kWhole, OrvoIntegralRectMake(19, 19, 41, 41)},
                          Case{"clipped", OrvoIntegralRectMake(0, 0, 64, 30), OrvoIntegralRectMake(19, 19, 41, 30)}}) {
        SCOPED_TRACE(c.name);
        const OrvoBuffer_ColorPtr target = emptyTarget();
        passWith(camera, [&](OrvoContext &context) {
            RENDER_PATHS(target, {OrvoPath::pathFromRect(cg::Rect(5, 5, 10, 10))}, OrvoPaint_Color::blue(), M, c.clip, OrvoAntialiasingJitter, context);
        });
        EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), c.used)) << NSStringFromOrvoIntegralRect(target->usedRect()).toStdString();
        const QRect drawn = QRect(20, 20, 20, 20).intersected(QRect(0, 0, 64, c.clip.maxY));
        EXPECT_EQ(kesReadTexture(target->texture()), picture({{drawn, qRgba(0, 0, 255, 255)}}));
    }
}

// Jitter weighs the paint by the part of each pixel the path covers: a box
// whose sides fall halfway across pixels half covers them, an oval's rim
// takes many shades while its triangles' shared edges leave no seam inside,
// and what is drawn adds up to the shape's area.
TEST_F(OrvoRenderPathsTest, JitterCoversEachPixelByTheShapesArea)
{
    const auto ovalPath = [](const cg::Rect &rect) {
        cg::MutablePath oval;
        oval.addEllipseInRect(rect);
        return OrvoPath::pathFromCGPath(oval.copy(), false);
    };
    const struct {
        const char *name;
        OrvoPathPtr path;
        double area;
        // Whether a pixel's square lies wholly inside the shape, a pixel's
        // width from its outline.
        std::function<bool(double, double)> deepInside;
        // The least alpha there: where two triangles share a pixel their
        // parts add up exactly; where the oval's thin triangles meet three
        // or more in one pixel, each part's own rounding may leave a level.
        int leastInside;
        int shades;
    } cases[] = {
        {"half-pixel box", OrvoPath::pathFromRect(cg::Rect(20.5, 20, 10, 10)), 100,
         [](double x, double y) { return x > 21.5 && x < 29.5 && y > 21 && y < 29; }, 255, 1},
        {"oval", ovalPath(cg::Rect(6.3, 10.6, 50, 34)), std::numbers::pi * 25 * 17,
         [](double x, double y) { return std::hypot((x - 31.3) / 23.5, (y - 27.6) / 15.5) < 1; }, 254, 17},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const OrvoBuffer_ColorPtr target = emptyTarget();
        passWith(OrvoMatrixIdentity(), [&](OrvoContext &context) {
            RENDER_PATHS(target, {c.path}, OrvoPaint_Color::blue(), OrvoMatrixIdentity(), kWhole, OrvoAntialiasingJitter, context);
        });
        const QImage drawn = kesReadTexture(target->texture());
        double covered = 0;
        std::set<int> shades;
        for (int row = 0; row < drawn.height(); ++row)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb pixel = drawn.pixel(x, row);
                // Premultiplied blue: alpha and blue are the coverage.
                EXPECT_EQ(qBlue(pixel), qAlpha(pixel));
                covered += qAlpha(pixel) / 255.0;
                if (qAlpha(pixel) > 0 && qAlpha(pixel) < 255) shades.insert(qAlpha(pixel));
                if (c.deepInside(x + 0.5, row + 0.5)) {
                    EXPECT_GE(qAlpha(pixel), c.leastInside) << x << ", " << row;
                }
            }
        EXPECT_NEAR(covered, c.area, c.area * 0.005);
        EXPECT_GE(int(shades.size()), c.shades);
    }
    // The box's sides halfway across their pixels.
    const OrvoBuffer_ColorPtr target = emptyTarget();
    passWith(OrvoMatrixIdentity(), [&](OrvoContext &context) {
        RENDER_PATHS(target, {cases[0].path}, OrvoPaint_Color::blue(), OrvoMatrixIdentity(), kWhole, OrvoAntialiasingJitter, context);
    });
    const QImage box = kesReadTexture(target->texture());
    EXPECT_NEAR(qAlpha(box.pixel(20, 25)), 128, 1);
    EXPECT_NEAR(qAlpha(box.pixel(30, 25)), 128, 1);
    EXPECT_EQ(qAlpha(box.pixel(25, 25)), 255);
    EXPECT_EQ(qAlpha(box.pixel(19, 25)), 0);
}

// An image of one opaque colour stretched over a rectangle under jitter is
// that colour at every pixel: along the diagonal where the rectangle's two
// triangles meet, each pixel's two parts read the image with the mipmap level
// of the whole draw, not one guessed from neighbours that took the other
// branch (which read a level small enough to mix in the transparent border
// and left a light seam). Magnified and minified (mipmapped) images alike.
TEST_F(OrvoRenderPathsTest, AFlatImageStretchedOverARectangleUnderJitterHasNoSeam)
{
    const QRgb colour = qRgba(0x30, 0x60, 0xA0, 255);
    const QRect rect(4, 6, 52, 40);
    for (const QSize imageSize : {QSize(16, 12), QSize(256, 256)}) {
        SCOPED_TRACE(imageSize.width());
        const cg::Rect paintRect(rect.x(), rect.y(), rect.width(), rect.height());
        const OrvoPaintPtr image =
            OrvoPaint_Image::paintWithImageData(renderPathsPNG(kesSolidImage(imageSize.width(), imageSize.height(), colour)), paintRect, false);
        const OrvoBuffer_ColorPtr target = emptyTarget();
        passWith(OrvoMatrixIdentity(), [&](OrvoContext &context) {
            RENDER_PATHS(target, {OrvoPath::pathFromRect(paintRect)}, image, OrvoMatrixIdentity(), kWhole, OrvoAntialiasingJitter, context);
        });
        const QImage drawn = kesReadTexture(target->texture());
        drawn.save(QDir::temp().filePath(QStringLiteral("OrvoRenderPathsTest-flat-image-%1.png").arg(imageSize.width())));
        // Inside, three pixels from the edges where the sampler mixes in its
        // transparent border, every pixel is the colour (within a level).
        const QRect inside = rect.adjusted(3, 3, -3, -3);
        EXPECT_TRUE(kesImagesMatch(drawn.copy(inside), kesSolidImage(inside.width(), inside.height(), colour), {.channelTolerance = 1}));
    }
}

// Nothing to draw uploads nothing: a fully transparent colour paint, paths
// wholly outside the clip. A nearly transparent one draws. A clip rect
// outside the target is a fault.
TEST_F(OrvoRenderPathsTest, NothingToDrawUploadsNothing)
{
    const OrvoBuffer_ColorPtr target = emptyTarget();
    const std::vector<OrvoPathPtr> paths = {OrvoPath::pathFromRect(cg::Rect(4, 4, 8, 8))};
    passWith(OrvoMatrixIdentity(), [&](OrvoContext &context) {
        RENDER_PATHS(target, paths, OrvoPaint_Color::paintWithColor({1, 0, 0, 0}), OrvoMatrixIdentity(), kWhole, OrvoAntialiasingNone, context);
        RENDER_PATHS(target, paths, OrvoPaint_Color::red(), OrvoMatrixIdentity(), OrvoIntegralRectMake(20, 0, 64, 64), OrvoAntialiasingNone, context);
        RENDER_PATHS(target, paths, OrvoPaint_GradientLinear::paintWithKesGradient(renderPathsRedToBlue(), {0, 0}, {1, 0}), OrvoMatrixIdentity(),
                     OrvoIntegralRectMake(0, 30, 64, 64), OrvoAntialiasingNone, context);
    });
    EXPECT_EQ(numberOfTriangleSets(), 0u);
    EXPECT_EQ(renderer->resourceContext()->gradientCache().count(), 0u);
    EXPECT_TRUE(OrvoIntegralRectIsNull(target->usedRect()));

    passWith(OrvoMatrixIdentity(), [&](OrvoContext &context) {
        RENDER_PATHS(target, paths, OrvoPaint_Color::paintWithColor({1, 0, 0, 0.001f}), OrvoMatrixIdentity(), kWhole, OrvoAntialiasingNone, context);
        EXPECT_KES_ASSERTION(RENDER_PATHS(target, paths, OrvoPaint_Color::red(), OrvoMatrixIdentity(), OrvoIntegralRectMake(0, 0, 65, 64),
                                          OrvoAntialiasingNone, context),
                             "OrvoIntegralRectContains(target.totalRect, clipRect)");
    });
    EXPECT_EQ(numberOfTriangleSets(), 1u);
    EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), OrvoIntegralRectMake(4, 4, 12, 12)));
}

// Every paint draws its golden on a 24 × 24 square placed at (4, 4) and
// seen at view scale 2 (so at (8, 8)-(56, 56)): gradient geometry in surface
// space, the angular gradient's centre and start direction and the invalid
// paint's stripes in view space, images stretched over their rect.
TEST_F(OrvoRenderPathsTest, EveryPaintDrawsItsGolden)
{
    const OrvoMatrix M = OrvoMatrixTranslate(OrvoMatrixIdentity(), 4, 4, 0);
    const OrvoMatrix camera = OrvoMatrixScale(OrvoMatrixIdentity(), 2, 2, 1);
    const auto surface = [](double view) { return view / 2 - 4; };
    const QRect square(8, 8, 48, 48);
    const KesGradientPtr gradient = renderPathsRedToBlue();
    // The strip as uploaded (its ramp is the gradient's own, eased).
    QImage strip;
    pass([&](OrvoContext &context) { renderer->addGradientTextureIfMissingForGradient(gradient, context); });
    strip = kesReadTexture(renderer->gradientTextureForGradient(gradient));
    const auto stripAt = [&strip](double t) { return renderPathsStripAt(strip, t); };

    QImage quadrants(4, 4, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            quadrants.setPixel(x, y, y < 2 ? (x < 2 ? qRgba(255, 0, 0, 255) : qRgba(0, 255, 0, 255)) : (x < 2 ? qRgba(0, 0, 255, 255) : qRgba(255, 255, 255, 255)));
    const cg::Rect imageRect(0, 0, 24, 16);

    struct Case {
        const char *name;
        OrvoPaintPtr paint;
        std::function<QRgb(double, double)> expected;
        KesImageTolerance tolerance;
        // A path besides the square whose triangulation is empty.
        std::optional<cg::Rect> emptyPath = std::nullopt;
    };
    const Case cases[] = {
        {"linear", OrvoPaint_GradientLinear::paintWithKesGradient(gradient, {0, 0}, {24, 0}),
         [&](double x, double) { return stripAt(surface(x) / 24); }, {.channelTolerance = 2}},
        {"radial", OrvoPaint_GradientRadial::paintWithKesGradient(gradient, {12, 12}, 12),
         [&](double x, double y) {
             const double t = std::hypot(surface(x) - 12, surface(y) - 12) / 12;
             return t <= 1 ? stripAt(t) : qRgba(0, 0, 0, 0);
         },
         // The ring where the strip's last texel meets transparent.
         {.channelTolerance = 2, .pixelBudget = 80}},
        {"angular", OrvoPaint_GradientAngular::paintWithKesGradient(gradient, {12, 12}, 0),
         [&](double x, double y) {
             // Clockwise from up (the start direction in view space).
             const double angle = std::atan2(x - 32, -(y - 32));
             return stripAt(angle / (2 * std::numbers::pi) + (angle < 0 ? 1 : 0));
         },
         // Where the sweep ends meet above the centre.
         {.channelTolerance = 2, .pixelBudget = 24}},
        {"image", OrvoPaint_Image::paintWithImageData(renderPathsPNG(quadrants), imageRect, false),
         [&](double x, double y) { return renderPathsSample(quadrants, surface(x) / 24, surface(y) / 16); }, {.channelTolerance = 2}},
        {"invalid", OrvoPaint_Invalid::paint(),
         [&](double x, double y) {
             const double t = (x - 8 + y - 8) / 16;
             return t - std::floor(t) < 0.5 ? qRgba(255, 0, 0, 255) : qRgba(255, 255, 255, 255);
         },
         {}},
        // The empty path draws nothing but counts in the surface bounds,
        // whose first corner is now (-3, -1), in view (2, 6).
        {"invalid, with an empty path", OrvoPaint_Invalid::paint(),
         [&](double x, double y) {
             const double t = (x - 2 + y - 6) / 16;
             return t - std::floor(t) < 0.5 ? qRgba(255, 0, 0, 255) : qRgba(255, 255, 255, 255);
         },
         {}, cg::Rect(-3, -1, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OrvoBuffer_ColorPtr target = emptyTarget();
        passWith(camera, [&](OrvoContext &context) {
            std::vector<OrvoPathPtr> paths = {OrvoPath::pathFromRect(cg::Rect(0, 0, 24, 24))};
            if (c.emptyPath) paths.insert(paths.begin(), OrvoPath::pathFromRect(*c.emptyPath));
            RENDER_PATHS(target, paths, c.paint, M, kWhole, OrvoAntialiasingNone, context);
        });
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), renderPathsExpected(square, c.expected), c.tolerance));
    }
}

// A video paint draws its frame with the image pipelines, over its rect as
// an image paint with the same rect does.
TEST_F(OrvoRenderPathsTest, AVideoFrameDrawsAsAnImageOfTheSameRect)
{
    QString message;
    // Small enough that both are magnified, so the image's mipmaps play no part.
    const QByteArray movie = KesMakeTestMovie({.width = 16, .height = 12, .firstRGB = 0x20C040}, &message);
    ASSERT_FALSE(movie.isEmpty()) << message.toStdString();
    const cg::Rect rect(2, 0, 20, 12);
    const OrvoPaintPtr video =
        OrvoPaint_Video::paintWithVideoData({.data = movie, .UTI = QStringLiteral("public.mpeg-4"), .surfaceID = OrvoSurfaceID::empty()->addingRandom(), .rect = rect});
    const OrvoPaintPtr image =
        OrvoPaint_Image::paintWithImageData(renderPathsPNG(kesSolidImage(16, 12, qRgba(0x20, 0xC0, 0x40, 255))), rect, false);
    const std::vector<OrvoPathPtr> paths = {OrvoPath::pathFromRect(cg::Rect(0, 0, 24, 24))};
    const OrvoBuffer_ColorPtr videoTarget = emptyTarget();
    const OrvoBuffer_ColorPtr imageTarget = emptyTarget();
    passWith(OrvoMatrixScale(OrvoMatrixIdentity(), 2, 2, 1), [&](OrvoContext &context) {
        RENDER_PATHS(videoTarget, paths, video, OrvoMatrixIdentity(), kWhole, OrvoAntialiasingNone, context);
        RENDER_PATHS(imageTarget, paths, image, OrvoMatrixIdentity(), kWhole, OrvoAntialiasingNone, context);
    });
    const QImage drawn = kesReadTexture(videoTarget->texture());
    EXPECT_TRUE(kesImagesMatch(drawn, kesReadTexture(imageTarget->texture()), {.channelTolerance = 12}));
    EXPECT_EQ(qAlpha(drawn.pixel(20, 12)), 255);
    EXPECT_EQ(drawn.pixel(2, 12), qRgba(0, 0, 0, 0)); // left of the rect
}

// Multisampled modes stop where their paint pipelines would be needed; the
// multisample operations check their buffers, and the resolve averages each
// pixel's samples over the source's used rect.
TEST_F(OrvoRenderPathsTest, MultisampleOperationsCheckTheirBuffersAndResolve)
{
    const OrvoBuffer_ColorPtr target = emptyTarget();
    const OrvoBuffer_ColorPtr multisampled = renderer->bufferLender()->borrowColorBufferWithSize(renderer->size(), 4, true, false, renderer);
    held.push_back(multisampled);
    multisampled->setUsedRect(OrvoIntegralRectMake(8, 8, 40, 24));
    passWith(OrvoMatrixIdentity(), [&](OrvoContext &context) {
        EXPECT_KES_ASSERTION(RENDER_PATHS(target, {OrvoPath::pathFromRect(cg::Rect(0, 0, 8, 8))}, OrvoPaint_Color::red(), OrvoMatrixIdentity(), kWhole,
                                          OrvoAntialiasingMultisample4x, context),
                             "Multisampled rendering needs the multisampled paint pipelines");
        EXPECT_KES_ASSERTION(FILL_MULTISAMPLE_RECT(target, kWhole, {1, 0, 0, 1}, context), "multisampleTarget.texture.sampleCount > 1");
        EXPECT_KES_ASSERTION(FILL_MULTISAMPLE_RECT(multisampled, kWhole, {1, 0, 0, 1}, context),
                             "Unsupported antialiasing mode for this operation function.");
        EXPECT_KES_ASSERTION(RESOLVE_MULTISAMPLE(target, target, context), "source.texture.sampleCount > 1");

        mtl::RenderPassDescriptor clear;
        clear.colorAttachment.texture = multisampled->texture();
        clear.colorAttachment.loadAction = mtl::LoadAction::Clear;
        clear.colorAttachment.storeAction = mtl::StoreAction::Store;
        clear.colorAttachment.clearColor = mtl::ClearColor{0.2, 0.4, 0.6, 0.8};
        context.renderCommandEncoder(clear, false);
        context.endEncodingOfCurrentCommandEncoder();
        RESOLVE_MULTISAMPLE(target, multisampled, context);
    });
    EXPECT_EQ(kesReadTexture(target->texture()), picture({{QRect(8, 8, 32, 16), qRgba(51, 102, 153, 204)}}));
    EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), OrvoIntegralRectMake(8, 8, 40, 24)));
}
