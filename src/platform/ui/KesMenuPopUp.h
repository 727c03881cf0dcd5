#pragma once
// Pops a menu up next to a rectangle of a view: below it when asked to
// prefer showing down, else above it; Qt moves the menu onto the screen when
// there is no room on the preferred side.

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>

class QMenu;
class QWidget;

// The menu a view carries: a push or tool button's; null for other views.
QMenu *KesMenuOfView(QWidget &view);

void KesPopUpMenuAtRectangle(QMenu &menu, const QRect &rectangle, QWidget &view, bool prefersShowingDown);

// Where the menu's top left goes, in the view's global coordinates.
QPoint KesMenuPopUpPoint(const QRect &rectangle, QPoint viewOrigin, QSize menuSize, bool prefersShowingDown);
