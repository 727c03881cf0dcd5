#include "Orvo/Pipelines/OrvoRenderer+Resources.h"

#include "KesLogCapture.h"
#include "KesTestMovie.h"
#include "KesTestSupport.h"
#include "OrvoRendererTestSupport.h"
#include "platform/geometry/CATransform3D.h"
#include "values/KesColor.h"

#include <QtCore/QBuffer>

#include <cmath>

namespace {

class OrvoRendererResourcesTest : public OrvoRendererTest {
protected:
    void passWith(const OrvoMatrix &camera, std::int64_t videoQuality, const OrvoContext::Block &block)
    {
        OrvoContext::useWithRenderer(renderer, camera, OrvoAntialiasingNone, 1, videoQuality, true, block);
    }

    static OrvoPaint_VideoPtr videoPaint(const QByteArray &movie, double time, bool automatic = false, double speed = 0)
    {
        return OrvoPaint_Video::paintWithVideoData({.isAutomatic = automatic, .data = movie, .UTI = QStringLiteral("public.mpeg-4"), .time = time,
                                                    .speed = speed, .surfaceID = OrvoSurfaceID::empty()->addingRandom(),
                                                    .rect = cg::Rect(0, 0, 64, 48)});
    }
};

OrvoMatrix resourceScale(float sx, float sy)
{
    return OrvoMatrixScale(OrvoMatrixIdentity(), sx, sy, 1);
}

OrvoBounds resourceSquare(float side)
{
    return OrvoBounds{{0, 0}, {side, side}};
}

QByteArray resourcePNG(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool resourceIsRed(QRgb c) { return qRed(c) > 200 && qBlue(c) < 60; }
bool resourceIsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60; }

} // namespace

// The power of two below both the foreshortened view scale and 500 over the
// path's larger side.
TEST(OrvoPathFlatteningScale, PowerOfTwoBelowTheViewScaleAndTheSizeLimit)
{
    const OrvoMatrix tilted = OrvoMatrixFromCATransform3D(ca::Transform3D::makeRotation(std::acos(0.25), 1, 0, 0));
    struct Case {
        const char *name;
        OrvoBounds bounds;
        OrvoMatrix surfaceToModel;
        OrvoMatrix camera;
        float expected;
    };
    for (const Case &c : {
             Case{"face on at view scale 2", resourceSquare(10), OrvoMatrixIdentity(), resourceScale(2, 2), 2},
             Case{"one axis squashed to a quarter at view scale 2", resourceSquare(10), resourceScale(1, 0.25f), resourceScale(2, 2), 1},
             Case{"tilted to a quarter at view scale 2", resourceSquare(10), tilted, resourceScale(2, 2), 1},
             Case{"one axis at three quarters keeps the scale", resourceSquare(10), resourceScale(1, 0.75f), resourceScale(2, 2), 2},
             Case{"view scale 3", resourceSquare(10), OrvoMatrixIdentity(), resourceScale(3, 3), 2},
             Case{"side 1000 at view scale 4", resourceSquare(1000), OrvoMatrixIdentity(), resourceScale(4, 4), 0.5f},
             Case{"side 100 at view scale 4", resourceSquare(100), OrvoMatrixIdentity(), resourceScale(4, 4), 4},
             Case{"a path of no size has no limit", resourceSquare(0), OrvoMatrixIdentity(), resourceScale(64, 64), 64},
             Case{"collapsed to a point", resourceSquare(10), resourceScale(0, 0), resourceScale(2, 2), 0},
             Case{"not finite", resourceSquare(10), resourceScale(NAN, 1), OrvoMatrixIdentity(), 0},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OrvoPathFlatteningScale(c.bounds, c.surfaceToModel, c.camera), c.expected);
    }
}

