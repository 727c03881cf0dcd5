// The styled font items: the measured picture (its height rule, the lowest
// glyph on the bottom edge, the default face for a face that is not
// installed), the item's invisible title, tag and represented object, the
// lists of one item per family or face with their action, the plain
// alternates of an entry, and pictures drawn off the GUI thread coming out
// as on it.
#include "controls/buttons/NSMenuItem+KesFont.h"

#include "platform/imageio/CGImage.h"
#include "platform/text/CTAttributedString.h"
#include "platform/text/CTFont.h"
#include "platform/ui/KesPlatformEvent.h"

#include "KesTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Renders the picture to pixels, by default two per point, so a picture 16 points high has 32
// rows. Converting to ARGB32 gives both sides of a comparison one format. When no image comes back
// the result is a null QImage, and two null images compare equal, so a caller that compares pixels
// needs a null check to know something was drawn.
QImage kesFontItemPixels(const ns::ImagePtr &image, double scale = 2)
{
    const cg::ImagePtr drawn = image->CGImageForScale(scale);
    return drawn ? drawn->qImage().convertToFormat(QImage::Format_ARGB32) : QImage();
}

QImage kesFontItemPixels(const KesFontNamePicture &picture, double scale = 2) { return kesFontItemPixels(picture.image, scale); }

// An alpha of 40 or less out of 255 doesn't count as ink, so a faint antialiased edge can't pass
// for a glyph touching the row. A null image has width 0 and reports no ink; otherwise y must lie
// inside the image.
bool kesFontItemRowHasInk(const QImage &image, int y)
{
    for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 40) return true;
    return false;
}

// Falls back to the default family when the name is not installed, so two names may yield the same
// family. Expectations therefore compare with the returned family's own name, not with the string
// asked for.
KesFontFamilyPtr kesFontItemFamily(const QString &name)
{
    KesFontFamilyPtr family = KesFontFamily::familyWithName(name);
    return family ? family : KesFontFamily::defaultFamily();
}

class KesFontMenuItemsTest : public ::testing::Test {
protected:
    // GoogleTest runs this once before the suite's first test, so the application exists before
    // the tests create fonts, actions and menus.
    static void SetUpTestSuite() { KesTestWidgetApplication(); }
};

} // namespace

TEST_F(KesFontMenuItemsTest, ThePictureIsMeasuredFromTheGlyphsAndScaledToOneOfTwoHeights)
{
    const KesFontFacePtr face = KesFontFamily::defaultFamily()->primaryFace();
    struct Case {
        QString title;
        bool tall;
    };
    // Small letters stay below the threshold; capitals with an accent and descenders rise above it.
    for (const Case &c : {Case{QStringLiteral("ace"), false}, Case{QStringLiteral("Ågypj"), true}}) {
        SCOPED_TRACE(c.title.toStdString());
        const KesFontNamePicture picture = KesFontMenuItems::namePictureWithFontTitle(c.title, face);
        // The drawn size is the one before scaling, and it picks the final height: up to and
        // including 15 gives 12, above 15 gives 16. A name drawn 20 high is thus scaled by 0.8,
        // down to 16.
        EXPECT_EQ(picture.drawnSize.height > 15, c.tall) << picture.drawnSize.height;
        EXPECT_EQ(picture.image->size().height, c.tall ? 16 : 12);
        // The aspect ratio survives the scaling.
        EXPECT_NEAR(picture.image->size().width / picture.image->size().height, picture.drawnSize.width / picture.drawnSize.height, 1e-9);
        EXPECT_EQ(picture.nameRect.origin.x, 5);
        // The drawn width is the left margin of 5 plus the rounded name width, with nothing added
        // on the right. A name measuring 30.2 rounds up to 31 and makes the drawing 36 wide.
        EXPECT_EQ(picture.drawnSize.width, 5 + picture.nameRect.size.width);
        // The name's rectangle is its measured size, rounded up.
        const cg::Size measured = ct::AttributedStringBoundingSize(ct::AttributedString(c.title, face->fontWithSize(13)),
                                                                   std::numeric_limits<double>::infinity());
        // Width and height are rounded up separately. The measurement uses the face at 13 points
        // and an unlimited width, so the name can't wrap onto a second line.
        EXPECT_EQ(picture.nameRect.size, cg::Size(std::ceil(measured.width), std::ceil(measured.height)));
        EXPECT_TRUE(picture.image->isTemplate());
    }
}

