#pragma once
// The window operations the views and controls ask of the platform's
// windows, over a top-level QWidget: conversion between the window's base
// coordinates (the platform's: y up from the bottom-left corner of the
// window's widget) and the screen (Qt's global coordinates, y down), the
// first responder (the window's focus widget) and a debugging print of the
// key-view loop (Qt's focus chain).

#include "platform/geometry/CGGeometry.h"
#include "platform/graphics/NSImage.h"

#include <QtCore/QString>

class QWidget;

// Between a point of the window and the screen; the window is the top-level
// widget of whatever widget is passed.
cg::Point KesWindowConvertPointFromScreen(const QWidget *window, cg::Point point);
cg::Point KesWindowConvertPointToScreen(const QWidget *window, cg::Point point);
cg::Rect KesWindowConvertRectFromScreen(const QWidget *window, const cg::Rect &rect);
cg::Rect KesWindowConvertRectToScreen(const QWidget *window, const cg::Rect &rect);

// A picture of the window alone (its widget rendered at its device pixel
// ratio, so 2 × its points at scale 2); nullptr when it cannot be taken.
cg::ImagePtr KesWindowImageShot(QWidget *window);
// That picture as an image of the window's size in points, whatever the
// screen's scale.
ns::ImagePtr KesWindowImage(QWidget *window);

// Gives the widget the window's focus; nullptr takes the focus away from the
// focus widget (so an editor there ends its editing). Answers whether the
// responder is now first responder.
bool KesWindowMakeFirstResponder(QWidget *window, QWidget *responder);
// Gives the focus to the view's superview, the way a view ends its own key
// handling; a superview that takes no focus (focus policy NoFocus) clears
// the window's focus widget instead. Answers whether the superview has it.
bool KesWindowMakeSuperviewFirstResponder(QWidget *view);

// Logs "Key View Loop of %@:" with the window's title, then "  %@::%p%@" for
// each widget of the focus chain that takes focus by tabbing (class, address,
// " (Current)" on the focus widget), and " Closed" when the chain comes back
// to its start. A chain that comes back to another widget ends at the first
// widget seen twice. Answers the empty string.
QString KesWindowDebugPrintKeyViewLoop(QWidget *window);
