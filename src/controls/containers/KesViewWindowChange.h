#pragma once
// The platform's "view did move to window" for widgets: Qt tells a new
// parent (and nothing at all for a widget made with its parent, whose first
// show then counts). Views that act on entering a window keep the last
// window seen and ask here after each event.

class QEvent;
class QWidget;

// Whether the event moved the view into a window other than the last one
// seen (a top-level widget above it); updates `lastWindow`.
bool KesViewDidMoveToWindow(const QWidget *view, const QEvent *event, const QWidget *&lastWindow);