TEST_F(KesFontMenuItemsTest, TheLowestGlyphSitsOnTheBottomEdgeAndTheNameStartsAfterTheMargin)
{
    for (const QString &title : {QStringLiteral("Typography"), QStringLiteral("Sans")}) {
        SCOPED_TRACE(title.toStdString());
        const KesFontNamePicture picture = KesFontMenuItems::namePictureWithFontTitle(title, KesFontFamily::defaultFamily()->primaryFace());
        const QImage pixels = kesFontItemPixels(picture);
        ASSERT_FALSE(pixels.isNull());
        // Descenders (or the baseline without them) touch the bottom row, the tallest glyph the top row.
        EXPECT_TRUE(kesFontItemRowHasInk(pixels, pixels.height() - 1));
        // Ink in both the first and the last row means the picture's height fits the glyphs, with
        // no blank row above or below them.
        EXPECT_TRUE(kesFontItemRowHasInk(pixels, 0));
        // The origin lies below the baseline exactly when the name has descenders.
        EXPECT_EQ(picture.nameRect.origin.y > 0.5, title.contains(QLatin1Char('y')));
        // Nothing is drawn in the margin before the name (scaled with the picture).
        const double factor = picture.image->size().height / picture.drawnSize.height;
        // Turns the margin of 5 into pixels: the picture's own scaling times the 2 pixels per
        // point that kesFontItemPixels uses by default. A name drawn 20 high has factor 0.8, so
        // the margin is 8 pixels. One column is taken off because the first glyph's soft edge may
        // reach into it, leaving columns 0 to 6 to check.
        const int margin = int(std::floor(5 * factor * 2)) - 1;
        // Here even the faintest alpha fails, unlike in the row check. The assertion ends the test
        // at the first inked pixel instead of reporting a whole glyph.
        for (int x = 0; x < margin; ++x)
            for (int y = 0; y < pixels.height(); ++y) ASSERT_EQ(qAlpha(pixels.pixel(x, y)), 0) << x << "," << y;
    }
}

TEST_F(KesFontMenuItemsTest, AFaceThatIsNotInstalledIsDrawnInTheDefaultFace)
{
    const KesFontFacePtr missing = KesFontFace::faceWithIdentifier(QStringLiteral("NoSuchFont-Regular"));
    // Looking up an unknown identifier still yields a face object, and that object reports itself
    // as not installed. Were the font present, the comparison below would not exercise the
    // fallback.
    ASSERT_FALSE(missing->isInstalled());
    const KesFontNamePicture drawn = KesFontMenuItems::namePictureWithFontTitle(QStringLiteral("Name"), missing);
    const KesFontNamePicture expected = KesFontMenuItems::namePictureWithFontTitle(QStringLiteral("Name"), KesFontFace::defaultFace());
    EXPECT_EQ(drawn.drawnSize, expected.drawnSize);
    EXPECT_EQ(kesFontItemPixels(drawn), kesFontItemPixels(expected));
}

TEST_F(KesFontMenuItemsTest, AStyledItemKeepsItsTitleInvisibleAndCarriesTheTagAndPicture)
{
    const KesFontFamilyPtr family = KesFontFamily::defaultFamily();
    // The item comes back without a parent, so the unique_ptr owns and deletes it.
    std::unique_ptr<QAction> item(KesFontMenuItems::menuItemWithFontTitle(family->name(), family->primaryFace()));
    EXPECT_EQ(item->text(), family->name());
    EXPECT_DOUBLE_EQ(item->font().pointSizeF(), 0.1);
    EXPECT_EQ(item->font().letterSpacingType(), QFont::AbsoluteSpacing);
    // Together with the 0.1 point font, a spacing of -1 pulls the letters over one another, so the
    // title takes up next to no room while text() still returns it in full.
    EXPECT_DOUBLE_EQ(item->font().letterSpacing(), -1);
    EXPECT_EQ(KesMenuItemTag(*item), -10000);
    ASSERT_NE(KesMenuItemImage(*item), nullptr);
    EXPECT_TRUE(KesMenuItemImage(*item)->isTemplate());
    EXPECT_TRUE(KesFontMenuItems::isStyledItem(*item));
    // An item made from a bare title and face stands for no object. The list and entry functions
    // tested below attach the family or face themselves.
    EXPECT_EQ(KesMenuItemRepresentedObject(*item), nullptr);
}

