#pragma once
// Kept free of widgets so split views and popovers can ask how wide the
// right-hand panel is, and hear when it refreshes, without depending on it.
//
// The panel is 14 points wider when scroll bars sit beside the content than
// when they float over it, which depends on the Qt style; a style switch
// that flips this is broadcast so every window re-lays itself out.

#include <QtCore/QString>

enum class KesScrollerStyle { Legacy = 0, Overlay = 1 };

extern const QString KesInspectorWillUpdateNotification;
extern const QString KesInspectorDidUpdateNotification;
extern const QString KesPreferredScrollerStyleDidChangeNotification;

KesScrollerStyle KesPreferredScrollerStyle();
// In points, for the style in use right now.
double KesInspectorWidth();
double KesInspectorWidthForScrollerStyle(KesScrollerStyle style);
// Safe to call repeatedly; does nothing without a QApplication.
void KesWatchPreferredScrollerStyle();
