#include "Orvo/Pipelines/OrvoRenderer.h"

#include "Orvo/Paths/OrvoCoverageFill.h"
#include "Orvo/Pipelines/OrvoRenderer+Resources.h"

#include "KesTestSupport.h"
#include "OrvoRendererTestSupport.h"
#include "platform/geometry/CGPath.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <cmath>
#include <numbers>

namespace {

constexpr int kFillsFrameSide = 64;
constexpr float kFillsStarSide = 200;
// Zoomed in four times, the star's raster is 800 pixels a side: past what
// is made on the spot, so the screen's renderer makes it aside.
constexpr float kFillsZoom = 4;

// A star of 2,000 points (4,000 corners), centred in its square.
std::vector<OrvoFloat2> fillsStarCorners()
{
    std::vector<OrvoFloat2> corners;
    for (int i = 0; i < 4000; ++i) {
        const double a = std::numbers::pi * i / 2000;
        const double r = i % 2 == 0 ? kFillsStarSide / 2 : kFillsStarSide / 4;
        corners.push_back(OrvoFloat2Make(float(kFillsStarSide / 2 + r * std::cos(a)), float(kFillsStarSide / 2 + r * std::sin(a))));
    }
    return corners;
}

OrvoPathPtr fillsStar()
{
    const std::vector<OrvoFloat2> corners = fillsStarCorners();
    cg::MutablePath path;
    path.moveTo(cg::Point(corners[0].x, corners[0].y));
    for (std::size_t i = 1; i < corners.size(); ++i) path.lineTo(cg::Point(corners[i].x, corners[i].y));
    path.closeSubpath();
    return OrvoPath::pathFromCGPath(std::move(path).copy(), false);
}

double fillsStarArea()
{
    const std::vector<OrvoFloat2> c = fillsStarCorners();
    double sum = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const OrvoFloat2 a = c[i], b = c[(i + 1) % c.size()];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return std::fabs(sum) / 2;
}

double fillsArea(const OrvoTriangles &triangles)
{
    const OrvoPoint2DBuffer &p = triangles.pointBuffer();
    double area = 0;
    for (std::size_t i = 0; i + 2 < p.count(); i += 3)
        area += std::fabs((double(p[i + 1].x) - p[i].x) * (double(p[i + 2].y) - p[i].y) - (double(p[i + 2].x) - p[i].x) * (double(p[i + 1].y) - p[i].y)) / 2;
    return area;
}

class OrvoRendererPathFillsTest : public OrvoRendererTest {
protected:
    // The star's surface placed so that its centre shows at the frame's
    // centre, cacheable.
    OrvoSurfacePtr starSurface(const OrvoPathPtr &star) const
    {
        const float offset = float(kFillsFrameSide) / 2 / kFillsZoom - kFillsStarSide / 2;
        return OrvoSurface::surfaceWithParts({.name = QStringLiteral("Star"),
                                              .surfaceID = OrvoSurfaceID::empty()->addingRandom(),
                                              .bounds = OrvoBounds{{0, 0}, {kFillsStarSide, kFillsStarSide}},
                                              .transformToParentSurfaceFromSurface = OrvoMatrixTranslate(OrvoMatrixIdentity(), offset, offset, 0),
                                              .fillPaths = OrvoPathArray{star},
                                              .fill = OrvoPaint_Color::red(),
                                              .canDrawFromCache = true});
    }

    QImage frame(const OrvoSurfaceArray &surfaces)
    {
        mtl::TextureDescriptor descriptor;
        descriptor.width = descriptor.height = std::uint32_t(kFillsFrameSide);
        descriptor.usage = mtl::TextureUsageShaderRead | mtl::TextureUsageShaderWrite | mtl::TextureUsageRenderTarget;
        const mtl::TexturePtr texture = device->newTexture(descriptor);
        const OrvoMatrix zoom = OrvoMatrixScale(OrvoMatrixIdentity(), kFillsZoom, kFillsZoom, 1);
        renderer->renderSurfaces(surfaces, {.camera = zoom, .antialiasing = OrvoAntialiasingJitter, .minimumQuality = 1}, texture);
        return kesReadTexture(texture);
    }