TEST_F(KesFontMenuItemsTest, TheListsHoldOneStyledItemPerFamilyOrFaceInOrderWithTheAction)
{
    // The third family is built from a face that is not installed, so the list must keep an item
    // for such a family too, at its own position.
    const std::vector<KesFontFamilyPtr> families{kesFontItemFamily(QStringLiteral("DejaVu Serif")), kesFontItemFamily(QStringLiteral("Inter")),
                                                 KesFontFamily::familyWithFace(KesFontFace::faceWithIdentifier(QStringLiteral("Missing-Bold")))};
    std::vector<QAction *> chosen;
    // The target records the chosen items by reference, so the vector has to outlive it.
    auto target = std::make_shared<KesFontMenuItemTarget>([&chosen](const QString &action, QAction &item) {
        EXPECT_EQ(action, "pick:");
        chosen.push_back(&item);
    });
    std::vector<QAction *> items = KesFontMenuItems::menuItemsForFontFamilies(families, target, QStringLiteral("pick:"));
    ASSERT_EQ(items.size(), families.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->text(), families[i]->name());
        EXPECT_EQ(KesMenuItemRepresentedObject(*items[i]), families[i]);
        EXPECT_EQ(KesMenuItemTag(*items[i]), -10000);
        EXPECT_TRUE(KesFontMenuItems::isStyledItem(*items[i]));
        EXPECT_FALSE(KesFontMenuItems::isAlternateItem(*items[i]));
    }
    const std::vector<KesFontFacePtr> &faces = kesFontItemFamily(QStringLiteral("DejaVu Sans"))->faces();
    std::vector<QAction *> faceItems = KesFontMenuItems::menuItemsForFontFaces(faces, target, QStringLiteral("pick:"));
    ASSERT_EQ(faceItems.size(), faces.size());
    for (std::size_t i = 0; i < faceItems.size(); ++i) {
        EXPECT_EQ(faceItems[i]->text(), faces[i]->faceName());
        EXPECT_EQ(KesMenuItemRepresentedObject(*faceItems[i]), faces[i]);
    }

    KesMenuSendAction(*items[1]);
    KesMenuSendAction(*faceItems.back());
    // Comparing the pointers checks the sender, the order and that one send produced one call, for
    // family and face items alike.
    EXPECT_EQ(chosen, (std::vector<QAction *>{items[1], faceItems.back()}));
    // A target that is gone hears nothing.
    target.reset();
    // The items are still alive but the test has dropped its target. If an item kept the target
    // alive, this send would add a third entry.
    KesMenuSendAction(*items[0]);
    EXPECT_EQ(chosen.size(), 2u);
    // These items were not given to a menu, so the test deletes them. The chosen list still holds
    // two of the pointers, and nothing may read through it from here on.
    for (QAction *item : items) delete item;
    for (QAction *item : faceItems) delete item;
}

TEST_F(KesFontMenuItemsTest, PicturesDrawnOffTheMainThreadMatchThoseDrawnOnIt)
{
    const std::vector<KesFontFamilyPtr> &families = KesFontFamily::allInstalledFamilies();
    ASSERT_FALSE(families.empty());
    // Sized up front, so the workers write to separate existing elements and need no lock. Both
    // threads join at the end of the block, before the results are read.
    std::vector<QImage> drawnBehind(families.size());
    {
        // Two workers at once look the catalogue up and draw every name.
        std::jthread first([&] {
            // This worker takes the even indexes and the other the odd ones: with five families,
            // 0, 2 and 4 here, 1 and 3 there.
            for (std::size_t i = 0; i < families.size(); i += 2)
                drawnBehind[i] = kesFontItemPixels(KesFontMenuItems::namePictureWithFontTitle(families[i]->name(), families[i]->primaryFace(), 2));
        });
        std::jthread second([&] {
            for (std::size_t i = 1; i < families.size(); i += 2) {
                // Goes back from the face to its family, so the catalogue lookup itself also runs
                // while the other worker is drawing.
                const KesFontFamilyPtr family = KesFontFamily::familyWithFace(families[i]->primaryFace());
                drawnBehind[i] = kesFontItemPixels(KesFontMenuItems::namePictureWithFontTitle(family->name(), family->primaryFace(), 2));
            }
        });
    }
    // The items themselves belong to the main thread.
    std::jthread([&] {
        // Pictures may be drawn on another thread, but creating a menu item there must trip the
        // main thread assertion.
        EXPECT_KES_ASSERTION(KesFontMenuItems::menuItemWithFontTitle(families[0]->name(), families[0]->primaryFace()), "main thread");
    }).join();
    for (std::size_t i = 0; i < families.size(); ++i) {
        SCOPED_TRACE(families[i]->name().toStdString());
        const QImage here = kesFontItemPixels(KesFontMenuItems::namePictureWithFontTitle(families[i]->name(), families[i]->primaryFace(), 2));
        // Two null images would compare equal, so this check gives the comparison below its
        // meaning.
        EXPECT_FALSE(here.isNull());
        EXPECT_EQ(drawnBehind[i], here);
    }
}

