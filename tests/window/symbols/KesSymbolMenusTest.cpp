// The menus that choose a symbol's scene, built from small documents of
// scene names: folders from "/" and ".", choosable folders, the order of
// folders, separators and scenes, the default scene's head with the scenes
// of its size, scenes that would show the scene the symbol goes into, and
// what each entry carries.
#include "window/menus/KesSymbolMenus.h"
#include "window/menus/KesSymbolPopUpButton.h"
#include "window/menus/KesSymbolsMenu.h"

#include "platform/graphics/NSImage.h"
#include "platform/ui/KesMenuItems.h"

#include "KesContextTestModels.h"
#include "KesTestWidgetApplication.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Remembers the scenes chosen.
class KesPickRecorder final : public KesSymbolMenuItemDelegate {
public:
    void pickSymbolFromItem(QAction &item) override
    {
        const KesScenePtr scene = KesSymbolMenuSceneOfItem(item);
        picked.append(scene ? scene->name() : QStringLiteral("<none>"));
    }
    QStringList picked;
};

// Hands a picture of one colour to every request as soon as the menu asks for all at once.
class KesAnsweringThumbnails final : public KesSceneThumbnailSource {
public:
    cg::Size size() const override { return {32, 32}; }
    double displayScale() const override { return 1; }
    // Only queues the request. The delegate is held weakly, so a queued request does not keep its
    // receiver alive, and no picture arrives before makeAllThumbnailsAvailableAtOnce.
    void requestThumbnailForScene(const KesScenePtr &scene, const KesContextPtr &context,
                                  const std::shared_ptr<KesSceneThumbnailProviderDelegate> &delegate) override
    {
        pending.push_back({scene, context, delegate});
    }
    void makeAllThumbnailsAvailableAtOnce() override
    {
        // Answers inside the call itself, so the pictures are in place as soon as the caller
        // returns. A delegate must not request another thumbnail from its callback, as that would
        // grow pending while it is being walked.
        for (const Request &request : pending) {
            // 32 pixels at a display scale of 1 make a picture of 32 points, the same as size()
            // promises.
            QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(40, 120, 220));
            if (const auto delegate = request.delegate.lock()) delegate->thumbnailProviderHasThumbnailAvailable(*this, {request.scene, request.context, image});
            // Names are noted when answered, not when requested, and also for a delegate that has
            // gone. asked therefore stays empty until a menu asks for everything at once.
            asked.append(request.scene->name());
        }
        // Without this a second opening would answer the first one's requests again and repeat
        // their names in asked.
        pending.clear();
    }
    struct Request {
        KesScenePtr scene;
        KesContextPtr context;
        std::weak_ptr<KesSceneThumbnailProviderDelegate> delegate;
    };
    std::vector<Request> pending;
    QStringList asked;
};

// A scene of a name, 100 × 50 unless told.
struct KesSymbolFixtureScene {
    const char *name;
    cg::Size size = {100, 50};
    // False makes a scene that belongs to the document but may not be offered as a symbol.
    bool usable = true;
    // Symbol layers placed here make the scene show another scene, which matters once a menu is
    // built for a holder.
    KesLayerArray layers = {};
};

// Builds a document with the scenes in the order given, which the tests rely on: it decides which
// scene comes first in a group and how equal titles are ordered. Each transition pair names two
// scenes and joins their groups; pairs that share a scene chain into one larger group.
KesModelPtr kesSymbolFixture(const std::vector<KesSymbolFixtureScene> &scenes, const std::vector<std::pair<const char *, const char *>> &transitions = {})
{
    KesSceneArray made;
    for (const KesSymbolFixtureScene &s : scenes) made.push_back(kesScene(s.name, s.layers, s.size)->replacingCanBeUsedAsSymbol(s.usable));
    KesModelEventSourceArray events;
    for (const auto &[from, to] : transitions) events.push_back(KesTestEvent::transition(QString::fromUtf8(from), QString::fromUtf8(to)));
    return kesModel(made, events);
}

