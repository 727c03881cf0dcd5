#pragma once
// The attribute inspector's measurements that the window's split views lay
// out by, kept apart from the inspector's widgets so the layout code needs
// none of them: the inspector's width, wider when scroll bars take room of
// their own, and the notifications sent before and after it updates.
//
// Scroll bars float over the content when the Qt style asks for transient
// ones; otherwise they take room. Once KesWatchPreferredScrollerStyle has run,
// switching the application's style between the two sends the global
// scroller-style notification, so the window can lay out again.

#include <QtCore/QString>

enum class KesScrollerStyle { Legacy = 0, Overlay = 1 };

extern const QString KesInspectorWillUpdateNotification;
extern const QString KesInspectorDidUpdateNotification;
extern const QString KesPreferredScrollerStyleDidChangeNotification;

KesScrollerStyle KesPreferredScrollerStyle();
// The inspector's width in points for the current scroll-bar kind.
double KesInspectorWidth();
double KesInspectorWidthForScrollerStyle(KesScrollerStyle style);
// Starts watching the application's style (once per process; needs a widget application).
void KesWatchPreferredScrollerStyle();
