// The timeline's add-keyframe glyph and the driver editor's two-part pill:
// the glyph's colours and when it draws at all, the pill's texts, geometry,
// layer tree, hover colours and their cross-fade, and its hit test.
#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesArtSheetTimelineGlyphs.h"
#include "controls/transport/KesAddKeyframeButton.h"
#include "controls/transport/KesAddKeyframeButtonCell.h"
#include "controls/transport/KesAddMasterHookButton.h"

#include "KesControlsEventScript.h"
#include "KesControlsTestSupport.h"
#include "KesTestImageComparison.h"

#include <cmath>
#include <limits>

namespace {

// Gives the image comparisons their expected picture: a bare 16 by 16 view, as large as the
// buttons under test, that paints just the keyframe icon in a given fill and stroke. It knows no
// hover, press or row state, so a match shows that the button chose exactly these two colours.
class KesKeyframeGlyphReference final : public KesPlatformView {
public:
    KesKeyframeGlyphReference(KesArtColorPtr fill, KesArtColorPtr stroke) : m_fill(std::move(fill)), m_stroke(std::move(stroke))
    {
        resize(16, 16);
    }

protected:
    void drawRect(cg::Context &context, const cg::Rect &) override
    {
        KesArtContext art(context, isFlipped());
        KesArtSheetTimelineGlyphs::drawKeyframeIcon(art, m_fill, m_stroke);
    }

private:
    KesArtColorPtr m_fill, m_stroke;
};

// True at the first pixel whose alpha is above 0, whatever its colour. An image without pixels
// counts as blank, so a check for no ink does not by itself prove that a picture was made.
bool kesHasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}

// A layer without a background colour reads as transparent black. The alpha check in
// kesExpectPillColor then fails with its message, where reading the empty optional would be
// undefined.
cg::RGBA kesPillRGBA(const std::optional<cg::Color> &color)
{
    if (!color) return {0, 0, 0, 0};
    double c[4];
    ca::ColorGetSRGB(*color, c);
    return {c[0], c[1], c[2], c[3]};
}

// The pill's parts share the hook colour in every state and differ just in alpha, so alpha is the
// one expected value passed in. The text in what names the part and the moment, since a failure is
// reported at the same lines for every caller.
void kesExpectPillColor(const ca::LayerRef &layer, double alpha, const char *what)
{
    const cg::RGBA shown = kesPillRGBA(layer->backgroundColor());
    const KesArtColor &hook = *KesArtSheetEditor::hookColor();
    EXPECT_NEAR(shown.r, hook.red(), 1e-6) << what;
    EXPECT_NEAR(shown.g, hook.green(), 1e-6) << what;
    EXPECT_NEAR(shown.b, hook.blue(), 1e-6) << what;
    EXPECT_NEAR(shown.a, alpha, 1e-6) << what;
}

// The unbounded width keeps the text from wrapping, so this is its natural width on one line.
double kesWidthOf(const ct::AttributedString &text) { return ct::AttributedStringBoundingSize(text, std::numeric_limits<double>::infinity()).width; }

class KesKeyframeDriverButtonsTest : public KesControlsEventTest {
protected:
    void SetUp() override
    {
        KesControlsEventTest::SetUp();
        host.resize(400, 100);
    }
    // The buttons are locals of the test bodies and children of this widget. As a fixture member
    // it outlives them, so each button leaves its parent before the parent goes; the other way
    // round the parent would delete an object on the stack.
    QWidget host;
};

