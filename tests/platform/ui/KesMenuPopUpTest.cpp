#include "platform/ui/KesMenuPopUp.h"

#include "KesUiTestSupport.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

TEST(KesMenuPopUp, TakesThePreferredSideWhenTheMenuFitsTheScreenElseTheOther)
{
    // Below is 9 under the rectangle's far edge, above overlaps its top by one.
    const QRect button(10, 20, 100, 30);
    const QPoint below(10, 59), above(10, 20 - 120 + 1);
    struct Case {
        QPoint viewOrigin;
        bool prefersShowingDown;
        QRect visibleFrame;
        QPoint expected;
    };
    const Case cases[] = {
        {{200, 300}, true, {0, 0, 1000, 1000}, below},
        {{200, 300}, false, {0, 0, 1000, 1000}, above},
        // Near the bottom: 400 + 59 + 120 passes 500, so it opens above.
        {{200, 400}, true, {0, 0, 1000, 500}, above},
        // Exactly touching the bottom edge still fits.
        {{200, 321}, true, {0, 0, 1000, 500}, below},
        {{200, 322}, true, {0, 0, 1000, 500}, above},
        // Near the top there is no room above.
        {{200, 50}, false, {0, 0, 1000, 1000}, below},
        {{200, 98}, false, {0, 0, 1000, 1000}, below},
        {{200, 99}, false, {0, 0, 1000, 1000}, above},
        // Too wide for the screen on either side: the other side is taken.
        {{950, 300}, true, {0, 0, 1000, 1000}, above},
        // No screen: nothing fits.
        {{200, 300}, true, QRect(), above},
        {{200, 300}, false, QRect(), below},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KesMenuPopUpPoint(button, c.viewOrigin, QSize(80, 120), c.prefersShowingDown, c.visibleFrame), c.expected)
            << c.viewOrigin.x() << "," << c.viewOrigin.y() << " down " << c.prefersShowingDown;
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
