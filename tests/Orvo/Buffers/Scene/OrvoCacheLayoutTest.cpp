/*
 * Exercises the surface cache's packing, lookup and compaction against a fake texture provider
 * that draws nothing and only writes down what it was asked. The layout is handed the provider and
 * calls back into it to borrow, fill, copy and return textures, so the tests read its decisions
 * from the recorded calls as well as from its own queries. Surfaces go in under an ID with their
 * content bounds and the part of them that is stored; lookups map a requested part back to texture
 * coordinates. Reads and removals both steer compaction, so the order of calls before a full add
 * decides what survives it.
 */
#include "Orvo/Buffers/Scene/OrvoCacheLayout.h"

#include "KesLogCapture.h"
#include "KesTestSupport.h"

#include <memory>

namespace {

// Records what the layout asks of its textures.
class OrvoCacheTestTextures final : public OrvoCacheTextures {
public:
    explicit OrvoCacheTestTextures(OrvoSize size) : m_size(size) {}
    // One line for each request, in order. Tests compare whole lists, so an extra, missing or
    // reordered request fails them.
    QStringList calls;
    // Set to false to play a device that cannot make a texture.
    bool canBorrow = true;

    OrvoSize cacheTextureSize() const override { return m_size; }
    bool borrowCacheTexture(OrvoCacheTextureID texture, const QString &label) override
    {
        // Recorded before the answer, so a refused borrow shows up in the list too.
        calls << QStringLiteral("borrow %1 \"%2\"").arg(texture).arg(label);
        return canBorrow;
    }
    void fillCacheTexture(OrvoCacheTextureID texture) override { calls << QStringLiteral("fill %1").arg(texture); }
    void copyIntoCacheTexture(const OrvoCacheSource &source, OrvoCacheTextureID texture, OrvoIntegralRect rect) override
    {
        calls << QStringLiteral("copy %1 %2 to %3 %4").arg(source.texture).arg(text(source.rect)).arg(texture).arg(text(rect));
    }
    static QString text(OrvoIntegralRect r) { return QStringLiteral("(%1, %2, %3, %4)").arg(r.minX).arg(r.minY).arg(r.maxX).arg(r.maxY); }
    void returnCacheTexture(OrvoCacheTextureID texture) override { calls << QStringLiteral("return %1").arg(texture); }

private:
    OrvoSize m_size;
};

// The tests count on two calls giving different IDs: the "no entry" case looks up a new one and
// expects a miss.
OrvoSurfaceIDPtr orvoCacheID() { return OrvoSurfaceID::empty()->addingRandom(); }

void orvoCacheExpectRect(OrvoIntegralRect actual, OrvoIntegralRect expected)
{
    EXPECT_TRUE(OrvoIntegralRectEqual(actual, expected)) << NSStringFromOrvoIntegralRect(actual).toStdString() << " instead of "
                                                         << NSStringFromOrvoIntegralRect(expected).toStdString();
}

// Distinct from the null rect, so a lookup that leaves an output alone can be told from one that
// writes null to it.
constexpr OrvoIntegralRect kOrvoCacheUnwritten{-7, -7, -7, -7};

} // namespace