    OrvoTriangleDataPtr storedAt(const OrvoPathPtr &path, float scale) const
    {
        return renderer->resourceContext()->trianglesForKey(OrvoPathKey::pathKeyWithPath(path, scale));
    }
};

} // namespace

// For the screen, a star whose raster is large is filled aside: its first
// frame shows a coarser fill of the same star made on the spot, nothing
// drawn with it is kept in the surface cache, and frames drawn until the
// worker is done then show the star's own fill, which covers the star and
// is kept again.
TEST_F(OrvoRendererPathFillsTest, ALargeFillIsMadeAsideWhileACoarserOneShows)
{
    renderer->pathFills().setMakesFillsAside(true);
    const OrvoPathPtr star = fillsStar();
    ASSERT_TRUE(star && star->needsCoverageFill());
    const OrvoSurfacePtr surface = starSurface(star);

    const QImage first = frame({surface});
    EXPECT_EQ(QColor::fromRgba(first.pixel(32, 32)), QColor(Qt::red));
    EXPECT_TRUE(renderer->hasPendingPathFills());
    ASSERT_TRUE(storedAt(star, 2)) << "the stand-in, at the largest scale made on the spot";
    EXPECT_NEAR(fillsArea(*std::dynamic_pointer_cast<const OrvoTriangles>(storedAt(star, 2))), fillsStarArea(), fillsStarArea() * 0.01);

    // Each frame asks again; a minute is the answer bound of the worker.
    QElapsedTimer guard;
    guard.start();
    int frames = 1;
    while (renderer->hasPendingPathFills() && guard.elapsed() < 60000) {
        frame({surface});
        ++frames;
        EXPECT_EQ(renderer->lastFrameCacheUse().rectsUsed, 0) << "frame " << frames << " took a stand-in's pixels from the cache";
        QThread::msleep(5);
    }
    ASSERT_FALSE(renderer->hasPendingPathFills());
    const OrvoTriangleDataPtr own = storedAt(star, kFillsZoom);
    ASSERT_TRUE(own);
    EXPECT_NEAR(fillsArea(*std::dynamic_pointer_cast<const OrvoTriangles>(own)), fillsStarArea(), fillsStarArea() * 0.01);
    EXPECT_EQ(renderer->trianglesForPath(star, OrvoMatrixIdentity(), OrvoMatrixScale(OrvoMatrixIdentity(), kFillsZoom, kFillsZoom, 1)), own);

    // Drawn with its own fill, the surface is kept and the next frame copies it.
    frame({surface});
    EXPECT_EQ(QColor::fromRgba(frame({surface}).pixel(32, 32)), QColor(Qt::red));
    EXPECT_GT(renderer->lastFrameCacheUse().rectsUsed, 0);
}

// Offscreen (the default) every fill is made on the spot: the first frame
// is final.
TEST_F(OrvoRendererPathFillsTest, OffscreenTheFirstFrameHasTheStarsOwnFill)
{
    const OrvoPathPtr star = fillsStar();
    const QImage first = frame({starSurface(star)});
    EXPECT_EQ(QColor::fromRgba(first.pixel(32, 32)), QColor(Qt::red));
    EXPECT_FALSE(renderer->hasPendingPathFills());
    EXPECT_TRUE(storedAt(star, kFillsZoom));
    EXPECT_FALSE(storedAt(star, 2));
}

// A fill that no frame asks for any more (its layer gone or out of view) is
// given up, so the screen stops drawing again for it.
TEST_F(OrvoRendererPathFillsTest, AFillNoFrameAsksForIsGivenUp)
{
    renderer->pathFills().setMakesFillsAside(true);
    const OrvoPathPtr star = fillsStar();
    frame({starSurface(star)});
    ASSERT_TRUE(renderer->hasPendingPathFills());
    frame({});
    EXPECT_FALSE(renderer->hasPendingPathFills());
    EXPECT_FALSE(storedAt(star, kFillsZoom));
}
