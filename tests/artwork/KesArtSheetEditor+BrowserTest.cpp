#include "artwork/KesArtSheetEditor.h"

#include "KesArtRecording.h"

#include "platform/text/CTFont.h"

using KSE = KesArtSheetEditor;
using Kind = KesArtRecord::Kind;

TEST(KesArtSheetEditorBrowser, FixedPartsKeepTheirSizeWhateverTheFrame)
{
    for (double w : {60.0, 200.0}) {
        const std::string name = "width " + std::to_string(int(w));
        KesArtRecording tag(210, 20);
        KSE::drawBranchNavigationButton(*tag.context, cg::Rect(0, 0, w, 20), false, QStringLiteral("main"));
        kesExpectRect(tag.of(Kind::Fill)[0].bounds, 0.5, 0.5, w - 1, 19, name);
        // The point is 9 long: full height just before it, narrowing to the tip (the fill is at alpha 0.4).
        EXPECT_GT(tag.at(int(w) - 11, 2).a, 0.35) << name;
        EXPECT_GT(tag.at(int(w) - 3, 9).a, 0.35) << name;
        EXPECT_LT(tag.at(int(w) - 3, 2).a, 0.05) << name;
        const auto texts = tag.of(Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        kesExpectRect(texts[0].textRect, 6, -2, w - 7, 15, name + " title");
        EXPECT_EQ(texts[0].text->runs()[0].font->size(), ct::SmallSystemFontSize());
        EXPECT_EQ(texts[0].text->runs()[0].font->postScriptName(), QStringLiteral("Inter-SemiBold"));

        KesArtRecording arrow(210, 40);
        KSE::drawTransitionArrow(*arrow.context, cg::Rect(0, 5, w, 30));
        const auto fills = arrow.of(Kind::Fill);
        ASSERT_EQ(fills.size(), 2u);
        kesExpectRect(fills[0].bounds, w - 13, 14, 13, 10, name + " head");
        kesExpectRect(fills[1].bounds, 0, 18, w - 13, 2, name + " shaft");
        EXPECT_EQ(fills[0].color, KSE::selectionColor()->rgba());
    }
    // Highlighted, the tag takes the selection colours.
    KesArtRecording highlighted(60, 20);
    KSE::drawBranchNavigationButton(*highlighted.context, cg::Rect(0, 0, 60, 20), true, std::nullopt);
    EXPECT_EQ(highlighted.of(Kind::Fill)[0].color, KSE::faintSelectionColor()->rgba());
    EXPECT_EQ(highlighted.of(Kind::Stroke)[0].color, KSE::selectionColor()->rgba());
    EXPECT_TRUE(highlighted.of(Kind::Text).empty());
}

TEST(KesArtSheetEditorBrowser, MainButtonFaceOverlayAndTitle)
{
    const KesArtColorPtr face = KesArtColor::colorWithRGBA(1, 0.8, 0.2, 1), text = KesArtColor::black();
    for (bool highlighted : {false, true}) {
        KesArtRecording r(120, 40);
        KSE::drawMainButton(*r.context, cg::Rect(0, 4, 100, 24), text, face, highlighted, QStringLiteral("Play"));
        const auto fills = r.of(Kind::Fill);
        ASSERT_EQ(fills.size(), highlighted ? 2u : 1u);
        kesExpectRect(fills[0].bounds, 0, 4, 100, 24, "face");
        if (highlighted) {
            EXPECT_NEAR(fills[1].alpha, 0.2, 1e-12);
            EXPECT_EQ(fills[1].color, (cg::RGBA{0, 0, 0, 1}));
        }
        const KesArtRecord title = r.of(Kind::Text)[0];
        kesExpectRect(title.textRect, 13, 3, 72, 24, "title");
        EXPECT_NEAR(title.alpha, 0.9, 1e-12);
        EXPECT_EQ(title.text->paragraphStyle().alignment, ct::TextAlignment::Center);
        EXPECT_EQ(title.text->runs()[0].font->size(), ct::SystemFontSize());
    }
}

TEST(KesArtSheetEditorBrowser, LockAndEye)
{
    // Locked, the shackle stands over the body (x + 7 to x + 14); open, six units aside.
    for (auto [locked, from] : {std::pair{true, 7.0}, std::pair{false, 1.0}}) {
        KesArtRecording r(40, 20);
        KSE::drawSmallLock(*r.context, cg::Rect(10, 0, 20, 20), locked);
        const auto fills = r.of(Kind::Fill);
        ASSERT_GE(fills.size(), 2u);
        kesExpectRect(fills[0].bounds, 10 + from, 1, 7, 6, locked ? "closed shackle" : "open shackle");
        kesExpectRect(fills[1].bounds, 16, 7, 9, 7, "body");
        EXPECT_EQ(fills[1].color, KSE::brightNeutralColor()->rgba());
        EXPECT_FALSE(r.of(Kind::BeginLayer).empty()); // the body's inner shadow
        // The shackle is a U: its inside is empty.
        EXPECT_LT(r.at(int(10 + from + 3), 4).a, 0.05);
        EXPECT_GT(r.at(int(10 + from), 4).a, 0.5);
    }

    // A hidden item's eye is the plain almond; a shown one has the iris ring cut
    // out round the pupil, and the inner shadow.
    KesArtRecording hidden(20, 20), shown(20, 20);
    KSE::drawSmallEye(*hidden.context, cg::Rect(0, 0, 20, 20), true);
    KSE::drawSmallEye(*shown.context, cg::Rect(0, 0, 20, 20), false);
    ASSERT_EQ(hidden.records.size(), 1u);
    kesExpectRect(hidden.records[0].bounds, 1, 4, 17, 9, "almond");
    EXPECT_GT(hidden.at(12, 8).a, 0.9);
    EXPECT_FALSE(shown.of(Kind::BeginLayer).empty());
    EXPECT_LT(shown.at(12, 8).a, 0.1); // in the iris ring
    EXPECT_GT(shown.at(9, 8).a, 0.9);  // the pupil
    EXPECT_GT(shown.at(3, 8).a, 0.5);  // the almond beside the iris
}

TEST(KesArtSheetEditorBrowser, VersionDotsAndConnections)
{
    // Highlighted and focused: the highlight ring is drawn over the focus ring.
    KesArtRecording key(14, 14);
    KSE::drawKeyVersion(*key.context, true, true, true);
    const auto strokes = key.of(Kind::Stroke);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].color, KSE::selectionColor()->rgba());
    EXPECT_EQ(strokes[1].color, KSE::subselectionColor()->rgba());
    kesExpectColor(key.at(7, 12), KSE::subselectionColor()->rgba(), "ring");
    kesExpectColor(key.at(7, 7), KSE::versionsSelectedFillColor()->rgba(), "dot");
    KesArtRecording plain(14, 14);
    KSE::drawKeyVersion(*plain.context, false, false, false);
    ASSERT_EQ(plain.records.size(), 1u);
    EXPECT_EQ(plain.records[0].color, KSE::brightNeutralColor()->rgba());
    KesArtRecording minor(14, 14);
    KSE::drawMinorVersion(*minor.context);
    kesExpectRect(minor.records[0].bounds, 6, 6, 2, 2, "minor dot");

    // A vertical connection 14 wide passes through the key version's centre; wider, the line keeps 7 from the right.
    for (double w : {14.0, 40.0}) {
        KesArtRecording r(50, 60);
        KSE::drawVerticalVersionConnection(*r.context, cg::Rect(0, 0, w, 50), false, false, false);
        const KesArtRecord line = r.of(Kind::Stroke)[0];
        EXPECT_NEAR(line.bounds.minX(), w - 7, 1e-9);
        EXPECT_NEAR(line.bounds.maxX(), w - 7, 1e-9);
        EXPECT_EQ(line.lineWidth, 2);
        EXPECT_EQ(line.color, KSE::neutralColor()->rgba());
        kesExpectRect(r.of(Kind::Fill)[0].baseBounds, 4, 40, 6, 6, "key version's dot at the left edge");
    }
    // Left and right: the line runs down one side and along the bottom; the key version in the top corner.
    for (bool right : {false, true}) {
        KesArtRecording r(80, 60);
        const cg::Rect frame(0, 0, 70, 50);
        right ? KSE::drawRightVersionConnection(*r.context, frame, false, true, false)
              : KSE::drawLeftVersionConnection(*r.context, frame, false, true, false);
        const KesArtRecord line = r.of(Kind::Stroke)[0];
        EXPECT_EQ(line.color, KSE::selectionColor()->rgba());
        kesExpectRect(line.bounds, 7, 7, 56, 36, right ? "right line" : "left line");
        kesExpectRect(r.of(Kind::Fill)[0].baseBounds, right ? 60 : 4, 40, 6, 6, "key version");
    }
}
