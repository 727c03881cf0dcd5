// The version list: its connection line, its rows' hit test, the secondary
// click's focus and menu, over a real repository through the page.
#include "panels/KesHistoryTableView.h"
#include "panels/KesHistoryView.h"

#include "controls/buttons/KesPopUpButton.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"
#include <QtWidgets/QLabel>

#include "KesRepositoryFixture.h"
#include "KesTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <gtest/gtest.h>

// Drives the version list through a page built over a repository, with defaults kept in a
// temporary directory. A test starts the repository first, then builds the page, and makes its
// edits before or after that, depending on whether the page should find the rows or follow the
// change. Mouse presses go straight to the table, and their effect is read from the repository's
// focused version, the recorded events and the table's own geometry. Rows are 22 points high with
// the newest version on top, which is where the click positions come from.
class KesHistoryWidgetTest : public KesRepositoryTest {
protected:
    KesHistoryWidgetTest() { KesTestWidgetApplication(); }
    void SetUp() override
    {
        KesRepositoryTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        defaults = std::make_shared<KesDefaults>(dir.filePath(QStringLiteral("defaults.json")));
    }
    // The fixture keeps ownership: a further call destroys the earlier page, and with it any table
    // pointer taken from it.
    KesHistoryView *page()
    {
        view.reset(KesHistoryView::viewForRepository(repository, defaults));
        view->resize(240, 700);
        view->show();
        return view.get();
    }
    // Only the press is sent. sendEvent returns once it has been handled, so a test can look for
    // the menu straight after.
    void rightClick(KesHistoryTableView *table, QPointF at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, table->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(table, &press);
    }
    // A submenu that is built but not opened is a top-level widget too; the visibility test leaves
    // it out, so an open row menu counts as one.
    static std::vector<QMenu *> openMenus()
    {
        std::vector<QMenu *> menus;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *menu = dynamic_cast<QMenu *>(w); menu && menu->isVisible()) menus.push_back(menu);
        return menus;
    }
    QTemporaryDir dir;
    KesDefaultsPtr defaults;
    // Members are destroyed in reverse order, so the page goes before the defaults and the
    // directory it was built with.
    std::unique_ptr<KesHistoryView> view;
};

TEST_F(KesHistoryWidgetTest, RunsTheConnectionLineThroughTheRowSymbols)
{
    start();
    KesHistoryTableView *table = page()->tableView();
    EXPECT_EQ(table->connectionRect(), cg::Rect(14, 10, 2, 2)); // one 22-point row
    // These edits come after the page is built, so the table has to follow the repository without
    // a reload.
    edit("a");
    edit("b");
    EXPECT_EQ(table->numberOfRows(), 3);
    // The line joins the middles of the first and last rows, at y 11 and y 55, and reaches one
    // point past each: from 10 to 56, which is 46 high.
    EXPECT_EQ(table->connectionRect(), cg::Rect(14, 10, 2, 2 * 22 + 2));
    EXPECT_EQ(table->selectedRow(), 0);
    EXPECT_EQ(table->rowAtPoint(cg::Point(30, 23)), 1);
    // Three rows end at y 66, so 67 is over no row.
    EXPECT_EQ(table->rowAtPoint(cg::Point(30, 3 * 22 + 1)), -1);
    EXPECT_EQ(view->versionsLabel()->text(), QStringLiteral("Versions of Main Branch"));
}

