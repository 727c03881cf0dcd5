// The pop-up button base: the selection kept in the items' states across
// submenus, the choice guarded against the item's own action, the title
// following the selection, recent items, reading through a provider or
// without a menu, the hover cursor, the disabled look, the menu's aligned
// titles, and the attribute row's caption, value, image and opening.
#include "controls/buttons/KesAddButton.h"
#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/buttons/KesButton.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/core/NSScalars.h"
#include "platform/imageio/CGImage.h"
#include "platform/ui/KesCursor.h"
#include "platform/ui/KesMenuItems.h"

#include "KesControlsEventScript.h"
#include "KesControlsTestSupport.h"
#include "KesTestMenuPresenter.h"
#include "KesTestSupport.h"

#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QMenu>

namespace {

// Picks another item while the chosen one's action runs, as an inspector box may.
class KesReselectingTarget final : public KesMenuActionTarget {
public:
    void performMenuAction(const QString &action, QAction &item) override
    {
        actions.push_back(action + QLatin1Char(' ') + item.text());
        if (reselect) reselect();
    }
    std::vector<QString> actions;
    // Empty unless a test sets it. That test has to clear it again before a plain choice, or the
    // hook would override that choice too.
    std::function<void()> reselect;
};

class KesFixedMenuProvider final : public KesButtonMenuProvider {
public:
    // Returns the address of its own member, so the provider has to live as long as the menu is in
    // use. The counter shows that the button really asked.
    QMenu *menuForButton(KesButton &) override
    {
        ++asked;
        return &menu;
    }
    QMenu menu;
    int asked = 0;
};

ns::ImagePtr kesSwatch(QColor colour)
{
    QImage square(16, 16, QImage::Format_ARGB32_Premultiplied);
    square.fill(colour);
    return ns::Image::imageWithCGImage(std::make_shared<cg::Image>(square), {16, 16});
}

class KesButtonTest : public KesControlsEventTest {
protected:
    // The menu A, B (C, D), E, each item sending "pick:" to the target; A to E are tagged 1 to 5.
    template <class Button = KesButton>
    Button &make(cg::Rect frame = cg::Rect(10, 10, 100, 30))
    {
        // Owned by the window. Another call refills the item map, so after a second make() the
        // helpers below act on the newest button's menu and no longer reach the earlier one.
        auto *button = new Button(&window);
        button->setFrame(frame);
        auto *menu = new QMenu;
        auto *submenu = new QMenu(menu);
        long tag = 0;
        const auto add = [&](QMenu &into, const char *title) {
            QAction *item = KesMenuAddItem(into, QString::fromLatin1(title), QStringLiteral("pick:"), picker);
            // Tags follow the order of the add calls and not the menu level: A 1, B 2, C 3, D 4, E
            // 5. The top level's indexes are A 0, B 1, E 2, while C is 0 and D is 1 in the
            // submenu.
            KesMenuItemSetTag(*item, ++tag);
            items[title] = item;
            return item;
        };
        add(*menu, "A");
        QAction *b = add(*menu, "B");
        add(*submenu, "C");
        add(*submenu, "D");
        KesMenuItemSetSubmenu(*b, submenu);
        add(*menu, "E");
        button->setMenu(menu);
        window.resize(240, 120);
        window.show();
        return *button;
    }
    std::vector<QString> onItems() const
    {
        std::vector<QString> on;
        for (const char *title : {"A", "B", "C", "D", "E"})
            if (KesMenuItemState(*items.at(title)) == 1) on.push_back(QString::fromLatin1(title));
        return on;
    }
    void setOnly(std::initializer_list<const char *> titles)
    {
        for (auto &[title, item] : items) KesMenuItemSetState(*item, 0);
        for (const char *title : titles) KesMenuItemSetState(*items.at(title), 1);
    }

    QWidget window;
    std::shared_ptr<KesReselectingTarget> picker = std::make_shared<KesReselectingTarget>();
    std::map<std::string, QAction *> items;
};

} // namespace