TEST_F(KesFontMenuItemsTest, AMenuShowsTheStyledRowWiderThanAnIconAndAtLeastAPlainRowHigh)
{
    const KesFontFamilyPtr family = KesFontFamily::defaultFamily();
    QMenu menu;
    KesFontMenuItems::prepareMenu(menu);
    QAction *item = KesFontMenuItems::menuItemWithFontTitle(family->name(), family->primaryFace());
    // QMenu::addAction does not take ownership of an existing action. Making the menu its parent
    // lets the menu delete it.
    item->setParent(&menu);
    menu.addAction(item);
    // Preparing the menu again for the pop-up buttons keeps the font rows' drawing.
    KesMenuPrepareItems(menu);
    // Applies the menu's style first, since the row geometry read next depends on it.
    menu.ensurePolished();
    const QRect row = menu.actionGeometry(item);
    EXPECT_GE(row.height(), 20);
    EXPECT_GT(row.width(), int(KesMenuItemImage(*item)->size().width));
}

TEST_F(KesFontMenuItemsTest, AnEntryIsStyledInItsFaceOrAPlainOptionAlternateAsHighAsAStyledRow)
{
    const KesFontFamilyPtr family = kesFontItemFamily(QStringLiteral("DejaVu Serif"));
    const KesFontFacePtr face = family->faces().back();
    struct Case {
        const char *what;
        bool styled;
        bool ofFamily;
    };
    for (const Case &c : {Case{"styled family", true, true}, Case{"plain family", false, true}, Case{"styled face", true, false},
                          Case{"plain face", false, false}}) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QAction> item(c.ofFamily ? KesFontMenuItems::menuItemForFontFamily(family, c.styled)
                                                 : KesFontMenuItems::menuItemForFontFace(face, c.styled));
        EXPECT_EQ(item->text(), c.ofFamily ? family->name() : face->faceName());
        // Both branches are converted to the common object pointer because the conditional
        // operator needs one type for its result.
        EXPECT_EQ(KesMenuItemRepresentedObject(*item), c.ofFamily ? KesObjectPtr(family) : KesObjectPtr(face));
        EXPECT_EQ(KesFontMenuItems::isStyledItem(*item), c.styled);
        EXPECT_EQ(KesMenuItemTag(*item), c.styled ? -10000 : 0);
        EXPECT_EQ(KesFontMenuItems::isAlternateItem(*item), !c.styled);
        // A plain entry is the alternate reached with the Option key, while a styled entry asks
        // for no modifier.
        EXPECT_EQ(KesFontMenuItems::keyEquivalentModifierMask(*item), c.styled ? 0u : std::uint64_t(KesPlatformModifierFlag_Option));
        const ns::ImagePtr image = KesMenuItemImage(*item);
        ASSERT_NE(image, nullptr);
        if (c.styled) {
            // The styled entry is the styled item of the name in the family's primary face (or the face itself).
            const KesFontNamePicture expected =
                KesFontMenuItems::namePictureWithFontTitle(item->text(), c.ofFamily ? family->primaryFace() : face);
            EXPECT_EQ(image->size(), expected.image->size());
            EXPECT_EQ(kesFontItemPixels(image), kesFontItemPixels(expected));
            EXPECT_DOUBLE_EQ(item->font().pointSizeF(), 0.1);
            continue;
        }
        // The plain entry: its title readable in the control font at the system size, an empty image a row high.
        EXPECT_EQ(image->size(), cg::Size(1, KesFontMenuItems::fontMenuItemHeight));
        EXPECT_EQ(KesFontMenuItems::fontMenuItemHeight, 20);
        EXPECT_FALSE(image->isTemplate());
        const QImage pixels = kesFontItemPixels(image);
        // The empty image is 1 by 20 points, which at two pixels per point makes 2 by 40. It shows
        // nothing, but its height keeps the plain row as high as a styled one.
        ASSERT_EQ(pixels.size(), QSize(2, 40));
        for (int y = 0; y < pixels.height(); ++y) EXPECT_FALSE(kesFontItemRowHasInk(pixels, y)) << y;
        EXPECT_DOUBLE_EQ(item->font().pointSizeF(), 13);
        EXPECT_EQ(item->font().family(), ct::SystemFontOfSize(13)->familyName());
        EXPECT_EQ(item->font().letterSpacing(), 0);
    }

    // In a font menu the plain row is as high as the styled one.
    QMenu menu;
    KesFontMenuItems::prepareMenu(menu);
    QAction *styled = KesFontMenuItems::menuItemForFontFamily(family, true);
    QAction *plain = KesFontMenuItems::menuItemForFontFamily(family, false);
    for (QAction *item : {styled, plain}) {
        item->setParent(&menu);
        menu.addAction(item);
    }
    menu.ensurePolished();
    EXPECT_GE(menu.actionGeometry(plain).height(), 20);
    // Swapping a styled row for its plain alternate must not make the row shrink, so its height is
    // compared with the styled row as well as with the minimum of 20.
    EXPECT_GE(menu.actionGeometry(plain).height(), menu.actionGeometry(styled).height());
}
