#include "artwork/KesArtSheet.h"

#include "KesArtRecording.h"

#include <gtest/gtest.h>

namespace {

std::vector<QString> runTexts(const ct::AttributedString &s)
{
    std::vector<QString> out;
    for (const ct::AttributedRun &run : s.runs()) out.push_back(s.string().mid(run.location, run.length));
    return out;
}

} // namespace

TEST(KesArtSheetWatermark, BandHairlineAndACreditRightAlignedInTheTextBox)
{
    KesArtRecording r(400, 250);
    KesArtSheet::drawRecordingOverlay(*r.context, cg::Rect(50, 30, 300, 200), QStringLiteral("Ann"));
    const KesArtRecord *band = r.first(KesArtRecord::Kind::Fill);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->bounds, cg::Rect(50, 30, 300, 20));
    EXPECT_EQ(band->color, (cg::RGBA{1, 0.797, 0.203, 1}));
    const KesArtRecord *hairline = r.first(KesArtRecord::Kind::Stroke);
    ASSERT_TRUE(hairline);
    EXPECT_EQ(hairline->bounds, cg::Rect(50, 49.5, 300, 0));
    EXPECT_EQ(hairline->color, (cg::RGBA{0, 0, 0, 1}));
    EXPECT_EQ(hairline->lineWidth, 1);
    EXPECT_NEAR(hairline->alpha, 0.1, 1e-12);
    const KesArtRecord *credit = r.first(KesArtRecord::Kind::Text);
    ASSERT_TRUE(credit);
    // The text box keeps (7, 0) whatever the video rectangle's origin, with its width.
    EXPECT_EQ(credit->textRect, cg::Rect(7, 0, 286, 20));
    ASSERT_TRUE(credit->text);
    EXPECT_EQ(credit->text->paragraphStyle().alignment, ct::TextAlignment::Right);
    const ct::AttributedString &text = *credit->text;
    EXPECT_EQ(runTexts(text), (std::vector<QString>{"Made", " by ", "Ann", " in ", KesArtSheet::watermarkWebAddress()}));
    const auto &runs = text.runs();
    ASSERT_EQ(runs.size(), 5u);
    for (std::size_t i : {0u, 1u, 3u}) {
        ASSERT_TRUE(runs[i].font);
        EXPECT_EQ(runs[i].font->postScriptName(), QStringLiteral("Inter-Medium"));
        EXPECT_EQ(runs[i].font->size(), 12);
        EXPECT_EQ(*runs[i].color, (cg::RGBA{0, 0, 0, 0.7}));
    }
    for (std::size_t i : {2u, 4u}) {
        ASSERT_TRUE(runs[i].font);
        EXPECT_EQ(runs[i].font->postScriptName(), QStringLiteral("Inter-SemiBold"));
        EXPECT_EQ(*runs[i].color, (cg::RGBA{0, 0, 0, 1}));
    }
    // The band and the state as they were: nothing of the drawing's alpha stays.
    EXPECT_EQ(r.bitmap->alpha(), 1);
    const cg::RGBA yellow = r.bitmap->pixelAt(100, 35);
    EXPECT_NEAR(yellow.r, 1, 0.01);
    EXPECT_NEAR(yellow.g, 0.797, 0.01);
    EXPECT_NEAR(yellow.b, 0.203, 0.01);

    // Without an author: "Made", " in " and the address.
    for (const std::optional<QString> &none : {std::optional<QString>(), std::optional<QString>(QString())}) {
        KesArtRecording n(100, 100);
        KesArtSheet::drawRecordingOverlay(*n.context, cg::Rect(0, 0, 640, 360), none);
        ASSERT_TRUE(n.first(KesArtRecord::Kind::Text));
        EXPECT_EQ(runTexts(*n.first(KesArtRecord::Kind::Text)->text), (std::vector<QString>{"Made", " in ", KesArtSheet::watermarkWebAddress()}));
        EXPECT_EQ(n.first(KesArtRecord::Kind::Text)->textRect, cg::Rect(7, 0, 626, 20));
    }
}

TEST(KesArtSheetWatermark, TheCreditEndsSevenPointsFromTheRightAndTheBandFollowsTheScale)
{
    KesArtRecording r(300, 40);
    KesArtSheet::drawRecordingOverlay(*r.context, cg::Rect(0, 0, 300, 200), QStringLiteral("Ann"));
    int left = 300, right = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 300; ++x) {
            const cg::RGBA c = r.bitmap->pixelAt(x, y);
            if (c.r < 0.6) left = std::min(left, x), right = std::max(right, x); // ink on the yellow
        }
    EXPECT_LE(right, 293);
    EXPECT_GE(right, 286);
    EXPECT_GT(left, 150); // right-aligned: the line starts well right of the box's left edge

    // At a video scale of 2 with the rectangle halved, the band covers 40 device pixels.
    KesArtRecording s(640, 360, 2);
    KesArtSheet::drawRecordingOverlay(*s.context, cg::Rect(0, 0, 640, 360), QStringLiteral("Ann"));
    EXPECT_NEAR(s.bitmap->pixelAt(5, 30).g, 0.797, 0.02);
    EXPECT_NEAR(s.bitmap->pixelAt(5, 38).g, 0.797 * 0.9, 0.02); // the hairline, two pixels deep
    EXPECT_NEAR(s.bitmap->pixelAt(5, 39).g, 0.797 * 0.9, 0.02);
    EXPECT_NEAR(s.bitmap->pixelAt(5, 41).a, 0, 0.01);
    // A rectangle that is not a number draws nothing.
    KesArtRecording bad(50, 50);
    KesArtSheet::drawRecordingOverlay(*bad.context, cg::Rect(0, 0, std::nan(""), 200), QStringLiteral("Ann"));
    EXPECT_TRUE(bad.records.empty());
}
