#pragma once
// Plain values and notice names, no widgets: containers include this
// without linking the inspector's library. The inspector is 194 points wide
// beside legacy scroll bars and 180 beside overlay ones.
//
// Qt has no scroller-style setting; the style's transient-scroll-bar hint
// stands for it, and KesWatchPreferredScrollerStyle posts when the hint
// changes so that shown windows lay out again.

#include <QtCore/QString>

enum class KesScrollerStyle { Legacy = 0, Overlay = 1 };

extern const QString KesInspectorWillUpdateNotification;
extern const QString KesInspectorDidUpdateNotification;
extern const QString KesPreferredScrollerStyleDidChangeNotification;

KesScrollerStyle KesPreferredScrollerStyle();
double KesInspectorWidth();
double KesInspectorWidthForScrollerStyle(KesScrollerStyle style);
// Safe to call repeatedly; does nothing without a QApplication.
void KesWatchPreferredScrollerStyle();
