// The colour editor's format chooser: where the captions of each format go,
// the hover look on the border layer, the captions and the arrows, opening
// the menu below the captions, the half-opacity face while disabled and the
// caption that must have a string.
#include "controls/buttons/KesComboPopUpButton.h"

#include "controls/buttons/KesButtonFonts.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/graphics/CGContext.h"
#include "platform/imageio/CGImage.h"
#include "platform/ui/KesMenuItems.h"

#include "KesControlsEventScript.h"
#include "KesControlsTestSupport.h"
#include "KesTestMenuPresenter.h"

#include <QtWidgets/QMenu>

namespace {

// Exposes the drawing, to paint the face on a clear context.
class KesComboPopUpButtonProbe : public KesComboPopUpButton {
public:
    using KesComboPopUpButton::KesComboPopUpButton;
    // Paints the face into a fresh bitmap of the view's own size at scale 1, so pixel (x, y) of
    // the result is point (x, y) of the button, counted from the top left. It calls drawRect
    // directly, so no window or paint event is involved.
    QImage drawnOnClear()
    {
        const auto context = cg::Context::createBitmap(int(width()), int(height()), 1);
        // The two steps together turn y into height - y: for a height of 22, the view's y 0 lands
        // on the bitmap's y 22. Without the translation the flip would put the whole face below
        // the bitmap.
        context->translateCTM(0, height());
        context->scaleCTM(1, -1);
        // The face begins by filling its bounds with the fill colour the context holds. A clear
        // one leaves only the captions and the arrows in the picture, so alpha 0 means that
        // nothing was drawn there.
        context->setRGBFillColor(0, 0, 0, 0);
        drawRect(*context, bounds());
        return context->createImage()->qImage();
    }
};

// Compares a layer's optional colour with an artwork colour: three components, with the alpha held
// apart. The ASSERT lines keep the reads below them within range, but they leave only this helper,
// and the calling test goes on.
void kesExpectColour(const std::optional<cg::Color> &actual, const KesArtColor &expected, const char *what)
{
    ASSERT_TRUE(actual.has_value()) << what;
    ASSERT_EQ(actual->components.size(), 3u) << what;
    EXPECT_NEAR(actual->components[0], expected.red(), 1e-6) << what;
    EXPECT_NEAR(actual->components[1], expected.green(), 1e-6) << what;
    EXPECT_NEAR(actual->components[2], expected.blue(), 1e-6) << what;
    EXPECT_NEAR(actual->alpha, expected.alpha(), 1e-6) << what;
}

// Gives the strongest alpha in the area, 0 when nothing was drawn there. The area must lie inside
// the image, since the pixels are read without clipping.
int kesMaxAlpha(const QImage &image, QRect area = QRect())
{
    // A default QRect is null and stands for the whole image.
    if (area.isNull()) area = image.rect();
    int alpha = 0;
    // QRect's bottom() and right() are the last row and column inside it, so the loops include
    // them: a height of 22 from 0 ends at 21.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
    return alpha;
}

// The base's constructor makes the application before the window member is built, which a QWidget
// needs. Choosers are children of that window, so those from several make() calls in one test live
// side by side until the window goes.
class KesComboPopUpButtonTest : public KesControlsEventTest {
protected:
    // A 180 × 22 chooser with the menu of three formats.
    KesComboPopUpButtonProbe &make()
    {
        // The window owns the button, so tests take a reference and never delete it.
        auto *button = new KesComboPopUpButtonProbe(&window);
        button->setFrame(cg::Rect(10, 10, 180, 22));
        auto *menu = new QMenu;
        for (const char *title : {"RGB", "HSB", "Hexadecimal"}) KesMenuAddItem(*menu, QString::fromLatin1(title));
        button->setMenu(menu);
        button->awakeFromNib();
        window.resize(220, 60);
        window.show();
        return *button;
    }
    // Moves the pointer to a point in the button's own coordinates, which may lie outside it, then
    // has the button look again. No mouse event is sent: the hover comes from the pointer's
    // position at the moment of updateTrackingAreas.
    void pointAt(KesComboPopUpButton &button, cg::Point point)
    {
        input->setPointerLocation(button.convertPointToScreen(point));
        button.updateTrackingAreas();
    }
    QWidget window;
};

} // namespace

