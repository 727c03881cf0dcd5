// The font pop-ups: the family menu's sections (used, recent, all) and where
// the selected family is on, a choice through the menu (one action, the
// family recent at the next opening, the menu laid over the title), the
// first opening after the background drawing; the face menu's groups, and
// the face pop-up sending its action only for the owner's own choices.
#include "controls/buttons/KesFontFacePopUpButton.h"
#include "controls/buttons/KesFontFamilyPopUpButton.h"

#include "KesControlsEventScript.h"
#include "KesTestSupport.h"
#include "KesTestMenuPresenter.h"

#include <QtWidgets/QMenu>

namespace {

class KesFontUsedFamilies final : public KesFontFamilyPopUpButtonFontFamilyProvider {
public:
    std::vector<KesFontFamilyPtr> fontFamiliesForButton(KesFontFamilyPopUpButton &) override { return used; }
    std::vector<KesFontFamilyPtr> used;
};

KesFontFamilyPtr kesFontTestFamily(const char *name)
{
    KesFontFamilyPtr family = KesFontFamily::familyWithName(QString::fromLatin1(name));
    EXPECT_NE(family, nullptr) << name << " is not installed";
    return family;
}

// The menu as text: headers and items by title, "-" for a separator, "*" after an item that is on.
std::vector<QString> kesFontMenuText(QMenu *menu)
{
    std::vector<QString> text;
    if (!menu) return text;
    for (QAction *item : menu->actions()) {
        if (item->isSeparator()) text.push_back(QStringLiteral("-"));
        else text.push_back(item->text() + (KesMenuItemState(*item) == 1 ? QStringLiteral("*") : QString()));
    }
    return text;
}

class KesFontPopUpButtonsTest : public KesControlsEventTest {
protected:
    KesFontFamilyPopUpButton &makeFamilyButton(bool start = true)
    {
        auto *button = new KesFontFamilyPopUpButton(&window);
        button->setFrame(cg::Rect(10, 10, 170, 34));
        button->setLabel(QStringLiteral("Font"));
        button->setAllowsRecentItems(true);
        button->setUsedFontFamiliesProvider(provider);
        button->setTarget(target);
        button->setAction(QStringLiteral("takeFamily:"));
        if (start) {
            button->awakeFromNib();
            button->waitForAllFonts();
        }
        window.resize(240, 80);
        window.show();
        return *button;
    }
    KesFontFacePopUpButton &makeFaceButton()
    {
        auto *button = new KesFontFacePopUpButton(&window);
        button->setFrame(cg::Rect(10, 50, 170, 34));
        button->setLabel(QStringLiteral("Style"));
        button->awakeFromNib();
        button->setTarget(target);
        button->setAction(QStringLiteral("takeFace:"));
        return *button;
    }
    // Every installed family, the selected one on.
    static std::vector<QString> allFamilies(const KesFontFamilyPtr &selected)
    {
        std::vector<QString> text{QStringLiteral("-")};
        for (const KesFontFamilyPtr &family : KesFontFamily::allInstalledFamilies())
            text.push_back(family->name() + (selected && family->isEqual(selected.get()) ? QStringLiteral("*") : QString()));
        return text;
    }
    static std::vector<QString> joined(std::vector<QString> head, const std::vector<QString> &tail)
    {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }

    QWidget window;
    std::shared_ptr<KesFontUsedFamilies> provider = std::make_shared<KesFontUsedFamilies>();
};

} // namespace

