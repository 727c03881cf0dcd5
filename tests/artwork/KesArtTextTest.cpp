/*
 * Checks how text is placed in a box by reading both the recorded text rectangle and the painted
 * pixels. One font and one vector of records serve several draws in turn, so the vector is cleared
 * before a draw whose record count matters. The cases go from a single line through clipped and
 * wrapped text to a missing string and an unknown font.
 */
#include "artwork/KesArtText.h"

#include <gtest/gtest.h>

TEST(KesArtText, CentredVerticallyClippedToTheBoxAndNothingForAMissingString)
{
    auto bitmap = cg::Context::createBitmap(100, 40);
    KesArtContext context(*bitmap);
    std::vector<KesArtRecord> records;
    context.setRecorder([&](const KesArtRecord &r) { records.push_back(r); });
    const ct::FontRef font = ct::SystemFontOfSize(11);
    const double lineHeight = font->ascent() + font->descent() + font->leading();
    KesArtDrawTextInBox(context, QStringLiteral("Title"), font, KesArtColor::white(), ct::TextAlignment::Center, cg::Rect(10, 10, 80, 18));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].bounds, cg::Rect(10, 10, 80, 18));
    EXPECT_NEAR(records[0].textRect.origin.y, 10 + (18 - lineHeight) / 2, 1e-9);
    EXPECT_NEAR(records[0].textRect.size.height, lineHeight, 1e-9);
    // Nothing outside the box, however long the text.
    KesArtDrawTextInBox(context, QStringLiteral("A title far wider than the box it is given"), font, KesArtColor::white(),
                        ct::TextAlignment::Left, cg::Rect(10, 10, 30, 18));
    for (int x = 0; x < 100; ++x) {
        // The box covers y 10 to 28, so rows 9 and 28 are the first ones below and above it.
        EXPECT_EQ(bitmap->pixelAt(x, 9).a, 0) << x;
        EXPECT_EQ(bitmap->pixelAt(x, 28).a, 0) << x;
    }
    // A wrapped title keeps the lines its box holds, centred as a block.
    records.clear();
    KesArtDrawTextInBox(context, QStringLiteral("A title far wider than the box"), font, KesArtColor::white(), ct::TextAlignment::Left,
                        cg::Rect(0, 0, 30, 2.5 * lineHeight));
    // Of the 2.5 line heights only two whole lines fit, and the remaining half line is shared as a
    // quarter below and a quarter above.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NEAR(records[0].textRect.size.height, 2 * lineHeight, 1e-9);
    EXPECT_NEAR(records[0].textRect.origin.y, 0.25 * lineHeight, 1e-9);
    records.clear();
    KesArtDrawTextInBox(context, std::nullopt, font, KesArtColor::white(), ct::TextAlignment::Left, cg::Rect(0, 0, 50, 20));
    EXPECT_TRUE(records.empty());
    // No font and no colour: the default font, in black.
    auto plain = cg::Context::createBitmap(100, 40);
    KesArtContext art(*plain);
    art.setRecorder([&](const KesArtRecord &r) { records.push_back(r); });
    KesArtDrawTextInBox(art, QStringLiteral("Title"), ct::Font::create(QStringLiteral("NoSuchFace-Regular"), 12), nullptr,
                        ct::TextAlignment::Left, cg::Rect(0, 0, 100, 40));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(records[0].text->runs()[0].font);
    double ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) ink += plain->pixelAt(x, y).a;
    // The record alone would not show that the fallback font paints, so the alpha of all pixels is
    // summed.
    EXPECT_GT(ink, 5);
    EXPECT_EQ(KesArtInsetHorizontally(cg::Rect(1, 2, 30, 18), 5), cg::Rect(6, 2, 20, 18));
}