// The menu in one line: entries by "|", separators "-", a folder's submenu
// in braces, and a folder that can be chosen with the scene it stands for
// in brackets. Titles are shown as they are, leading blank included.
QString kesDescribeSymbolEntries(const QMenu &menu)
{
    // Calls itself for each submenu, so nesting shows as nested braces. Icons.Close and Icons/Open
    // give "Icons[Icons.Close]{ Close| Open}": the folder has no leading blank, its scenes do.
    QStringList entries;
    for (const QAction *entry : menu.actions()) {
        if (entry->isSeparator()) {
            entries.append(QStringLiteral("-"));
            continue;
        }
        QString text = entry->text();
        if (entry->menu()) {
            // An action is what makes a folder choosable. A folder without one only opens its
            // submenu and gets no brackets.
            if (!KesMenuItemAction(*entry).isEmpty()) {
                const KesScenePtr scene = KesSymbolMenuSceneOfItem(*entry);
                // "?" marks a folder that would send an action but carries no scene, so that state
                // cannot pass for a plain folder.
                text += QStringLiteral("[%1]").arg(scene ? scene->name() : QStringLiteral("?"));
            }
            text += QStringLiteral("{%1}").arg(kesDescribeSymbolEntries(*entry->menu()));
        }
        entries.append(text);
    }
    return entries.join(QLatin1Char('|'));
}

// A std::string holds UTF-8, so it compares directly with the expected literals, the × in sizes
// included, and gtest prints it readably on a mismatch.
std::string kesDescribeSymbolMenu(const QMenu &menu) { return kesDescribeSymbolEntries(menu).toStdString(); }

// Every entry of the menu and its submenus, depth first.
void kesEachSymbolEntry(const QMenu &menu, const std::function<void(const QAction &)> &visit)
{
    // A folder is visited before the entries of its submenu, and separators are skipped. A search
    // by title thus meets the outer entry first.
    for (const QAction *entry : menu.actions()) {
        if (entry->isSeparator()) continue;
        visit(*entry);
        if (entry->menu()) kesEachSymbolEntry(*entry->menu(), visit);
    }
}

// Returns the first exact match in depth-first order, or null. The leading blank counts: "Icons"
// finds the folder, " Icons" the scene of that name.
QAction *kesSymbolEntryTitled(const QMenu &menu, const QString &title)
{
    QAction *found = nullptr;
    kesEachSymbolEntry(menu, [&](const QAction &entry) {
        // The walk cannot be stopped early, so the check on found keeps later matches from
        // replacing the first. The cast only undoes the const added by the visitor's signature.
        if (!found && entry.text() == title) found = const_cast<QAction *>(&entry);
    });
    return found;
}

class KesSymbolMenusTest : public ::testing::Test {
protected:
    // Menus are widgets, and Qt needs an application object before the first widget is made.
    static void SetUpTestSuite() { KesTestWidgetApplication(); }
    // Makes a menu for the model and hands its ownership to the test. The context stays in the
    // fixture so that a test can compare it with the one a submenu holds. The null before the
    // context is the thumbnail source, so these menus have nowhere to get pictures from.
    std::unique_ptr<KesSymbolsMenu> build(const KesModelPtr &model, const char *defaultScene = nullptr, const char *usedIn = nullptr)
    {
        context = KesContext::emptyContext()->replacingModel(model);
        // Both scenes are looked up in the model itself. A name left out gives null: no default
        // scene to lead the menu, or no holder whose showing scenes must be left out.
        const KesScenePtr shown = defaultScene ? model->sceneWithName(QString::fromUtf8(defaultScene)) : nullptr;
        const KesScenePtr holder = usedIn ? model->sceneWithName(QString::fromUtf8(usedIn)) : nullptr;
        return std::unique_ptr<KesSymbolsMenu>(KesSymbolMenus::menuOfSymbolsWithDefaultScene(shown, holder, true, target, nullptr, context));
    }

    // gtest makes a new fixture for each test, so picked starts empty every time.
    std::shared_ptr<KesPickRecorder> target = std::make_shared<KesPickRecorder>();
    KesContextPtr context;
};

} // namespace

