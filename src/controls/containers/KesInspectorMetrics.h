#pragma once
// No widgets here: the split views and popovers include this to size
// themselves against the inspector and follow its refreshes without linking
// the inspector itself.
//
// The width hangs on whether the Qt style draws transient scroll bars;
// KesWatchPreferredScrollerStyle posts when that answer flips, so open
// windows lay out again.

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
