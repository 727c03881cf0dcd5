/*
 * Checks how a cache copies parts of rendered surfaces into its own textures, finds them again,
 * compacts them and follows the renderer's size. A test prepares a source texture, has addSurface
 * record copies on a command buffer, commits it and waits, then reads the cache's texture back and
 * compares single pixels. The renderer supplies the texture size and the lender, whose borrowed
 * count shows whether clear gave everything back.
 */
#include "Orvo/Buffers/OrvoCache.h"

#include "KesTestGPU.h"
#include "KesTestSupport.h"
#include "OrvoBuffersTestSupport.h"

namespace {

class OrvoCacheTest : public KesGPUTest {
protected:
    void SetUp() override
    {
        KesGPUTest::SetUp();
        if (!device) return;
        renderer = std::make_shared<OrvoTestBufferOwner>(device, OrvoSizeMake(64, 64));
        queue = device->newCommandQueue();
    }

    // Adds a random part to the empty ID, so that each surface has its own identity for lookups
    // and for removeSurface; the fill paths stay empty because the pixels come from a prepared
    // source texture.
    OrvoSurfacePtr surfaceNamed(const QString &name) const
    {
        return OrvoSurface::surfaceWithParts({.name = name, .surfaceID = OrvoSurfaceID::empty()->addingRandom(), .fillPaths = OrvoPathArray{}});
    }

    std::shared_ptr<OrvoTestBufferOwner> renderer;
    mtl::CommandQueuePtr queue;
};

// Opaque colours in QRgb order, alpha first. Each channel is either 0 or 255, so exact comparison
// after the trip through a texture is sound.
constexpr QRgb kOrvoCacheMagenta = 0xffff00ff, kOrvoCacheGreen = 0xff00ff00, kOrvoCacheBlue = 0xff0000ff;

} // namespace

TEST_F(OrvoCacheTest, NewTexturesAreMagentaAroundTheStoredSurfaces)
{
    // Made with newColorBufferWithSize rather than borrowed, so the source does not enter the
    // client's count: that is 1 further down, for the cache's texture alone.
    const OrvoBuffer_ColorPtr source = renderer->bufferLender()->newColorBufferWithSize({64, 64}, 1, true);
    QImage picture = kesSolidImage(64, 64, kOrvoCacheGreen);
    // Rows 40 to 49 are the ones the strip is taken from; the card's rows, 20 to 39, stay green,
    // so the colour tells which surface a pixel came from.
    for (int y = 40; y < 50; ++y)
        for (int x = 0; x < 64; ++x) picture.setPixel(x, y, kOrvoCacheBlue);
    kesWriteTexture(source->texture(), picture);

    const OrvoCachePtr cache = OrvoCache::cacheWithRenderer(renderer, 5);
    const OrvoSurfacePtr card = surfaceNamed(QStringLiteral("Card")), strip = surfaceNamed(QStringLiteral("Strip"));
    const mtl::CommandBufferPtr commands = queue->commandBuffer();
    ASSERT_TRUE(cache->addSurface(*card, {0, 0, 64, 64}, {10, 20, 30, 40}, source, commands));
    ASSERT_TRUE(cache->addSurface(*strip, {0, 0, 64, 64}, {0, 40, 64, 50}, source, commands));
    // addSurface only records its copies; the pixels may be read once the commands have been
    // committed and have completed.
    commands->commit();
    commands->waitUntilCompleted();

    ASSERT_EQ(cache->buffers().size(), 1u);
    const OrvoBuffer_ColorPtr texture = cache->buffers().front();
    EXPECT_EQ(texture->texture()->label(), QStringLiteral("OrvoCache Texture 1"));
    EXPECT_TRUE(OrvoIntegralRectEqual(texture->usedRect(), texture->totalRect()));
    const QImage pixels = kesReadTexture(texture->texture());
    // The card at (0, 0, 20, 20); the strip, wider than what is left beside
    // the card, below it at (0, 20, 64, 30); magenta everywhere else.
    struct Probe {
        int x, y;
        QRgb colour;
    } probes[] = {{0, 0, kOrvoCacheGreen}, {19, 19, kOrvoCacheGreen}, {20, 0, kOrvoCacheMagenta}, {63, 19, kOrvoCacheMagenta},
                  {0, 20, kOrvoCacheBlue}, {63, 29, kOrvoCacheBlue},  {0, 30, kOrvoCacheMagenta}, {63, 63, kOrvoCacheMagenta}};
    // The probes sit on both sides of the edges: column 19 is the card's last and 20 is outside
    // it, row 29 is the strip's last and 30 is outside.
    for (const Probe &p : probes) EXPECT_EQ(pixels.pixel(p.x, p.y), p.colour) << p.x << ", " << p.y;

    OrvoBuffer_ColorPtr found;
    OrvoIntegralRect available, read;
    // Asks for the top five rows of the strip. Source row 40 is stored at row 20, so rows 40 to 45
    // are read from 20 to 25.
    EXPECT_EQ(cache->getSurface(*strip, {0, 0, 64, 64}, {0, 40, 64, 45}, &available, &read, &found), OrvoCacheLookup_Hit);
    EXPECT_EQ(found, texture);
    EXPECT_TRUE(OrvoIntegralRectEqual(read, OrvoIntegralRectMake(0, 20, 64, 25)));
    // A miss also resets the buffer output, which still held the texture from the hit before.
    EXPECT_EQ(cache->getSurface(*surfaceNamed(QStringLiteral("Other")), {0, 0, 64, 64}, {0, 0, 1, 1}, &available, &read, &found),
              OrvoCacheLookup_Miss);
    EXPECT_FALSE(found);

    EXPECT_EQ(renderer->bufferLender()->numberOfBorrowedBuffersForClient(renderer), 1);
    cache->clear();
    EXPECT_EQ(renderer->bufferLender()->numberOfBorrowedBuffersForClient(renderer), 0);
    EXPECT_TRUE(cache->buffers().empty());
}

