// The document window's menu bar: its menus, entries, actions and keys, the
// font, and entries that reach the road from their own window.
#include "window/KesMenuBar.h"

#include "platform/text/CTFont.h"
#include "platform/ui/KesActionRoad.h"

#include "KesTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <QtGui/QFontInfo>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <gtest/gtest.h>

namespace {
struct KesMenuBarWindow {
    // Before the window: widgets need the application.
    struct Application {
        Application() { KesTestWidgetApplication(); }
    } application;
    KesMenuBarWindow()
    {
        window.setGeometry(20, 20, 500, 300);
        bar = new KesMenuBar(&window);
        window.setMenuBar(bar);
        field = new QLineEdit(&window);
        window.setCentralWidget(field);
        window.show();
        window.activateWindow();
        field->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QMainWindow window;
    KesMenuBar *bar = nullptr;
    QLineEdit *field = nullptr;
};
} // namespace

TEST(KesMenuBar, HoldsFileEditWindowAndHelpWithTheirActionsAndKeys)
{
    KesMenuBarWindow shown;
    struct Entry {
        const char *title;
        const char *action;
        QKeySequence keys;
    };
    struct Menu {
        QMenu *menu;
        const char *title;
        std::vector<Entry> entries;
    };
    const std::vector<Menu> expected{
        {shown.bar->fileMenu(),
         "File",
         {{"New", "newDocument:", QKeySequence(Qt::CTRL | Qt::Key_N)},
          {"Open…", "openDocument:", QKeySequence(Qt::CTRL | Qt::Key_O)},
          {"Close", "performClose:", QKeySequence(Qt::CTRL | Qt::Key_W)},
          {"Save", "saveDocument:", QKeySequence(Qt::CTRL | Qt::Key_S)},
          {"Save As…", "saveDocumentAs:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
          {"Duplicate Without History", "duplicateWithoutHistory:", QKeySequence()},
          {"Revert to Saved", "revertDocumentToSaved:", QKeySequence()},
          {"Quit", "terminate:", QKeySequence(Qt::CTRL | Qt::Key_Q)}}},
        {shown.bar->editMenu(),
         "Edit",
         {{"Undo", "tirraUndo:", QKeySequence(Qt::CTRL | Qt::Key_Z)}, {"Redo", "tirraRedo:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}}},
        {shown.bar->windowMenu(), "Window", {{"Welcome to Tirra", "toggleWelcomeWindow:", QKeySequence()}}},
        {shown.bar->helpMenu(),
         "Help",
         {{"Documentation", "openURLForDocumentation:", QKeySequence()},
          {"Tutorials", "openURLForTutorials:", QKeySequence()},
          {"Examples", "openURLForExamples:", QKeySequence()},
          {"Tirra Mirror", "openURLForMirror:", QKeySequence()},
          {"Tirra Website", "openURLForMainPage:", QKeySequence()},
          {"Check for Updates…", "checkForUpdates:", QKeySequence()}}},
    };
    ASSERT_EQ(shown.bar->actions().size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t m = 0; m < expected.size(); ++m) {
        const Menu &menu = expected[m];
        ASSERT_NE(menu.menu, nullptr) << menu.title;
        EXPECT_EQ(shown.bar->actions()[qsizetype(m)]->menu(), menu.menu) << menu.title;
        EXPECT_EQ(menu.menu->title(), QString::fromUtf8(menu.title));
        std::vector<QAction *> items;
        for (QAction *item : menu.menu->actions())
            if (!item->isSeparator()) items.push_back(item);
        ASSERT_EQ(items.size(), menu.entries.size()) << menu.title;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Entry &entry = menu.entries[i];
            EXPECT_EQ(items[i]->text(), QString::fromUtf8(entry.title)) << menu.title;
            EXPECT_EQ(KesActionRoad::actionNameOf(*items[i]), QString::fromLatin1(entry.action)) << entry.title;
            EXPECT_EQ(items[i]->shortcut(), entry.keys) << entry.title;
            EXPECT_EQ(shown.bar->itemForAction(QString::fromLatin1(entry.action)), items[i]) << entry.title;
        }
    }
    EXPECT_EQ(shown.bar->itemForAction(QStringLiteral("undo:")), nullptr);
}

TEST(KesMenuBar, UsesTheSubstitutedMediumFaceAtTwelvePixels)
{
    KesMenuBarWindow shown;
    const ct::FontRef face = ct::Font::create(QStringLiteral("AvenirNext-Medium"), 12);
    ASSERT_NE(face, nullptr);
    for (QWidget *widget : {static_cast<QWidget *>(shown.bar), static_cast<QWidget *>(shown.bar->fileMenu()),
                            static_cast<QWidget *>(shown.bar->editMenu()), static_cast<QWidget *>(shown.bar->windowMenu()),
                            static_cast<QWidget *>(shown.bar->helpMenu())}) {
        const QFontInfo info(widget->font());
        EXPECT_EQ(info.family(), face->familyName()) << widget->metaObject()->className();
        EXPECT_EQ(info.pixelSize(), 12) << "pixels, not points";
        EXPECT_EQ(widget->font().pixelSize(), 12);
    }
}

TEST(KesMenuBar, EntriesAndTheirKeysReachTheRoadAndAreValidatedFirst)
{
    KesMenuBarWindow shown;
    std::vector<QString> log;
    KesActionTarget controller;
    bool canUndo = false;
    for (const char *name : {"tirraUndo:", "tirraRedo:", "saveDocument:"})
        controller.addAction(QString::fromLatin1(name), [&log, name](QObject *) { log.push_back(QString::fromLatin1(name)); });
    controller.addValidator(QStringLiteral("tirraUndo_validateMenuItem:"), [&](KesValidatedItem &item) {
        item.setTitle(canUndo ? QStringLiteral("Undo Typing") : QStringLiteral("Undo"));
        return canUndo;
    });
    KesActionRoad::setWindowController(&shown.window, &controller);

    // Qt's field would take Ctrl+Z for itself; the menu's Undo decides instead.
    QTest::keyClicks(shown.field, QStringLiteral("abc"));
    QTest::keyClick(shown.field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(log.empty()) << "refused by its validator";
    EXPECT_EQ(shown.field->text(), QStringLiteral("abc"));
    canUndo = true;
    QTest::keyClick(shown.field, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(shown.field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(log, (std::vector<QString>{"tirraUndo:", "saveDocument:"}));

    // The Edit menu validates as it opens: the partner retitles Undo; an
    // action nobody answers is disabled.
    canUndo = true;
    shown.bar->editMenu()->popup(QPoint(30, 30));
    EXPECT_EQ(shown.bar->itemForAction(QStringLiteral("tirraUndo:"))->text(), QStringLiteral("Undo Typing"));
    EXPECT_TRUE(shown.bar->itemForAction(QStringLiteral("tirraUndo:"))->isEnabled());
    EXPECT_TRUE(shown.bar->itemForAction(QStringLiteral("tirraRedo:"))->isEnabled());
    shown.bar->editMenu()->hide();
    shown.bar->windowMenu()->popup(QPoint(30, 30));
    EXPECT_FALSE(shown.bar->itemForAction(QStringLiteral("toggleWelcomeWindow:"))->isEnabled());
    shown.bar->windowMenu()->hide();
    KesActionRoad::setWindowController(&shown.window, nullptr);
}
