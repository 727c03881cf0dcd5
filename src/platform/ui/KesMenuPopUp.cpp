/*
 * Gathers the view's global origin, its screen's available area and the menu's size hint, has a
 * pure geometry function pick a spot in view coordinates, then adds the origin back for Qt.
 */
#include "platform/ui/KesMenuPopUp.h"

#include <QtGui/QScreen>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

QMenu *KesMenuOfView(QWidget &view)
{
    if (const auto *button = qobject_cast<QPushButton *>(&view)) return button->menu();
    if (const auto *button = qobject_cast<QToolButton *>(&view)) return button->menu();
    return nullptr;
}

QPoint KesMenuPopUpPoint(const QRect &rectangle, QPoint viewOrigin, QSize menuSize, bool prefersShowingDown, const QRect &visibleFrame)
{
    // The rectangle's far edge is y + height (a QRect's bottom() is one row short of it).
    const QPoint below(rectangle.x(), rectangle.y() + rectangle.height() + 9);
    // The menu's last row lands on the rectangle's top row: y 100 and height 40 give top 61, rows
    // 61 to 100.
    const QPoint above(rectangle.x(), rectangle.y() - menuSize.height() + 1);
    const auto fits = [&](QPoint location) { return !visibleFrame.isEmpty() && visibleFrame.contains(QRect(viewOrigin + location, menuSize)); };
    // The fallback side is not tested, so a menu that fits neither way may run past the area.
    if (prefersShowingDown) return fits(below) ? below : above;
    return fits(above) ? above : below;
}

void KesPopUpMenuAtRectangle(QMenu &menu, const QRect &rectangle, QWidget &view, bool prefersShowingDown)
{
    const QPoint origin = view.mapToGlobal(QPoint(0, 0));
    const QScreen *screen = view.window() ? view.window()->screen() : nullptr;
    // Without a screen the empty area makes the menu take the side not preferred.
    const QRect visibleFrame = screen ? screen->availableGeometry() : QRect();
    // popup() returns at once, without waiting for a choice.
    menu.popup(origin + KesMenuPopUpPoint(rectangle, origin, menu.sizeHint(), prefersShowingDown, visibleFrame));
}