TEST_F(KesHistoryWidgetTest, OffersTheRowMenuAfterFocusingTheClickedVersion)
{
    start();
    KesVersionPtr a = edit("a");
    edit("b");
    repository->addBranchFromVersion(a, QStringLiteral("Idea"));
    // Adding a branch moves the focus to it. Main is focused again so that the rows are "b", "a"
    // and the root, with "a" in row 1.
    repository->focusOnBranch(mainBranch(), mainBranch()->version());
    KesHistoryTableView *table = page()->tableView();
    events.clear();
    rightClick(table, QPointF(60, 22 + 11)); // the row of "a"
    EXPECT_TRUE(events.contains(QStringLiteral("repository_focus_on_branch_version"))) << events.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(repository->focusedVersion(), a);
    const auto menus = openMenus();
    ASSERT_EQ(menus.size(), 1u);
    QMenu *menu = menus.front();
    EXPECT_EQ(menu->title(), QStringLiteral("History Menu"));
    EXPECT_TRUE(menu->toolTipsVisible());
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    const std::pair<const char *, const char *> expected[] = {
        {"Undo To This Version", "Goes back to this version, undoing your changes."},
        {"Add Branch From This Version", "Adds new branch originating from this version."},
    };
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(items[i]->text(), QString::fromUtf8(expected[i].first));
        EXPECT_EQ(items[i]->toolTip(), QString::fromUtf8(expected[i].second));
        EXPECT_TRUE(items[i]->isEnabled());
    }
    EXPECT_EQ(items[2]->text(), QStringLiteral("Merge Version To Branch"));
    ASSERT_NE(items[2]->menu(), nullptr);
    QStringList entries, tips;
    // The comma makes both appends one loop statement, so a name and its tool tip share an index.
    for (QAction *entry : items[2]->menu()->actions()) entries << entry->text(), tips << entry->toolTip();
    EXPECT_EQ(entries, (QStringList{"Main", "Idea"}));
    // value() gives an empty string when the index is missing, so a short menu fails the
    // comparison instead of stopping the test.
    EXPECT_EQ(tips.value(1), QStringLiteral("Merge This Version To Idea Branch"));
    events.clear();
    items[0]->trigger();
    EXPECT_EQ(events, QStringList{QStringLiteral("repository_undo_to_version")});
    // Triggering an action from code leaves the menu open, and openMenus() looks at the whole
    // application, so a later test would find it.
    menu->close();
}

TEST_F(KesHistoryWidgetTest, DoesNothingForASecondaryClickOverNoVersion)
{
    start();
    edit("a");
    KesHistoryTableView *table = page()->tableView();
    events.clear();
    // The two rows end at y 44; y 220 is well below them.
    rightClick(table, QPointF(60, 10 * 22));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(openMenus().empty());
}

TEST_F(KesHistoryWidgetTest, SelectingARowFocusesItsVersion)
{
    start();
    KesVersionPtr a = edit("a");
    edit("b");
    KesHistoryTableView *table = page()->tableView();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(60, 22 + 5), table->mapToGlobal(QPointF(60, 27)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table, &press);
    EXPECT_EQ(repository->focusedVersion(), a);
    // Focusing an older version does not drop the newer one from the list: "b" stays above, so "a"
    // is still row 1.
    EXPECT_EQ(table->selectedRow(), 1);
}

TEST_F(KesHistoryWidgetTest, ThePopUpWritesThePolicyBack)
{
    start();
    KesHistoryView *history = page();
    EXPECT_EQ(history->controller()->viewPolicy(), 0);
    QMenu *menu = history->viewPolicyPopupButton()->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    // The third entry has index 2, and 2 is what both the defaults and the controller must then
    // hold.
    menu->actions()[2]->trigger();
    EXPECT_EQ(defaults->integerForKey(QStringLiteral("defaultViewPolicy")), 2);
    EXPECT_EQ(history->controller()->viewPolicy(), 2);
}

