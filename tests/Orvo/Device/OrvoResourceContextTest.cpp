/*
 * Checks how OrvoResourceContext prices, finds and drops entries in its image, gradient, triangle
 * and video player caches. The fixture builds textures on the shared device and makes image, path
 * and gradient keys from plain values, so a test can rebuild an equal key instead of holding on to
 * the first. Tests that store anything make their own context, one per case in the staleness test,
 * so counts and costs start from zero. Age is counted in moments, which the tests advance through
 * incrementMomentAndResetStats, not in clock time.
 */
#include "Orvo/Device/OrvoResourceContext.h"

#include "KesTestGPU.h"
#include "KesTestMovie.h"
#include "KesTestSupport.h"
#include "Orvo/Device/OrvoDevice.h"
#include "Orvo/Surfaces/OrvoSurfaceID.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"

namespace {

// Reports the size it was given and holds no vertices, so a test can store triangles costing as
// much as the whole bound without allocating that memory.
class OrvoResourceTriangles final : public OrvoTriangleData {
public:
    explicit OrvoResourceTriangles(std::uint64_t bytes) : m_bytes(bytes) {}
    std::uint64_t sizeInBytes() const override { return m_bytes; }
    QString className() const override { return QStringLiteral("OrvoResourceTriangles"); }

private:
    std::uint64_t m_bytes;
};

class OrvoResourceContextTest : public KesGPUTest {
protected:
    // The pixel format stays at the descriptor's default. The costs expected below come to four
    // bytes a pixel: 300 by 200 gives 240000.
    mtl::TexturePtr texture(std::uint32_t width, std::uint32_t height)
    {
        mtl::TextureDescriptor descriptor;
        descriptor.width = width;
        descriptor.height = height;
        return device->newTexture(descriptor);
    }
    // Width alone tells two keys apart; the height of 10 and the second argument stay fixed.
    static OrvoPathKeyPtr pathKey(double width)
    {
        return OrvoPathKey::pathKeyWithPath(OrvoPath::pathFromRect(cg::Rect(0, 0, width, 10)), 1);
    }
    // Hue changes just the first colour, so two keys match or differ by hue alone.
    static OrvoGradientKeyPtr gradientKey(double hue)
    {
        return OrvoGradientKey::gradientKeyWithGradient(
            KesGradient::gradientWithColors({KesColor::colorWithHue(hue, 1, 1, 1), KesColor::colorWithHue(0.5, 1, 1, 0.5)}, std::vector<double>{0, 1}));
    }
    // The random surface ID makes each call's key distinct even for the same movie, so a caller
    // must keep the key to find its player again.
    static OrvoVideoKeyPtr videoKey(const QByteArray &movie)
    {
        OrvoPaint_Video::Parts parts{.data = movie, .UTI = QStringLiteral("public.mpeg-4"), .surfaceID = OrvoSurfaceID::empty()->addingRandom(),
                                     .rect = cg::Rect(0, 0, 64, 48)};
        return OrvoVideoKey::videoKeyWithVideoPaint(OrvoPaint_Video::paintWithVideoData(parts));
    }
};

} // namespace

TEST_F(OrvoResourceContextTest, TwoRenderersShareOneDevice)
{
    EXPECT_EQ(OrvoDevice::device(), OrvoDevice::device());
    EXPECT_EQ(OrvoDevice::device(), device);
}

TEST_F(OrvoResourceContextTest, EntriesCostWhatTheyHold)
{
    OrvoResourceContext resources;
    const OrvoImageKeyPtr image = OrvoImageKey::imageKeyWithData(QByteArray(10, 'i'));
    resources.storeImageTexture(texture(300, 200), image);
    EXPECT_EQ(resources.imageCache().totalCost(), 240000u);
    // A second object under the key replaces the first and its cost.
    const mtl::TexturePtr smaller = texture(10, 10);
    resources.storeImageTexture(smaller, image);
    EXPECT_EQ(resources.imageCache().count(), 1u);
    EXPECT_EQ(resources.imageCache().totalCost(), 400u);
    EXPECT_EQ(resources.imageTextureForKey(image), smaller);

    const auto triangles = std::make_shared<const OrvoResourceTriangles>(96);
    resources.storeTriangles(triangles, pathKey(10));
    // The lookup uses a newly built key, so keys have to match by the contents of the path, not by
    // pointer.
    EXPECT_EQ(resources.trianglesForKey(pathKey(10)), triangles);
    EXPECT_EQ(resources.triangleCache().totalCost(), 96u);
    resources.storeGradientTexture(texture(256, 1), gradientKey(0.1));
    EXPECT_EQ(resources.gradientCache().totalCost(), 1024u);
    EXPECT_TRUE(resources.gradientTextureForKey(gradientKey(0.1)));
    EXPECT_FALSE(resources.gradientTextureForKey(gradientKey(0.2)));

    // A player over 5,000,000 bytes costs 5000000; stored under two keys it
    // is listed twice and costs twice.
    const QByteArray movie(5000000, 'v');
    const KesVideoPlayerPtr player = KesVideoPlayer::videoPlayerWithData(movie, QStringLiteral("public.mpeg-4"));
    const OrvoVideoKeyPtr first = videoKey(movie), second = videoKey(movie);
    resources.storeVideoPlayer(player, first);
    resources.storeVideoPlayer(player, second);
    EXPECT_EQ(resources.videoPlayerCache().totalCost(), 10000000u);
    EXPECT_EQ(resources.allVideoPlayers(), (std::vector<KesVideoPlayerPtr>{player, player}));
    // Exclusion goes by key, not by player: leaving out first still returns the same player
    // through second.
    EXPECT_EQ(resources.allVideoPlayersExcludingKeys({first}), std::vector<KesVideoPlayerPtr>{player});
    EXPECT_EQ(resources.videoPlayerForKey(second), player);
    resources.removeVideoPlayerForKey(first);
    EXPECT_EQ(resources.videoPlayerCache().count(), 1u);

    // Storing null breaks a precondition and raises this assertion.
    EXPECT_KES_ASSERTION(resources.storeImageTexture(nullptr, image), "object != nil");
}