TEST_F(KesKeyframeDriverButtonsTest, TheKeyframeGlyphsColoursFollowHoverPressAndTheSelectedRow)
{
    struct Case {
        bool over, inverted, highlighted;
        KesArtColorPtr color, stroke;
    };
    const KesArtColorPtr white = KesArtColor::white();
    // The stroke follows the row alone: white when inverted, the left background colour otherwise.
    // The fill is the timeline colour when over and highlighted in either kind of row, the dark
    // selection blue when over an inverted row without a press, and the keyframe colour in the
    // remaining cases. The second row shows that a press without the pointer over it does not
    // change the fill.
    const std::vector<Case> cases = {
        {false, false, false, KesArtSheet::tLKFColor(), KesArtSheet::tLLeftBkg()},
        {false, true, true, KesArtSheet::tLKFColor(), white},
        {true, false, true, KesArtSheet::timeLineColor(), KesArtSheet::tLLeftBkg()},
        {true, true, true, KesArtSheet::timeLineColor(), white},
        {true, true, false, KesArtSheet::darkSelectionBlue(), white},
        {true, false, false, KesArtSheet::tLKFColor(), KesArtSheet::tLLeftBkg()},
    };
    KesAddKeyframeButton button(&host);
    button.setFrame(cg::Rect(0, 0, 16, 16));
    EXPECT_TRUE(button.showsBorderOnlyWhileMouseInside());
    KesAddKeyframeButtonCell &cell = *button.keyframeCell();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The flag is set straight on the cell, so these colours are checked without a pointer or
        // a tracking area. The next test goes through both.
        cell.setIsOver(cases[i].over);
        button.setBackgroundStyle(cases[i].inverted ? KesBackgroundStyle::Emphasized : KesBackgroundStyle::Normal);
        button.setHighlighted(cases[i].highlighted);
        EXPECT_EQ(cell.isInverted(), cases[i].inverted) << i;
        // Colours are compared by their components, so it does not matter whether two calls return
        // the same colour object.
        EXPECT_EQ(cell.color()->rgba(), cases[i].color->rgba()) << i;
        EXPECT_EQ(cell.strokeColor()->rgba(), cases[i].stroke->rgba()) << i;
    }
}

TEST_F(KesKeyframeDriverButtonsTest, TheKeyframeGlyphDrawsOnlyUnderThePointerOrWhilePressed)
{
    KesAddKeyframeButton button(&host);
    button.setFrame(cg::Rect(30, 10, 16, 16));
    // The pointer is placed 10 points left of the button before the tracking areas are updated,
    // because the update is what reads the pointer into the hover state. In the other order the
    // button would keep the state of the old position.
    input->setPointerLocation(button.convertPointToScreen(cg::Point(-10, 8)));
    button.updateTrackingAreas();
    ASSERT_EQ(button.trackingAreas().size(), 1u);
    EXPECT_EQ(button.trackingAreas()[0].options, 0x83u);
    EXPECT_FALSE(kesHasInk(kesPainted(button))) << "neither hovered nor pressed: nothing at all";

    // Held without the pointer over it (dragged off), it still draws, in the keyframe colour.
    button.setHighlighted(true);
    // Highlighted, not over and not inverted is one of the two combinations that the table in the
    // previous test leaves out.
    KesKeyframeGlyphReference heldOff(KesArtSheet::tLKFColor(), KesArtSheet::tLLeftBkg());
    EXPECT_TRUE(kesImagesMatch(kesPainted(button), kesPainted(heldOff)));

    // Pressed under the pointer in a selected row: the timeline colour with a white stroke.
    input->setPointerLocation(button.convertPointToScreen(cg::Point(8, 8)));
    button.updateTrackingAreas();
    button.setBackgroundStyle(KesBackgroundStyle::Emphasized);
    KesKeyframeGlyphReference pressed(KesArtSheet::timeLineColor(), KesArtColor::white());
    const QImage pressedPicture = kesPainted(button);
    // Two blank pictures would match each other as well, so ink is required before the comparison.
    EXPECT_TRUE(kesHasInk(pressedPicture));
    EXPECT_TRUE(kesImagesMatch(pressedPicture, kesPainted(pressed)));
    button.setHighlighted(false);

    // The pointer over it, in a plain row.
    button.setBackgroundStyle(KesBackgroundStyle::Normal);
    // The hover state comes from the last tracking area update. Ending the press and changing the
    // row's style leave it as it was.
    EXPECT_TRUE(button.keyframeCell()->isOver());
    KesKeyframeGlyphReference hovered(KesArtSheet::tLKFColor(), KesArtSheet::tLLeftBkg());
    EXPECT_TRUE(kesImagesMatch(kesPainted(button), kesPainted(hovered)));
}