TEST_F(KesButtonTest, TheSelectedItemIsTheFirstOnInTheTreeAndTheWritersWalkSubmenus)
{
    KesButton &button = make();
    struct Row {
        const char *name;
        std::function<void()> write;
        std::vector<QString> on;
        const char *selected; // nullptr: none
        // The index counts the top level alone: an item inside the submenu gives −1 although it is
        // selected. With nothing selected the index is −1 too, and the tag is 0.
        long index, tag;
    };
    // The rows share one button and run in order, so a write also has to undo what the row before
    // left on. Index 1 switches on B in the menu and D in the submenu; reading then takes B, the
    // first one found going down the tree.
    const std::vector<Row> rows = {
        {"only E on", [&] { setOnly({"E"}); }, {"E"}, "E", 2, 5},
        {"only D on", [&] { setOnly({"D"}); }, {"D"}, "D", -1, 4},
        {"index 1 is on at every level", [&] { button.selectItemAtIndex(1); }, {"B", "D"}, "B", 1, 2},
        {"an item turns every other off", [&] { button.selectItem(items.at("D")); }, {"D"}, "D", -1, 4},
        {"by tag", [&] { button.selectItemWithTag(1); }, {"A"}, "A", 0, 1},
        {"by title, inside a submenu", [&] { button.selectItemWithTitle(QStringLiteral("C")); }, {"C"}, "C", -1, 3},
        {"a missing tag turns all off", [&] { button.selectItemWithTag(99); }, {}, nullptr, -1, 0},
        {"nil turns all off", [&] { setOnly({"A", "E"}); button.selectItem(nullptr); }, {}, nullptr, -1, 0},
    };
    for (const Row &row : rows) {
        row.write();
        EXPECT_EQ(onItems(), row.on) << row.name;
        EXPECT_EQ(button.selectedItem(), row.selected ? items.at(row.selected) : nullptr) << row.name;
        EXPECT_EQ(button.titleOfSelectedItem(), row.selected ? QString::fromLatin1(row.selected) : QString()) << row.name;
        EXPECT_EQ(button.indexOfSelectedItem(), row.index) << row.name;
        EXPECT_EQ(button.selectedTag(), row.tag) << row.name;
    }
}

TEST_F(KesButtonTest, AChosenItemIsSelectedUnlessItsActionSelectedAnother)
{
    KesButton &button = make();
    button.setAllowsTitleAndSelectedItemSync(true);
    const ns::ImagePtr swatch = kesSwatch(Qt::red);
    KesMenuItemSetImage(*items.at("E"), swatch);
    setOnly({"A"});

    items.at("E")->trigger();
    EXPECT_EQ(picker->actions, (std::vector<QString>{"pick: E"}));
    EXPECT_EQ(onItems(), (std::vector<QString>{"E"}));
    EXPECT_EQ(button.title(), QStringLiteral("E"));
    // Compared as pointers: the button takes the item's own image. D below has none, and choosing
    // it clears the image instead of leaving E's swatch.
    EXPECT_EQ(button.image(), swatch);
    EXPECT_FALSE(button.isSendingAction());

    // A choice inside the submenu is heard through the submenu's notices.
    items.at("D")->trigger();
    EXPECT_EQ(onItems(), (std::vector<QString>{"D"}));
    EXPECT_EQ(button.title(), QStringLiteral("D"));
    EXPECT_EQ(button.image(), nullptr);

    // Runs while the button is still sending E's action. Selecting tag 1 there turns A on, and the
    // button must not put E back once the action returns. The flag that records the change is down
    // again afterwards, so the next choice starts afresh.
    picker->reselect = [&] {
        EXPECT_TRUE(button.isSendingAction());
        button.selectItemWithTag(1);
    };
    items.at("E")->trigger();
    EXPECT_EQ(onItems(), (std::vector<QString>{"A"}));
    EXPECT_EQ(button.title(), QStringLiteral("A"));
    EXPECT_FALSE(button.didChangeSelectionDuringSendingAction());
    // The hook would otherwise answer the choice of C below by selecting A.
    picker->reselect = nullptr;

    // Without the sync the title never follows.
    button.setAllowsTitleAndSelectedItemSync(false);
    button.setTitle(QStringLiteral("Kept"));
    items.at("C")->trigger();
    // Replaces C with E, although the title stands still. The submenu has just the indexes 0 and
    // 1, so index 2 turns nothing on in it.
    button.selectItemAtIndex(2);
    EXPECT_EQ(onItems(), (std::vector<QString>{"E"}));
    EXPECT_EQ(button.title(), QStringLiteral("Kept"));
    // Turning it on again takes the selection's title at once.
    button.setAllowsTitleAndSelectedItemSync(true);
    EXPECT_EQ(button.title(), QStringLiteral("E"));
}

