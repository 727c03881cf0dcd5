#pragma once
// Pops a menu up next to a rectangle of a view: 9 points below the
// rectangle, or overlapping its top edge by one point above it. The side
// the caller prefers is taken when the whole menu fits on the available
// area of the view's screen (without the panels and docks), else the other
// side; the menu is placed there itself rather than left to Qt.

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>

class QMenu;
class QWidget;

// The menu a view carries: a push or tool button's; null for other views.
QMenu *KesMenuOfView(QWidget &view);

void KesPopUpMenuAtRectangle(QMenu &menu, const QRect &rectangle, QWidget &view, bool prefersShowingDown);

// Where the menu's top left goes, in the view's coordinates: the rectangle
// is in the view's coordinates, the view's top left lies at `viewOrigin`
// and the screen's available area at `visibleFrame` (both global; an empty
// area fits nothing).
QPoint KesMenuPopUpPoint(const QRect &rectangle, QPoint viewOrigin, QSize menuSize, bool prefersShowingDown, const QRect &visibleFrame);
