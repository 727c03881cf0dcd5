/*
 * Pops up a menu so that its checked item lands on a fixed spot of the button, and draws the
 * button with the history artwork.
 */
#include "panels/KesBranchPopUpButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetHistory.h"

#include <QtWidgets/QMenu>

KesBranchPopUpButton::KesBranchPopUpButton(QWidget *parent) : KesPopUpButton(parent)
{
    setObjectName(QStringLiteral("KesBranchPopUpButton"));
}

void KesBranchPopUpButton::setBranchMenu(QMenu *menu)
{
    // The base's install sets its own menu font and width: ours come after.
    setMenu(menu);
    if (menu) {
        // Inter stands in for the named face through the font table.
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        menu->setFont(font);
        menu->setMinimumWidth(width() + 24);
    }
}

QPoint KesBranchPopUpButton::menuOriginOnScreen()
{
    QMenu *menu = readingMenu();
    const QPoint location = mapToGlobal(qtPointFromPoint(selectedItemLocation()).toPoint());
    if (!menu) return location;
    QAction *selected = nullptr;
    // There is no break, so with several checked items the last one wins.
    for (QAction *item : menu->actions())
        if (item->isChecked()) selected = item;
    const QRect itemRect = selected ? menu->actionGeometry(selected) : QRect();
    // Shifting by the item's offset puts the item, not the menu's corner, at the location: an item
    // at (0, 44) moves the menu up by 44. With nothing checked the null rect's corner is (0, 0)
    // and the menu itself starts there.
    return location - itemRect.topLeft();
}

void KesBranchPopUpButton::mouseDown(const KesPlatformEvent &)
{
    if (QMenu *menu = readingMenu()) menu->popup(menuOriginOnScreen());
}

void KesBranchPopUpButton::drawRect(cg::Context &cgContext, const cg::Rect &)
{
    KesArtContext context(cgContext);
    KesArtSheetHistory::drawBranchPopupButton(context, bounds(), title(), false, isHighlighted());
}
