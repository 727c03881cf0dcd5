#pragma once
// What the window's layout needs to know of the attribute inspector before
// the inspector exists: its width, which follows the preferred scroller
// style (legacy scroll bars take room, overlay ones do not), and the names of
// the two notifications the inspector posts around each update.
//
// The preferred scroller style is the application style's transient
// scroll-bar hint (overlay when set). A change of the application's style
// that changes the hint posts "NSPreferredScrollerStyleDidChangeNotification"
// (globally) once KesWatchPreferredScrollerStyle has run.

#include <QtCore/QString>

enum class KesScrollerStyle { Legacy = 0, Overlay = 1 };

extern const QString KesInspectorWillUpdateNotification;
extern const QString KesInspectorDidUpdateNotification;
extern const QString KesPreferredScrollerStyleDidChangeNotification;

KesScrollerStyle KesPreferredScrollerStyle();
// 194 points with legacy scroll bars, 180 with overlay ones.
double KesInspectorWidth();
double KesInspectorWidthForScrollerStyle(KesScrollerStyle style);
// Starts watching the application's style (once per process; needs a widget application).
void KesWatchPreferredScrollerStyle();