TEST_F(KesButtonTest, RecentItemsKeepTheLastFiveNewestFirstWithoutDuplicates)
{
    KesButton &plain = make();
    // The queue depends on the flag's value at waking. Here the flag is not set, so the number
    // added next is dropped; for the second button the flag has to be set before awakeFromNib().
    plain.awakeFromNib();
    plain.addRecentItem(ns::Number::numberWithInteger(1));
    EXPECT_EQ(plain.recentItems(), nullptr) << "no queue unless allowed when woken";

    KesButton &button = make();
    button.setAllowsRecentItems(true);
    button.awakeFromNib();
    // After 1 to 6 the queue reads 6, 5, 4, 3, 2, with 1 pushed out. Adding 4 again moves it to
    // the front, giving 4, 6, 5, 3, 2, and pushes nothing out.
    for (int i = 1; i <= 6; ++i) button.addRecentItem(ns::String::string(QString::number(i)));
    button.addRecentItem(ns::String::string(QStringLiteral("4"))); // equal, not the same object
    const ns::ArrayPtr held = button.recentItems();
    std::vector<QString> recent;
    for (const KesObjectPtr &object : held->objects()) recent.push_back(object->description());
    EXPECT_EQ(recent, (std::vector<QString>{"4", "6", "5", "3", "2"}));
}

TEST_F(KesButtonTest, ReadingGoesToTheProviderAndWithoutAnyMenuAnswersNothing)
{
    KesButton &button = make();
    setOnly({"E"});
    auto provider = std::make_shared<KesFixedMenuProvider>();
    QAction *other = KesMenuAddItem(provider->menu, QStringLiteral("Other"));
    KesMenuItemSetTag(*other, 7);
    button.setMenuProvider(provider);
    // E is on in the button's own menu, but reading looks at the provider's menu, where nothing is
    // on yet.
    EXPECT_EQ(button.selectedItem(), nullptr);
    EXPECT_EQ(button.indexOfSelectedItem(), -1);
    KesMenuItemSetState(*other, 1);
    EXPECT_EQ(button.selectedItem(), other);
    EXPECT_EQ(button.selectedTag(), 7);
    EXPECT_GT(provider->asked, 0);
    // The writers still work on the own menu.
    button.selectItemWithTag(1);
    // A goes on in the own menu while the provider's item keeps its state, so a writer's result
    // can't be read back through the button as long as the provider is set.
    EXPECT_EQ(onItems(), (std::vector<QString>{"A"}));
    EXPECT_EQ(KesMenuItemState(*other), 1);

    auto *bare = new KesButton(&window);
    EXPECT_EQ(bare->selectedItem(), nullptr);
    EXPECT_EQ(bare->titleOfSelectedItem(), QString());
    // Without a menu the index is 0, not the −1 that a menu with nothing on gives, so the index
    // alone can't tell "no menu" from "first item".
    EXPECT_EQ(bare->indexOfSelectedItem(), 0);
    EXPECT_EQ(bare->selectedTag(), 0);
    // No expectation follows: the point is that the call gets through without a menu.
    bare->selectItemAtIndex(0);
}

TEST_F(KesButtonTest, HoverPushesOnlyOnEntryAndPopsOnlyItsOwnCursor)
{
    const KesCursorPtr other = KesCursor::openHandCursor();
    // A cursor pushed beforehand shows whether the button pops its own or takes away someone
    // else's.
    KesCursor::push(other);
    KesButton &button = make();
    button.awakeFromNib();
    input->setPointerLocation(button.convertPointToScreen({50, 15}));
    // The pointer stays inside the 100-point width. Ten pushes instead of one would leave the
    // arrow on top after the single exit below, and the check for the open hand would fail.
    for (int i = 0; i < 10; ++i) button.updateTrackingAreas();
    EXPECT_TRUE(button.mouseOver());
    EXPECT_EQ(KesCursor::currentPushed()->name(), QStringLiteral("arrowCursor"));
    input->setPointerLocation(button.convertPointToScreen({150, 15}));
    button.updateTrackingAreas();
    EXPECT_FALSE(button.mouseOver());
    EXPECT_EQ(KesCursor::currentPushed(), other);
    // Exits without an entry take nothing away.
    button.updateTrackingAreas();
    button.resyncTrackingAreas();
    EXPECT_EQ(KesCursor::currentPushed(), other);
    // Takes the test's own cursor off again, so the empty stack found next proves that the button
    // left none behind.
    KesCursor::pop();
    EXPECT_EQ(KesCursor::currentPushed(), nullptr);

    // A disabled button shows no hover and pushes nothing.
    button.setEnabled(false);
    input->setPointerLocation(button.convertPointToScreen({50, 15}));
    button.updateTrackingAreas();
    EXPECT_FALSE(button.mouseOver());
    EXPECT_EQ(KesCursor::currentPushed(), nullptr);
}

