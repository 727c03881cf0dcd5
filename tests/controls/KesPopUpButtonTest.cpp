// The inspector's pop-up button and its compact variant: the arrows' and
// title's layout, the font-preview selection that leaves the image out, the
// four places the menu opens at, the choice made when nothing is selected,
// and the looks (hover tint, multiple, disabled).
#include "controls/buttons/KesPopUpButton.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/imageio/CGImage.h"
#include "platform/ui/KesMenuItems.h"

#include "KesControlsEventScript.h"
#include "KesControlsTestSupport.h"
#include "KesTestMenuPresenter.h"

#include <QtWidgets/QMenu>

namespace {

// The image's size in points equals its size in pixels, so a 12-pixel swatch takes up 12 × 12 in
// the button's layout and its one flat colour can be looked for in the painted picture.
ns::ImagePtr kesPopUpSwatch(QColor colour, int size = 12)
{
    QImage square(size, size, QImage::Format_ARGB32_Premultiplied);
    square.fill(colour);
    return ns::Image::imageWithCGImage(std::make_shared<cg::Image>(square), {double(size), double(size)});
}

// The window is the parent of each button that make returns, so the references stay good until the
// fixture is destroyed. A test that calls make in a loop puts a fresh button at the same place
// each time, leaving the earlier ones in the window.
class KesPopUpButtonTest : public KesControlsEventTest {
protected:
    // A 100 × 24 button with the menu "Linear", "Ease In", "Ease Out".
    template <class Button = KesPopUpButton>
    Button &make(double width = 100)
    {
        auto *button = new Button(&window);
        button->setFrame(cg::Rect(20, 20, width, 24));
        auto *menu = new QMenu;
        for (const char *title : {"Linear", "Ease In", "Ease Out"}) KesMenuAddItem(*menu, QString::fromLatin1(title));
        button->setMenu(menu);
        button->awakeFromNib();
        window.resize(240, 80);
        window.show();
        return *button;
    }
    // Items count from 0 in the order make adds them, so 1 is "Ease In" and 2 is "Ease Out".
    static QAction *item(KesButton &button, int index) { return button.menu()->actions().at(index); }
    QWidget window;
};

} // namespace

TEST_F(KesPopUpButtonTest, TheArrowsAndALeftAlignedTitleSitByTheArrowsSide)
{
    struct Row {
        const char *name;
        bool small, onRight;
        double arrowsX, titleX;
    };
    // Moving the arrows to the right mirrors them in the 100-wide button: the regular arrows end
    // at 79.5 + 9 = 88.5, which leaves the same 11.5 as on the left, and the small ones leave 5.5
    // on either side.
    for (const Row &row : std::vector<Row>{{"regular, arrows left", false, false, 11.5, 30},
                                           {"regular, arrows right", false, true, 79.5, 10},
                                           {"small, arrows left", true, false, 5.5, 21},
                                           {"small, arrows right", true, true, 85.5, 7}}) {
        KesPopUpButton &button = row.small ? make<KesPopUpButtonSmall>() : make<KesPopUpButton>();
        button.setAlignment(KesTextAlignment::Left);
        button.setArrowsOnRight(row.onRight);
        button.setTitle(QStringLiteral("Linear"));
        EXPECT_EQ(button.arrowsRect(), cg::Rect(row.arrowsX, 4.5, 9, 16)) << row.name;
        const cg::Rect title = button.titleRect();
        EXPECT_EQ(title.minX(), row.titleX) << row.name;
        // The title is centred in the 24-high button with its origin rounded up, and the regular
        // button adds one more point. A title 15 high gives ceil(4.5) = 5 in the small button and
        // 6 in the regular one.
        EXPECT_EQ(title.minY(), std::ceil((24 - title.height()) * 0.5) + (row.small ? 0 : 1)) << row.name;
        EXPECT_GT(title.width(), 10) << row.name;
        // Without text the rectangle is wholly zero, not an empty one at the title's usual origin.
        button.setTitle(QString());
        EXPECT_EQ(button.titleRect(), cg::Rect()) << row.name;
    }
}

