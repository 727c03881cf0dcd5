#pragma once
// Sizes and notification names shared by the window's layout and the
// inspector panel. They live here, without widgets, so that the split views
// can size themselves, and the popover follow the panel's updates, without
// linking the panel.
//
// Qt styles with transient scroll bars draw them over the content; the rest
// give them a strip of their own, and the panel must be wide enough for it.
// After KesWatchPreferredScrollerStyle, a style switch that changes which
// kind is in use is posted globally, so open windows lay out again.

#include <QtCore/QString>

enum class KesScrollerStyle { Legacy = 0, Overlay = 1 };

extern const QString KesInspectorWillUpdateNotification;
extern const QString KesInspectorDidUpdateNotification;
extern const QString KesPreferredScrollerStyleDidChangeNotification;

KesScrollerStyle KesPreferredScrollerStyle();
// In points; the layout asks again whenever the scroll-bar kind changes.
double KesInspectorWidth();
double KesInspectorWidthForScrollerStyle(KesScrollerStyle style);
// Starts watching the application's style (once per process; needs a widget application).
void KesWatchPreferredScrollerStyle();