// The plane mapping takes each view position back to the surface position
// that lands there, through a perspective too, and leaves z alone.
TEST(OrvoMatrixPlaneMapping, TakesViewPositionsBackOntoTheSurfacePlane)
{
    ca::Transform3D perspective = ca::Transform3D::identity();
    perspective.m34 = -1.0 / 800;
    const OrvoMatrix toView = OrvoMatrixMultiply(
        OrvoMatrixFromCATransform3D(perspective),
        OrvoMatrixMultiply(OrvoMatrixFromCATransform3D(ca::Transform3D::makeRotation(0.6, 0.3, 1, 0.2)), resourceScale(2, 3)));
    const OrvoMatrix mapping = OrvoMatrixPlaneMapping(toView);
    for (const OrvoFloat2 p : {OrvoFloat2{0, 0}, OrvoFloat2{17, -40}, OrvoFloat2{250, 120}, OrvoFloat2{-90, 300}}) {
        const OrvoFloat4 view = OrvoMatrixTransformPoint(p, toView);
        const OrvoFloat4 back = OrvoMatrixTransformPoint(OrvoFloat2Make(view.x, view.y), mapping);
        EXPECT_NEAR(back.x, p.x, 0.05);
        EXPECT_NEAR(back.y, p.y, 0.05);
    }
    EXPECT_EQ(mapping.columns[2].x, 0);
    EXPECT_EQ(mapping.columns[2].y, 0);
    EXPECT_EQ(mapping.columns[2].z, 1);
    EXPECT_EQ(mapping.columns[2].w, 0);
}

// Triangles are made once per key, always in a device buffer, and found
// again under the camera of a later pass; a path on a surface scaled to
// nothing keeps one entry too (a scale that is not a number would never find
// its own key).
TEST_F(OrvoRendererResourcesTest, TrianglesAreMadeOncePerKeyInADeviceBuffer)
{
    OrvoMutablePathPtr curved = std::make_shared<OrvoPath>(4, cg::Rect(0, 0, 20, 20), false);
    curved->addMoveTo({0, 0});
    curved->addQuadCurveTo({20, 0}, {10, 20});
    curved->close();
    const OrvoPathPtr rect = OrvoPath::pathFromRect(cg::Rect(3, 4, 10, 20));
    struct Case {
        const char *name;
        OrvoPathPtr path;
        OrvoMatrix surfaceToModel;
        std::uint64_t vertices; // 0: some
    };
    for (const Case &c : {Case{"rect", rect, OrvoMatrixIdentity(), 6}, Case{"curve", curved, OrvoMatrixIdentity(), 0},
                          Case{"curve on a collapsed surface", curved, resourceScale(0, 0), 0}}) {
        SCOPED_TRACE(c.name);
        renderer->resourceContext()->triangleCache().filterObjectsUsingPredicate([](const KesKeyedCacheEntry &) { return false; });
        for (int frame = 0; frame < 2; ++frame) {
            passWith(resourceScale(2, 2), 0, [&](OrvoContext &context) { renderer->addTrianglesIfMissingForPath(c.path, c.surfaceToModel, context); });
        }
        EXPECT_EQ(renderer->resourceContext()->triangleCache().count(), 1u);
        const OrvoTrianglesPtr triangles = renderer->trianglesForPath(c.path, c.surfaceToModel, resourceScale(2, 2));
        ASSERT_TRUE(triangles);
        if (c.vertices) EXPECT_EQ(triangles->count(), c.vertices);
        else EXPECT_GT(triangles->count(), 0u);
        EXPECT_NE(triangles->metalBuffer(), nullptr);
    }
}

