#pragma once
// A press that a control does not take (its hit test answers none) goes on
// to the widget that lies behind the control at that point, as if the
// control were not there: Qt hands a press to the topmost widget under the
// pointer, while a turned triangle or a ring takes only part of its
// rectangle. Controls forwarding to each other in turn are all passed over,
// so two overlapping ones cannot hand a press back and forth.

class QMouseEvent;
class QWidget;

// Answers whether a widget behind took the press.
bool KesForwardPressToWidgetBehind(QWidget &control, QMouseEvent &event);
