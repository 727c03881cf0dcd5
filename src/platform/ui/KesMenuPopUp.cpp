#include "platform/ui/KesMenuPopUp.h"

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

QPoint KesMenuPopUpPoint(const QRect &rectangle, QPoint viewOrigin, QSize menuSize, bool prefersShowingDown)
{
    const QPoint topLeft = viewOrigin + rectangle.topLeft();
    if (prefersShowingDown) return topLeft + QPoint(0, rectangle.height());
    return topLeft - QPoint(0, menuSize.height());
}

void KesPopUpMenuAtRectangle(QMenu &menu, const QRect &rectangle, QWidget &view, bool prefersShowingDown)
{
    menu.popup(KesMenuPopUpPoint(rectangle, view.mapToGlobal(QPoint(0, 0)), menu.sizeHint(), prefersShowingDown));
}