TEST_F(KesSymbolMenusTest, NamesSplitAtEverySlashAndDotWithEachPartTrimmed)
{
    const struct {
        const char *name;
        // Empty parts are kept: "Trailing/" gives two parts, the second empty. Trimming covers
        // tabs, no-break spaces and em spaces at a part's ends, while blanks inside a part stay.
        QStringList path;
    } cases[] = {
        {"Plain", {"Plain"}},
        {"Buttons/Primary", {"Buttons", "Primary"}},
        {"Icons.Close", {"Icons", "Close"}},
        {"a/b.c/d", {"a", "b", "c", "d"}},
        {"Buttons / Primary", {"Buttons", "Primary"}},
        {"\tTabs .\u00A0Wide\u2003", {"Tabs", "Wide"}},
        {"Trailing/", {"Trailing", ""}},
        {"/Leading", {"", "Leading"}},
        {"Two words/Still one", {"Two words", "Still one"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KesSymbolMenus::symbolPathForSceneName(QString::fromUtf8(c.name)), c.path);
    }
}

// Every scene alone in its transition group unless the case joins them.
TEST_F(KesSymbolMenusTest, ScenesFallIntoFoldersOrderedFoldersThenChoosableFoldersThenScenes)
{
    const struct {
        const char *what;
        // Document order matters here: in the first case Icons.Close comes before Icons/Open, so
        // the Icons folder stands for Icons.Close.
        std::vector<KesSymbolFixtureScene> scenes;
        // Only the last case needs these. States/Base begins the group but is no symbol, so States
        // loses its action even though States/Hover is still offered.
        std::vector<std::pair<const char *, const char *>> transitions;
        // Written in the notation of kesDescribeSymbolEntries. Sorting ignores case but folder
        // names do not: Same and same stay two folders, next to each other in document order. The
        // separator comes only between plain folders and whatever follows them, not between
        // choosable folders and scenes.
        const char *expected;
    } cases[] = {
        {"a dot and a slash make the same folder, beside a scene of the folder's name",
         {{"Icons.Close"}, {"Icons/Open"}, {"Icons"}},
         {},
         "Icons[Icons.Close]{ Close| Open}| Icons"},
        {"parts are trimmed", {{"Buttons / Primary"}, {"Buttons/Secondary"}}, {}, "Buttons[Buttons / Primary]{ Primary| Secondary}"},
        {"a folder stands for its group's first scene only when that scene is named one level down",
         {{"Deep/Down/Here"}, {"Deep/Top"}},
         {},
         "Deep{Down[Deep/Down/Here]{ Here}| Top}"},
        {"each kind sorted ignoring case, plain folders before a separator",
         {{"zeta"}, {"Alpha"}, {"Gamma/Deep/One"}, {"beta"}, {"delta/Deep/Two"}, {"Mu/x"}, {"kappa/y"}},
         {},
         "delta{Deep[delta/Deep/Two]{ Two}}|Gamma{Deep[Gamma/Deep/One]{ One}}|-|kappa[kappa/y]{ y}|Mu[Mu/x]{ x}| Alpha| beta| zeta"},
        {"no separator after plain folders with nothing after them", {{"A/B/C"}, {"a/b/d"}}, {}, "A{B[A/B/C]{ C}}|a{b[a/b/d]{ d}}"},
        {"equal titles keep the document's order", {{"Same.x"}, {"Same/y"}, {"same/z"}}, {}, "Same[Same.x]{ x| y}|same[same/z]{ z}"},
        {"scenes that cannot be symbols are left out", {{"Hidden", {100, 50}, false}, {"Shown"}}, {}, " Shown"},
        {"nothing usable", {{"Hidden", {100, 50}, false}}, {}, "No Available Symbols"},
        {"a folder whose group begins with a scene left out is not choosable",
         {{"States/Base", {100, 50}, false}, {"States/Hover"}},
         {{"States/Base", "States/Hover"}},
         "States{ Hover}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // No default scene and no holder, so the description covers the folder part of the menu
        // alone.
        const std::unique_ptr<KesSymbolsMenu> menu = build(kesSymbolFixture(c.scenes, c.transitions));
        EXPECT_EQ(kesDescribeSymbolMenu(*menu), c.expected);
    }
}

TEST_F(KesSymbolMenusTest, NoSymbolsLeavesOneEntryThatSendsNothing)
{
    // Two ways to end up with nothing: a document without scenes, and one whose only scene may not
    // be a symbol.
    for (const KesModelPtr &model : {KesModel::empty(), kesSymbolFixture({{"Hidden", {100, 50}, false}})}) {
        const std::unique_ptr<KesSymbolsMenu> menu = build(model);
        // Must hold before front() is called below, which needs a non-empty list.
        ASSERT_EQ(menu->actions().size(), 1);
        const QAction &none = *menu->actions().front();
        EXPECT_EQ(none.text(), QStringLiteral("No Available Symbols"));
        EXPECT_TRUE(KesMenuItemAction(none).isEmpty());
        EXPECT_FALSE(none.isEnabled());
        EXPECT_EQ(KesSymbolMenuSceneOfItem(none), nullptr);
    }
}

TEST_F(KesSymbolMenusTest, EntriesCarryTheirSceneTargetAndAnEmptyPictureUntilTheThumbnailComes)
{
    const KesModelPtr model = kesSymbolFixture({{"Icons.Close"}, {"Icons/Open"}, {"Icons"}});
    const std::unique_ptr<KesSymbolsMenu> menu = build(model);
    EXPECT_TRUE(menu->showsStateColumn());
    EXPECT_EQ(menu->font().family(), KesSymbolsMenu().font().family());

    // The last two rows differ only by the leading blank. " Icons" is the scene named Icons, while
    // "Icons" is the folder, which stands for Icons.Close, the first scene in it.
    const struct {
        const char *title;
        const char *scene;
    } entries[] = {{" Close", "Icons.Close"}, {" Open", "Icons/Open"}, {" Icons", "Icons"}, {"Icons", "Icons.Close"}};
    for (const auto &e : entries) {
        SCOPED_TRACE(e.title);
        QAction *entry = kesSymbolEntryTitled(*menu, QString::fromUtf8(e.title));
        ASSERT_TRUE(entry);
        EXPECT_EQ(KesMenuItemTarget(*entry), target);
        EXPECT_EQ(KesMenuItemAction(*entry), QStringLiteral("pickSymbolFromItem:"));
        EXPECT_EQ(KesSymbolMenuSceneOfItem(*entry), model->sceneWithName(QString::fromUtf8(e.scene)));
        EXPECT_TRUE(entry->shortcut().isEmpty());
        // The action arrives at the recorder within this call, so the last name in picked belongs
        // to this entry.
        KesMenuSendAction(*entry);
        EXPECT_EQ(target->picked.last(), QString::fromUtf8(e.scene));
        // The picture checks that follow are for scene entries; the folder is done once its action
        // and scene are checked.
        if (entry->menu()) continue;
        const ns::ImagePtr image = KesMenuItemImage(*entry);
        // The picture already has the thumbnail's size while it holds no representation, which is
        // how a test tells it from one that has been filled.
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), cg::Size(32, 32));
        EXPECT_TRUE(image->representations().empty()) << "nothing drawn yet";
        EXPECT_FALSE(image->hasDrawingHandler());
    }
    // The loop above has already asserted that this folder exists, so calling menu() on the result
    // is sound. The cast is needed because Qt hands the submenu back as a plain QMenu.
    const auto *submenu = dynamic_cast<KesSymbolsMenu *>(kesSymbolEntryTitled(*menu, QStringLiteral("Icons"))->menu());
    ASSERT_TRUE(submenu) << "folders open symbols menus, which fetch thumbnails";
    EXPECT_EQ(submenu->context(), context);
}