TEST_F(OrvoCacheTest, CompactionMovesPixelsIntoTheSpare)
{
    const OrvoBuffer_ColorPtr source = renderer->bufferLender()->newColorBufferWithSize({64, 64}, 1, true);
    kesWriteTexture(source->texture(), kesSolidImage(64, 64, kOrvoCacheGreen));
    const OrvoCachePtr cache = OrvoCache::cacheWithRenderer(renderer, 1);
    const OrvoSurfacePtr kept = surfaceNamed(QStringLiteral("Kept")), gone = surfaceNamed(QStringLiteral("Gone"));
    mtl::CommandBufferPtr commands = queue->commandBuffer();
    ASSERT_TRUE(cache->addSurface(*gone, {0, 0, 64, 64}, {0, 0, 64, 32}, source, commands));
    // Both surfaces are as wide as the texture, so they stack: 32 rows and 16 rows fit in its 64,
    // within the limit of one texture.
    ASSERT_TRUE(cache->addSurface(*kept, {0, 0, 64, 64}, {0, 32, 64, 48}, source, commands));
    // The surface is found as soon as its copy is recorded, before the commit, and the outputs may
    // be null when only the answer matters.
    EXPECT_EQ(cache->getSurface(*kept, {0, 0, 64, 64}, {0, 32, 64, 48}, nullptr, nullptr, nullptr), OrvoCacheLookup_Hit);
    cache->removeSurface(gone->surfaceID());
    // Recorded on the same command buffer after the two additions, so the kept pixels have reached
    // the old texture before they are moved out of it.
    cache->compact(commands);
    commands->commit();
    commands->waitUntilCompleted();

    // The kept surface now lies at the top of the former spare; the old
    // texture is the new spare.
    ASSERT_EQ(cache->buffers().size(), 1u);
    // buffers() leaves the spare out while bufferCount() includes it, so the limit of one texture
    // does not cover the spare.
    EXPECT_EQ(cache->bufferCount(), 2u);
    const QImage pixels = kesReadTexture(cache->buffers().front()->texture());
    // The kept surface is 48 - 32 = 16 rows high, so row 15 is its last; magenta from row 16 shows
    // that the spare was filled too.
    EXPECT_EQ(pixels.pixel(0, 0), kOrvoCacheGreen);
    EXPECT_EQ(pixels.pixel(63, 15), kOrvoCacheGreen);
    EXPECT_EQ(pixels.pixel(0, 16), kOrvoCacheMagenta);
    EXPECT_EQ(renderer->bufferLender()->numberOfBorrowedBuffersForClient(renderer), 2);
    cache->clear();
    EXPECT_EQ(renderer->bufferLender()->numberOfBorrowedBuffersForClient(renderer), 0);
}

TEST_F(OrvoCacheTest, AnEmptiedCacheTakesTheRenderersNewSize)
{
    // A canvas grows after its first frames: the renderer empties its cache
    // and then renders surfaces as large as the new view.
    const OrvoCachePtr cache = OrvoCache::cacheWithRenderer(renderer, 5);
    const OrvoSurfacePtr card = surfaceNamed(QStringLiteral("Card"));
    // Nothing is written to this source because the first round checks only the size of the
    // cache's texture, not its pixels.
    OrvoBuffer_ColorPtr source = renderer->bufferLender()->newColorBufferWithSize({64, 64}, 1, true);
    mtl::CommandBufferPtr commands = queue->commandBuffer();
    ASSERT_TRUE(cache->addSurface(*card, {0, 0, 64, 64}, {0, 0, 64, 64}, source, commands));
    commands->commit();
    commands->waitUntilCompleted();

    // Textures in use keep their size while the renderer's changes.
    renderer->setSize({200, 150});
    EXPECT_EQ(cache->buffers().front()->size().width, 64);
    // Clearing must come before the larger surface is added, since textures in use stay at 64 by
    // 64 and could not hold 180 by 140.
    cache->clear();

    source = renderer->bufferLender()->newColorBufferWithSize({200, 150}, 1, true);
    kesWriteTexture(source->texture(), kesSolidImage(200, 150, kOrvoCacheGreen));
    // A committed command buffer takes no further work, so the second round needs a new one.
    commands = queue->commandBuffer();
    ASSERT_TRUE(cache->addSurface(*card, {0, 0, 200, 150}, {0, 0, 180, 140}, source, commands));
    commands->commit();
    commands->waitUntilCompleted();
    ASSERT_EQ(cache->buffers().size(), 1u);
    const OrvoBuffer_ColorPtr texture = cache->buffers().front();
    EXPECT_EQ(texture->size().width, 200);
    EXPECT_EQ(texture->size().height, 150);
    // The stored part is 180 by 140 and starts at the origin, so this is its last pixel; green
    // here means the copy reached the far corner, well outside the old size.
    EXPECT_EQ(kesReadTexture(texture->texture()).pixel(179, 139), kOrvoCacheGreen);
    cache->clear();
}
