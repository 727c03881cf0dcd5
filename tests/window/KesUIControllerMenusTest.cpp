// The window controller's pop-up menus against doubles of its parts: the
// toolbar buttons' menus (entries, keys, ticks, where they open and what
// their entries send), their menu forms, and the floating menus commands ask
// for (how they are built, where they open, the commands they run).

#include "KesTestMenuPresenter.h"
#include "KesUIControllerFixture.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtSheetIcons.h"
#include "model/KesLayer.h"
#include "model/KesTool.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesMenuItems.h"
#include "window/KesDocumentWindow.h"
#include "window/KesToolbar.h"
#include "window/menus/KesMenuBuilder.h"
#include "window/menus/KesMenuItemView.h"
#include "window/menus/KesSymbolsMenu.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QWidgetAction>
#include <gtest/gtest.h>

using namespace kes_ui_test;
using namespace kes_test_document;

namespace {

// The scene "Home" edited, holding the layers, with those at the indexes selected.
KesModelPtr menusEditingWith(KesLayerArray layers, std::initializer_list<int> selected)
{
    // "Home" is the first scene of the model, so the selected indexes count through the given
    // layers from 0. "Card" is a second scene beside the edited one.
    return editingFirstSceneSelecting(model({scene("Home", std::move(layers)), scene("Card")}), selected);
}

// Gives a context with the same model and interfaces, whose settings differ in the tool alone. The
// tool comes as a long so that a test's table can hold it as a plain number.
KesContextPtr withTool(const KesContextPtr &context, long tool)
{
    return context->replacingModel(context->model(), context->settings()->replacingTool(KesTool(tool)), context->interfaces());
}

// One line per entry: "-" for a separator, else the title, the action, the
// tag, the key, "on" for a tick, "icon" when it has one and "> n" for a
// submenu of n entries ("> symbols" for the menu of symbols).
QStringList outline(const QMenu &menu)
{
    // The lines are compared as text with the tests' tables, so a change of title, action, tag,
    // key or order shows up as a readable difference between two lists.
    QStringList lines;
    for (QAction *entry : menu.actions()) {
        if (entry->isSeparator()) {
            lines << QStringLiteral("-");
            continue;
        }
        // These four fields are written even when empty, which keeps their places fixed: an entry
        // without a key has two bars in a row, as in "Union|booleanUnion:|0||icon", and one
        // without an action has them after its title, as in "Symbol||0||icon|> symbols".
        QStringList parts{entry->text(), KesMenuItemAction(*entry), QString::number(KesMenuItemTag(*entry)),
                          entry->shortcut().toString(QKeySequence::PortableText)};
        // State 1 is the one reported. An entry in another state gets no mark, so an expected line
        // without "on" also asserts that the entry isn't ticked.
        if (KesMenuItemState(*entry) == 1) parts << QStringLiteral("on");
        if (KesMenuItemImage(*entry)) parts << QStringLiteral("icon");
        // The number after ">" counts the submenu's separators too, since it is the size of its
        // list of actions. The symbols menu is told by its type instead, so its expected line
        // doesn't depend on how many entries it holds.
        if (QMenu *submenu = KesSubmenuOfMenuEntry(*entry))
            parts << (dynamic_cast<KesSymbolsMenu *>(submenu) ? QStringLiteral("> symbols") : QStringLiteral("> %1").arg(submenu->actions().size()));
        lines << parts.join(QLatin1Char('|'));
    }
    return lines;
}

// Adds to the controller fixture what the menu tests share: a window opened with a clean record of
// commands, a toolbar button to send from, and a presenter double in place of the installed one. A
// test that wants the double calls presentMenus itself; without that call the installed presenter
// stays in use.
class KesUIControllerMenusTest : public KesUIControllerTest {
protected:
    // Opens a window and forgets what opening it sent. Tests go on to count the commands in
    // bridge->sent exactly, so a command left over from opening would shift their indexes and
    // sizes.
    Window &openQuietly(const KesContextPtr &context)
    {
        Window &w = open(context);
        // The turn comes before the clearing, so that commands sent during it are dropped along
        // with those sent by opening.
        turn();
        bridge->sent.clear();
        return w;
    }
    // A toolbar button of the window's controller.
    KesToolbarButton *button(const char *action)
    {
        // The new holder replaces and deletes the one from an earlier call together with its child
        // widgets, so a returned button is usable until the next call or the end of the test.
        // Callers must not delete it.
        buttonHolder = std::make_unique<QWidget>();
        buttonHolder->resize(200, 100);
        KesToolbarButton *made = KesToolbarButton::fromBuilder(buttonHolder.get());
        // A place away from the holder's corner makes the expected menu positions depend on the
        // button and not on its parent. The height of 32 enters those positions as well.
        made->setGeometry(40, 30, 32, 32);
        made->setToolName(QStringLiteral("Combine"));
        made->setAction(QString::fromLatin1(action));
        return made;
    }
    // Installs a presenter double that records in shown what it was asked to open and asks choose
    // for the entry to pick. The caller and the override share it, so a test can set choose and
    // read shown at any time after this call.
    std::shared_ptr<KesTestMenuPresenter> presentMenus()
    {
        auto menus = std::make_shared<KesTestMenuPresenter>();
        // emplace ends an override from an earlier call before it starts the new one, so a test
        // may call this once per pass of a loop and gets an empty record each time.
        presenterOverride.emplace(menus);
        return menus;
    }
    // What this fixture added goes first, in the reverse of the order of setting up, while the
    // base fixture's parts are still there. The base class cleans up last.
    void TearDown() override
    {
        presenterOverride.reset();
        buttonHolder.reset();
        KesUIControllerTest::TearDown();
    }