// Card/Front and Card/Back are one group; Other is Card's size within the
// tolerance, Hidden its size but no symbol, Big and the buttons of other sizes.
TEST_F(KesSymbolMenusTest, TheDefaultSceneLeadsWithItsGroupAndTheScenesOfItsSize)
{
    // Other is 0.00005 wider than Card and counts as the same size; Big is 0.01 wider and does
    // not. Hidden appears among the scenes of a size but never in the folder part.
    const KesModelPtr model = kesSymbolFixture({{"Card/Front", {375, 667}},
                                                {"Buttons/Primary", {60, 20}},
                                                {"Card/Back", {375, 667}},
                                                {"Other", {375.00005, 667}},
                                                {"Hidden", {375, 667}, false},
                                                {"Big", {375.01, 667}},
                                                {"Buttons/Secondary", {60, 20}}},
                                               {{"Card/Front", "Card/Back"}});
    const struct {
        const char *defaultScene;
        // Reads as head, then the scenes of the same size if there are others, then the folder
        // part, with a separator between them.
        const char *expected;
    } cases[] = {
        // The choosable Card folder stands for the default scene: it gives
        // way to a new entry of the full name and is not listed again.
        {"Card/Front", " Card/Front| Card/Back|-|Scenes Also Sized (375 × 667){ Card/Back| Other| Hidden}|-|Buttons[Buttons/Primary]{ Primary| Secondary}| Big| Other"},
        // The group's other scene as default leaves the group's folder out too.
        {"Card/Back", " Card/Back| Card/Front|-|Scenes Also Sized (375 × 667){ Card/Front| Other| Hidden}|-|Buttons[Buttons/Primary]{ Primary| Secondary}| Big| Other"},
        // A top-level scene entry of its own leads, titled as it was.
        {"Other", " Other|-|Scenes Also Sized (375 × 667){ Card/Front| Card/Back| Hidden}|-|Buttons[Buttons/Primary]{ Primary| Secondary}|Card[Card/Front]{ Back| Front}| Big"},
        // A folder's scene keeps its place in the folder.
        {"Buttons/Secondary", " Buttons/Secondary|-|Scenes Also Sized (60 × 20){ Buttons/Primary}|-|Buttons[Buttons/Primary]{ Primary| Secondary}|Card[Card/Front]{ Back| Front}| Big| Other"},
        // No other scene of its size: one separator.
        {"Big", " Big|-|Buttons[Buttons/Primary]{ Primary| Secondary}|Card[Card/Front]{ Back| Front}| Other"},
        // A scene that cannot be a symbol still heads its own menu.
        {"Hidden", " Hidden|-|Scenes Also Sized (375 × 667){ Card/Front| Card/Back| Other}|-|Buttons[Buttons/Primary]{ Primary| Secondary}|Card[Card/Front]{ Back| Front}| Big| Other"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.defaultScene);
        const std::unique_ptr<KesSymbolsMenu> menu = build(model, c.defaultScene);
        EXPECT_EQ(kesDescribeSymbolMenu(*menu), c.expected);
        // The title shows rounded numbers, so it also fits Other as default, whose width is
        // 375.00005. It is not found for Buttons/Secondary, whose title says 60 × 20, nor for Big,
        // which has no such entry; both skip the checks below.
        const QAction *sized = kesSymbolEntryTitled(*menu, QStringLiteral("Scenes Also Sized (375 × 667)"));
        if (!sized) continue;
        EXPECT_TRUE(KesMenuItemAction(*sized).isEmpty());
        const auto *submenu = dynamic_cast<const KesSymbolsMenu *>(sized->menu());
        ASSERT_TRUE(submenu);
        // Differs from the top-level menu that build() makes, which does show the state column.
        EXPECT_FALSE(submenu->showsStateColumn());
    }
}

