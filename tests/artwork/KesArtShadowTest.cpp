#include "artwork/KesArtShadow.h"

#include "artwork/KesArtContext.h"

#include <gtest/gtest.h>

TEST(KesArtShadow, TheSharedConstructorAndTheInnerShadowInsideThePathOnly)
{
    const KesArtShadowPtr plain = KesArtShadow::shadow();
    EXPECT_TRUE(plain->shadowColor()->hasComponents(0, 0, 0, 1.0 / 3));
    EXPECT_EQ(plain->shadowBlurRadius(), 0);
    const KesArtShadowPtr made = KesArtShadow::shadowWithColor(KesArtColor::white(), cg::Size(2, -3), 4);
    EXPECT_EQ(made->shadowColor().get(), KesArtColor::white().get());
    EXPECT_EQ(made->shadowOffset(), cg::Size(2, -3));
    EXPECT_EQ(made->shadowBlurRadius(), 4);

    // A shadow falling 2 down inside a 20 × 20 square: a band along the top edge, none outside.
    auto bitmap = cg::Context::createBitmap(40, 40);
    KesArtContext context(*bitmap);
    const KesArtShadowPtr inner = KesArtShadow::shadowWithColor(KesArtColor::colorWithRGBA(0, 0, 0, 0.5), cg::Size(0, -2), 0);
    KesArtDrawInnerShadow(context, *KesArtRectangle(cg::Rect(10, 10, 20, 20)), *inner);
    EXPECT_NEAR(bitmap->pixelAt(20, 29).a, 0.5, 0.02); // the band, at the shadow's alpha
    EXPECT_NEAR(bitmap->pixelAt(20, 28).a, 0.5, 0.02);
    EXPECT_NEAR(bitmap->pixelAt(20, 26).a, 0, 0.01);   // below the band
    EXPECT_NEAR(bitmap->pixelAt(20, 32).a, 0, 0.01);   // outside the path
    // Scaled by 2, the band is 4 deep.
    auto scaled = cg::Context::createBitmap(40, 40);
    KesArtContext art(*scaled);
    KesArtDrawInnerShadow(art, *KesArtRectangle(cg::Rect(10, 10, 20, 20)), *inner, 2);
    EXPECT_NEAR(scaled->pixelAt(20, 26).a, 0.5, 0.02);
    EXPECT_NEAR(scaled->pixelAt(20, 24).a, 0, 0.01);
}