TEST_F(KesKeyframeDriverButtonsTest, ThePillShowsTheTitleAsUpperCaseWordsAndFitsItsTexts)
{
    KesAddMasterHookButton pill(&host);
    // The width of 50 is only a start: setTitle replaces it by the width the texts need, while the
    // height of 20 stays.
    pill.setFrame(cg::Rect(10, 10, 50, 20));
    pill.setTitle(QStringLiteral("LayerName"));
    // The capital inside the title starts a new word, so LayerName becomes LAYER NAME, with one
    // space in front and a space and the triangle behind.
    EXPECT_EQ(pill.layerTitle().string(), QStringLiteral(" LAYER NAME \u25BE"));
    EXPECT_EQ(pill.attributeTitle().string(), QStringLiteral("ADD NEW DRIVER..."));
    // Bold 9 for the words, bold 11 for the triangle and the space before it.
    ASSERT_EQ(pill.layerTitle().runs().size(), 2u);
    EXPECT_EQ(pill.layerTitle().runs()[0].font->size(), 9);
    EXPECT_EQ(pill.layerTitle().runs()[1].font->size(), 11);
    EXPECT_EQ(pill.layerTitle().runs()[1].length, 2);

    // The expected title is built here from its two runs, so its width is measured apart from the
    // pill's own string. Both fonts matter to the sum; the black does not.
    ct::AttributedString expectedTitle(QStringLiteral(" LAYER NAME"), ct::BoldSystemFontOfSize(9), cg::RGBA{0, 0, 0, 1});
    expectedTitle.appendString(QStringLiteral(" \u25BE"), ct::BoldSystemFontOfSize(11), cg::RGBA{0, 0, 0, 1});
    const double title = kesWidthOf(expectedTitle);
    const double attribute = kesWidthOf(ct::AttributedString(QStringLiteral("ADD NEW DRIVER..."), ct::BoldSystemFontOfSize(9), cg::RGBA{0, 0, 0, 1}));
    // A title that measured next to nothing would let the sums below pass on their paddings alone.
    ASSERT_GT(title, 20);
    // With a title 60 wide and an attribute text 90 wide, the name part is 74 wide and the whole
    // pill 177. The attribute part starts at 74, where the name part ends, and is 103 wide, so it
    // ends at 177 with no gap or overlap.
    EXPECT_NEAR(pill.layerNameRectangle().size.width, title + 12 + 2, 1e-9);
    EXPECT_NEAR(pill.viewRectangle().size.width, title + attribute + 25 + 2, 1e-9);
    EXPECT_EQ(pill.viewRectangle().size.height, 20);
    const cg::Rect right = pill.layerAttributeRectangle();
    EXPECT_NEAR(right.origin.x, title + 14, 1e-9);
    EXPECT_NEAR(right.size.width, attribute + 13, 1e-9);
    // The pill's rectangle keeps its fraction and only the frame is rounded up: 176.4 gives a
    // frame of 177, so the pill is not cut off at its right end.
    EXPECT_EQ(pill.frame().size.width, std::ceil(pill.viewRectangle().size.width)) << "the button takes the pill's width, whole points";
    EXPECT_EQ(pill.frame().size.height, 20);

    // A longer title grows it, a shorter one shrinks it.
    const double before = pill.frame().size.width;
    pill.setTitle(QStringLiteral("VeryLongLayerName"));
    EXPECT_GT(pill.frame().size.width, before);
    EXPECT_EQ(pill.frame().size.width, std::ceil(pill.viewRectangle().size.width));
    pill.setTitle(QStringLiteral("A"));
    EXPECT_LT(pill.frame().size.width, before);
}

