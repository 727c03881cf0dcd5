#pragma once
// Hiding a scroll bar's track: the groove and the pages beside the knob
// paint nothing, only the knob shows (the window controller and the
// timeline and driver views call it on their scroll bars).

class QScrollBar;

void KesScrollerHideKnobSlot(QScrollBar *scroller);
// Whether the scroll bar's track is hidden.
bool KesScrollerHidesKnobSlot(const QScrollBar *scroller);