TEST_F(KesPopUpButtonTest, AnImageMovesTheTitleUnlessAFontPreviewIsSelected)
{
    KesPopUpButton &button = make();
    // The sync is what lets the selection below hand the item's image to the button, which is
    // never given one directly here.
    button.setAllowsTitleAndSelectedItemSync(true);
    button.setImagePosition(KesImagePosition::ImageLeft);
    const ns::ImagePtr swatch = kesPopUpSwatch(Qt::red);
    KesMenuItemSetImage(*item(button, 1), swatch);
    button.selectItemAtIndex(1);
    EXPECT_EQ(button.image(), swatch);
    EXPECT_EQ(button.imageRect(), cg::Rect(10, 6, 12, 12));
    EXPECT_EQ(button.titleRect().minX(), 10 + 12 + 4);
    // The pixel read below, (16, 12), is the centre of the image rectangle: 10 + 6 across and 6 +
    // 6 down.
    const QImage shown = kesPainted(button);
    EXPECT_EQ(shown.pixelColor(16, 12), QColor(Qt::red));

    // Centred without image-left, its origin floored.
    button.setImagePosition(KesImagePosition::ImageOverlaps);
    EXPECT_EQ(button.imageRect(), cg::Rect(44, 6, 12, 12));

    button.setImagePosition(KesImagePosition::ImageLeft);
    // The tag is set while the item stays selected, with no new selection, so layout and drawing
    // must go by the tag the selected item has now. The title then returns from 26 to 30, its
    // place beside left-hand arrows when there is no image.
    KesMenuItemSetTag(*item(button, 1), KesFontPreviewItemTag);
    button.setAlignment(KesTextAlignment::Left);
    EXPECT_EQ(button.titleRect().minX(), 30) << "no room made for the image";
    const QImage preview = kesPainted(button);
    EXPECT_NE(preview.pixelColor(16, 12), QColor(Qt::red)) << "the image is not drawn";
}

TEST_F(KesPopUpButtonTest, TheMenuOpensWithItsItemOverTheTitleInFourWays)
{
    auto presenter = std::make_shared<KesTestMenuPresenter>();
    // The override needs a name so that it lives until the test ends and covers each press in the
    // loop.
    const KesInstalled<KesMenuPresenter>::Override installed(presenter);
    struct Row {
        const char *name;
        bool itemImage;
        KesImagePosition position;
        KesTextAlignment alignment;
    };
    for (const Row &row : std::vector<Row>{{"image overlapping", true, KesImagePosition::ImageOverlaps, KesTextAlignment::Left},
                                           {"image beside", true, KesImagePosition::ImageLeft, KesTextAlignment::Left},
                                           {"centred title", false, KesImagePosition::NoImage, KesTextAlignment::Center},
                                           {"plain title", false, KesImagePosition::NoImage, KesTextAlignment::Left}}) {
        KesPopUpButton &button = make();
        button.setAllowsTitleAndSelectedItemSync(true);
        button.setImagePosition(row.position);
        button.setAlignment(row.alignment);
        if (row.itemImage) KesMenuItemSetImage(*item(button, 2), kesPopUpSwatch(Qt::blue, 16));
        button.selectItemAtIndex(2);
        // Both rectangles are read after the selection, which changes the title and image they are
        // measured from.
        const cg::Rect t = button.titleRect();
        const cg::Rect i = button.imageRect();
        const double menuWidth = button.menu()->sizeHint().width();
        cg::Point expected;
        switch (row.position) {
        case KesImagePosition::ImageOverlaps: expected = cg::Point(i.minX() - 21, i.minY() + 22); break;
        // The fixed −11 agrees with an image at x = 10 less the 21 used in the other cases; only
        // the height follows the title.
        case KesImagePosition::ImageLeft: expected = cg::Point(-11, t.minY() + 24); break;
        default:
            // A centred title has the menu centred on it, two points to the left. With a title 40
            // wide at x = 30 and a menu 120 wide, x is 30 − 21 − (40 − 19) = −12, so the menu's
            // middle is at 48 and the title's at 50.
            expected = row.alignment == KesTextAlignment::Center ? cg::Point(t.minX() - 21 - ((menuWidth - t.width()) * 0.5 - 19), t.minY() + 20)
                                                                 : cg::Point(t.minX() - 21, t.minY() + 17);
        }
        // One presenter serves all four rows, so its record is emptied to let each row count a
        // single opening.
        presenter->shown.clear();
        pressAt(button, {50, 12});
        ASSERT_EQ(presenter->shown.size(), 1u) << row.name;
        EXPECT_EQ(presenter->shown[0].positioningItem, item(button, 2)) << row.name;
        const cg::Point screen = button.convertPointToScreen(expected);
        EXPECT_EQ(presenter->shown[0].location, QPoint(int(std::lround(screen.x)), int(std::lround(screen.y)))) << row.name;
        EXPECT_FALSE(button.isHighlighted()) << row.name;
    }
}