TEST_F(KesFontPopUpButtonsTest, TheFamilyMenuListsUsedThenRecentThenEveryFamilyWithTheSelectionOnInEach)
{
    const KesFontFamilyPtr serif = kesFontTestFamily("DejaVu Serif"), sans = kesFontTestFamily("DejaVu Sans");
    const KesFontFamilyPtr mono = kesFontTestFamily("DejaVu Sans Mono"), inter = kesFontTestFamily("Inter");
    KesFontFamilyPopUpButton &button = makeFamilyButton();
    struct Row {
        const char *name;
        std::vector<KesFontFamilyPtr> used, pushed;
        KesFontFamilyPtr selected;
        std::vector<QString> head; // before the separator and every family
    };
    const std::vector<Row> rows = {
        {"nothing used or recent", {}, {}, nullptr, {}},
        {"used only", {inter, serif}, {}, serif, {QStringLiteral("Used fonts"), QStringLiteral("Inter"), QStringLiteral("DejaVu Serif*")}},
        // A recent family that is used shows once, under the used ones; the newest recent comes first.
        {"used and recent",
         {serif},
         {sans, serif, mono},
         sans,
         {QStringLiteral("Used fonts"), QStringLiteral("DejaVu Serif"), QStringLiteral("Recent fonts"), QStringLiteral("DejaVu Sans Mono"),
          QStringLiteral("DejaVu Sans*")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        provider->used = row.used;
        for (const KesFontFamilyPtr &family : row.pushed) button.addRecentItem(family);
        button.setSelectedFamily(row.selected);
        EXPECT_EQ(kesFontMenuText(button.menu()), joined(row.head, allFamilies(row.selected)));
        EXPECT_EQ(button.title(), row.selected ? row.selected->name() : QString());
    }
    // Headers are disabled; every family item is drawn in its face and stands for its family.
    const QList<QAction *> items = button.menu()->actions();
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(KesFontMenuItems::isStyledItem(*items[1]));
    EXPECT_EQ(KesMenuItemRepresentedObject(*items[1]), serif);
    EXPECT_EQ(KesMenuItemTag(*items.back()), -10000);
}

TEST_F(KesFontPopUpButtonsTest, RecentFamiliesKeepTheFiveNewestAndAChoiceSendsOneActionAndBecomesRecent)
{
    KesFontFamilyPopUpButton &button = makeFamilyButton();
    const std::vector<KesFontFamilyPtr> &families = KesFontFamily::allInstalledFamilies();
    ASSERT_GE(families.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) button.addRecentItem(families[i]);
    button.reloadMenu();
    std::vector<QString> recent{QStringLiteral("Recent fonts")};
    for (std::size_t i = 5; i >= 1; --i) recent.push_back(families[i]->name());
    EXPECT_EQ(kesFontMenuText(button.menu()), joined(recent, allFamilies(nullptr)));

    // Open the menu and choose the first family's item in the all-fonts section.
    auto presenter = std::make_shared<KesTestMenuPresenter>();
    const KesInstalled<KesMenuPresenter>::Override installed(presenter);
    presenter->choose = [&](QMenu &menu) -> QAction * {
        const QList<QAction *> items = menu.actions();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i]->isSeparator()) return items[i + 1];
        return nullptr;
    };
    pressAt(button, {50, 20});
    ASSERT_EQ(presenter->shown.size(), 1u);
    EXPECT_EQ(presenter->shown[0].positioningItem, nullptr) << "nothing selected: the menu's top left at the point";
    EXPECT_EQ(presenter->shown[0].location, button.mapToGlobal(QPoint(-11, 14)));
    EXPECT_EQ(target->actions, std::vector<QString>{QStringLiteral("takeFamily:")});
    ASSERT_NE(button.selectedFamily(), nullptr);
    EXPECT_TRUE(button.selectedFamily()->isEqual(families[0].get()));
    EXPECT_EQ(button.title(), families[0]->name());

    // The next opening lists it first among the recent ones and lays its first item over the title.
    presenter->choose = nullptr;
    pressAt(button, {50, 20});
    ASSERT_EQ(presenter->shown.size(), 2u);
    const std::vector<QString> text = kesFontMenuText(presenter->shown[1].menu);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text[1], families[0]->name() + QStringLiteral("*"));
    EXPECT_EQ(std::count(text.begin(), text.end(), families[0]->name() + QStringLiteral("*")), 2) << "on in both sections";
    EXPECT_EQ(presenter->shown[1].positioningItem, presenter->shown[1].menu->actions()[1]);
    EXPECT_EQ(text.size(), 1 + 5 + allFamilies(nullptr).size());
    EXPECT_EQ(target->actions.size(), 1u) << "closing without a choice sends nothing";
    // Disabled, the row opens nothing.
    button.setEnabled(false);
    pressAt(button, {50, 20});
    EXPECT_EQ(presenter->shown.size(), 2u);
}

TEST_F(KesFontPopUpButtonsTest, TheAllFontsSectionWaitsForTheBackgroundDrawing)
{
    // Never started: the section is the separator alone.
    KesFontFamilyPopUpButton &idle = makeFamilyButton(false);
    idle.reloadMenu();
    EXPECT_EQ(kesFontMenuText(idle.menu()), std::vector<QString>{QStringLiteral("-")});
    EXPECT_TRUE(idle.allFontItems().empty());

    // Started and opened at once: the opening waits for the drawing and shows every family.
    KesFontFamilyPopUpButton &button = makeFamilyButton(false);
    auto presenter = std::make_shared<KesTestMenuPresenter>();
    const KesInstalled<KesMenuPresenter>::Override installed(presenter);
    button.awakeFromNib();
    pressAt(button, {50, 20});
    ASSERT_EQ(presenter->shown.size(), 1u);
    EXPECT_EQ(kesFontMenuText(presenter->shown[0].menu), allFamilies(nullptr));
    // The items are made once and move from menu to menu.
    const std::vector<QAction *> made = button.allFontItems();
    button.reloadMenu();
    EXPECT_EQ(button.allFontItems(), made);
    for (QAction *item : made) EXPECT_EQ(item->associatedObjects().size(), 1) << item->text().toStdString();
}