TEST_F(KesSymbolMenusTest, ASymbolPlacedInASceneOffersNoSceneThatShowsIt)
{
    // "Lists/Shows A" shows A, and "Nested" shows it in turn; "Lists/Shows A"
    // heads its group, so the Lists folder must not stand for it either.
    const KesModelPtr model = kesSymbolFixture({{"A"},
                                                {"Lists/Shows A", {100, 50}, true, {kesSymbolLayer("Inner", "A")}},
                                                {"Lists/Plain"},
                                                {"Nested", {100, 50}, true, {kesSymbolLayer("Outer", "Lists/Shows A")}},
                                                {"Free"}},
                                               {{"Lists/Shows A", "Lists/Plain"}});
    // Three of the five scenes drop out: A itself, Lists/Shows A and Nested. Lists keeps only
    // Plain and has lost its action, so it sorts as a plain folder with a separator before Free.
    EXPECT_EQ(kesDescribeSymbolMenu(*build(model, nullptr, "A")), "Lists{ Plain}|-| Free");
    // The same document without a holder offers all five. Lists is choosable again, so no
    // separator follows it.
    EXPECT_EQ(kesDescribeSymbolMenu(*build(model)), "Lists[Lists/Shows A]{ Plain| Shows A}| A| Free| Nested");
    // Nor does the default scene's head: not A, not a group mate or a scene of the size that shows A.
    EXPECT_EQ(kesDescribeSymbolMenu(*build(model, "Free", "A")), " Free|-|Scenes Also Sized (100 × 50){ Lists/Plain}|-|Lists{ Plain}|-");
    // Lists/Plain leads without its group mate, which shows A, and Free is the one other scene of
    // its size left to offer.
    EXPECT_EQ(kesDescribeSymbolMenu(*build(model, "Lists/Plain", "A")), " Lists/Plain|-|Scenes Also Sized (100 × 50){ Free}|-|Lists{ Plain}|-| Free");
}