TEST_F(KesPopUpButtonTest, OpeningWithNothingSelectedTurnsOnTheItemTitledLikeTheButton)
{
    KesPopUpButton &button = make();
    button.setTitle(QStringLiteral("Ease Out"));
    auto presenter = std::make_shared<KesTestMenuPresenter>();
    bool highlightedWhileOpen = false;
    // This runs while the menu is open, the only time the highlight can be seen. It returns no
    // item, so the selection checked below comes from the opening itself and not from a choice.
    presenter->choose = [&](QMenu &) {
        highlightedWhileOpen = button.isHighlighted();
        return nullptr;
    };
    const KesInstalled<KesMenuPresenter>::Override installed(presenter);
    pressAt(button, {50, 12});
    ASSERT_EQ(presenter->shown.size(), 1u);
    EXPECT_EQ(presenter->shown[0].positioningItem, item(button, 2));
    EXPECT_EQ(button.selectedItem(), item(button, 2));
    EXPECT_TRUE(highlightedWhileOpen);
    EXPECT_FALSE(button.isHighlighted());

    // A title no item has: opened without an item; a disabled button does not open.
    button.setTitle(QStringLiteral("Custom"));
    // The first opening left "Ease Out" turned on. Clearing its state brings back the case of
    // nothing selected, so that the search by title is tried again and finds no match.
    KesMenuItemSetState(*item(button, 2), 0);
    pressAt(button, {50, 12});
    ASSERT_EQ(presenter->shown.size(), 2u);
    EXPECT_EQ(presenter->shown[1].positioningItem, nullptr);
    button.setEnabled(false);
    pressAt(button, {50, 12});
    EXPECT_EQ(presenter->shown.size(), 2u);
}

TEST_F(KesPopUpButtonTest, HoverTintsTheImageAndTitleAndTheMultipleLookWinsOverIt)
{
    KesPopUpButton &button = make();
    button.setTitle(QStringLiteral("Linear"));
    // White makes the tint measurable: the swatch paints as white when plain and as the accent
    // colour itself when hovered.
    button.setImage(kesPopUpSwatch(Qt::white));
    button.setImagePosition(KesImagePosition::ImageLeft);
    const auto colourOf = [](const ct::AttributedString &text) { return text.runs().at(0).color; };
    EXPECT_EQ(colourOf(button.attributedTitle()), KesInspectorArtSheet::sectionTextColor()->rgba());
    const QColor plainImage = kesPainted(button).pixelColor(16, 12);

    button.setMouseOver(true);
    EXPECT_EQ(colourOf(button.attributedTitle()), KesInspectorArtSheet::accentColor()->rgba());
    EXPECT_EQ(button.font(), KesArtSheet::inspectorFont());
    const QColor hoveredImage = kesPainted(button).pixelColor(16, 12);
    const cg::RGBA accent = KesInspectorArtSheet::accentColor()->rgba();
    EXPECT_EQ(plainImage, QColor(Qt::white));
    EXPECT_NEAR(hoveredImage.redF(), accent.r, 0.02);
    EXPECT_NEAR(hoveredImage.greenF(), accent.g, 0.02);
    EXPECT_NEAR(hoveredImage.blueF(), accent.b, 0.02);

    // The mouse is still over the button here, so both looks apply at once and the multiple colour
    // and italic font have to win. Ending the hover afterwards must change nothing.
    button.setIsMultiple(true);
    EXPECT_EQ(colourOf(button.attributedTitle()), KesInspectorArtSheet::multipleColor()->rgba());
    EXPECT_EQ(button.font(), KesArtSheet::inspectorSectionFontItalic());
    button.setMouseOver(false);
    EXPECT_EQ(colourOf(button.attributedTitle()), KesInspectorArtSheet::multipleColor()->rgba());
}

TEST_F(KesPopUpButtonTest, ADisabledButtonDrawsAtHalfOpacityWithoutHover)
{
    KesPopUpButton &button = make();
    button.setTitle(QStringLiteral("Linear"));
    // Half opacity scales every pixel alike, so the strongest alpha shows it wherever the text and
    // arrows fall: 255 becomes about 127, and the tolerance of 3 takes up rounding.
    const auto maxAlpha = [](const QImage &image) {
        int alpha = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
        return alpha;
    };
    const int enabled = maxAlpha(kesPainted(button));
    button.setEnabled(false);
    // The pointer is put inside the button before the tracking areas are updated, so it is the
    // disabled state, not the pointer's place, that keeps the hover off.
    input->setPointerLocation(button.convertPointToScreen({50, 12}));
    button.updateTrackingAreas();
    EXPECT_FALSE(button.mouseOver());
    // Without this check a button that painted nothing would pass the next one, as half of 0 is 0.
    EXPECT_GT(enabled, 200);
    EXPECT_NEAR(maxAlpha(kesPainted(button)), enabled / 2, 3);
}