TEST_F(KesKeyframeDriverButtonsTest, ThePillsTreeIsRebuiltWithTheTitleAndLaidOutForItsTexts)
{
    KesAddMasterHookButton pill(&host);
    pill.setFrame(cg::Rect(0, 0, 50, 20));
    pill.setTitle(QStringLiteral("Shape"));
    ASSERT_EQ(pill.layer()->sublayerCount(), 1u) << "the new tree replaces the old";
    const ca::LayerRef tree = pill.layer()->sublayerAtIndex(0);
    EXPECT_TRUE(tree->isTransformLayer());
    EXPECT_EQ(tree->name(), QStringLiteral("contentLayer"));
    std::vector<QString> names;
    for (const ca::LayerRef &part : tree->sublayers()) names.push_back(part->name());
    // Later sublayers are drawn over earlier ones. The right part spans the whole pill from x 0,
    // so the left part must follow it to show over its beginning, and the texts must follow both
    // backgrounds.
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("right"), QStringLiteral("left"), QStringLiteral("leftText"), QStringLiteral("rightText")}));

    const double title = kesWidthOf(pill.layerTitle()), attribute = kesWidthOf(pill.attributeTitle());
    const ca::LayerRef left = ca::SublayerWithName(*tree, QStringLiteral("left"));
    EXPECT_EQ(left->frame(), pill.layerNameRectangle());
    EXPECT_EQ(left->cornerRadius(), 10);
    EXPECT_EQ(left->shadowRadius(), 5);
    EXPECT_FLOAT_EQ(left->shadowOpacity(), 0.8f);
    EXPECT_EQ(left->shadowOffset(), cg::Size(0, 0));
    const ca::LayerRef right = ca::SublayerWithName(*tree, QStringLiteral("right"));
    EXPECT_EQ(right->frame(), cg::Rect(0, 0, pill.viewRectangle().size.width, 20));
    EXPECT_EQ(right->cornerRadius(), 10);
    const auto leftText = std::dynamic_pointer_cast<ca::TextLayer>(ca::SublayerWithName(*tree, QStringLiteral("leftText")));
    const auto rightText = std::dynamic_pointer_cast<ca::TextLayer>(ca::SublayerWithName(*tree, QStringLiteral("rightText")));
    ASSERT_TRUE(leftText && rightText);
    EXPECT_EQ(leftText->anchorPoint(), cg::Point(0, 0));
    EXPECT_EQ(leftText->frame(), cg::Rect(7, -1, title + 14, 12));
    // The start of the right text is rounded to a whole point while its width keeps the fraction:
    // a title 60.3 wide gives 80.3, so the text starts at 80.
    EXPECT_EQ(rightText->frame(), cg::Rect(std::round(2 + title + 18), 1, attribute, 12));
    ASSERT_TRUE(leftText->attributedString() && rightText->attributedString());
    EXPECT_EQ(leftText->attributedString()->string(), QStringLiteral(" SHAPE \u25BE"));
    EXPECT_EQ(rightText->attributedString()->string(), QStringLiteral("ADD NEW DRIVER..."));
    // The factory makes a new tree on every call.
    EXPECT_NE(pill.contentLayer(), pill.contentLayer());
    EXPECT_EQ(pill.secondaryBackgroundColor()->rgba(), KesArtSheetEditor::brightNeutralColor()->rgba());
}

