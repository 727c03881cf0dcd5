#pragma once
// A scroll view that scrolls only sideways by the wheel: a wheel event
// without horizontal movement (a delta of exactly 0) goes to whatever
// encloses the view, so vertical wheel movement scrolls the enclosing list.

#include <QtWidgets/QScrollArea>

struct KesPlatformEvent;

class KesHorizontalScrollView : public QScrollArea {
public:
    explicit KesHorizontalScrollView(QWidget *parent = nullptr);
    ~KesHorizontalScrollView() override;

    // Whether the view scrolls itself by the event (else the event goes up).
    static bool scrollsForEvent(const KesPlatformEvent &event);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