TEST_F(KesFontPopUpButtonsTest, TheSearchBuildingBlocksSuggestSortedFamiliesAndSayWhenThereAreNone)
{
    KesFontFamilyPopUpButton &button = makeFamilyButton(false);
    button.setSelectedFamily(kesFontTestFamily("DejaVu Serif"));
    button.setSuggestedFamilies({kesFontTestFamily("Inter"), kesFontTestFamily("DejaVu Sans")});
    QMenu menu;
    menu.addAction(QStringLiteral("Search"));
    button.addSuggestedItemsToMenu(menu);
    // The selected family joins the suggestions, all sorted by name.
    EXPECT_EQ(kesFontMenuText(&menu), (std::vector<QString>{QStringLiteral("Search"), QStringLiteral("-"), QStringLiteral("DejaVu Sans"),
                                                           QStringLiteral("DejaVu Serif"), QStringLiteral("Inter")}));
    button.removeItemsFromMenu(menu);
    button.addNoResultsItemToMenu(menu);
    EXPECT_EQ(kesFontMenuText(&menu), (std::vector<QString>{QStringLiteral("Search"), QStringLiteral("No Results")}));
    QAction *none = menu.actions().back();
    EXPECT_FALSE(none->isEnabled());
    EXPECT_DOUBLE_EQ(none->font().pointSizeF(), 11);
    EXPECT_EQ(KesMenuItemTitleAlignment(*none), Qt::AlignHCenter);
}

TEST_F(KesFontPopUpButtonsTest, TheFaceMenuGroupsUprightAndItalicFacesWithOneSeparator)
{
    KesFontFacePopUpButton &button = makeFaceButton();
    struct Row {
        const char *family;
        std::vector<QString> menu;
    };
    const std::vector<Row> rows = {
        {"DejaVu Sans Mono", {QStringLiteral("Book*"), QStringLiteral("Bold"), QStringLiteral("-"), QStringLiteral("Oblique"), QStringLiteral("Bold Oblique")}},
        {"DejaVu Math TeX Gyre", {QStringLiteral("Regular*")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.family);
        button.setFamily(kesFontTestFamily(row.family));
        EXPECT_EQ(kesFontMenuText(button.menu()), row.menu);
        EXPECT_TRUE(button.selectedFace()->isEqual(button.family()->primaryFace().get()));
    }
}

TEST_F(KesFontPopUpButtonsTest, ShowingAFaceNeverSendsTheActionButTheOwnersChoicesDo)
{
    KesFontFacePopUpButton &button = makeFaceButton();
    const KesFontFamilyPtr mono = kesFontTestFamily("DejaVu Sans Mono");
    button.setFamily(mono);
    EXPECT_EQ(target->actions.size(), 1u) << "setting a family sends the action";

    // A refresh showing a face of another family switches the family and its menu quietly.
    const KesFontFacePtr serifBold = KesFontFace::faceWithIdentifier(QStringLiteral("DejaVuSerif-Bold"));
    button.setSelectedFace(serifBold);
    EXPECT_EQ(button.family()->name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(kesFontMenuText(button.menu()),
              (std::vector<QString>{QStringLiteral("Book"), QStringLiteral("Condensed"), QStringLiteral("Bold*"), QStringLiteral("Condensed Bold"),
                                    QStringLiteral("-"), QStringLiteral("Condensed Italic"), QStringLiteral("Italic"), QStringLiteral("Bold Italic"),
                                    QStringLiteral("Condensed Bold Italic")}));
    // A face that is not installed is a new object, with a new family, on every lookup: equal ones are the same.
    for (int refresh = 0; refresh < 3; ++refresh) button.setSelectedFace(KesFontFace::faceWithIdentifier(QStringLiteral("NoSuchFont-Medium")));
    EXPECT_EQ(button.family()->name(), QStringLiteral("NoSuchFont-Medium"));
    EXPECT_EQ(kesFontMenuText(button.menu()), std::vector<QString>{QStringLiteral("(Not Installed)*")});
    button.setFamily(KesFontFamily::familyWithFace(KesFontFace::faceWithIdentifier(QStringLiteral("NoSuchFont-Medium"))));
    EXPECT_EQ(target->actions.size(), 1u) << "refreshing sent nothing";

    // The owner's family choice converts the face and sends once; a choice from the menu sends once.
    button.setSelectedFace(serifBold);
    button.setFamily(mono);
    EXPECT_EQ(target->actions.size(), 2u);
    EXPECT_EQ(button.selectedFace()->identifier(), QStringLiteral("DejaVuSansMono-Bold"));
    EXPECT_EQ(kesFontMenuText(button.menu())[1], QStringLiteral("Bold*"));
    QAction *oblique = KesMenuItemWithTitle(*button.menu(), QStringLiteral("Oblique"));
    ASSERT_NE(oblique, nullptr);
    KesMenuSendAction(*oblique);
    EXPECT_EQ(target->actions.size(), 3u);
    EXPECT_EQ(button.selectedFace()->identifier(), QStringLiteral("DejaVuSansMono-Oblique"));
    EXPECT_EQ(kesFontMenuText(button.menu())[3], QStringLiteral("Oblique*"));
}
