// The branch pop-up: its menu in the label face at 13, at least its width +
// 24 wide, popped up with the selected item at (-13, 5) of the button.
#include "panels/KesBranchPopUpButton.h"

#include "KesTestWidgetApplication.h"

#include <QtWidgets/QMenu>
#include <gtest/gtest.h>

TEST(KesBranchPopUpButtonTest, PlacesTheSelectedItemAtItsCorner)
{
    KesTestWidgetApplication();
    QWidget window;
    window.resize(400, 300);
    KesBranchPopUpButton button(&window);
    button.setGeometry(100, 100, 120, 22);
    window.show();
    auto *menu = new QMenu(&button);
    for (const char *name : {"Main", "Feature", "Idea"}) menu->addAction(QString::fromUtf8(name))->setCheckable(true);
    menu->actions()[1]->setChecked(true);
    button.setBranchMenu(menu);
    EXPECT_EQ(menu->minimumWidth(), 120 + 24);
    EXPECT_EQ(menu->font().pixelSize(), 13);
    EXPECT_EQ(menu->font().weight(), QFont::DemiBold);
    const QPoint corner = button.mapToGlobal(button.qtPointFromPoint(KesBranchPopUpButton::selectedItemLocation()).toPoint());
    EXPECT_EQ(button.menuOriginOnScreen() + menu->actionGeometry(menu->actions()[1]).topLeft(), corner);
    EXPECT_EQ(corner, button.mapToGlobal(QPoint(-13, 22 - 5)));
}
