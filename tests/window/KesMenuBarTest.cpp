// The document window's menu bar: its menus, entries, actions and keys, the
// font, and entries that reach the road from their own window.
#include "window/KesMenuBar.h"

#include "platform/text/CTFont.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesMenuItems.h"
#include "window/menus/KesMenuSceneSizes.h"

#include "KesTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <QtCore/QPointer>
#include <QtGui/QFontInfo>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <gtest/gtest.h>

#include <map>

namespace {
// A shown main window with the menu bar under test and a focused text field. The field matters
// because it competes with the menus for keys such as Ctrl+Z.
struct KesMenuBarWindow {
    // Before the window: widgets need the application.
    struct Application {
        // Members are built in the order they are declared, before the constructor's body runs.
        // Calling this in the body would come too late for the window member.
        Application() { KesTestWidgetApplication(); }
    } application;
    KesMenuBarWindow()
    {
        window.setGeometry(20, 20, 500, 300);
        // The window owns the bar and the field, so the pointers kept here are valid for as long
        // as the window member is.
        bar = new KesMenuBar(&window);
        window.setMenuBar(bar);
        field = new QLineEdit(&window);
        window.setCentralWidget(field);
        window.show();
        window.activateWindow();
        // Asked for before the window is active; Qt remembers the field as the window's focus
        // widget and gives it the focus on activation.
        field->setFocus();
        // An EXPECT and not an ASSERT, since a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QMainWindow window;
    KesMenuBar *bar = nullptr;
    QLineEdit *field = nullptr;
};
} // namespace

TEST(KesMenuBar, HoldsItsMenusWithTheirActionsAndKeys)
{
    KesMenuBarWindow shown;
    QStringList titles;
    // Each action on the bar stands for one menu, so the titles are read from the menus and
    // compared in order.
    for (QAction *menu : shown.bar->actions()) titles << menu->menu()->title();
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "Insert", "Arrange", "View", "Play", "Window", "Help"}));
    EXPECT_EQ(shown.bar->fileMenu()->title(), QStringLiteral("File"));
    EXPECT_EQ(shown.bar->editMenu()->title(), QStringLiteral("Edit"));
    EXPECT_EQ(shown.bar->windowMenu()->title(), QStringLiteral("Window"));
    EXPECT_EQ(shown.bar->helpMenu()->title(), QStringLiteral("Help"));

    // A sample of the entries, with the menu each belongs to. An empty QKeySequence is a check
    // too: the entry must have no shortcut.
    const struct {
        const char *menu, *title, *action;
        QKeySequence keys;
    } entries[] = {
        {"File", "New", "newDocument:", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"File", "Open…", "openDocument:", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"File", "Open Sketch Document…", "openSketchDocument:", QKeySequence()},
        {"File", "Close", "performClose:", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"File", "Save", "saveDocument:", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"File", "Save As…", "saveDocumentAs:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"File", "Duplicate Without History", "duplicateWithoutHistory:", QKeySequence()},
        {"File", "Revert to Saved", "revertDocumentToSaved:", QKeySequence()},
        {"File", "Import Image…", "importImageFileFromMenu:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)},
        {"File", "Import Video…", "importVideoFileFromMenu:", QKeySequence()},
        {"File", "Export Again", "exportAgain:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
        {"File", "Quit", "terminate:", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"Edit", "Undo", "tirraUndo:", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"Edit", "Redo", "tirraRedo:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {"Edit", "Cut", "cut:", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"Edit", "Copy", "copy:", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"Edit", "Paste", "paste:", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"Edit", "Duplicate", "duplicate:", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"Edit", "Select All", "selectAll:", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"Insert", "Create Scene", "createScene:", QKeySequence()},
        {"Arrange", "Bring to Front", "bringToFront:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight)},
        {"Arrange", "Send Backward", "sendBackward:", QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)},
        {"Arrange", "Group", "embedSelectionInGroup:", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {"Arrange", "Ungroup", "unembedSelection:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)},
        {"View", "Zoom In", "zoomIn:", QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {"View", "Actual Size", "zoomToActualSize:", QKeySequence(Qt::CTRL | Qt::Key_0)},
        {"Play", "Play", "togglePlay:", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {"Window", "Welcome to Tirra", "toggleWelcomeWindow:", QKeySequence()},
        {"Help", "Documentation", "openURLForDocumentation:", QKeySequence()},
        {"Help", "Tirra Website", "openURLForMainPage:", QKeySequence()},
        {"Help", "Check for Updates…", "checkForUpdates:", QKeySequence()},
    };
    for (const auto &e : entries) {
        SCOPED_TRACE(e.title);
        // Entries are found by action name, so a wrong title or key fails as such instead of as a
        // missing entry.
        QAction *item = shown.bar->itemForAction(QString::fromLatin1(e.action));
        // Fatal, because the lines after it use the pointer. It ends the whole test, so later rows
        // are not checked.
        ASSERT_NE(item, nullptr);
        // Read as UTF-8 because titles such as Open… hold an ellipsis, which Latin-1 would garble.
        // The action names are plain ASCII.
        EXPECT_EQ(item->text(), QString::fromUtf8(e.title));
        EXPECT_EQ(item->shortcut(), e.keys);
        // Looks at the menu's direct entries only; an entry moved into a submenu would fail here
        // although itemForAction still found it.
        EXPECT_TRUE(shown.bar->menuTitled(QString::fromUtf8(e.menu))->actions().contains(item)) << e.menu;
    }
    // Undo goes by tirraUndo: here, and no entry may carry the plain name besides it.
    EXPECT_EQ(shown.bar->itemForAction(QStringLiteral("undo:")), nullptr);
}

TEST(KesMenuBar, SendsEveryWindowActionWithModifiedKeysOnly)
{
    KesMenuBarWindow shown;
    // Only the presence of an entry for each name is checked, not its title or place. An action
    // dropped from the menus is reported by name, and the loop carries on with the rest.
    const char *windowActions[] = {
        "selectAll:", "copy:", "cut:", "paste:", "pasteStyle:", "duplicate:", "toggleBoldface:", "toggleItalics:", "bringToFront:",
        "bringForward:", "sendBackward:", "sendToBack:", "alignToLeft:", "alignToRight:", "alignToTop:", "alignToBottom:",
        "alignToCenterHorizontally:", "alignToCenterVertically:", "distributeHorizontally:", "distributeVertically:", "flipVertically:",
        "flipHorizontally:", "moveAnchorToCenter:", "convertToBezier:", "convertStrokeToBezier:", "booleanUnion:", "booleanIntersection:",
        "booleanDifference:", "embedSelectionInRectangle:", "embedSelectionInGroup:", "embedSelectionInScroll:", "unembedSelection:",
        "extractSelectionAsSymbol:", "detachSelectedSymbol:", "createScene:", "changeToolWithMenu:", "toggleZoomTool:", "jumpToSymbolScene:",
        "jumpToPreviousScene:", "toggleSnapToGuides:", "toggleSnapToPixelGrid:", "toggleIsShowingHints:", "toggleClickThroughSelection:",
        "useCARendering:", "useOrvoRendering:", "showLayersBrowser:", "showHistoryBrowser:", "toggleShowSimulator:", "togglePlay:",
        "toggleRecord:", "toggleLoop:", "moveToTimelineStart:", "moveToTimelineEnd:", "nextKeyframe:", "previousKeyframe:",
        "zoomTimelineToFit:", "zoomTimelineIn:", "zoomTimelineOut:", "zoomIn:", "zoomOut:", "zoomToActualSize:", "zoomToFitSelection:",
        "zoomToFitEverything:", "zoomTo:", "importImageFileFromMenu:", "importVideoFileFromMenu:", "exportHandoff:", "exportSelectedScenes:",
        "exportAgain:", "stopAnyEditing:", "toggleAnimationEditor:", "toggleTransitionEditor:", "toggleHooksEditor:",
        "toggleAnimationsOrTransition:", "closeAnyEditor:",
    };
    for (const char *action : windowActions) EXPECT_NE(shown.bar->itemForAction(QString::fromLatin1(action)), nullptr) << action;

    // A bare key would fire while a text field has the focus; no two entries share one.
    std::map<QString, QString> byKeys;
    // One map serves all the menus, so a shortcut used in File and again in View is caught as
    // well.
    for (QAction *item : shown.bar->allItems()) {
        if (item->shortcut().isEmpty()) continue;
        // Only the first key combination of a shortcut is looked at. Entries without a shortcut
        // were skipped above, as they have no element 0 to read.
        const QKeyCombination combination = item->shortcut()[0];
        EXPECT_NE(combination.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier), Qt::NoModifier) << item->text().toStdString();
        const QString keys = item->shortcut().toString();
        EXPECT_FALSE(byKeys.count(keys)) << keys.toStdString() << " twice: " << item->text().toStdString();
        // The title is kept under its keys, and a second entry with the same text form of the
        // shortcut is reported by the count above.
        byKeys[keys] = item->text();
    }

    // Tools carry their number, exports their kind, zooms their factor.
    std::vector<long> tools, kinds;
    QStringList zooms;
    // Several entries share one action name here, and the value each carries tells them apart.
    // They are collected in the order allItems gives them, so the comparisons below fix the order
    // as well as the values.
    for (QAction *item : shown.bar->allItems()) {
        const QString action = KesActionRoad::actionNameOf(*item);
        if (action == QLatin1String("changeToolWithMenu:")) tools.push_back(KesMenuItemTag(*item));
        if (action == QLatin1String("exportSelectedScenes:")) kinds.push_back(KesMenuItemTag(*item));
        // Title and factor are joined so that a mismatch between them shows: the entry 50% must
        // carry 0.5 and so reads 50%=0.5.
        if (action == QLatin1String("zoomTo:")) zooms << item->text() + QLatin1Char('=') + QString::number(item->data().toDouble());
    }
    // Every tool but the symbol tool, which needs a scene (below).
    EXPECT_EQ(tools, (std::vector<long>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
    EXPECT_EQ(kinds, (std::vector<long>{1, 4, 11, 12, 17, 18}));
    EXPECT_EQ(zooms, (QStringList{"50%=0.5", "100%=1", "200%=2", "400%=4"}));

    // The new-scene entry opens the presets, which send its action.
    QMenu *presets = shown.bar->itemForAction(QStringLiteral("createScene:"))->menu();
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->title(), QStringLiteral("Create Scene"));
    // value(0) gives null for an empty menu, and the cast gives null for another type of entry, so
    // the next assertion covers both.
    auto *proposed = dynamic_cast<KesMenuItemSceneSize *>(presets->actions().value(0));
    ASSERT_NE(proposed, nullptr);
    EXPECT_EQ(KesMenuItemTag(*proposed), 100);
    EXPECT_EQ(proposed->actionName(), QStringLiteral("createScene:"));
}

// Every entry, tool tip and shortcut as shown names this machine's keys and
// desktop, never the other platform's.
TEST(KesMenuBar, ItsTextsNameThisMachinesKeysAndDesktop)
{
    KesMenuBarWindow shown;
    const char *const foreign[] = {"Option", "Command", "Cmd", "\u2318", "\u2325", "Mac", "Finder", "System Preferences"};
    int shortcuts = 0;
    for (QAction *item : shown.bar->allItems()) {
        const QString shortcut = item->shortcut().toString(QKeySequence::NativeText);
        // Adds one for each entry that has a shortcut.
        shortcuts += !shortcut.isEmpty();
        // The shortcut is taken in its native form, the one shown to the user, since the portable
        // form would read the same on every platform.
        for (const QString &text : {item->text(), item->toolTip(), item->statusTip(), shortcut})
            for (const char *word : foreign) EXPECT_FALSE(text.contains(QString::fromUtf8(word))) << text.toStdString();
    }
    // Guards the loop above: if the shortcuts came out empty, the search for foreign words would
    // pass without having checked any.
    EXPECT_GT(shortcuts, 20);
    // Command+Option+V of the table reads as this keyboard prints it.
    for (QAction *item : shown.bar->allItems()) {
        if (item->text() == QStringLiteral("Paste Style")) {
            EXPECT_EQ(item->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Ctrl+Alt+V"));
        }
    }
}

// Insert's Symbol entry sends no tool: it opens the menu its source makes,
// made anew each time Insert opens, the one before it dropped.
TEST(KesMenuBar, InsertsSymbolEntryOpensTheSourcesMenuMadeAnewEachTime)
{
    KesMenuBarWindow shown;
    QAction *symbols = shown.bar->symbolsEntry();
    ASSERT_NE(symbols, nullptr);
    EXPECT_EQ(symbols->text(), QStringLiteral("Symbol"));
    EXPECT_TRUE(KesActionRoad::actionNameOf(*symbols).isEmpty());
    ASSERT_NE(symbols->menu(), nullptr);
    // The entry has a menu from the start, though an empty one, so it is a submenu before any
    // source is set.
    EXPECT_TRUE(symbols->menu()->actions().isEmpty()) << "no source yet";

    int made = 0;
    // The source returns a menu without a parent, and its number counts the calls. The bar has to
    // take the menu over, which the parent check below confirms.
    shown.bar->setSymbolsMenuSource([&made] {
        auto *menu = new QMenu;
        menu->addAction(QStringLiteral("Card %1").arg(++made));
        return menu;
    });
    QMenu *insert = shown.bar->menuTitled(QStringLiteral("Insert"));
    // Card 1 at the first opening shows that setting the source made nothing in advance, and Card
    // 2 at the second that each opening asks the source just once.
    for (const char *expected : {"Card 1", "Card 2"}) {
        // A QPointer turns null when its object is deleted, so it can be asked safely after the
        // menu is gone. In the first round it holds the empty menu from before the source was set.
        const QPointer<QMenu> before = symbols->menu();
        // popup returns at once, where exec would block the test until the menu closed.
        insert->popup(QPoint(30, 30));
        ASSERT_NE(symbols->menu(), nullptr);
        EXPECT_EQ(symbols->menu()->parent(), insert);
        ASSERT_EQ(symbols->menu()->actions().size(), 1);
        EXPECT_EQ(symbols->menu()->actions().front()->text(), QLatin1String(expected));
        insert->hide();
        // The test does not return to an event loop, so deletions put off with deleteLater are
        // carried out here by hand; without this the old menu could still be alive at the check
        // below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(before.isNull()) << expected;
    }
}

TEST(KesMenuBar, UsesTheSubstitutedMediumFaceAtTwelvePixels)
{
    KesMenuBarWindow shown;
    // The expected family is read from the face that is created for this name, not written out, so
    // the test holds for whichever family stands in for it.
    const ct::FontRef face = ct::Font::create(QStringLiteral("AvenirNext-Medium"), 12);
    ASSERT_NE(face, nullptr);
    std::vector<QWidget *> widgets{shown.bar};
    // The menus are checked one by one besides the bar, as each is a widget with a font of its
    // own.
    for (QAction *menu : shown.bar->actions()) widgets.push_back(menu->menu());
    for (QWidget *widget : widgets) {
        // QFontInfo reports the font that was really matched, whereas QFont only repeats what was
        // asked for. The family must therefore be present, not just requested.
        const QFontInfo info(widget->font());
        EXPECT_EQ(info.family(), face->familyName()) << widget->metaObject()->className();
        EXPECT_EQ(info.pixelSize(), 12) << "pixels, not points";
        // QFont answers -1 here when its size was given in points, so this tells a true pixel size
        // from a point size that happens to come out at 12.
        EXPECT_EQ(widget->font().pixelSize(), 12);
    }
}

TEST(KesMenuBar, EntriesAndTheirKeysReachTheRoadAndAreValidatedFirst)
{
    KesMenuBarWindow shown;
    std::vector<QString> log;
    KesActionTarget controller;
    // Captured by reference in the validator, so changing it later changes the next answer without
    // registering anything again.
    bool canUndo = false;
    // Only these three actions get an answer from the controller. The name is captured by value,
    // since the loop variable is gone when the action runs.
    for (const char *name : {"tirraUndo:", "tirraRedo:", "saveDocument:"})
        controller.addAction(QString::fromLatin1(name), [&log, name](QObject *) { log.push_back(QString::fromLatin1(name)); });
    controller.addValidator(QStringLiteral("tirraUndo_validateMenuItem:"), [&](KesValidatedItem &item) {
        // The validator does two things: it sets the entry's title, and its return value decides
        // whether the action may be sent.
        item.setTitle(canUndo ? QStringLiteral("Undo Typing") : QStringLiteral("Undo"));
        return canUndo;
    });
    KesActionRoad::setWindowController(&shown.window, &controller);

    // Qt's field would take Ctrl+Z for itself; the menu's Undo decides instead.
    QTest::keyClicks(shown.field, QStringLiteral("abc"));
    // The shortcut is refused at this point, and the key must not fall through to the field
    // either: its own undo would take back the typed abc.
    QTest::keyClick(shown.field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(log.empty()) << "refused by its validator";
    EXPECT_EQ(shown.field->text(), QStringLiteral("abc"));
    canUndo = true;
    QTest::keyClick(shown.field, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(shown.field, Qt::Key_S, Qt::ControlModifier);
    // One undo for two presses of Ctrl+Z: the refused press left no trace, and the one after
    // canUndo changed got through.
    EXPECT_EQ(log, (std::vector<QString>{"tirraUndo:", "saveDocument:"}));

    // The Edit menu validates as it opens: the partner retitles Undo; an
    // action nobody answers is disabled.
    canUndo = true;
    // Opening the menu is what triggers the validation, so the title and the enabled state are
    // read while it is open.
    shown.bar->editMenu()->popup(QPoint(30, 30));
    EXPECT_EQ(shown.bar->itemForAction(QStringLiteral("tirraUndo:"))->text(), QStringLiteral("Undo Typing"));
    EXPECT_TRUE(shown.bar->itemForAction(QStringLiteral("tirraUndo:"))->isEnabled());
    // Redo has an action but no validator, and that is enough for it to be enabled.
    EXPECT_TRUE(shown.bar->itemForAction(QStringLiteral("tirraRedo:"))->isEnabled());
    shown.bar->editMenu()->hide();
    shown.bar->windowMenu()->popup(QPoint(30, 30));
    // No handler was added for this action, so opening the Window menu disables its entry.
    EXPECT_FALSE(shown.bar->itemForAction(QStringLiteral("toggleWelcomeWindow:"))->isEnabled());
    shown.bar->windowMenu()->hide();
    // The controller is declared after the window and so is destroyed before it. It is
    // unregistered first, so that the road keeps no pointer to it while the window closes.
    KesActionRoad::setWindowController(&shown.window, nullptr);
}
