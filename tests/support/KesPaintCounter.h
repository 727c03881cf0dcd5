#pragma once
// Counts the paint events a widget receives while it lives, for the tests of
// what a change paints again.

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtWidgets/QWidget>

class KesPaintCounter final : public QObject {
public:
    explicit KesPaintCounter(QWidget &widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};
