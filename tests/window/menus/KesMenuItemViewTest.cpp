/*
 * Checks menu rows drawn by widgets: their label frames, painted pixels, hover highlight and the
 * action sent on mouse release. Rows are made by the menu builder, reached through the widget
 * actions in the menu, then rendered into images whose non-background pixels are counted by column
 * range. Events are sent to the row widgets directly, so the results can be read right after each
 * send. A further test shows the whole menu and compares entry positions, and the last covers
 * enabling on a single item.
 */
#include "window/menus/KesMenu.h"
#include "window/menus/KesMenuBuilder.h"
#include "window/menus/KesMenuItemView.h"
#include "window/menus/KesTestMenuItem.h"

#include "platform/ui/KesMenuItems.h"

#include "KesTestSupport.h"
#include "KesTestWidgetApplication.h"

#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QWidgetAction>
#include <gtest/gtest.h>

namespace {

// Counts calls whatever the action name or item, which is enough to tell a chosen row from one
// that chooses nothing.
struct KesRowTarget final : KesMenuActionTarget {
    int sent = 0;
    void performMenuAction(const QString &, QAction &) override { ++sent; }
};

// The pixels of a row's columns that differ from its background.
int kesInkInColumns(const QImage &picture, int from, int to)
{
    // The top right pixel stands for the background, so a row must leave that corner free of
    // letters or marks. Otherwise the count would be inverted.
    const QColor background = picture.pixelColor(picture.width() - 1, 0);
    int ink = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = from; x < to; ++x)
            if (picture.pixelColor(x, y) != background) ++ink;
    return ink;
}