// The strip is 444 × 16, the first stop at its left edge and the last at its
// right, premultiplied; one texture per gradient key.
TEST_F(OrvoRendererResourcesTest, GradientStripRunsFromTheFirstStopToTheLast)
{
    const KesGradientPtr gradient =
        KesGradient::gradientWithColors({KesColor::colorWithRed(1, 0, 0, 1), KesColor::colorWithRed(0, 0, 1, 0.5)}, std::vector<double>{0, 1});
    pass([&](OrvoContext &context) { renderer->addGradientTextureIfMissingForGradient(gradient, context); });
    const mtl::TexturePtr texture = renderer->gradientTextureForGradient(gradient);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 444u);
    EXPECT_EQ(texture->height(), 16u);
    EXPECT_EQ(texture->storageMode(), mtl::StorageMode::Private);
    EXPECT_EQ(texture->mipmapLevelCount(), 1u);
    const QImage strip = kesReadTexture(texture);
    for (const int y : {0, 15}) {
        EXPECT_NEAR(qRed(strip.pixel(0, y)), 255, 2);
        EXPECT_NEAR(qAlpha(strip.pixel(0, y)), 255, 2);
        EXPECT_NEAR(qBlue(strip.pixel(443, y)), 128, 2); // half alpha, premultiplied
        EXPECT_NEAR(qRed(strip.pixel(443, y)), 0, 2);
        EXPECT_NEAR(qAlpha(strip.pixel(443, y)), 128, 2);
        EXPECT_NEAR(qAlpha(strip.pixel(222, y)), 191, 3);
    }
    pass([&](OrvoContext &context) {
        renderer->addGradientTextureIfMissingForGradient(
            KesGradient::gradientWithColors({KesColor::colorWithRed(1, 0, 0, 1), KesColor::colorWithRed(0, 0, 1, 0.5)}, std::vector<double>{0, 1}),
            context);
    });
    EXPECT_EQ(renderer->resourceContext()->gradientCache().count(), 1u);
    EXPECT_EQ(renderer->gradientTextureForGradient(gradient), texture);
}

// Image bytes decode into a mipmapped texture holding their pixels, once per
// bytes. Null bytes (and no video paint) and bytes that do not decode are
// logged and leave nothing, so every later pass tries again; without a pass
// it is a fault.
TEST_F(OrvoRendererResourcesTest, ImageBytesDecodeOnceAndRefusedOnesAreTriedAgain)
{
    QImage picture(8, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) picture.setPixel(x, y, qRgba(x * 30, y * 60, 90, 255));
    const QByteArray png = resourcePNG(picture);
    const QByteArray garbage(64, 'x');
    KesLogCapture log;
    for (int frame = 0; frame < 2; ++frame) {
        pass([&](OrvoContext &context) {
            for (const QByteArray &data : {png, garbage, QByteArray()}) renderer->addImageTextureIfMissingForImageData(data, &context);
            renderer->addVideoPlayerIfMissingForVideoPaint(nullptr, &context);
        });
    }
    EXPECT_EQ(log.lines.count(QStringLiteral("[Vulkan] Image fill data is nil.")), 4);
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const QString &line) { return line.startsWith(QStringLiteral("[Vulkan] Unsupported image fill data (error ")); }),
              2);
    EXPECT_EQ(renderer->resourceContext()->imageCache().count(), 1u);
    EXPECT_FALSE(renderer->imageTextureForImageData(garbage));
    const mtl::TexturePtr texture = renderer->imageTextureForImageData(png);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->mipmapLevelCount(), 4u);
    EXPECT_EQ(texture->storageMode(), mtl::StorageMode::Private);
    EXPECT_EQ(kesReadTexture(texture), picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_KES_ASSERTION(renderer->addImageTextureIfMissingForImageData(garbage, nullptr), "context != nil");
    EXPECT_KES_ASSERTION(renderer->addVideoPlayerIfMissingForVideoPaint(videoPaint(garbage, 0), nullptr), "context != nil");
}