TEST_F(KesButtonTest, DisabledButtonsDrawAtHalfOpacity)
{
    const auto maxAlpha = [](const QImage &image) {
        int alpha = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
        return alpha;
    };
    KesButton &button = make();
    button.setTitle(QStringLiteral("Ease In"));
    auto &attribute = make<KesAttributePopUpButton>(cg::Rect(10, 50, 100, 34));
    attribute.setLabel(QStringLiteral("Curve"));
    attribute.setTitle(QStringLiteral("Linear"));
    for (KesButton *each : {&button, static_cast<KesButton *>(&attribute)}) {
        const int enabled = maxAlpha(kesPainted(*each));
        each->setEnabled(false);
        const int disabled = maxAlpha(kesPainted(*each));
        // Guards the comparison below: had nothing been drawn, 0 would pass as half of 0. With 255
        // when enabled, 255 / 2 is 127 in whole numbers, and 124 to 130 passes.
        EXPECT_GT(enabled, 200);
        EXPECT_NEAR(disabled, enabled / 2, 3);
    }
}

TEST_F(KesButtonTest, AnAlignedButtonAlignsItsMenusTopLevelTitles)
{
    struct Row {
        KesTextAlignment alignment;
        KesImagePosition position;
        Qt::Alignment top;
    };
    // The alignment reaches the titles when there is no image or the image is at the left. With an
    // overlapping image or the image alone, a centred button leaves them left-aligned.
    for (const Row &row : std::vector<Row>{{KesTextAlignment::Center, KesImagePosition::NoImage, Qt::AlignHCenter},
                                           {KesTextAlignment::Right, KesImagePosition::ImageLeft, Qt::AlignRight},
                                           {KesTextAlignment::Left, KesImagePosition::NoImage, Qt::AlignLeft},
                                           {KesTextAlignment::Center, KesImagePosition::ImageOverlaps, Qt::AlignLeft},
                                           {KesTextAlignment::Center, KesImagePosition::ImageOnly, Qt::AlignLeft}}) {
        auto *button = new KesButton(&window);
        button->setFrame(cg::Rect(0, 0, 120, 30));
        button->setAlignment(row.alignment);
        button->setImagePosition(row.position);
        auto *menu = new QMenu;
        QAction *top = KesMenuAddItem(*menu, QStringLiteral("Top"));
        auto *submenu = new QMenu(menu);
        QAction *inner = KesMenuAddItem(*submenu, QStringLiteral("Inner"));
        KesMenuItemSetSubmenu(*top, submenu);
        // The menu comes last because setMenu() carries the frame's width, the alignment and the
        // image position over to it; the checks then read the menu and its items directly. It also
        // takes the parentless menu over as a child.
        button->setMenu(menu);
        EXPECT_EQ(KesMenuItemTitleAlignment(*top), row.top) << int(row.alignment) << " " << int(row.position);
        EXPECT_EQ(KesMenuItemTitleAlignment(*inner), Qt::AlignLeft);
        EXPECT_EQ(menu->minimumWidth(), 120);
        EXPECT_EQ(menu->parent(), button) << "the menu is the button's";
    }
}

TEST_F(KesButtonTest, TheAttributeRowDrawsItsValueBesideTheImageAndNeedsItsCaption)
{
    auto &row = make<KesAttributePopUpButton>(cg::Rect(10, 10, 120, 34));
    // In a 120-point row the title's rect leaves 5 points on either side: 120 − 2 × 5 = 110. The
    // value shares it until an image is set; then it starts 19 points further right, at 24, clear
    // of the 16-point swatch.
    EXPECT_EQ(row.titleRect(), cg::Rect(5, 11, 110, 19));
    EXPECT_EQ(row.valueRect(), row.titleRect());
    row.setImage(kesSwatch(Qt::blue));
    EXPECT_EQ(row.valueRect(), cg::Rect(24, 11, 97, 19));
    // Both checks have to come before setLabel(), as they need the caption to be missing.
    EXPECT_KES_ASSERTION(row.attributedLabel(), "self.label must not be nil");
    EXPECT_KES_ASSERTION(row.labelWidth(), "self.label != nil");

    row.setLabel(QStringLiteral("Blend"));
    const double plainWidth = row.labelWidth();
    row.setKerning(2);
    // Five letters at 2 points make 10, where counting the gaps alone would give 8.
    EXPECT_NEAR(row.labelWidth(), plainWidth + 2 * 5, 0.5) << "kerning after every letter";
    const auto colourOf = [](const ct::AttributedString &text) { return text.runs().at(0).color; };
    row.setTitle(QStringLiteral("Normal"));
    EXPECT_EQ(colourOf(row.attributedLabel()), KesInspectorArtSheet::p_two()->rgba());
    EXPECT_EQ(colourOf(row.attributedTitle()), KesInspectorArtSheet::accentColor()->rgba());
    EXPECT_EQ(row.font(), KesArtSheet::inspectorFont());
    row.setMouseOver(true);
    EXPECT_EQ(colourOf(row.attributedLabel()), KesInspectorArtSheet::accentColor()->rgba());
    row.setIsMultiple(true);
    EXPECT_EQ(colourOf(row.attributedTitle()), KesInspectorArtSheet::multipleColor()->rgba());
    EXPECT_EQ(row.font(), KesArtSheet::inspectorSectionFontItalic());
}