QImage kesRowPicture(KesMenuItemView &row)
{
    // DrawChildren without DrawWindowBackground leaves the row's own background unpainted, so the
    // image is filled first. Without the fill its pixels would start out undefined.
    QImage picture(row.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(row.palette().color(QPalette::Window));
    row.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

} // namespace

TEST(KesMenuItemView, FramesTheCheckColumnAndTheTitle)
{
    KesTestWidgetApplication();
    KesMenuItemView view;
    EXPECT_EQ(view.geometry(), QRect(0, 0, 100, 19));
    // Both labels start 3 above the row and are 6 taller than it, 19 + 6 = 25. The title takes the
    // width left by the check column, 100 - 19 = 81.
    EXPECT_EQ(view.stateLabelFrame(), QRect(0, -3, 19, 25));
    EXPECT_EQ(view.titleLabelFrame(), QRect(19, -3, 81, 25));
    view.resize(140, 30);
    // After the resize the same rule gives 30 + 6 = 36 and 140 - 19 = 121, while the check column
    // keeps its width of 19.
    EXPECT_EQ(view.stateLabelFrame(), QRect(0, -3, 19, 36));
    EXPECT_EQ(view.titleLabelFrame(), QRect(19, -3, 121, 36));
    EXPECT_FALSE(view.isHighlighted());
}

TEST(KesMenuItemView, RowsPaintTheirCheckTitleAndHighlightAndChooseOnRelease)
{
    KesTestWidgetApplication();
    auto target = std::make_shared<KesRowTarget>();
    // The three items differ in what the pixel checks look for: the first is on and emphasised,
    // the second is a header without a command, the third is indented by 2.
    const std::vector<KesMenuItemPtr> items{
        KesMenuItem::itemWithTitle(QStringLiteral("Emphasised"), std::nullopt, KesMenuCommandEvent{10, nullptr}, 0, true,
                                   KesMenuItemDecoration_FancyEmphasis),
        KesMenuItem::itemWithTitle(QStringLiteral("Heading"), std::nullopt, std::nullopt, 0, false, KesMenuItemDecoration_Header),
        KesMenuItem::itemWithTitle(QStringLiteral("Indented"), std::nullopt, KesMenuCommandEvent{10, nullptr}, 2)};
    const std::unique_ptr<KesMenu> menu = KesMenuBuilder::menuFromKesMenuItems(items, nullptr, target, QStringLiteral("a:"), true);
    // These are borrowed pointers to widgets held by the menu's actions, so the menu has to
    // outlive their use.
    std::vector<KesMenuItemView *> rows;
    for (QAction *entry : menu->actions()) {
        auto *action = qobject_cast<QWidgetAction *>(entry);
        ASSERT_NE(action, nullptr) << entry->text().toStdString();
        rows.push_back(dynamic_cast<KesMenuItemView *>(action->defaultWidget()));
        ASSERT_NE(rows.back(), nullptr);
    }
    QImage sheet(160, 19 * 4, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    std::vector<QImage> pictures;
    for (KesMenuItemView *row : rows) {
        // A fixed size makes the column limits below hold for each picture, whatever width the
        // builder gave the row.
        row->resize(160, 19);
        ASSERT_EQ(row->width(), 160);
        pictures.push_back(kesRowPicture(*row));
        ASSERT_EQ(pictures.back().size(), QSize(160, 19));
    }
    // The first row again, hovered: white letters on the highlight.
    QEnterEvent enterEvent(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The plain pictures were taken before this event, so pictures[0] still shows the first row
    // without its highlight.
    QApplication::sendEvent(rows[0], &enterEvent);
    EXPECT_TRUE(rows[0]->isHighlighted());
    EXPECT_FALSE(rows[0]->title().pattern.isNull());
    EXPECT_EQ(rows[0]->title().pattern.pixelColor(50, 10), QColor(Qt::white));
    const QImage hovered = kesRowPicture(*rows[0]);
    {
        // The painter lives in its own block so that it has finished with the sheet before the
        // sheet is saved.
        QPainter painter(&sheet);
        for (size_t i = 0; i < pictures.size(); ++i) painter.drawImage(QPoint(0, int(i) * 19), pictures[i]);
        // The hovered row goes below the three plain ones, at 3 * 19 = 57, which fills the sheet's
        // fourth strip.
        painter.drawImage(QPoint(0, 57), hovered);
    }
    sheet.save(QStringLiteral(KES_WINDOW_MENUS_PICTURES "/menu-rows.png"));

    // The check mark shows only for the entry that is on; every row has its title drawn from x 19 on.
    EXPECT_GT(kesInkInColumns(pictures[0], 0, 19), 0);
    EXPECT_EQ(kesInkInColumns(pictures[1], 0, 19), 0);
    for (const QImage &picture : pictures) EXPECT_GT(kesInkInColumns(picture, 19, 160), 20);
    // The indented title starts further right.
    EXPECT_EQ(kesInkInColumns(pictures[2], 19, 19 + 2 * KesMenuItemView::indentationWidth), 0);
    // The gradient letters are coloured, the header's black.
    bool coloured = false;
    for (int y = 0; y < 19; ++y)
        for (int x = 19; x < 100; ++x) {
            const QColor c = pictures[0].pixelColor(x, y);
            // Blue has to exceed red by more than 40, which rules out black and the greys of
            // smoothed edges, where the channels are equal. A pixel of (100, 100, 200) passes,
            // (130, 130, 130) does not.
            if (c.blue() > 120 && c.red() < 200 && c.green() < 200 && c.blue() - c.red() > 40) coloured = true;
        }
    EXPECT_TRUE(coloured);
    // Hovered, the row is highlighted across.
    EXPECT_NE(hovered.pixelColor(150, 2), pictures[0].pixelColor(150, 2));

    // Released over a row, its entry is chosen; a header row chooses nothing.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(40, 9), QPointF(40, 9), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // No press comes first: the release alone is enough to choose the entry. The point (40, 9) is
    // in the row's own coordinates.
    QApplication::sendEvent(rows[2], &release);
    EXPECT_EQ(target->sent, 1);
    EXPECT_TRUE(menu->didSendAction());
    QMouseEvent again(QEvent::MouseButtonRelease, QPointF(40, 9), QPointF(40, 9), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(rows[1], &again);
    // The count staying at 1 shows that the header added nothing to the earlier choice.
    EXPECT_EQ(target->sent, 1);
}

TEST(KesMenuItemView, RowsAndPlainEntriesShareTheShownMenu)
{
    KesTestWidgetApplication();
    const std::unique_ptr<KesMenu> menu = KesMenuBuilder::menuFromKesMenuItems(
        {KesMenuItem::itemWithTitle(QStringLiteral("Plain entry"), std::nullopt, KesMenuCommandEvent{10, nullptr}),
         KesMenuItem::itemWithTitle(QStringLiteral("Section"), std::nullopt, std::nullopt, 0, false, KesMenuItemDecoration_Header),
         KesMenuItem::itemWithTitle(QStringLiteral("Indented, on"), std::nullopt, KesMenuCommandEvent{10, nullptr}, 1, true),
         KesMenuItem::itemSeparator(),
         KesMenuItem::itemWithTitle(QStringLiteral("Emphasised"), std::nullopt, KesMenuCommandEvent{10, nullptr}, 0, false,
                                    KesMenuItemDecoration_FancyEmphasis)},
        nullptr, nullptr, QStringLiteral("a:"), true);
    // popup returns at once, unlike exec, so the test can go on to inspect the open menu.
    menu->popup(QPoint(20, 20));
    ASSERT_TRUE(menu->isVisible());
    const QImage picture = menu->grab().toImage();
    picture.save(QStringLiteral(KES_WINDOW_MENUS_PICTURES "/menu-shown.png"));
    // Every row spans the menu's width less its frame, one below the other.
    int previousBottom = -1;
    for (QAction *entry : menu->actions()) {
        const QRect geometry = menu->actionGeometry(entry);
        // QRect::bottom is the last row of pixels inside, so a 19 high entry at 0 ends at 18 and
        // the next may start at 19.
        EXPECT_GT(geometry.top(), previousBottom) << entry->text().toStdString();
        previousBottom = geometry.bottom();
        // Separators and entries without a widget fail this cast and have just their position
        // checked.
        if (auto *action = qobject_cast<QWidgetAction *>(entry)) {
            QWidget *row = action->defaultWidget();
            EXPECT_TRUE(row->isVisible());
            EXPECT_GE(row->width(), 100);
            EXPECT_GE(row->height(), 19);
        }
    }
    menu->close();
}

TEST(KesTestMenuItem, EnablingPassesStraightToTheAction)
{
    KesTestWidgetApplication();
    KesTestMenuItem item(QStringLiteral("Entry"));
    item.setEnabled(false);
    // QAction::isEnabled is not virtual, so the cast reads the state held by the action itself,
    // even if the item class declares its own version.
    EXPECT_FALSE(static_cast<QAction &>(item).isEnabled());
    item.setEnabled(true);
    EXPECT_TRUE(item.isEnabled());
}