// Two paints of one movie at one time in one pass get two players: the first
// is taken when the second looks. A paint of a later pass without a player
// takes an unused one of the same movie, preferring the one whose last frame
// lies within 1/30 s of its time; the players' keys keep them.
TEST_F(OrvoRendererResourcesTest, VideoPaintsShareAMovieOnlyAcrossPasses)
{
    QString message;
    const QByteArray movie = KesMakeTestMovie({}, &message);
    ASSERT_FALSE(movie.isEmpty()) << message.toStdString();
    const OrvoPaint_VideoPtr first = videoPaint(movie, 0);
    const OrvoPaint_VideoPtr second = videoPaint(movie, 0);
    const OrvoPaint_VideoPtr later = videoPaint(movie, 1);
    passWith(OrvoMatrixIdentity(), 0, [&](OrvoContext &context) {
        for (const OrvoPaint_VideoPtr &paint : {first, second, later}) renderer->addVideoPlayerIfMissingForVideoPaint(paint, &context);
        EXPECT_EQ(context.usedVideoPlayers().size(), 3u);
        EXPECT_TRUE(renderer->videoTextureForVideoPaint(first, context));
        EXPECT_TRUE(renderer->videoTextureForVideoPaint(later, context));
    });
    const KesVideoPlayerPtr firstPlayer = renderer->videoPlayerForVideoPaint(first);
    const KesVideoPlayerPtr laterPlayer = renderer->videoPlayerForVideoPaint(later);
    ASSERT_TRUE(firstPlayer && laterPlayer);
    EXPECT_NE(firstPlayer, renderer->videoPlayerForVideoPaint(second));
    EXPECT_NE(firstPlayer, laterPlayer);

    const OrvoPaint_VideoPtr nearTheLaterFrame = videoPaint(movie, 1.02);
    passWith(OrvoMatrixIdentity(), 0, [&](OrvoContext &context) {
        renderer->addVideoPlayerIfMissingForVideoPaint(first, &context);
        renderer->addVideoPlayerIfMissingForVideoPaint(nearTheLaterFrame, &context);
        EXPECT_EQ(context.usedVideoPlayers().size(), 2u);
    });
    EXPECT_EQ(renderer->videoPlayerForVideoPaint(first), firstPlayer);
    EXPECT_EQ(renderer->videoPlayerForVideoPaint(nearTheLaterFrame), laterPlayer);
}

// The frame shown: the paint's time, except that a paused automatic video
// keeps the frame its player showed last; none without a player or a frame,
// and the settings then bind nothing. A paint of no known class is a fault.
TEST_F(OrvoRendererResourcesTest, VideoFramesFollowThePaintUnlessPaused)
{
    const QByteArray movie = KesMakeTestMovie({});
    ASSERT_FALSE(movie.isEmpty());
    const OrvoPaint_VideoPtr start = videoPaint(movie, 0);
    const OrvoPaint_VideoPtr pausedLater = videoPaint(movie, 1.5, true, 0);
    const OrvoPaint_VideoPtr manualLater = videoPaint(movie, 1.5);
    const OrvoPaint_VideoPtr broken = videoPaint(QByteArray(300, 'x'), 0);
    const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
    KesLogCapture quiet;
    passWith(OrvoMatrixIdentity(), 0, [&](OrvoContext &context) {
        EXPECT_FALSE(renderer->videoTextureForVideoPaint(start, context));
        renderer->addVideoPlayerIfMissingForVideoPaint(start, &context);
        ASSERT_TRUE(resourceIsRed(kesReadTexture(renderer->videoTextureForVideoPaint(start, context)).pixel(32, 24)));
    });
    passWith(OrvoMatrixIdentity(), 0, [&](OrvoContext &context) {
        // The paused paint takes the player of the same movie that showed 0.
        renderer->addVideoPlayerIfMissingForVideoPaint(pausedLater, &context);
        EXPECT_EQ(renderer->videoPlayerForVideoPaint(pausedLater), renderer->videoPlayerForVideoPaint(start));
        EXPECT_TRUE(resourceIsRed(kesReadTexture(renderer->videoTextureForVideoPaint(pausedLater, context)).pixel(32, 24)));
        renderer->addVideoPlayerIfMissingForVideoPaint(manualLater, &context);
        EXPECT_TRUE(resourceIsBlue(kesReadTexture(renderer->videoTextureForVideoPaint(manualLater, context)).pixel(32, 24)));
        renderer->addVideoPlayerIfMissingForVideoPaint(broken, &context);
        context.render(QStringLiteral("operationRenderImage"), target, OrvoIntegralRectMake(0, 0, 8, 8), [&](mtl::RenderCommandEncoder &encoder) {
            EXPECT_FALSE(renderer->encodeFragmentSettingsForPaint(broken, OrvoMatrixIdentity(), OrvoBounds{{0, 0}, {8, 8}}, encoder, context));
            EXPECT_KES_ASSERTION(renderer->encodeFragmentSettingsForPaint(std::make_shared<const OrvoPaint_Gradient>(KesGradient::random()), OrvoMatrixIdentity(),
                                                                          OrvoBounds{{0, 0}, {8, 8}}, encoder, context),
                                 "Unsupported paint: ");
        });
    });
}
