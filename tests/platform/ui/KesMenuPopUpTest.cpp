#include "platform/ui/KesMenuPopUp.h"

#include "KesUiTestSupport.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

TEST(KesMenuPopUp, GoesBelowTheRectangleOrAboveIt)
{
    const QRect button(10, 20, 100, 30);
    EXPECT_EQ(KesMenuPopUpPoint(button, QPoint(200, 300), QSize(80, 120), true), QPoint(210, 350));
    EXPECT_EQ(KesMenuPopUpPoint(button, QPoint(200, 300), QSize(80, 120), false), QPoint(210, 200));
}

TEST(KesMenuPopUp, ButtonsCarryTheirMenusOtherViewsNone)
{
    kesTestApplication();
    QMenu menu;
    QPushButton push;
    QToolButton tool;
    QLabel label;
    EXPECT_EQ(KesMenuOfView(push), nullptr);
    push.setMenu(&menu);
    tool.setMenu(&menu);
    EXPECT_EQ(KesMenuOfView(push), &menu);
    EXPECT_EQ(KesMenuOfView(tool), &menu);
    EXPECT_EQ(KesMenuOfView(label), nullptr);
}

TEST(KesMenuPopUp, TheMenuOpensUnderTheView)
{
    KesTestMenuButton ui;
    KesPopUpMenuAtRectangle(ui.menu, ui.button.rect(), ui.button, true);
    EXPECT_TRUE(ui.menu.isVisible());
    EXPECT_EQ(ui.menu.pos(), ui.belowButton());
    ui.menu.close();
}