TEST_F(KesKeyframeDriverButtonsTest, EachPartOfThePillLightsUnderThePointerAndCrossFades)
{
    KesAddMasterHookButton pill(&host);
    pill.setFrame(cg::Rect(20, 20, 50, 20));
    pill.setTitle(QStringLiteral("LayerName"));
    // The layers are looked up after setTitle because setting a title replaces the tree. Pointers
    // taken before it would show parts that the pill no longer uses.
    const ca::LayerRef tree = ca::SublayerWithName(*pill.layer(), QStringLiteral("contentLayer"));
    const ca::LayerRef left = ca::SublayerWithName(*tree, QStringLiteral("left"));
    const ca::LayerRef right = ca::SublayerWithName(*tree, QStringLiteral("right"));
    // Each part gains 0.2 when lit: the left goes from 0.8 to 1, the right from 0.6 to 0.8. An
    // alpha of 0.8 therefore means rest on the left and lit on the right.
    kesExpectPillColor(left, 0.8, "left at rest");
    kesExpectPillColor(right, 0.6, "right at rest");

    // Points are in the pill's own coordinates. The y of 10 is the middle of its height, so x
    // alone decides which part is meant.
    const auto at = [&](KesPlatformEventType type, double x) { return eventAt(type, pill, cg::Point(x, 10)); };
    pill.mouseEntered(at(KesPlatformEventType_MouseEntered, 5), 0);
    EXPECT_TRUE(pill.isTitleHovered());
    EXPECT_FALSE(pill.isAttributeHovered());
    kesExpectPillColor(left, 1, "left lit");
    kesExpectPillColor(right, 0.6, "right dim");

    pill.mouseMovedInArea(at(KesPlatformEventType_MouseMoved, pill.layerAttributeRectangle().midX()), 0);
    EXPECT_FALSE(pill.isTitleHovered());
    EXPECT_TRUE(pill.isAttributeHovered());
    kesExpectPillColor(left, 0.8, "left dimmed");
    kesExpectPillColor(right, 0.8, "right lit");
    // The layer's own colour already holds the final alpha, as the check above shows. The fade
    // changes only what is presented meanwhile.
    const ca::Animation *fade = dynamic_cast<const ca::Animation *>(right->animationForKey(QStringLiteral("backgroundColor")));
    ASSERT_NE(fade, nullptr) << "the colour change animates";
    EXPECT_DOUBLE_EQ(fade->duration, 0.3);
    // Half way through, the right part shows between its two alphas.
    const double halfway = kesPillRGBA(right->presentationValueForKeyPath(QStringLiteral("backgroundColor"), fade->beginTime + 0.15).color()).a;
    // The value is asked for at a given time, 0.15 into the 0.3, so nothing has to wait. The
    // bounds only require it to lie clearly between the two alphas and leave the timing curve
    // open.
    EXPECT_GT(halfway, 0.6 + 1e-3);
    EXPECT_LT(halfway, 0.8 - 1e-3);

    // Its tracking area (0x83) resyncs the parts to the pointer when it is replaced.
    input->setPointerLocation(pill.convertPointToScreen(cg::Point(4, 8)));
    pill.updateTrackingAreas();
    ASSERT_EQ(pill.trackingAreas().size(), 1u);
    EXPECT_EQ(pill.trackingAreas()[0].options, 0x83u);
    EXPECT_TRUE(pill.isTitleHovered());
    EXPECT_FALSE(pill.isAttributeHovered());

    pill.mouseExited(at(KesPlatformEventType_MouseExited, 400), 0);
    EXPECT_FALSE(pill.isTitleHovered());
    EXPECT_FALSE(pill.isAttributeHovered());
    EXPECT_FALSE(pill.isHovered()) << "the button never sets the whole pill's flag";
    kesExpectPillColor(left, 0.8, "left after leaving");
    kesExpectPillColor(right, 0.6, "right after leaving");
}

TEST_F(KesKeyframeDriverButtonsTest, ThePillAnswersEveryPointOfItsFrameItself)
{
    KesAddMasterHookButton pill(&host);
    pill.setFrame(cg::Rect(20, 30, 50, 20));
    pill.setTitle(QStringLiteral("Group"));
    // The frame is read after setTitle, which changes the width. The hit test takes points in the
    // host's coordinates, so they are built from the frame: the first one is (21, 31), not (1, 1).
    const cg::Rect frame = pill.frame();
    EXPECT_EQ(pill.hitTest(cg::Point(frame.origin.x + 1, frame.origin.y + 1)), &pill);
    EXPECT_EQ(pill.hitTest(cg::Point(frame.maxX() - 1, frame.maxY() - 1)), &pill);
    EXPECT_EQ(pill.hitTest(cg::Point(frame.origin.x - 1, frame.midY())), nullptr);
    EXPECT_EQ(pill.hitTest(cg::Point(frame.midX(), frame.maxY() + 2)), nullptr);
    EXPECT_TRUE(pill.children().isEmpty()) << "no subview to pass a press to";
}

} // namespace