TEST_F(KesComboPopUpButtonTest, CaptionsGoInColumnsForThreePartsOrMoreAndSpreadWideOtherwise)
{
    // A row gives a title, the x of each expected caption and their shared width. No title at all
    // expects no captions, while an empty title expects one.
    struct Row {
        std::optional<QString> title;
        std::vector<double> xs;
        double width; // 0: the button's width
    };
    // Three or more parts stand 42 apart from x 6 (6, 48, 90, 132), each 37 wide, which leaves a
    // gap of 5. With fewer parts the captions take the button's full width, and a second one
    // starts at 132, where the fourth column would be.
    for (const Row &row : std::vector<Row>{{QStringLiteral("R:G:B:A"), {6, 48, 90, 132}, 37},
                                           {QStringLiteral("H:S:B"), {6, 48, 90}, 37},
                                           {QStringLiteral("RGB HEXADECIMAL:A"), {6, 132}, 0},
                                           {QStringLiteral(""), {6}, 0},
                                           {std::nullopt, {}, 0}}) {
        // A new button for each row, so no caption of the row before can be left over.
        KesComboPopUpButton &button = make();
        button.setCombinedTitle(row.title);
        const std::string name = row.title ? row.title->toStdString() : "nil";
        const std::vector<cg::Rect> rects = button.labelRects();
        // Must stop the test on a mismatch: the loop below indexes both lists by the same i.
        ASSERT_EQ(rects.size(), row.xs.size()) << name;
        for (size_t i = 0; i < rects.size(); ++i)
            EXPECT_EQ(rects[i], cg::Rect(row.xs[i], -2, row.width ? row.width : 180, 22)) << name << " caption " << i;
    }

    // Every column shows its caption, and nothing lies between the columns.
    KesComboPopUpButtonProbe &button = make();
    button.setCombinedTitle(QStringLiteral("R:G:B:A"));
    const QImage face = button.drawnOnClear();
    // Each strip is exactly one column, over the full height. An alpha above 128 asks for a solid
    // stroke in it, not just a faint edge.
    for (int x : {6, 48, 90, 132}) EXPECT_GT(kesMaxAlpha(face, QRect(x, 0, 37, 22)), 128) << "column at " << x;
    // The strip covers x 139 to 142: right of the letter that starts at 132 and left of the arrows
    // at 167.
    EXPECT_EQ(kesMaxAlpha(face, QRect(172 - 13 - 20, 0, 4, 22)), 0) << "past the last caption, before the arrows";
    // The area checked next stops at x 159, short of the arrows, because only the captions are
    // expected to vanish with the title.
    button.setCombinedTitle(std::nullopt);
    EXPECT_EQ(kesMaxAlpha(button.drawnOnClear(), QRect(0, 0, 160, 22)), 0) << "no caption without a title";
}