TEST_F(KesSymbolMenusTest, GroupEntriesHoldTheGroupsOtherScenes)
{
    // One to Two and Two to Three chain into a single group of three. Alone has no partner and
    // gets no entry below.
    const KesModelPtr model = kesSymbolFixture({{"tab/One"}, {"Alone"}, {"Card/Front"}, {"Card/Back"}, {"tab/Two"}, {"tab/Three"}},
                                               {{"Card/Front", "Card/Back"}, {"tab/One", "tab/Two"}, {"tab/Two", "tab/Three"}});
    context = KesContext::emptyContext()->replacingModel(model);
    // Keyed by the scenes' raw addresses, so the model has to outlive the map; the context holds
    // it. Each scene of a group maps to the same shared array.
    KesSymbolMenus::GroupForScene groups;
    for (const KesSceneArray &group : model->orderedSceneTransitionGroups()) {
        auto shared = std::make_shared<const KesSceneArray>(group);
        for (const KesScenePtr &scene : group) groups.emplace(scene.get(), shared);
    }
    // QMenu::addAction shows an existing action without taking ownership of it. The owner is
    // therefore handed to the builder separately and, being declared first, is destroyed after the
    // menu.
    QMenu owner;
    KesSymbolsMenu menu;
    for (QAction *entry : KesSymbolMenus::menuItemsWithComponentsOfSymbolsForScenes(model->scenes(), groups, target, nullptr, context, &owner))
        menu.addAction(entry);
    // Each entry stands for its group's first scene and lists the rest inside. Card comes before
    // tab although tab/One is first in the document.
    EXPECT_EQ(kesDescribeSymbolMenu(menu), " Card/Front[Card/Front]{ Card/Back}| tab/One[tab/One]{ tab/Two| tab/Three}");
    const auto *submenu = dynamic_cast<const KesSymbolsMenu *>(menu.actions().front()->menu());
    ASSERT_TRUE(submenu);
    EXPECT_FALSE(submenu->showsStateColumn());
}

TEST_F(KesSymbolMenusTest, ThePopUpButtonsMenuIsLedByTheSymbolShownAndLeavesOutScenesShowingItsHolder)
{
    const KesModelPtr model = kesSymbolFixture({{"Screen"}, {"Card/Front"}, {"Card/Back"}, {"Framed", {100, 50}, true, {kesSymbolLayer("Inner", "Screen")}}},
                                               {{"Card/Front", "Card/Back"}});
    context = KesContext::emptyContext()->replacingModel(model);
    KesSymbolPopUpButton button{cg::Rect(0, 0, 180, 40)};
    // Has to come before the menu is set, since the symbol shown at that moment is the one that
    // leads it.
    button.setSceneName(QStringLiteral("Card/Back"), false, context);
    button.setMenuOfSymbolsForScene(model->sceneWithName(QStringLiteral("Screen")), target);
    // A QPointer turns null when its menu is destroyed, so the replacement can be checked later
    // without touching a dead object.
    const QPointer<QMenu> first = button.menu();
    ASSERT_TRUE(first);
    // Nothing follows the last separator: Screen is the holder, Framed shows it, and the Card
    // folder belongs to the leading symbol's group.
    EXPECT_EQ(kesDescribeSymbolMenu(*first), " Card/Back| Card/Front|-|Scenes Also Sized (100 × 50){ Card/Front}|-");
    // Index 1 is Card/Front, the group mate right after the leading Card/Back.
    KesMenuSendAction(*first->actions().at(1));
    EXPECT_EQ(target->picked, QStringList{"Card/Front"});

    // The next menu replaces the first, which goes; a name not in the document leads with nothing of its own.
    button.setSceneName(QStringLiteral("Elsewhere"), false, context);
    // With no holder nothing is left out, so Framed and Screen are offered again.
    button.setMenuOfSymbolsForScene(nullptr, target);
    EXPECT_FALSE(first);
    ASSERT_TRUE(button.menu());
    EXPECT_EQ(kesDescribeSymbolMenu(*button.menu()), "Card[Card/Front]{ Back| Front}| Framed| Screen");
}

