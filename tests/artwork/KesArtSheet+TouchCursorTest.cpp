#include "artwork/KesArtSheet.h"

#include "KesArtImageShown.h"

using S = KesArtSheet;
using Kind = KesArtRecord::Kind;

TEST(KesArtSheetTouchCursor, DiscRimAndHaloAtRestAndPressed)
{
    struct Row {
        const char *name;
        void (*draw)(KesArtContext &);
        KesArtImagePtr (*image)();
        cg::Rect rim; // the rim's outer edge in the image
        double shadowBlur, shadowDy, layerAlpha;
    } rows[] = {
        {"at rest", &S::drawTouchCursor, &S::imageOfTouchCursor, {4, 6, 40, 40}, 5, -2, 0.5},
        {"pressed", &S::drawTouchCursorPressed, &S::imageOfTouchCursorPressed, {5, 7, 38, 38}, 3, -0.5, 0.6},
    };
    for (const Row &row : rows) {
        const KesArtImagePtr image = row.image();
        ASSERT_TRUE(image) << row.name;
        EXPECT_EQ(image.get(), row.image().get()) << row.name;
        EXPECT_EQ(image->size(), cg::Size(50, 50)) << row.name;
        EXPECT_FALSE(image->isFlipped()) << row.name;

        // Drawn where the image draws it: the disc's centre at (24, 26).
        KesArtRecording r(50, 50);
        r.context->translate(22, 28);
        row.draw(*r.context);
        const auto gradients = r.of(Kind::Gradient);
        ASSERT_EQ(gradients.size(), 2u) << row.name;
        kesExpectRect(gradients[0].baseBounds, row.rim, std::string(row.name) + " rim", 1e-6);
        EXPECT_EQ(gradients[0].angle, 90);
        EXPECT_NEAR(gradients[1].alpha, 0.8, 1e-12) << row.name;
        const auto fills = r.of(Kind::Fill);
        ASSERT_EQ(fills.size(), 1u) << row.name;
        EXPECT_TRUE(fills[0].shadowed);
        EXPECT_EQ(fills[0].shadowBlur, row.shadowBlur) << row.name;
        EXPECT_EQ(fills[0].shadowOffset, cg::Size(0, row.shadowDy)) << row.name;
        EXPECT_NEAR(r.of(Kind::BeginLayer)[0].alpha, row.layerAlpha, 1e-12) << row.name;

        // The rendered image: the halo is below the disc, never inside it, so the
        // face's clear lower edge shows the background.
        const auto shown = kesShownImage(image);
        const cg::RGBA inside = shown->at(24, int(row.rim.minY()) + 3);
        if (row.layerAlpha == 0.5) {
            EXPECT_LT(inside.a, 0.12) << row.name; // the face is clear there at rest
        } else {
            EXPECT_GT(inside.r, 0.6) << row.name; // and face grey, undarkened, pressed
        }
        EXPECT_GT(shown->at(24, int(row.rim.minY()) - 2).a, 0.05) << row.name;
    }
    // At rest the face is densest at its top; pressed it is turned, densest at the bottom.
    const auto rest = kesShownImage(S::imageOfTouchCursor()), pressed = kesShownImage(S::imageOfTouchCursorPressed());
    EXPECT_GT(rest->at(24, 40).a, rest->at(24, 12).a);
    EXPECT_GT(pressed->at(24, 12).a, pressed->at(24, 40).a);
}