TEST_F(KesComboPopUpButtonTest, HoverTintsTheBorderTheCaptionsAndTheArrowsAndLeavingRestoresThem)
{
    KesComboPopUpButtonProbe &button = make();
    button.setCombinedTitle(QStringLiteral("R:G:B:A"));
    // Builds the caption anew at each call, so it shows the colour for the hover state of that
    // moment.
    const auto captionColour = [&] { return button.attributedComboTitleForString(QStringLiteral("R")).runs().at(0).color; };
    const QRect arrows(180 - 13, 0, 7, 22);
    // Far outside the 180 × 22 button. This settles the hover before the resting picture is taken,
    // as that picture is the reference for everything below.
    pointAt(button, {300, 300});
    const QImage restingFace = button.drawnOnClear();
    EXPECT_GT(kesMaxAlpha(restingFace, arrows), 0) << "the arrows are drawn";

    pointAt(button, {90, 11});
    EXPECT_TRUE(button.cursorInside());
    kesExpectColour(button.border()->backgroundColor(), *KesInspectorArtSheet::accentColor()->withAlpha(0.2), "hovered background");
    EXPECT_EQ(captionColour(), KesInspectorArtSheet::accentColor()->rgba());
    // Only the arrows' strip is compared. The captions change colour too, and the whole picture
    // would differ even if the arrows stayed the same.
    EXPECT_NE(button.drawnOnClear().copy(arrows), restingFace.copy(arrows)) << "the arrows take their pressed look";
    // 13 from the right edge: 180 - 13 = 167, the same x the strip above starts at.
    EXPECT_EQ(button.arrowsFrame(), cg::Rect(167, -2, 7, 20));

    // Re-laid out under the pointer: still one hover area, still hovered.
    pointAt(button, {91, 11});
    // updateTrackingAreas has run three times by now in this test alone, so an area added without
    // removing the one before would show up here.
    EXPECT_EQ(button.trackingAreas().size(), 1u);
    EXPECT_EQ(button.trackingAreas()[0].options, 0x183u);

    pointAt(button, {300, 300});
    EXPECT_FALSE(button.cursorInside());
    kesExpectColour(button.border()->backgroundColor(), *KesArtSheetEditor::neutralColor()->withAlpha(0.1), "resting background");
    EXPECT_EQ(captionColour(), KesArtSheetEditor::brightNeutralColor()->rgba());
    // The whole picture must match pixel for pixel, so leaving may not keep any trace of the
    // hover.
    EXPECT_EQ(button.drawnOnClear(), restingFace);

    // Kerning reaches every caption.
    button.setKerning(1.5);
    EXPECT_EQ(button.attributedComboTitleForString(QStringLiteral("RGB")).kern(), 1.5);
    EXPECT_EQ(button.attributedComboTitleForString(QStringLiteral("R")).runs().at(0).font, KesArtSheet::inspectorColorComponentsFont());
}

// make() has already called awakeFromNib once, so the two calls below are the second and third.
// Each must find the existing layer instead of adding another.
TEST_F(KesComboPopUpButtonTest, TheBorderLayerIsMadeOnceAndFollowsTheBounds)
{
    KesComboPopUpButton &button = make();
    button.awakeFromNib();
    button.awakeFromNib();
    ASSERT_EQ(button.layer()->sublayers().size(), 1u);
    const ca::LayerRef &border = button.border();
    EXPECT_EQ(button.layer()->sublayers()[0], border);
    // Inset by (1, 0.5) and 0.5 higher; the layer tree runs y-up.
    EXPECT_EQ(border->frame(), cg::Rect(1, 1, 178, 21));
    EXPECT_EQ(border->cornerRadius(), 3);
    EXPECT_EQ(border->borderWidth(), 0);
    EXPECT_EQ(border->opacity(), 1.0f);
    kesExpectColour(border->borderColor(), *KesInspectorArtSheet::accentColor()->withAlpha(0.2), "border colour");
    EXPECT_EQ(button.alignment(), KesTextAlignment::Center);
    EXPECT_FALSE(button.isHighlighted());

    // The layer fetched before the resize is the one checked after it. The insets apply to both
    // sides: 200 - 2 × 1 = 198 wide and 24 - 2 × 0.5 = 23 high.
    button.setFrame(cg::Rect(10, 10, 200, 24));
    EXPECT_EQ(border->frame(), cg::Rect(1, 1, 198, 23));
}