TEST_F(OrvoResourceContextTest, KeepOnlyRulesTouchTheirOwnCache)
{
    OrvoResourceContext resources;
    const OrvoImageKeyPtr kept = OrvoImageKey::imageKeyWithData(QByteArray(4, 'a'));
    resources.storeImageTexture(texture(2, 2), kept);
    resources.storeImageTexture(texture(2, 2), OrvoImageKey::imageKeyWithData(QByteArray(4, 'b')));
    resources.storeGradientTexture(texture(4, 1), gradientKey(0.3));
    resources.storeTriangles(std::make_shared<const OrvoResourceTriangles>(8), pathKey(4));
    const QByteArray movie = KesMakeTestMovie({});
    const KesVideoPlayerPtr a = KesVideoPlayer::videoPlayerWithData(movie, QStringLiteral("public.mpeg-4"));
    // Same bytes as the other player but a separate object, so the keep-only call on players has
    // to tell them apart by identity.
    const KesVideoPlayerPtr b = KesVideoPlayer::videoPlayerWithData(movie, QStringLiteral("public.mpeg-4"));
    resources.storeVideoPlayer(a, videoKey(movie));
    resources.storeVideoPlayer(b, videoKey(movie));

    // The key is rebuilt from the same data, so the entry survives on equal contents. The entry
    // for the 'b' bytes is not listed and goes.
    resources.keepOnlyImageTexturesForKeys({OrvoImageKey::imageKeyWithData(kept->data())});
    EXPECT_EQ(resources.imageCache().count(), 1u);
    EXPECT_TRUE(resources.imageTextureForKey(kept));
    // An empty list keeps nothing, and the total cost must fall to zero along with the count.
    resources.keepOnlyImageTexturesForKeys({});
    EXPECT_EQ(resources.imageCache().count(), 0u);
    EXPECT_EQ(resources.imageCache().totalCost(), 0u);
    EXPECT_EQ(resources.gradientCache().count(), 1u);
    EXPECT_EQ(resources.triangleCache().count(), 1u);
    EXPECT_EQ(resources.videoPlayerCache().count(), 2u);

    // Despite its name this takes players, not keys: the entry holding b stays and the one holding
    // a goes.
    resources.keepOnlyVideoPlayersForKeys({b});
    EXPECT_EQ(resources.allVideoPlayers(), std::vector<KesVideoPlayerPtr>{b});

    // Both moments are read beforehand as a baseline. The increment moves the image cache on by
    // one and leaves the player cache where it was.
    const std::uint64_t playersMoment = resources.videoPlayerCache().currentMoment();
    const std::uint64_t imagesMoment = resources.imageCache().currentMoment();
    resources.incrementMomentAndResetStats();
    EXPECT_EQ(resources.videoPlayerCache().currentMoment(), playersMoment);
    EXPECT_EQ(resources.imageCache().currentMoment(), imagesMoment + 1);
}

// Triangles and gradient textures unread for the stale span go once their
// cache is over its bound; under the bound, or read lately, they stay.
TEST_F(OrvoResourceContextTest, StaleTrianglesAndGradientsGoOverTheBound)
{
    struct Case {
        const char *name;
        std::uint64_t bytes; // of each of two entries
        bool readLately;
        std::size_t left;
    };
    // Two quarters make half the bound, so both entries stay. Two full bounds make twice the
    // bound, so the unread first entry goes, unless it was read along the way.
    for (const Case &c : {Case{"under the bound", kOrvoResourceCostBound / 4, false, 2}, Case{"over the bound", kOrvoResourceCostBound, false, 1},
                          Case{"over the bound but read", kOrvoResourceCostBound, true, 2}}) {
        SCOPED_TRACE(c.name);
        OrvoResourceContext resources;
        resources.storeTriangles(std::make_shared<const OrvoResourceTriangles>(c.bytes), pathKey(1));
        for (std::uint64_t i = 0; i < kOrvoResourceStaleMoments; ++i) {
            resources.incrementMomentAndResetStats();
            // The result is dropped because the read itself matters: it renews the entry's last
            // use in each round.
            if (c.readLately) resources.trianglesForKey(pathKey(1));
        }
        // A fresh entry, stored now, is never stale.
        resources.storeTriangles(std::make_shared<const OrvoResourceTriangles>(c.bytes), pathKey(2));
        // Until the second store the total was at most the bound. This step is the first to see
        // both costs together, with an unread first entry now one moment past the stale span.
        resources.incrementMomentAndResetStats();
        EXPECT_EQ(resources.triangleCache().count(), c.left);
        EXPECT_TRUE(resources.trianglesForKey(pathKey(2)));
    }
    OrvoResourceContext resources;
    const mtl::TexturePtr wide = texture(4096, 4096); // 64 MiB
    resources.storeGradientTexture(wide, gradientKey(0.4));
    resources.storeGradientTexture(texture(2, 1), gradientKey(0.6));
    // The <= gives one step more than the stale span. Both unread entries go, the 8-byte one as
    // well as the 64 MiB one.
    for (std::uint64_t i = 0; i <= kOrvoResourceStaleMoments; ++i) resources.incrementMomentAndResetStats();
    EXPECT_EQ(resources.gradientCache().count(), 0u);
}