// A batch on screen fades: the rows that go fade out where they stood, the
// new ones fade in, the kept ones slide and the line follows, all on the run
// loop's clock; a page not yet shown takes its rows at once.
TEST_F(KesHistoryWidgetTest, FadesABatchOfRowChangesOnScreenAndSettlesAtItsEnd)
{
    // This clock moves only when advanced, so the fade can be examined at its exact start, midway
    // and after its end.
    auto clock = std::make_shared<KesManualTimeSource>(500);
    KesRunLoop::main().setClock(clock);
    // The main run loop is shared beyond this test, and a failed ASSERT returns early; the
    // destructor takes the manual clock away on that path too.
    struct Restore {
        ~Restore() { KesRunLoop::main().setClock(nullptr); }
    } restore;
    start();
    KesVersionPtr a = edit("a");
    edit("b");
    edit("c");
    KesHistoryTableView *table = page()->tableView();
    EXPECT_FALSE(table->isFading()) << "the first update happens before the page is shown";
    QCoreApplication::processEvents();
    const cg::Rect fourRows(14, 10, 2, 3 * 22 + 2), threeRows(14, 10, 2, 2 * 22 + 2);
    ASSERT_EQ(table->presentedConnectionRect(), fourRows);

    // A branch from "a": "c" and "b" go, "New Branch" comes in above "a".
    repository->addBranchFromVersion(a, QStringLiteral("Idea"));
    ASSERT_TRUE(table->isFading());
    const double now = KesRunLoop::main().now();
    const KesHistoryRowFade &fade = table->rowFade();
    ASSERT_EQ(fade.removedItems().size(), 2u);
    EXPECT_EQ(fade.removedItems()[0]->historyItemDescription(), QStringLiteral("c"));
    // Row indexes here are those of the new list: row 0 is the incoming "New Branch", and row 1 is
    // "a", which was row 2 under "c" and "b" and so starts at 44.
    EXPECT_EQ(fade.rowOpacity(0, now), 0);
    EXPECT_EQ(fade.rowTop(1, now), 2 * 22); // "a" still where it stood
    // connectionRect() gives the final place at once, while presentedConnectionRect() gives what
    // is drawn at the clock's present time.
    EXPECT_EQ(table->connectionRect(), threeRows);
    EXPECT_EQ(table->presentedConnectionRect(), fourRows);
    EXPECT_EQ(table->minimumHeight(), 4 * 22) << "the kept rows slide within the old height";
    const QImage begin = table->grab().toImage();
    // Still "New Document"'s dot at the old bottom row.
    const auto dot = [](const QImage &image, int row) { return QColor(image.pixel(15, row * 22 + 11)); };
    // Row 3 exists only in the old layout, so a light pixel there shows that the root is still
    // drawn at its old place.
    EXPECT_GT(dot(begin, 3).lightness(), 60) << "the kept bottom row has not moved yet";

    clock->advance(KesHistoryRowFade::duration / 2);
    // Advancing the clock is followed by a run of the loop, which carries out the work now due.
    KesRunLoop::main().runUntilIdle();
    EXPECT_TRUE(table->isFading());
    const cg::Rect halfWay = table->presentedConnectionRect();
    // Only a height strictly between 46 and 68 is asked for, so the test does not depend on the
    // pace of the slide.
    EXPECT_GT(halfWay.size.height, threeRows.size.height);
    EXPECT_LT(halfWay.size.height, fourRows.size.height);
    table->grab().save(QStringLiteral("/tmp/fade95-halfway.png"));

    // With the half already passed this makes one and a half durations, safely beyond the end.
    clock->advance(KesHistoryRowFade::duration);
    KesRunLoop::main().runUntilIdle();
    EXPECT_FALSE(table->isFading());
    EXPECT_EQ(table->presentedConnectionRect(), threeRows);
    EXPECT_EQ(table->minimumHeight(), 3 * 22);
    const QImage end = table->grab().toImage();
    EXPECT_GT(dot(end, 2).lightness(), 60) << "the root's row settled one row up";
    end.save(QStringLiteral("/tmp/fade95-end.png"));
    begin.save(QStringLiteral("/tmp/fade95-begin.png"));

    // A full reload sets everything at once.
    edit("d");
    ASSERT_TRUE(table->isFading());
    // The clock has not moved since "d" was added, so its fade is still at the start, and only the
    // reload can have ended it.
    table->reloadData();
    EXPECT_FALSE(table->isFading());
    EXPECT_EQ(table->presentedConnectionRect(), table->connectionRect());
}