TEST_F(KesComboPopUpButtonTest, APressOpensTheMenuBelowTheCaptionsWithNoItemPositioned)
{
    KesComboPopUpButton &button = make();
    // Selects an item first: without a selection, a null positioning item below would prove
    // nothing.
    button.selectItemAtIndex(1);
    auto presenter = std::make_shared<KesTestMenuPresenter>();
    bool highlightedWhileOpen = false;
    int minimumWidth = 0;
    // Runs while the menu counts as open, the only time the highlight and the menu's width for
    // this press can be seen. Returning the third action stands for the user's choice.
    presenter->choose = [&](QMenu &menu) {
        highlightedWhileOpen = button.isHighlighted();
        minimumWidth = menu.minimumWidth();
        return menu.actions().at(2);
    };
    // Has to be in place before the press. The presenter stays installed for the rest of this
    // scope.
    const KesInstalled<KesMenuPresenter>::Override installed(presenter);
    // No drag or release is queued in the event script: the presenter's choice is what ends this
    // press.
    pressAt(button, {40, 11});
    ASSERT_EQ(presenter->shown.size(), 1u);
    EXPECT_EQ(presenter->shown[0].menu, button.menu());
    EXPECT_EQ(presenter->shown[0].positioningItem, nullptr) << "even with an item selected";
    // The menu's corner belongs at (1, 20) in the button. The expected point is rounded to whole
    // screen pixels, since the presenter records a QPoint.
    const cg::Point screen = button.convertPointToScreen({1, 20});
    EXPECT_EQ(presenter->shown[0].location, QPoint(int(std::lround(screen.x)), int(std::lround(screen.y))));
    EXPECT_TRUE(highlightedWhileOpen);
    // The button's 180 less 1 at each side.
    EXPECT_EQ(minimumWidth, 178);
    EXPECT_EQ(button.menu()->font(), KesQtFontForFont(KesArtSheet::inspectorFont()));
    EXPECT_FALSE(button.isHighlighted());
    EXPECT_TRUE(button.isFirstResponder());
    EXPECT_EQ(button.selectedItem(), button.menu()->actions().at(2)) << "the chosen format is the selection";
}

TEST_F(KesComboPopUpButtonTest, DisabledTheFaceDrawsAtHalfOpacityAndStillHovers)
{
    KesComboPopUpButtonProbe &button = make();
    button.setCombinedTitle(QStringLiteral("R:G:B:A"));
    const int enabled = kesMaxAlpha(button.drawnOnClear());
    button.setEnabled(false);
    // Guards the comparison below: if the enabled face were nearly empty, half of its alpha would
    // match too easily.
    EXPECT_GT(enabled, 200);
    // A full 255 would give 255 / 2 = 127 in whole numbers. The tolerance of 3 takes up the
    // rounding in drawing and in this division.
    EXPECT_NEAR(kesMaxAlpha(button.drawnOnClear()), enabled / 2, 3);

    // Being disabled must not stop the hover: the border takes the same tint as on an enabled
    // button.
    pointAt(button, {90, 11});
    EXPECT_TRUE(button.cursorInside());
    kesExpectColour(button.border()->backgroundColor(), *KesInspectorArtSheet::accentColor()->withAlpha(0.2), "hovered while disabled");

    // The face itself fills the bounds with the context's fill colour first, at full strength.
    QImage painted = kesPainted(button);
    // No caption or arrow reaches the corner, as the first caption starts at x 6, so this pixel
    // shows the fill alone. It is fully opaque though the button is still disabled, so the half
    // opacity applies only to what is drawn after the fill.
    EXPECT_EQ(qAlpha(painted.pixel(0, 0)), 255);
}

TEST_F(KesComboPopUpButtonTest, ACaptionNeedsAString)
{
    KesComboPopUpButton &button = make();
    EXPECT_KES_ASSERTION(button.attributedComboTitleForString(std::nullopt), "string must not be nil");
    EXPECT_KES_ASSERTION(button.attributedComboTitleForString(std::nullopt), "string != nil");
    // A null QString inside the optional still counts as a string. It gives an empty caption, and
    // only a missing value trips the assertion.
    EXPECT_EQ(button.attributedComboTitleForString(QString()).length(), 0);
}