TEST_F(KesButtonTest, TheAttributeRowOpensWithTheSelectionOverItsValue)
{
    auto &row = make<KesAttributePopUpButton>(cg::Rect(10, 10, 120, 34));
    row.setLabel(QStringLiteral("Blend"));
    auto presenter = std::make_shared<KesTestMenuPresenter>();
    const KesInstalled<KesMenuPresenter>::Override installed(presenter);
    // The point is the value rect's corner (5, 11) moved 21 left and 3 down, so (−16, 14) in the
    // row, then taken to the screen. It stays the same whatever is selected; what changes is the
    // item placed there.
    const QPoint expected = row.mapToGlobal(QPoint(5 - 21, 11 + 3));

    struct Row {
        const char *on;
        const char *positioned; // nullptr: the menu's top left at the point
    };
    // D sits in a submenu, so the row passes B, the top-level item that holds it. With nothing on
    // it passes no item.
    for (const Row &each : std::vector<Row>{{"E", "E"}, {"D", "B"}, {nullptr, nullptr}}) {
        if (each.on) setOnly({each.on});
        else setOnly({});
        presenter->shown.clear();
        pressAt(row, {50, 20});
        ASSERT_EQ(presenter->shown.size(), 1u);
        EXPECT_EQ(presenter->shown[0].positioningItem, each.positioned ? items.at(each.positioned) : nullptr);
        EXPECT_EQ(presenter->shown[0].location, expected);
    }
    // Disabled, it does not open.
    presenter->shown.clear();
    row.setEnabled(false);
    pressAt(row, {50, 20});
    EXPECT_TRUE(presenter->shown.empty());

    // A secondary click shows the base button's own menu at the pointer, and none on the row.
    KesButton &plain = make();
    for (KesButton *button : {static_cast<KesButton *>(&row), &plain}) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(8, 6), button->mapToGlobal(QPoint(8, 6)));
        QCoreApplication::sendEvent(button, &click);
    }
    // One entry for two clicks, and it holds the plain button's menu, so the row's click showed
    // none.
    ASSERT_EQ(presenter->shown.size(), 1u);
    EXPECT_EQ(presenter->shown[0].menu, plain.menu());
    EXPECT_EQ(presenter->shown[0].positioningItem, nullptr);
    EXPECT_EQ(presenter->shown[0].location, plain.mapToGlobal(QPoint(8, 6)));
}

TEST_F(KesButtonTest, TheAddAndDeleteButtonsDrawAPlusAndACross)
{
    auto &add = make<KesAddButton>(cg::Rect(10, 10, 20, 20));
    auto &remove = make<KesDeleteButton>(cg::Rect(40, 10, 20, 20));
    const QImage plus = kesPainted(add), cross = kesPainted(remove);
    // A dark symbol on a light disc: the plus along the middle column and
    // row, the cross along the diagonals.
    const auto dark = [](const QImage &image, int x, int y) { return qAlpha(image.pixel(x, y)) > 200 && qGray(image.pixel(x, y)) < 90; };
    int plusOnAxis = 0, plusOnDiagonal = 0, crossOnAxis = 0, crossOnDiagonal = 0;
    // Ten steps give the axis counters two samples each, up to 20, and the diagonal counters one,
    // up to 10.
    for (int i = 5; i < 15; ++i) {
        plusOnAxis += dark(plus, 10, i) + dark(plus, i, 10);
        plusOnDiagonal += dark(plus, i, i);
        crossOnAxis += dark(cross, 10, i) + dark(cross, i, 10);
        crossOnDiagonal += dark(cross, i, i);
    }
    EXPECT_GE(plusOnAxis, 12);
    // The arms of a plus meet at the centre, which lies on the diagonal as well, so a hit or two
    // there is allowed.
    EXPECT_LE(plusOnDiagonal, 2);
    EXPECT_GE(crossOnDiagonal, 5);
    // A cross likewise marks axis pixels around the centre, so its count is compared with the
    // plus's and not with 0.
    EXPECT_LT(crossOnAxis, plusOnAxis);
}
