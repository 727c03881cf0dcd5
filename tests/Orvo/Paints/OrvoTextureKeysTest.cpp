/*
 * Checks the keys by which textures are found for gradients and images. Gradient keys compare by
 * value, so gradients built separately with the same stops share a texture. Image keys compare the
 * address and length of the bytes, so sharing depends on passing the same buffer along. Both kinds
 * are also looked up in hash sets, which needs equal keys to have equal hashes.
 */
#include "Orvo/Paints/OrvoTextureKeys.h"

#include "KesTestSupport.h"
#include "values/KesColor.h"

#include <unordered_set>

namespace {

// The first stop sits at 0 with the given hue; the second is fixed in colour and moves with the
// given location.
KesGradientPtr orvoTwoStopGradient(double hue, double location)
{
    return KesGradient::gradientWithColors({KesColor::colorWithHue(hue, 1, 1, 1), KesColor::colorWithHue(0.5, 1, 1, 0.5)},
                                           std::vector<double>{0, location});
}

} // namespace

TEST(OrvoTextureKeys, GradientKeysFollowAnimationEquality)
{
    const KesGradientPtr a = orvoTwoStopGradient(0.1, 1);
    const KesGradientPtr b = orvoTwoStopGradient(0.1, 1);
    // Guards the test itself: with one shared object, the equality below would prove nothing about
    // comparing stops.
    ASSERT_NE(a.get(), b.get());
    const OrvoGradientKeyPtr keyA = OrvoGradientKey::gradientKeyWithGradient(a);
    const OrvoGradientKeyPtr keyB = OrvoGradientKey::gradientKeyWithGradient(b);
    EXPECT_TRUE(KesIsEqual(keyA, keyB));
    EXPECT_EQ(keyA->hash(), keyB->hash());
    EXPECT_EQ(keyA->hash(), a->hashForAnimation());

    const KesGradientPtr three = a->addingColor(KesColor::colorWithHue(0.9, 1, 1, 1), 0.5);
    // A further stop, another hue and another location each have to give a different key.
    EXPECT_FALSE(KesIsEqual(keyA, OrvoGradientKey::gradientKeyWithGradient(three)));
    EXPECT_FALSE(KesIsEqual(keyA, OrvoGradientKey::gradientKeyWithGradient(orvoTwoStopGradient(0.2, 1))));
    EXPECT_FALSE(KesIsEqual(keyA, OrvoGradientKey::gradientKeyWithGradient(orvoTwoStopGradient(0.1, 0.7))));

    std::unordered_set<OrvoGradientKeyPtr, OrvoKeyHasher, OrvoKeyEqual> textures{keyA};
    EXPECT_TRUE(textures.count(keyB));
}

TEST(OrvoTextureKeys, ImageKeysCompareTheBytesAddress)
{
    const QByteArray bytes(1 << 20, 'x');
    const QByteArray shared = bytes;
    const QByteArray separate(bytes.constData(), bytes.size());
    const OrvoImageKeyPtr key = OrvoImageKey::imageKeyWithData(bytes);
    EXPECT_EQ(key->data().constData(), bytes.constData());
    EXPECT_TRUE(KesIsEqual(key, OrvoImageKey::imageKeyWithData(shared)));
    EXPECT_EQ(key->hash(), OrvoImageKey::imageKeyWithData(shared)->hash());
    EXPECT_FALSE(KesIsEqual(key, OrvoImageKey::imageKeyWithData(separate)));
    // A shorter view of the same first byte is another image.
    EXPECT_FALSE(KesIsEqual(key, OrvoImageKey::imageKeyWithData(QByteArray::fromRawData(bytes.constData(), 10))));

    // A precached texture's token: a fresh 8-byte buffer that finds its key.
    const QByteArray token(8, '\0');
    std::unordered_set<OrvoImageKeyPtr, OrvoKeyHasher, OrvoKeyEqual> textures{OrvoImageKey::imageKeyWithData(token), key};
    EXPECT_TRUE(textures.count(OrvoImageKey::imageKeyWithData(token)));
    // Equal content in another buffer is not found, so whoever stores a texture under a token must
    // keep that token to find it again.
    EXPECT_FALSE(textures.count(OrvoImageKey::imageKeyWithData(QByteArray(8, '\0'))));
}
