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
    kesTestApplication();
    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    QPushButton button(&window);
    button.setGeometry(10, 20, 100, 30);
    window.show();
    QMenu menu;
    menu.addAction(QStringLiteral("Sync"));
    KesPopUpMenuAtRectangle(menu, button.rect(), button, true);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.pos(), button.mapToGlobal(QPoint(0, 30)));
    menu.close();
}
