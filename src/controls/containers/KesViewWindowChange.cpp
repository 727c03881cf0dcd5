/*
 * Narrows a widget's events to arrivals in a different top-level window; losing the parent updates
 * `lastWindow` but returns false.
 */
#include "controls/containers/KesViewWindowChange.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

bool KesViewDidMoveToWindow(const QWidget *view, const QEvent *event, const QWidget *&lastWindow)
{
    if (event->type() != QEvent::ParentChange && event->type() != QEvent::Show) return false;
    // A parentless widget's window() is the widget itself, so it counts as having none.
    const QWidget *now = view->parentWidget() ? view->window() : nullptr;
    if (now == lastWindow) return false;
    lastWindow = now;
    return now != nullptr;
}