    // Owns the widget around the button that button() made last.
    std::unique_ptr<QWidget> buttonHolder;
    // Optional because the override starts in the middle of a test, if at all, and must end in
    // TearDown so that the double doesn't stay installed for the next test.
    std::optional<KesInstalled<KesMenuPresenter>::Override> presenterOverride;
};

TEST_F(KesUIControllerMenusTest, TheEmbedCombineAndShapesMenusListTheirEntries)
{
    // The window has to be open before the table below is filled, because the table's initialisers
    // already ask the controller for the menus.
    openQuietly(contextOf(menusEditingWith({rect("A"), rect("B")}, {0, 1})));
    const struct {
        const char *name;
        std::unique_ptr<KesMenu> menu;
        const char *title;
        QStringList entries;
    } cases[] = {
        {"embeds", controller().menuWithEmbeds(), "EMBED MENU",
         {"Embed in Group|embedSelectionInGroup:|0||icon", "Embed in Rectangle|embedSelectionInRectangle:|0||icon",
          "Embed in Scroll|embedSelectionInScroll:|0||icon", "Create Symbol|extractSelectionAsSymbol:|0||icon"}},
        {"booleans", controller().menuWithBooleans(), "COMBINE MENU",
         {"Union|booleanUnion:|0||icon", "Intersection|booleanIntersection:|0||icon", "Difference|booleanDifference:|0||icon"}},
        {"shapes", controller().menuWithShapes(), "Shapes Menu",
         {"Rectangle|changeToolWithMenu:|1|R|icon", "Text|changeToolWithMenu:|4|T|icon", "Scroll|changeToolWithMenu:|7|L|icon",
          "Symbol||0||icon|> symbols", "-", "Bezier|changeToolWithMenu:|3|B|icon", "Oval|changeToolWithMenu:|2|O|icon",
          "Polygon|changeToolWithMenu:|5||icon", "Star|changeToolWithMenu:|6||icon"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.menu->title(), QString::fromLatin1(c.title));
        EXPECT_FALSE(c.menu->showsStateColumn());
        EXPECT_EQ(outline(*c.menu), c.entries);
        EXPECT_EQ(c.menu->font(), KesMenuBuilder::menuFont());
        for (QAction *entry : c.menu->actions()) {
            // "Symbol" is skipped here because it has a submenu and an empty action, so there is
            // nothing for a target to receive.
            if (entry->isSeparator() || KesMenuItemAction(*entry).isEmpty()) continue;
            // The outline doesn't show targets, so they are checked apart. The check is that one
            // is set, not which object it is.
            EXPECT_TRUE(KesMenuItemTarget(*entry)) << entry->text().toStdString();
        }
    }
}

TEST_F(KesUIControllerMenusTest, TheAlignMenuNamesTheSceneForOneLayerAndDistributesFromThree)
{
    // %1 is filled per case: with "Scene " the first line becomes "Align to Scene
    // Top|alignToTop:|0||icon", and with an empty string "Align to Top|alignToTop:|0||icon".
    // "Center" occurs twice and is told apart by its action.
    const QStringList six{"Align to %1Top|alignToTop:|0||icon",
                          "Align to %1Center|alignToCenterVertically:|0||icon",
                          "Align to %1Bottom|alignToBottom:|0||icon",
                          "-",
                          "Align to %1Left|alignToLeft:|0||icon",
                          "Align to %1Center|alignToCenterHorizontally:|0||icon",
                          "Align to %1Right|alignToRight:|0||icon"};
    const QStringList distribute{"-", "Distribute Vertically|distributeVertically:|0||icon",
                                 "Distribute Horizontally|distributeHorizontally:|0||icon"};
    // Two and three layers lie on either side of the limit for distributing: both name no scene,
    // but the two extra entries and their separator come with the third layer.
    const struct {
        const char *name;
        std::initializer_list<int> selected;
        const char *scene;
        bool distributes;
    } cases[] = {{"one", {1}, "Scene ", false}, {"two", {0, 1}, "", false}, {"three", {0, 1, 2}, "", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openQuietly(contextOf(menusEditingWith({rect("A"), rect("B"), rect("C")}, c.selected)));
        const std::unique_ptr<KesMenu> menu = controller().menuWithAlignments();
        EXPECT_EQ(menu->title(), QStringLiteral("Align Menu"));
        QStringList expected;
        // The separator's line has no %1, and QString::arg warns when there is no placeholder to
        // fill, so that line is passed on as it is.
        for (const QString &line : six) expected << (line == QLatin1String("-") ? line : line.arg(QString::fromLatin1(c.scene)));
        if (c.distributes) expected << distribute;
        EXPECT_EQ(outline(*menu), expected);
        // Lets go of this case's window so that the next pass opens a fresh one with its own
        // selection.
        window.reset();
    }
}

TEST_F(KesUIControllerMenusTest, TheZoomMenuTicksTheDesiredZoomAndTheZoomTool)
{
    // The fixed levels in the order of the menu. The position of 200%, index 5, is used below when
    // a level is added.
    const QStringList levels{"5%", "10%", "25%", "50%", "100%", "200%", "400%", "800%", "1600%", "3200%", "6400%"};
    // The three cases cover a zoom that is no level, one that equals a level, and one that misses
    // a level by 0.00005. The zoom tool is ticked in the second case, where it is the current
    // tool; there the tick of the tool and the tick of a level stand together.
    const struct {
        const char *name;
        double zoom;
        long tool;
        const char *ticked;
        const char *zoomTool;
    } cases[] = {{"between levels", 1.5, KesTool_Select, "150%", "Zoom Tool|toggleZoomTool:|0|Z"},
                 {"at a level", 1, KesTool_Zoom, "100%", "Zoom Tool|toggleZoomTool:|0|Z|on"},
                 {"within the tolerance", 2.00005, KesTool_Select, "200%", "Zoom Tool|toggleZoomTool:|0|Z"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openQuietly(withTool(contextOf(menusEditingWith({rect("A")}, {0})), c.tool));
        window->canvas->view->zoomTo(c.zoom);
        // The expected ticks depend on the view keeping the zoom exactly as given. If it rounded
        // 2.00005 to 2, the case for the tolerance would pass without testing it.
        ASSERT_DOUBLE_EQ(window->canvas->view->desiredZoom(), c.zoom);
        const std::unique_ptr<KesMenu> menu = controller().menuWithZooms();
        EXPECT_EQ(menu->title(), QStringLiteral("ZOOM MENU"));
        EXPECT_TRUE(menu->showsStateColumn());
        QStringList expected{QString::fromLatin1(c.zoomTool), "-"};
        QStringList listed = levels;
        // A zoom that matches no level gets an entry of its own in its sorted place: index 5 puts
        // 150% after 100% and before 200%. For 2.00005 nothing is added, so the list keeps its
        // eleven levels.
        if (c.zoom == 1.5) listed.insert(5, QStringLiteral("150%"));
        // 100% is the one level with a key. At a zoom of 1 its line is "100%|zoomTo:|0|Ctrl+0|on",
        // while 50% gives "50%|zoomTo:|0|" with an empty key at the end.
        for (const QString &level : listed)
            expected << QStringLiteral("%1|zoomTo:|0|%2%3").arg(level, level == QLatin1String("100%") ? QStringLiteral("Ctrl+0") : QString(),
                                                                level == QLatin1String(c.ticked) ? QStringLiteral("|on") : QString());
        expected << "-" << "Zoom In|zoomIn:|0|Ctrl++" << "Zoom Out|zoomOut:|0|Ctrl+-" << "Fit Everything|zoomToFitEverything:|0|Ctrl+1"
                 << "Fit Selection|zoomToFitSelection:|0|Ctrl+2";
        EXPECT_EQ(outline(*menu), expected);
        // Each level is the number zoomTo: reads; a zoom within the tolerance
        // of a level ticks that level.
        QAction *ticked = KesMenuItemWithTitle(*menu, QString::fromLatin1(c.ticked));
        ASSERT_NE(ticked, nullptr);
        // The title without its percent sign, divided by 100, is the expected number: "150%" gives
        // 1.5. For the zoom of 2.00005 the ticked entry carries 2, the level itself and not the
        // current zoom.
        EXPECT_DOUBLE_EQ(ticked->data().toDouble(), QString::fromLatin1(c.ticked).chopped(1).toDouble() / 100);
        window.reset();
    }
}

// The icons are the artwork's on black at half alpha, upright: the guide
// line of aligning to the top lies at the top of the picture.
TEST_F(KesUIControllerMenusTest, IconsAreTheArtworkUpright)
{
    openQuietly(contextOf(menusEditingWith({rect("A")}, {0})));
    // Puts an image on a bare action and reads it back as the menu would show it, in one fixed
    // pixel format. The expected artwork takes the same way as the menu's icon, so a difference
    // between the two comes from the pictures and not from the conversion.
    const auto pixels = [](const ns::ImagePtr &image) {
        QAction holder;
        KesMenuItemSetImage(holder, image);
        return holder.icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const std::unique_ptr<KesMenu> shapes = controller().menuWithShapes();
    const KesArtImagePtr art = KesArtSheetIcons::imageOfIconRectangle(KesArtSheetIcons::utilityColorTop(), KesArtSheetIcons::utilityColorBottom(),
                                                                      KesArtColor::colorWithRGBA(0, 0, 0, 0.5));
    EXPECT_EQ(pixels(KesMenuItemImage(*KesMenuItemWithTitle(*shapes, QStringLiteral("Rectangle")))), pixels(KesArtImage::nsImage(art)));

    // The rows holding the guide's pink: red high, green low.
    const auto guideRows = [&](const QImage &image) {
        // Rows are gathered from the top down and each at most once, as the scan leaves a row at
        // its first match. front() is therefore the highest row with the guide's colour and back()
        // the lowest.
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                // The alpha limit leaves out faint edge pixels, and the limits on red, green and
                // blue leave out the black at half alpha, whose red is far below 180.
                if (c.alpha() > 128 && c.red() > 180 && c.green() < 110 && c.blue() > 60) {
                    rows.push_back(y);
                    break;
                }
            }
        return rows;
    };
    const std::unique_ptr<KesMenu> aligns = controller().menuWithAlignments();
    const std::vector<int> top = guideRows(pixels(KesMenuItemImage(*KesMenuItemWithTitle(*aligns, QStringLiteral("Align to Scene Top")))));
    const std::vector<int> bottom = guideRows(pixels(KesMenuItemImage(*KesMenuItemWithTitle(*aligns, QStringLiteral("Align to Scene Bottom")))));
    // front() and back() need at least one row, so an icon in which no guide was found has to end
    // the test here.
    ASSERT_FALSE(top.empty());
    ASSERT_FALSE(bottom.empty());
    // The lowest row of the top guide must be among rows 0 to 7, and the highest row of the bottom
    // guide below row 24. A picture drawn upside down would swap the two and fail both checks.
    EXPECT_LT(top.back(), 8) << "the top guide in the top rows";
    EXPECT_GT(bottom.front(), 24) << "the bottom guide in the bottom rows";
}

TEST_F(KesUIControllerMenusTest, AMenuOpensUnderItsToolbarButtonAtItsOffset)
{
    openQuietly(contextOf(menusEditingWith({rect("A"), rect("B")}, {0, 1})));
    const auto menus = presentMenus();
    // x is the sideways offset from the button's left edge, which differs between the menus. The
    // symbols menu has no title to compare in this table and is recognised by its type.
    const struct {
        const char *action;
        const char *title;
        int x;
    } cases[] = {{"showEmbeddingMenu:", "EMBED MENU", -5}, {"showBooleans:", "COMBINE MENU", 0}, {"showAlignments:", "Align Menu", -1},
                 {"showShapes:", "Shapes Menu", -1},       {"showZoomMenu:", "ZOOM MENU", -1},    {"showSymbolsMenu:", nullptr, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        menus->shown.clear();
        QString shownTitle;
        bool symbols = false;
        // The title and the type are read while the menu is being presented, so the test needs no
        // pointer to the menu afterwards. Returning null chooses no entry, so no action follows.
        menus->choose = [&](QMenu &menu) {
            shownTitle = menu.title();
            symbols = dynamic_cast<KesSymbolsMenu *>(&menu) != nullptr;
            return nullptr;
        };
        KesToolbarButton *sender = button(c.action);
        // Goes through perform with the action's name, as the button carries it, so the link from
        // name to method is tested along with the menu.
        ASSERT_TRUE(controller().perform(QString::fromLatin1(c.action), sender));
        ASSERT_EQ(menus->shown.size(), 1u);
        if (c.title) EXPECT_EQ(shownTitle, QString::fromLatin1(c.title));
        else EXPECT_TRUE(symbols);
        EXPECT_EQ(menus->shown[0].positioningItem, nullptr);
        // The menu's top lies 25 below the button's lower edge: 32 + 25 = 57 in the button's
        // coordinates. For the embed menu with x = -5 and the button at (40, 30), that is (35, 87)
        // in the holder.
        EXPECT_EQ(menus->shown[0].location, sender->mapToGlobal(QPoint(c.x, sender->height() + 25)));
        // Showing the menu also leaves the button with the background colour of the window's
        // content.
        EXPECT_EQ(sender->palette().color(QPalette::Window), KesDocumentWindow::contentPalette().color(QPalette::Window));
    }
    // Another sender opens nothing.
    menus->shown.clear();
    // A widget that is no toolbar button, an action and null are all taken without a crash. The
    // methods called by name accept any QObject, so the kind of sender has to be checked at run
    // time.
    QWidget plain;
    QAction entry;
    for (QObject *sender : {static_cast<QObject *>(&plain), static_cast<QObject *>(&entry), static_cast<QObject *>(nullptr)})
        controller().showEmbeddingMenu(sender);
    EXPECT_TRUE(menus->shown.empty());
}

TEST_F(KesUIControllerMenusTest, EntriesSendTheirActionsToTheController)
{
    openQuietly(contextOf(menusEditingWith({rect("A"), rect("B")}, {0, 1})));
    const auto menus = presentMenus();
    // The double picks "Oval", and the choice must travel from the entry's action through the
    // controller to the bridge. The tool comes from the entry's tag, since the entries for tools
    // share the action changeToolWithMenu:.
    menus->choose = [](QMenu &menu) { return KesMenuItemWithTitle(menu, QStringLiteral("Oval")); };
    controller().showShapes(button("showShapes:"));
    ASSERT_EQ(bridge->sent.size(), 1u);
    EXPECT_EQ(bridge->sent[0].command, KesCommand_ChangeTool);
    EXPECT_EQ(kes_cast<ns::Number>(bridge->sent[0].data)->integerValue(), KesTool_Oval);

    bridge->sent.clear();
    // Starts from a zoom other than the one chosen, so that reaching 4 proves that the entry
    // acted. This action changes the view directly, hence the check on the view and not on the
    // bridge.
    window->canvas->view->zoomTo(1);
    menus->choose = [](QMenu &menu) { return KesMenuItemWithTitle(menu, QStringLiteral("400%")); };
    controller().showZoomMenu(button("showZoomMenu:"));
    EXPECT_DOUBLE_EQ(window->canvas->view->desiredZoom(), 4);
}

// With automatic enabling the controller's rules decide as the menu is about
// to show; without it every entry stays enabled.
TEST_F(KesUIControllerMenusTest, OnlyMenusWithAutomaticEnablingAreValidated)
{
    openQuietly(contextOf(menusEditingWith({rect("A"), rect("B")}, {0})));
    const std::unique_ptr<KesMenu> booleans = controller().menuWithBooleans();
    const std::unique_ptr<KesMenu> embeds = controller().menuWithEmbeds();
    const std::unique_ptr<KesMenu> aligns = controller().menuWithAlignments();
    // Emits the signal that Qt sends just before a menu appears, which runs the validation without
    // opening a popup.
    for (KesMenu *menu : {booleans.get(), embeds.get(), aligns.get()}) emit menu->aboutToShow();
    EXPECT_FALSE(KesMenuItemWithTitle(*booleans, QStringLiteral("Union"))->isEnabled()) << "one selected layer combines with nothing";
    EXPECT_TRUE(KesMenuItemWithTitle(*embeds, QStringLiteral("Embed in Group"))->isEnabled());
    EXPECT_TRUE(KesMenuItemWithTitle(*aligns, QStringLiteral("Align to Scene Top"))->isEnabled());

    // The same menu object is asked again after the selection has grown to two layers. Union must
    // turn on, which shows that validation looks at the current context and not at the one the
    // menu was built from.
    publish(contextOf(menusEditingWith({rect("A"), rect("B")}, {0, 1})));
    turn();
    emit booleans->aboutToShow();
    EXPECT_TRUE(KesMenuItemWithTitle(*booleans, QStringLiteral("Union"))->isEnabled());
}

// The single-letter keys choose their entry while the menu is open and are
// never the window's shortcuts.
TEST_F(KesUIControllerMenusTest, KeysActOnlyWhileTheirMenuIsOpen)
{
    openQuietly(contextOf(menusEditingWith({rect("A")}, {0})));
    QWidget host;
    host.resize(300, 300);
    host.show();
    const std::unique_ptr<KesMenu> shapes = controller().menuWithShapes();
    // Adding the entries to a visible widget would make their keys work as ordinary shortcuts of
    // that widget. R must still send nothing there.
    host.addActions(shapes->actions());
    QTest::keyClick(&host, Qt::Key_R);
    EXPECT_TRUE(bridge->sent.empty()) << "a menu's key is no shortcut of the window";

    shapes->popup(QPoint(10, 10));
    ASSERT_TRUE(shapes->isVisible());
    // The key goes to the open menu itself, the one place where it should choose the entry.
    QTest::keyClick(shapes.get(), Qt::Key_R);
    EXPECT_FALSE(shapes->isVisible()) << "the menu closes as the entry is chosen";
    ASSERT_EQ(bridge->sent.size(), 1u);
    EXPECT_EQ(kes_cast<ns::Number>(bridge->sent[0].data)->integerValue(), KesTool_Rectangle);

    bridge->sent.clear();
    shapes->popup(QPoint(10, 10));
    QTest::keyClick(shapes.get(), Qt::Key_P);
    EXPECT_TRUE(bridge->sent.empty()) << "Polygon has no key";
    // The key chose nothing, so the menu may still be open and is closed by hand.
    shapes->hide();
}

TEST_F(KesUIControllerMenusTest, MenuFormsCarryTheSameMenusAsSubmenus)
{
    openQuietly(contextOf(menusEditingWith({rect("A"), rect("B")}, {0, 1})));
    // Actions without a title here have neither a menu nor a form: the symbols menu is not offered
    // this way, and toggleShowSimulator: opens no menu.
    const struct {
        const char *action;
        const char *title;
    } cases[] = {{"showEmbeddingMenu:", "EMBED MENU"}, {"showAlignments:", "Align Menu"}, {"showShapes:", "Shapes Menu"},
                 {"showBooleans:", "COMBINE MENU"},    {"showZoomMenu:", "ZOOM MENU"},   {"showSymbolsMenu:", nullptr},
                 {"toggleShowSimulator:", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        const std::unique_ptr<KesMenu> menu = controller().menuForToolbarAction(QString::fromLatin1(c.action));
        const std::shared_ptr<const KesToolbarMenu> form = controller().toolbarMenuForAction(QString::fromLatin1(c.action));
        if (!c.title) {
            EXPECT_EQ(menu, nullptr);
            EXPECT_EQ(form, nullptr);
            continue;
        }
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(menu->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(form->title, QString::fromLatin1(c.title));
        // The form's titles are compared in order with the menu's titles without separators, so
        // the form must list the real entries and nothing in the place of a separator.
        QStringList titles;
        for (QAction *entry : menu->actions())
            if (!entry->isSeparator()) titles << entry->text();
        QStringList formTitles;
        for (const KesToolbarMenuEntry &entry : form->entries) formTitles << entry.title;
        EXPECT_EQ(formTitles, titles);
    }

    // Chosen in the form, an entry sends its action with its tag or level.
    std::unique_ptr<QMenu> shapes(KesToolbarMenuMake(*controller().toolbarMenuForAction(QStringLiteral("showShapes:"))));
    KesMenuItemWithTitle(*shapes, QStringLiteral("Star"))->trigger();
    ASSERT_EQ(bridge->sent.size(), 1u);
    EXPECT_EQ(kes_cast<ns::Number>(bridge->sent[0].data)->integerValue(), KesTool_Star);
    // The caller owns the menu made from a form. The zoom entries share tag 0, so the level has to
    // travel as the entry's own value: "25%" arrives as 0.25.
    std::unique_ptr<QMenu> zooms(KesToolbarMenuMake(*controller().toolbarMenuForAction(QStringLiteral("showZoomMenu:"))));
    KesMenuItemWithTitle(*zooms, QStringLiteral("25%"))->trigger();
    EXPECT_DOUBLE_EQ(window->canvas->view->desiredZoom(), 0.25);
}

// ---- floating menus

// A handle whose contextual menu opens beside a rectangle of the view.
class MenuGizmo final : public KesInterface, public KesGizmoWithContextualMenu {
public:
    // The rectangle is fixed when the handle is made, so a test decides where the menu should
    // open, or passes the null rectangle for a handle that has no place to offer.
    explicit MenuGizmo(cg::Rect rect) : m_rect(rect) {}
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override
    {
        return nullptr;
    }
    bool isValidForModel(const KesModel *) const override { return true; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override { return nullptr; }
    // Ignores the context and the transformer and returns the rectangle unchanged, so the expected
    // positions can be worked out from the numbers in the test.
    cg::Rect viewRectForContextualMenuWithContext(const KesContext *, const KesInteractionSpaceTransformer *) const override { return m_rect; }

private:
    cg::Rect m_rect;
};

// Makes an item whose event carries its own title as data. A test can then tell from the bridge
// both which command ran and that its data survived the way through the menu.
KesMenuItemPtr commandItem(const char *title, long command, KesMenuItemDecoration decoration = KesMenuItemDecoration_Plain)
{
    return KesMenuItem::itemWithTitle(QString::fromLatin1(title), std::nullopt,
                                      KesMenuCommandEvent(command, ns::String::string(QString::fromLatin1(title))), 0, false, decoration);
}

// The shared set of entries: a command at index 0, a separator at 1, a label without a command at
// 2 and an emphasised command at 3. Tests rely on these positions, on the numbers 42 and 43 and on
// "Rename" coming first, so a new item has to leave them as they are.
std::vector<KesMenuItemPtr> floatingItems()
{
    return {commandItem("Rename", 42), KesMenuItem::itemSeparator(),
            KesMenuItem::itemWithTitle(QStringLiteral("Label"), std::nullopt, std::optional<KesMenuCommandEvent>()),
            commandItem("Add Event", 43, KesMenuItemDecoration_FancyEmphasis)};
}

// Fixes the pointer at (300, 200) for menus that open there, so their position doesn't depend on
// the real mouse.
class KesUIControllerFloatingMenuTest : public KesUIControllerMenusTest {
protected:
    void SetUp() override
    {
        KesUIControllerMenusTest::SetUp();
        pointer->setPointerLocation({300, 200});
        input.emplace(pointer);
    }
    void TearDown() override
    {
        // A test that fails early can leave its popup open, and an open popup takes the input
        // meant for other widgets. It is closed while the input override and the window still
        // exist.
        if (QWidget *open = QApplication::activePopupWidget()) open->hide();
        input.reset();
        KesUIControllerMenusTest::TearDown();
    }
    // The view is given as both the event's origin and its transformer. The command number 1 is
    // not looked at by the tests that use this.
    KesSystemEventPtr eventFrom(const KesEditorViewPtr &view) { return KesSystemEvent::eventWithCommand(1, nullptr, view, view); }

    // Shared with the override below, so a test can move the pointer after the override has been
    // installed.
    std::shared_ptr<KesManualInputState> pointer = std::make_shared<KesManualInputState>();
    std::optional<KesInstalled<KesInputStateSource>::Override> input;
};

TEST_F(KesUIControllerFloatingMenuTest, EntriesRunTheirCommandsMadeAgainByTheCanvas)
{
    openQuietly(contextOf(menusEditingWith({rect("A")}, {0})));
    const std::unique_ptr<KesMenu> menu = controller().menuFromKesMenuItems(floatingItems());
    EXPECT_FALSE(menu->showsStateColumn());
    EXPECT_NE(menu->delegate(), nullptr);
    const QList<QAction *> entries = menu->actions();
    ASSERT_EQ(entries.size(), 4);
    // The two entries with commands. Both use the same action, so what tells them apart when they
    // run is the event of their item.
    for (int i : {0, 3}) {
        EXPECT_EQ(KesMenuItemAction(*entries[i]), QStringLiteral("performCommand:"));
        EXPECT_NE(KesMenuItemTarget(*entries[i]), nullptr);
        EXPECT_TRUE(entries[i]->isEnabled());
    }
    EXPECT_FALSE(entries[2]->isEnabled()) << "an item without a command is a label";

    entries[0]->trigger();
    ASSERT_EQ(bridge->sent.size(), 1u);
    EXPECT_EQ(bridge->sent[0].command, 42);
    EXPECT_EQ(kes_cast<ns::String>(bridge->sent[0].data)->text(), QStringLiteral("Rename"));
    // commandItem gives its event a command and data but no transformer. Finding the canvas view
    // here shows that the item's event was not sent on as it stood.
    EXPECT_EQ(bridge->sent[0].transformer.get(), static_cast<const KesInteractionSpaceTransformer *>(window->canvas->view.get()))
        << "the canvas makes the event again as its origin and transformer";
}

// Beside the handle's rectangle in the view its event came from, preferring
// below; otherwise at the pointer over the scene canvas, also while a
// transition is edited.
TEST_F(KesUIControllerFloatingMenuTest, AMenuOpensBesideItsHandleOrAtThePointer)
{
    // Mid-screen, where the menu fits above as well as below.
    const cg::Rect rectangle(100, 250, 30, 20);
    // The first case has all that is needed to open beside the handle. The next three each take
    // away one thing, the handle, the event or a usable rectangle, and the last one tries the
    // pointer's position in another mode.
    const struct {
        const char *name;
        KesUIMode mode;
        bool gizmo, event;
        cg::Rect rect;
        bool besideTheHandle;
    } cases[] = {{"a handle, its event and its rectangle", KesUIMode_Normal, true, true, rectangle, true},
                 {"no handle", KesUIMode_Normal, false, true, rectangle, false},
                 {"no event", KesUIMode_Normal, true, false, rectangle, false},
                 {"the null rectangle", KesUIMode_Normal, true, true, cg::Rect::null(), false},
                 {"no handle while a transition is edited", KesUIMode_Transition, false, false, rectangle, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The transition mode needs a model with a transition to edit, so that case can't use the
        // plain scene.
        const KesModelPtr model = c.mode == KesUIMode_Transition ? magicMove() : menusEditingWith({rect("A")}, {0});
        openQuietly(contextOf(model, {c.mode}));
        const auto menus = presentMenus();
        const KesSystemEventPtr event = c.event ? eventFrom(window->canvas->view) : nullptr;
        controller().presentFloatingMenu(KesInterface_FloatingMenu::menuWithItems(
            floatingItems(), c.gizmo ? std::make_shared<MenuGizmo>(c.rect) : nullptr, event));
        // The two ways of opening are told apart by who shows the menu: beside a handle it is a
        // real popup found through Qt, at the pointer it goes through the presenter double. Each
        // branch also checks that the other way was not taken.
        auto *popup = dynamic_cast<KesMenu *>(QApplication::activePopupWidget());
        if (c.besideTheHandle) {
            EXPECT_TRUE(menus->shown.empty());
            ASSERT_NE(popup, nullptr);
            // The menu starts at the rectangle's left edge, 9 below its lower edge: 250 + 20 + 9 =
            // 279, so at (100, 279) in the canvas widget.
            EXPECT_EQ(popup->pos(), window->canvas->widget()->mapToGlobal(QPoint(100, 250 + 20 + 9)));
            popup->hide();
        } else {
            EXPECT_EQ(popup, nullptr);
            ASSERT_EQ(menus->shown.size(), 1u);
            EXPECT_EQ(menus->shown[0].location, QPoint(300, 200));
            EXPECT_EQ(menus->shown[0].positioningItem, nullptr);
        }
        window.reset();
    }
}

// A driver view's add row opens its menus in that driver view, which the
// timeline panel answers for the event's origin.
TEST_F(KesUIControllerFloatingMenuTest, AMenuOfATimelinePanelsViewOpensInThatView)
{
    // The hooks mode is what makes the window create the timeline panel whose double is used
    // below.
    Window &w = openQuietly(contextOf(menusEditingWith({rect("A")}, {0}), {KesUIMode_Hooks}));
    ASSERT_FALSE(w.timelines->made.empty());
    const std::shared_ptr<TimelineDouble> &drivers = w.timelines->made.back();
    ASSERT_EQ(drivers->kind(), KesTimelineKind::Hooks);
    // A separate widget placed away from the corner of the screen, so that a position worked out
    // from the canvas instead would differ.
    QWidget driverView;
    driverView.setGeometry(400, 300, 300, 100);
    driverView.show();
    const auto origin = KesEditorView::editorViewWithSize(cg::Size(300, 100));
    // Tells the double which origin it knows and which widget stands for it. Without the pair the
    // controller could not turn the event's origin into a place on the screen.
    drivers->eventOrigin = origin;
    drivers->eventOriginView = &driverView;
    const auto menus = presentMenus();
    controller().presentFloatingMenu(KesInterface_FloatingMenu::menuWithItems(
        floatingItems(), std::make_shared<MenuGizmo>(cg::Rect(10, 20, 30, 19)), KesSystemEvent::eventWithCommand(1, nullptr, origin, origin)));
    auto *popup = dynamic_cast<KesMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(menus->shown.empty()) << "not at the pointer";
    // The same rule as on the canvas: 20 + 19 + 9 = 48, so the menu opens at (10, 48) in the
    // driver view.
    EXPECT_EQ(popup->pos(), driverView.mapToGlobal(QPoint(10, 20 + 19 + 9)));
    popup->hide();

    // An origin the panel does not know opens the menu at the pointer.
    drivers->eventOrigin = nullptr;
    controller().presentFloatingMenu(KesInterface_FloatingMenu::menuWithItems(
        floatingItems(), std::make_shared<MenuGizmo>(cg::Rect(10, 20, 30, 19)), KesSystemEvent::eventWithCommand(1, nullptr, origin, origin)));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_EQ(menus->shown.size(), 1u);
    EXPECT_EQ(menus->shown[0].location, QPoint(300, 200));
}

TEST_F(KesUIControllerFloatingMenuTest, OpenAndCloseCommandsRunBeforeTheChosenEntry)
{
    openQuietly(contextOf(menusEditingWith({rect("A")}, {0})));
    // The number 7 stands for no particular command; it only has to differ from the closing
    // command and from the entries' 42 and 43.
    const KesSystemEventPtr open = KesSystemEvent::eventWithCommand(7, nullptr);
    const KesSystemEventPtr close = KesSystemEvent::eventWithCommand(KesCommand_CleanupAfterFloatingMenu, nullptr);
    controller().presentFloatingMenu(KesInterface_FloatingMenu::menuWithItems(floatingItems(), std::make_shared<MenuGizmo>(cg::Rect(10, 10, 5, 5)),
                                                                             eventFrom(window->canvas->view), open, close));
    // A guarded pointer, because the controller and not the test owns this menu. It turns null
    // once the menu is deleted, which the last check relies on.
    QPointer<QMenu> popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    // The opening command has been sent by the time the menu is on the screen, before anything is
    // chosen.
    EXPECT_EQ(bridge->commands(), std::vector<long>{7});
    // Qt closes the menu before the chosen entry sends its action.
    QAction *chosen = KesMenuItemWithTitle(*popup, QStringLiteral("Rename"));
    popup->hide();
    chosen->trigger();
    // The closing command is sent by hiding the menu, so it comes before the entry's 42. The order
    // matters to whoever handles these commands: the cleanup must not come after the chosen
    // command.
    EXPECT_EQ(bridge->commands(), (std::vector<long>{7, KesCommand_CleanupAfterFloatingMenu, 42}));
    // The menu is deleted later and not while it hides, which is why the chosen entry could still
    // be triggered above. The test runs no event loop at this point, so the pending deletion is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull()) << "a closed floating menu goes";
}

TEST_F(KesUIControllerFloatingMenuTest, OnlyTheHighlightedEmphasisedEntryLooksHovered)
{
    openQuietly(contextOf(menusEditingWith({rect("A")}, {0})));
    const std::unique_ptr<KesMenu> menu = controller().menuFromKesMenuItems(floatingItems());
    QAction *plain = KesMenuItemWithTitle(*menu, QStringLiteral("Rename"));
    QAction *fancy = KesMenuItemWithTitle(*menu, QStringLiteral("Add Event"));
    EXPECT_FALSE(KesUIController::isMenuItemDifferentWhenHovered(*plain));
    EXPECT_TRUE(KesUIController::isMenuItemDifferentWhenHovered(*fancy));
    // The emphasised entry draws its title in a widget of its own, so its look is read from that
    // row and not from the action's text.
    auto *row = dynamic_cast<KesMenuItemView *>(qobject_cast<QWidgetAction *>(fancy)->defaultWidget());
    ASSERT_NE(row, nullptr);
    const QImage hovered = KesMenuBuilder::attributedTitleForFancyEmphasisWithTitle(QStringLiteral("Add Event"), true).pattern;
    const QImage normal = KesMenuBuilder::attributedTitleForFancyEmphasisWithTitle(QStringLiteral("Add Event"), false).pattern;
    // If both looks were the same picture, the comparisons below would hold whatever the row did.
    ASSERT_NE(hovered, normal);
    EXPECT_EQ(row->title().pattern, normal);
    emit menu->hovered(fancy);
    EXPECT_EQ(row->title().pattern, hovered);
    // Moving to another entry is what resets the row: no signal says that an entry was left, so
    // the change of highlight has to restore the normal look.
    emit menu->hovered(plain);
    EXPECT_EQ(row->title().pattern, normal);
    EXPECT_EQ(plain->text(), QStringLiteral("Rename"));
}

// A submenu's head opens its submenu although it runs no command of its
// own, and an entry that is off draws no check box where there is no
// state column.
TEST_F(KesUIControllerFloatingMenuTest, SubmenuHeadsOpenAndOnlyTickedEntriesHaveACheckMark)
{
    openQuietly(contextOf(menusEditingWith({rect("A")}, {0})));
    // The label in floatingItems is disabled for want of a command. This item has none either, but
    // its submenu must keep it enabled, or "Opacity" could not be reached.
    const KesMenuItemPtr parameters =
        KesMenuItemSubmenu::itemWithSubitems({commandItem("Opacity", 44)}, QStringLiteral("Add Parameter"), std::nullopt, std::nullopt);
    const KesMenuItemPtr ticked = KesMenuItem::itemWithTitle(QStringLiteral("Snap"), std::nullopt, KesMenuCommandEvent(45), 0, true);
    const std::unique_ptr<KesMenu> menu = controller().menuFromKesMenuItems({parameters, commandItem("Rename", 42), ticked});
    QAction *head = KesMenuItemWithTitle(*menu, QStringLiteral("Add Parameter"));
    ASSERT_NE(KesSubmenuOfMenuEntry(*head), nullptr);
    EXPECT_TRUE(head->isEnabled());
    // An entry that could be checked but is off may be drawn with an empty box, so being unticked
    // is not enough: it must not be checkable at all.
    EXPECT_FALSE(KesMenuItemWithTitle(*menu, QStringLiteral("Rename"))->isCheckable());
    EXPECT_TRUE(KesMenuItemWithTitle(*menu, QStringLiteral("Snap"))->isChecked());
    // Entries inside a submenu run their commands by the same way as those at the top level.
    KesMenuItemWithTitle(*KesSubmenuOfMenuEntry(*head), QStringLiteral("Opacity"))->trigger();
    EXPECT_EQ(bridge->commands(), std::vector<long>{44});
}

// The menu opens at the pointer while the right button is still down:
// releasing it there leaves the menu open, and only a release after the
// pointer moved onto an entry chooses it.
TEST_F(KesUIControllerFloatingMenuTest, TheClickThatOpensAMenuAtThePointerChoosesNothing)
{
    openQuietly(contextOf(menusEditingWith({rect("A")}, {0})));
    // A release names the right button as the one that changed and reports no button as still
    // held, which is the state after letting go.
    const auto release = [](QWidget &popup, QPoint global) {
        QMouseEvent event(QEvent::MouseButtonRelease, popup.mapFromGlobal(global), global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&popup, &event);
    };
    // A move has no button of its own but reports the right one as held, so the menu sees a drag
    // that began before it opened.
    const auto move = [](QWidget &popup, QPoint global) {
        QMouseEvent event(QEvent::MouseMove, popup.mapFromGlobal(global), global, Qt::NoButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(&popup, &event);
    };
    bool openAfterTheClick = false;
    // No double is installed here, so the call below opens a real menu and doesn't return until it
    // closes. The steps are queued beforehand and run inside that call, which also keeps the
    // captured locals alive.
    QTimer::singleShot(0, [&] {
        QWidget *popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        // The window system tells the menu where the pointer is as it opens:
        // over its first entry, a pixel or two from where the button went down.
        auto *menu = qobject_cast<QMenu *>(popup);
        const QPoint pressed(300, 200);
        const QPoint nearby = menu->mapToGlobal(menu->actionGeometry(menu->actions().first()).topLeft() + QPoint(2, 2));
        // The first point must be within the distance that still counts as a click. Farther away,
        // the release could rightly choose "Rename" and the test would prove nothing.
        ASSERT_LT((nearby - pressed).manhattanLength(), QApplication::startDragDistance());
        move(*popup, nearby);
        release(*popup, nearby);
        // Kept for after the call, because by then the menu is closed and can't be asked any more.
        openAfterTheClick = popup->isVisible();
        // The point is the centre of "Add Event", well away from where the button went down.
        // Releasing there is a real choice and has to send 43.
        const QPoint onRename = menu->mapToGlobal(menu->actionGeometry(KesMenuItemWithTitle(*menu, QStringLiteral("Add Event"))).center());
        move(*popup, onRename);
        release(*popup, onRename);
        // If the release chose nothing, the menu is closed here so that the waiting call below can
        // return and the checks after it can report the failure.
        if (popup->isVisible()) popup->hide();
    });
    controller().presentFloatingMenu(KesInterface_FloatingMenu::menuWithItems(floatingItems()));
    EXPECT_TRUE(openAfterTheClick);
    EXPECT_EQ(bridge->commands(), std::vector<long>{43}) << "only the entry the pointer moved to is chosen";
}

} // namespace
