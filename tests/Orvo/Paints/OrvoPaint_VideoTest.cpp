/*
 * Checks video paints and the keys under which their players are looked up. A paint is a snapshot
 * of one moment and compares by identity, while a key made from it compares the surface, the fill
 * or stroke role and the movie's byte buffer. Paints made for successive frames therefore differ
 * but lead to the same player. Undrawable parts give no paint through the drawable factory and an
 * assertion through the constructor.
 */
#include "Orvo/Paints/OrvoPaint.h"
#include "Orvo/Paints/OrvoTextureKeys.h"

#include "KesTestSupport.h"

#include <cmath>
#include <unordered_set>

namespace {

// Parts that are valid as they stand: a 160 by 90 rectangle, normal speed and half volume. The
// parameters are what the tests vary most; a test that needs another field changed edits the
// returned value.
OrvoPaint_Video::Parts orvoVideoParts(const QByteArray &movie, const OrvoSurfaceIDPtr &surface, bool isFill, double time)
{
    return OrvoPaint_Video::Parts{.isAutomatic = true, .isFill = isFill, .data = movie, .UTI = QStringLiteral("public.mpeg-4"),
                                  .time = time, .speed = 1, .volume = 0.5, .surfaceID = surface, .rect = cg::Rect(0, 0, 160, 90)};
}

} // namespace

TEST(OrvoPaint_Video, FieldsAndIdentity)
{
    const QByteArray movie("movie bytes");
    const OrvoSurfaceIDPtr surface = OrvoSurfaceID::empty()->addingRandom();
    const OrvoPaint_VideoPtr paint = OrvoPaint_Video::paintWithVideoData(orvoVideoParts(movie, surface, false, 2.5));
    // A video shares the image paint's shader name but, unlike an image paint, reports itself
    // opaque.
    EXPECT_EQ(paint->shaderPaint(), QStringLiteral("Image"));
    EXPECT_FALSE(paint->isTransparent());
    EXPECT_TRUE(paint->isAutomatic());
    EXPECT_FALSE(paint->isFill());
    // The address is compared, not the content: the key identifies a movie by its buffer, so the
    // paint must not copy it.
    EXPECT_EQ(paint->data().constData(), movie.constData());
    EXPECT_EQ(paint->UTI(), QStringLiteral("public.mpeg-4"));
    EXPECT_EQ(paint->time(), 2.5);
    EXPECT_EQ(paint->speed(), 1);
    EXPECT_EQ(paint->volume(), 0.5);
    EXPECT_EQ(paint->surfaceID().get(), surface.get());
    EXPECT_EQ(paint->rect(), cg::Rect(0, 0, 160, 90));
    // Paints compare by identity.
    EXPECT_FALSE(KesIsEqual(paint, OrvoPaint_Video::paintWithVideoData(orvoVideoParts(movie, surface, false, 2.5))));
}

TEST(OrvoPaint_Video, KeysIgnoreTimeAndTellFillStrokeAndBuffersApart)
{
    const QByteArray movie("movie bytes");
    const OrvoSurfaceIDPtr surface = OrvoSurfaceID::empty()->addingRandom();
    // Rebuilt from the same layer IDs, so the match below does not rely on handing over the same
    // surface pointer.
    const OrvoSurfaceIDPtr sameSurface = OrvoSurfaceID::surfaceIDWithRedovovLayerIDs(surface->redovovLayerIDs());
    const OrvoVideoKeyPtr key = OrvoVideoKey::videoKeyWithVideoPaint(OrvoPaint_Video::paintWithVideoData(orvoVideoParts(movie, surface, true, 1)));

    // The next frame's paint of the same layer fill: another time, speed, rect, not playing.
    OrvoPaint_Video::Parts later = orvoVideoParts(movie, sameSurface, true, 7);
    // The movie buffer, the surface's layer IDs and the fill flag stay as they were. If a field
    // changed here entered the key, playback would miss its existing player on the next frame.
    later.isAutomatic = false, later.speed = 0, later.volume = 0, later.rect = cg::Rect(5, 5, 10, 10);
    const OrvoVideoKeyPtr laterKey = OrvoVideoKey::videoKeyWithVideoPaint(OrvoPaint_Video::paintWithVideoData(later));
    EXPECT_TRUE(KesIsEqual(key, laterKey));
    EXPECT_EQ(key->hash(), laterKey->hash());

    // Each case changes one of the parts that make up the key and leaves the others as in the
    // first key.
    struct Case {
        const char *name;
        OrvoPaint_Video::Parts parts;
    } others[] = {
        {"the layer's stroke", orvoVideoParts(movie, surface, false, 1)},
        {"equal bytes in a separate buffer", orvoVideoParts(QByteArray(movie.constData(), movie.size()), surface, true, 1)},
        {"another surface", orvoVideoParts(movie, surface->addingRandom(), true, 1)},
    };
    for (const Case &c : others) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(KesIsEqual(key, OrvoVideoKey::videoKeyWithVideoPaint(OrvoPaint_Video::paintWithVideoData(c.parts))));
    }

    // The hasher and the comparison work on the keys rather than on the shared pointers, so a key
    // made for a later frame finds the entry stored under the first one.
    std::unordered_set<OrvoVideoKeyPtr, OrvoKeyHasher, OrvoKeyEqual> players{key};
    EXPECT_TRUE(players.count(laterKey));
}

TEST(OrvoPaint_Video, VideoOfNoAreaOrNoBytesIsNotBuilt)
{
    // A video-filled layer resized to a line gives no paint, as a missing movie does.
    const QByteArray movie("movie bytes");
    const OrvoSurfaceIDPtr surface = OrvoSurfaceID::empty()->addingRandom();
    struct Case {
        const char *name;
        QByteArray data;
        cg::Rect rect;
    } cases[] = {
        {"zero width", movie, cg::Rect(0, 0, 0, 90)},
        {"zero height", movie, cg::Rect(0, 0, 160, 0)},
        {"NaN size", movie, cg::Rect(0, 0, std::nan(""), 90)},
        {"empty bytes", QByteArray(), cg::Rect(0, 0, 160, 90)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Surface, time and the remaining fields are valid, so a refusal can come only from the
        // bytes or the rectangle of the case.
        OrvoPaint_Video::Parts parts = orvoVideoParts(c.data, surface, true, 0);
        parts.rect = c.rect;
        EXPECT_FALSE(OrvoPaint_Video::drawablePaintWithVideoData(parts));
    }
    EXPECT_TRUE(OrvoPaint_Video::drawablePaintWithVideoData(orvoVideoParts(movie, surface, true, 0)));

    // Building one directly stays a programming error.
    EXPECT_KES_ASSERTION(OrvoPaint_Video(orvoVideoParts(QByteArray(), surface, true, 0)), "data.length > 0");
    OrvoPaint_Video::Parts flat = orvoVideoParts(movie, surface, true, 0);
    flat.rect = cg::Rect(0, 0, 160, 0);
    EXPECT_KES_ASSERTION(OrvoPaint_Video(std::move(flat)), "rect.size.width * rect.size.height > 0");
}