TEST_F(KesSymbolMenusTest, AnOpeningMenuReplacesTheEmptyPicturesOfItsOwnEntriesByThumbnails)
{
    const KesModelPtr model = kesSymbolFixture({{"Buttons/Primary"}, {"Buttons/Secondary"}, {"Card"}, {"Icons/Close"}});
    context = KesContext::emptyContext()->replacingModel(model);
    const auto thumbnails = std::make_shared<KesAnsweringThumbnails>();
    const std::unique_ptr<KesSymbolsMenu> menu(
        KesSymbolMenus::menuOfSymbolsWithDefaultScene(model->sceneWithName(QStringLiteral("Card")), nullptr, false, target, thumbnails, context));
    QAction *card = KesMenuItemWithTitle(*menu, QStringLiteral(" Card"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(KesMenuItemImage(*card)->representations().empty());

    // Emitting the signal by hand runs the menu's requests without putting it on screen. The
    // source answers within the same call, so the results can be checked on the next line.
    emit menu->aboutToShow();
    // The top level's scenes only (choosable folders stand for theirs); a
    // submenu's entries wait for it to open.
    EXPECT_EQ(thumbnails->asked, (QStringList{"Card", "Buttons/Primary", "Icons/Close"}));
    // Fetched anew, because the picture read before the opening was the empty one.
    const ns::ImagePtr thumbnail = KesMenuItemImage(*card);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), cg::Size(32, 32));
    EXPECT_FALSE(thumbnail->representations().empty());
    QMenu *buttons = KesMenuItemWithTitle(*menu, QStringLiteral("Buttons"))->menu();
    // Primary's picture has already been delivered for the Buttons folder, yet the entry inside
    // the submenu is still empty: pictures go to entries, not to scenes.
    EXPECT_TRUE(KesMenuItemImage(*KesMenuItemWithTitle(*buttons, QStringLiteral(" Primary")))->representations().empty());
    emit buttons->aboutToShow();
    // Skips the three names from the first opening. Buttons/Primary is asked for a second time,
    // now for its own entry.
    EXPECT_EQ(thumbnails->asked.mid(3), (QStringList{"Buttons/Primary", "Buttons/Secondary"}));
    EXPECT_FALSE(KesMenuItemImage(*KesMenuItemWithTitle(*buttons, QStringLiteral(" Primary")))->representations().empty());

    // Applies the style first, so that the row geometry read next is the one used for drawing.
    menu->ensurePolished();
    EXPECT_GE(menu->actionGeometry(card).height(), 32);
    const QImage shown = menu->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Saved for looking at; the checks below use the image in memory.
    shown.save(QStringLiteral(KES_WINDOW_SYMBOLS_PICTURES "/symbol-menu-of-scenes.png"));
    // The thumbnail's colour shows in the Card row.
    const QRect row = menu->actionGeometry(card);
    bool blue = false;
    // Scans up to 60 pixels along the middle of the row and stops at the first exact match. Row
    // positions are in widget units and are used directly as pixels, which holds at a display
    // scale of 1.
    for (int x = row.left(); x < row.left() + 60 && !blue; ++x) blue = shown.pixelColor(x, row.center().y()) == QColor(40, 120, 220);
    EXPECT_TRUE(blue);
}
