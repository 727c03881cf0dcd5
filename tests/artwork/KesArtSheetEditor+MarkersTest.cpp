#include "artwork/KesArtSheetEditor.h"

#include "KesArtImageShown.h"

using KSE = KesArtSheetEditor;
using Kind = KesArtRecord::Kind;

TEST(KesArtSheetEditorMarkers, FlippedImagesMadeOnce)
{
    struct Row {
        const char *name;
        KesArtImagePtr (*image)();
        bool isNew;
    } rows[] = {
        {"command", &KSE::imageOfCommand, false},
        {"notification", &KSE::imageOfNotification, false},
        {"command new", &KSE::imageOfCommandNew, true},
        {"notification new", &KSE::imageOfNotificationNew, true},
    };
    for (const Row &row : rows) {
        const KesArtImagePtr image = row.image();
        EXPECT_EQ(image.get(), row.image().get()) << row.name;
        EXPECT_EQ(image->size(), cg::Size(20, 20)) << row.name;
        EXPECT_TRUE(image->isFlipped()) << row.name;
        // The badge sits in the upper-right corner as shown; the plain markers leave it empty.
        const auto shown = kesShownImage(image);
        const cg::RGBA badge = shown->at(18, 18);
        if (row.isNew) kesExpectColor(badge, cg::RGBA{0, 0, 0, 1}, row.name, 0.05);
        else EXPECT_LT(badge.a, 0.6) << row.name;
        if (row.isNew) kesExpectColor(shown->at(16, 16), cg::RGBA{1, 1, 1, 1}, "the badge's plus", 0.05);
    }

    // The command bubble's tail at the lower right of its image; the bell's knob at the top.
    const auto command = kesShownImage(KSE::imageOfCommand());
    EXPECT_GT(command->at(17, 2).a, 0.5);
    EXPECT_LT(command->at(17, 17).a, 0.1);
    const auto bell = kesShownImage(KSE::imageOfNotification());
    EXPECT_LT(bell->at(10, 15).r, 0.2); // the knob, black over the blue disc, at (9, 4) of the design
    kesExpectColor(bell->at(10, 12), KSE::selectionColor()->rgba(), "inside the bell", 0.1);

    // Drawn unflipped with its design-size form the tail is at the upper right.
    KesArtRecording unflipped(20, 20);
    KSE::drawCommand(*unflipped.context);
    EXPECT_GT(unflipped.at(17, 17).a, 0.5);
    EXPECT_LT(unflipped.at(17, 2).a, 0.1);
    // Its rim is the outline stroked at alpha 0.5 before the fill, the marks at 0.7.
    ASSERT_EQ(unflipped.of(Kind::Stroke).size(), 1u);
    EXPECT_NEAR(unflipped.of(Kind::Stroke)[0].alpha, 0.5, 1e-12);
    const auto fills = unflipped.of(Kind::Fill);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].color, KSE::originColor()->rgba());
    EXPECT_NEAR(fills[1].alpha, 0.7, 1e-12);
    kesExpectRect(fills[2].bounds, 9, 13, 2, 2, "exclamation dot");
}

TEST(KesArtSheetEditorMarkers, SymbolBadgeShowsBlackArrowsThroughTheDisc)
{
    KesArtRecording r(16, 16);
    KSE::drawSymbolThumbnail(*r.context);
    const auto fills = r.of(Kind::Fill);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].color, (cg::RGBA{0, 0, 0, 1}));
    EXPECT_EQ(fills[1].color, KSE::timeColor()->rgba());
    // Through the arrows' holes the black disc shows; round them the time colour.
    for (auto [x, y] : {std::pair{8, 12}, std::pair{4, 7}, std::pair{9, 4}}) kesExpectColor(r.at(x, y), cg::RGBA{0, 0, 0, 1}, "arrow", 0.25);
    for (auto [x, y] : {std::pair{7, 8}, std::pair{2, 12}, std::pair{12, 2}, std::pair{7, 1}})
        kesExpectColor(r.at(x, y), KSE::timeColor()->rgba(), "disc", 0.1);

    // At its design size in a 16 × 16 frame under behaviour 3, and still 16 × 16 in the middle of a 32 × 32 one.
    for (auto [frame, want] : {std::pair{cg::Rect(0, 0, 16, 16), cg::Rect(0, 0, 16, 16)}, std::pair{cg::Rect(0, 0, 32, 32), cg::Rect(8, 8, 16, 16)}}) {
        KesArtRecording framed(32, 32);
        KSE::drawSymbolThumbnail(*framed.context, frame, KesArtSheetResizingBehaviorCenter);
        kesExpectRect(framed.of(Kind::Fill)[1].baseBounds, want.origin.x - 0.78, want.origin.y - 0.78, 17.56, 17.56, "badge", 0.02);
    }
}