TEST(OrvoCacheLayout, LookupAnswers)
{
    // A surface of the texture's height first, so the entry lands at (300, 0).
    OrvoCacheTestTextures textures({400, 100});
    const OrvoSurfaceIDPtr surface = orvoCacheID();
    // Every case gets a new cache, because a full hit marks the entry as used and would leak into
    // the next case's check of that mark.
    const auto makeCache = [&] {
        auto cache = std::make_unique<OrvoCacheLayout>(textures, 5);
        EXPECT_TRUE(cache->addSurface(QStringLiteral("Wide"), orvoCacheID(), {0, 0, 300, 100}, {0, 0, 300, 100}));
        EXPECT_TRUE(cache->addSurface(QStringLiteral("Card"), surface, {0, 0, 100, 100}, {0, 0, 100, 50}));
        orvoCacheExpectRect(cache->cachedData(surface)->rect, {300, 0, 400, 50});
        return cache;
    };
    // The expected rects are in two spaces: available is in the coordinates of the current
    // content, read in those of the texture. Take twice the size, part stored: the stored rows 0
    // to 50 of 100 become 0 to 100 of 200, the request 60 to 160 overlaps them in 60 to 100, and
    // halving that gives texture rows 30 to 50.
    struct Case {
        const char *name;
        OrvoSurfaceIDPtr id;
        OrvoIntegralRect content, requested;
        OrvoCacheLookupResult result;
        OrvoIntegralRect available, read;
        bool used;
    } cases[] = {
        {"all of it stored", surface, {0, 0, 100, 100}, {0, 0, 100, 40}, OrvoCacheLookup_Hit, {0, 0, 100, 40}, {300, 0, 400, 40}, true},
        {"part of it stored", surface, {0, 0, 100, 100}, {0, 30, 100, 80}, OrvoCacheLookup_PartialHit, {0, 30, 100, 50}, {300, 30, 400, 50}, false},
        {"none of it stored", surface, {0, 0, 100, 100}, {0, 60, 100, 80}, OrvoCacheLookup_NoOverlap, kOrvoCacheUnwritten, OrvoIntegralRectNull(), false},
        {"touching is no overlap", surface, {0, 0, 100, 100}, {0, 50, 100, 80}, OrvoCacheLookup_NoOverlap, kOrvoCacheUnwritten, OrvoIntegralRectNull(), false},
        {"at twice the size, all stored", surface, {0, 0, 200, 200}, {0, 0, 200, 80}, OrvoCacheLookup_ScaledHit, {0, 0, 200, 80}, {300, 0, 400, 40}, false},
        {"at twice the size, part stored", surface, {0, 0, 200, 200}, {0, 60, 200, 160}, OrvoCacheLookup_ScaledPartialHit, {0, 60, 200, 100}, {300, 30, 400, 50}, false},
        {"moved, same size", surface, {50, 50, 150, 150}, {50, 50, 150, 90}, OrvoCacheLookup_Hit, {50, 50, 150, 90}, {300, 0, 400, 40}, true},
        {"no entry", orvoCacheID(), {0, 0, 100, 100}, {0, 0, 100, 40}, OrvoCacheLookup_Miss, kOrvoCacheUnwritten, OrvoIntegralRectNull(), false},
        // The mapping would divide by the side of no length.
        {"current content of no width", surface, {0, 0, 0, 100}, {0, 0, 0, 40}, OrvoCacheLookup_Miss, kOrvoCacheUnwritten, OrvoIntegralRectNull(), false},
        {"current content of no height", surface, {0, 0, 100, 0}, {0, 0, 100, 0}, OrvoCacheLookup_Miss, kOrvoCacheUnwritten, OrvoIntegralRectNull(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto cache = makeCache();
        const OrvoCacheTextureID texture = cache->cachedData(surface)->buffer;
        // Without overlap and on a miss, available stays as it was while read becomes null, so
        // both start from a value that is neither.
        OrvoIntegralRect available = kOrvoCacheUnwritten, read = kOrvoCacheUnwritten;
        OrvoCacheTextureID buffer = 99;
        EXPECT_EQ(cache->getSurface(c.id, c.content, c.requested, &available, &read, &buffer), c.result);
        orvoCacheExpectRect(available, c.available);
        orvoCacheExpectRect(read, c.read);
        // Only a miss clears the texture to 0; a lookup without overlap still names the texture
        // that holds the entry.
        EXPECT_EQ(buffer, c.result == OrvoCacheLookup_Miss ? 0u : texture);
        // Only a full hit at the stored size counts as use. Partial and scaled hits leave the mark
        // off, which later lets compaction drop the entry.
        EXPECT_EQ(cache->wasUsedSinceLastCompaction(c.id), c.used);
    }

    // A stored entry whose content bounds have no area never answers a hit.
    const auto cache = makeCache();
    const OrvoSurfaceIDPtr line = orvoCacheID();
    ASSERT_TRUE(cache->addSurface(QStringLiteral("Line"), line, {0, 0, 100, 0}, {0, 0, 100, 0}));
    // The current content has an area here, so the miss comes from the stored side, 0 high. The
    // three outputs may be null when only the answer matters.
    EXPECT_EQ(cache->getSurface(line, {0, 0, 100, 100}, {0, 0, 100, 100}, nullptr, nullptr, nullptr), OrvoCacheLookup_Miss);
}

TEST(OrvoCacheLayout, BoundsMappingRoundsHalvesAwayFromZero)
{
    // Halves at both signs: 2.5 gives 3 and -2.5 gives -3; 7.5 gives 8.
    orvoCacheExpectRect(OrvoCacheSubbounds({-5, 5, 5, 15}, {0, 0, 100, 100}, {0, 0, 50, 50}), {-3, 3, 3, 8});
    // Offsets are taken from the origin of the outer bounds and each axis scales on its own: x 10
    // to 30 gives 0 to 20, doubled to 0 to 40; y 20 to 40 gives 0 to 20, halved to 0 to 10.
    orvoCacheExpectRect(OrvoCacheSubbounds({10, 20, 30, 40}, {10, 20, 110, 120}, {0, 0, 200, 50}), {0, 0, 40, 10});
}

TEST(OrvoCacheLayout, StoringPacksAndReplaces)
{
    OrvoCacheTestTextures textures({100, 100});
    OrvoCacheLayout cache(textures, 5);
    const OrvoSurfaceIDPtr a = orvoCacheID();
    // The stored part is 100 x 50, so it lands at the texture's origin whatever its place in the
    // content; the copy reads from (10, 10) and writes to (0, 0).
    ASSERT_TRUE(cache.addSurface(QStringLiteral("A"), a, {10, 10, 110, 110}, {10, 10, 110, 60}));
    // A new texture is labelled by its number, marked magenta, then filled.
    EXPECT_EQ(textures.calls, (QStringList{QStringLiteral("borrow 1 \"OrvoCache Texture 1\""), QStringLiteral("fill 1"),
                                           QStringLiteral("copy 0 (10, 10, 110, 60) to 1 (0, 0, 100, 50)")}));
    // Compaction has nothing to gain until an entry has been removed or replaced.
    EXPECT_FALSE(cache.canCompact());

    // The same ID again replaces the entry; its old place waits for compaction.
    ASSERT_TRUE(cache.addSurface(QStringLiteral("A"), a, {0, 0, 100, 100}, {0, 0, 100, 50}));
    // The old rows 0 to 50 are not reused, so the replacement goes below them and the texture is
    // now full with a single live entry.
    orvoCacheExpectRect(cache.cachedData(a)->rect, {0, 50, 100, 100});
    EXPECT_EQ(cache.entryCount(), 1u);
    EXPECT_EQ(cache.buffersThatMayBenefitFromCompaction(), std::set<OrvoCacheTextureID>{1});
    EXPECT_TRUE(cache.canCompact());
    // The tree keeps both places taken.
    OrvoCacheNodeContainer tree({100, 100});
    // Repeats the two adds on a bare tree to compare shapes. The first takes node 0; the second
    // skips node 1, the strip of no width to its right, and takes node 2 below, so node 1 keeps
    // its zero info.
    EXPECT_EQ(OrvoCacheInsert(tree, 0, {100, 50}, {{10, 10, 110, 110}, {10, 10, 110, 60}}), 0);
    EXPECT_EQ(OrvoCacheInsert(tree, 0, {100, 50}, {{0, 0, 100, 100}, {0, 0, 100, 50}}), 2);
    EXPECT_EQ(cache.description(), tree.description());
    orvoCacheExpectRect(tree.node(2).info.availableBounds, {0, 0, 100, 50});
    orvoCacheExpectRect(tree.node(1).info.availableBounds, {0, 0, 0, 0});
    OrvoCacheNodeContainer fresh({100, 100});
    // The size asked for must match the available bounds. The width agrees at 10, but the height
    // is 10 against 20, so the height check is the one that fires.
    EXPECT_KES_ASSERTION(OrvoCacheInsert(fresh, 0, {10, 10}, {{0, 0, 20, 20}, {0, 0, 10, 20}}), "OrvoIntegralRectHeight(updatedNode.rect)");

    // A surface larger than a texture, or stored outside its content, is a programming error.
    EXPECT_KES_ASSERTION(cache.addSurface(QStringLiteral("B"), orvoCacheID(), {0, 0, 200, 10}, {0, 0, 200, 10}), "newRectSize.width <=");
    EXPECT_KES_ASSERTION(cache.addSurface(QStringLiteral("B"), orvoCacheID(), {0, 0, 10, 10}, {0, 0, 20, 10}), "OrvoIntegralRectContains");

    cache.clear();
    EXPECT_EQ(textures.calls.last(), QStringLiteral("return 1"));
    EXPECT_EQ(cache.bufferCount(), 0u);
    // After clearing, the ID is unknown again, hence a miss and not an answer about overlap.
    EXPECT_EQ(cache.getSurface(a, {0, 0, 100, 100}, {0, 0, 100, 50}, nullptr, nullptr, nullptr), OrvoCacheLookup_Miss);
}

TEST(OrvoCacheLayout, FullCache)
{
    OrvoCacheTestTextures textures({100, 100});
    KesLogCapture log;
    {
        // Nothing removed: no compaction, no message.
        OrvoCacheLayout cache(textures, 1);
        // With a limit of one texture, A leaves no room. Though A was never read, it is not
        // evicted: without a removal the add is refused before any texture is touched.
        ASSERT_TRUE(cache.addSurface(QStringLiteral("A"), orvoCacheID(), {0, 0, 100, 100}, {0, 0, 100, 100}));
        const QStringList before = textures.calls;
        EXPECT_FALSE(cache.addSurface(QStringLiteral("B"), orvoCacheID(), {0, 0, 10, 10}, {0, 0, 10, 10}));
        EXPECT_EQ(textures.calls, before);
    }
    EXPECT_TRUE(log.lines.isEmpty());
    {
        // Every entry of the texture removed: fast compaction empties it and the add lands there.
        OrvoCacheLayout cache(textures, 1);
        const OrvoSurfaceIDPtr a = orvoCacheID(), b = orvoCacheID();
        ASSERT_TRUE(cache.addSurface(QStringLiteral("A"), a, {0, 0, 100, 100}, {0, 0, 100, 100}));
        cache.removeSurface(a);
        textures.calls.clear();
        ASSERT_TRUE(cache.addSurface(QStringLiteral("B"), b, {0, 0, 100, 100}, {0, 0, 100, 100}));
        const OrvoCacheTextureID texture = cache.cachedData(b)->buffer;
        // The texture is filled again and reused in place, with no borrow and no copy of old
        // entries, since none is left to keep.
        EXPECT_EQ(textures.calls, (QStringList{QStringLiteral("fill %1").arg(texture), QStringLiteral("copy 0 (0, 0, 100, 100) to %1 (0, 0, 100, 100)").arg(texture)}));
        EXPECT_FALSE(cache.canCompact());
        EXPECT_EQ(cache.bufferCount(), 1u);
    }
    {
        // Compaction ran but made no room: the one message.
        OrvoCacheLayout cache(textures, 1);
        const OrvoSurfaceIDPtr a = orvoCacheID(), b = orvoCacheID();
        ASSERT_TRUE(cache.addSurface(QStringLiteral("A"), a, {0, 0, 100, 60}, {0, 0, 100, 60}));
        ASSERT_TRUE(cache.addSurface(QStringLiteral("B"), b, {0, 0, 100, 40}, {0, 0, 100, 40}));
        // The full read makes compaction keep A. Its 60 rows leave 40, and C needs 100.
        EXPECT_EQ(cache.getSurface(a, {0, 0, 100, 60}, {0, 0, 100, 60}, nullptr, nullptr, nullptr), OrvoCacheLookup_Hit);
        cache.removeSurface(b);
        EXPECT_FALSE(cache.addSurface(QStringLiteral("C"), orvoCacheID(), {0, 0, 100, 100}, {0, 0, 100, 100}));
        // The log has been captured since the start of the test, so this also shows that the two
        // caches before logged nothing.
        EXPECT_EQ(log.lines, QStringList{QStringLiteral("Failed to add C even after compaction")});
        ASSERT_NE(cache.cachedData(a), nullptr);
    }
    {
        // A texture the device cannot make stores nothing.
        OrvoCacheLayout cache(textures, 5);
        textures.canBorrow = false;
        // The refused borrow must not leave a texture counted that was never made.
        EXPECT_FALSE(cache.addSurface(QStringLiteral("A"), orvoCacheID(), {0, 0, 10, 10}, {0, 0, 10, 10}));
        EXPECT_EQ(cache.bufferCount(), 0u);
        textures.canBorrow = true;
    }
}

TEST(OrvoCacheLayout, FullCompactionKeepsWhatWasReadInFull)
{
    OrvoCacheTestTextures textures({100, 100});
    OrvoCacheLayout cache(textures, 2);
    const OrvoSurfaceIDPtr a = orvoCacheID(), b = orvoCacheID(), c = orvoCacheID(), d = orvoCacheID(), e = orvoCacheID();
    ASSERT_TRUE(cache.addSurface(QStringLiteral("A"), a, {0, 0, 100, 50}, {0, 0, 100, 50}));      // texture 1 at the top
    ASSERT_TRUE(cache.addSurface(QStringLiteral("B"), b, {0, 0, 100, 30}, {0, 0, 100, 30}));      // texture 1 below it
    ASSERT_TRUE(cache.addSurface(QStringLiteral("C"), c, {0, 0, 100, 100}, {0, 0, 100, 100}));    // texture 2
    // C needed a whole texture, but 50 + 30 rows left 20 free in texture 1, so E goes back there.
    ASSERT_TRUE(cache.addSurface(QStringLiteral("E"), e, {0, 0, 100, 20}, {0, 0, 100, 20}));      // texture 1 at the bottom
    EXPECT_EQ(cache.getSurface(a, {0, 0, 100, 50}, {0, 0, 100, 50}, nullptr, nullptr, nullptr), OrvoCacheLookup_Hit);
    // Read only in part, or at another size: not kept.
    EXPECT_EQ(cache.getSurface(c, {0, 0, 100, 100}, {0, 0, 100, 150}, nullptr, nullptr, nullptr), OrvoCacheLookup_PartialHit);
    EXPECT_EQ(cache.getSurface(e, {0, 0, 200, 40}, {0, 0, 200, 40}, nullptr, nullptr, nullptr), OrvoCacheLookup_ScaledHit);
    // This removal is what allows compaction at all; with both textures taken and the limit at 2,
    // D would otherwise be refused.
    cache.removeSurface(b);
    textures.calls.clear();

    // Texture 1 may be filled only after A has been copied out of it. Nothing in texture 2 is
    // kept, so no copy follows, and the emptied texture 1 takes its place and receives D.
    ASSERT_TRUE(cache.addSurface(QStringLiteral("D"), d, {0, 0, 100, 100}, {0, 0, 100, 100}));
    // A moved from texture 1 into a new spare (3); texture 1, then texture 2, became the spare.
    EXPECT_EQ(textures.calls, (QStringList{QStringLiteral("borrow 3 \"\""), QStringLiteral("fill 3"),
                                           QStringLiteral("copy 1 (0, 0, 100, 50) to 3 (0, 0, 100, 50)"), QStringLiteral("fill 1"),
                                           QStringLiteral("copy 0 (0, 0, 100, 100) to 1 (0, 0, 100, 100)")}));
    EXPECT_EQ(cache.buffers(), (std::vector<OrvoCacheTextureID>{3, 1}));
    EXPECT_EQ(cache.compactBuffer(), 2u);
    // The spare counts here: two textures in use plus texture 2, one more than the limit given to
    // the cache.
    EXPECT_EQ(cache.bufferCount(), 3u);
    EXPECT_EQ(cache.cachedData(a)->buffer, 3u);
    EXPECT_EQ(cache.cachedData(d)->buffer, 1u);
    EXPECT_EQ(cache.cachedData(b), nullptr);
    EXPECT_EQ(cache.cachedData(c), nullptr);
    EXPECT_EQ(cache.cachedData(e), nullptr);
    EXPECT_EQ(cache.entryCount(), 2u);
    EXPECT_FALSE(cache.canCompact());
    // Compaction resets the marks, so A has to be read in full again to outlast the next one.
    EXPECT_FALSE(cache.wasUsedSinceLastCompaction(a));

    cache.clear();
    // Textures in use go back first, in their order, and the spare last.
    EXPECT_EQ(textures.calls.mid(textures.calls.size() - 3), (QStringList{QStringLiteral("return 3"), QStringLiteral("return 1"), QStringLiteral("return 2")}));
}
