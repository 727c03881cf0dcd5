#pragma once
// The button that starts the screen colour picker: the artwork's picker
// oval, drawn selected while the pointer is over it (its highlight) or while
// its state is on (a pick is under way). Its tracking area covers the bounds,
// entered and exited events, always active; it is rebuilt with every size.
// No focus ring.

#include "platform/ui/KesPlatformButton.h"

class KesPickerOvalButton : public KesPlatformButton {
public:
    explicit KesPickerOvalButton(QWidget *parent = nullptr);
    ~KesPickerOvalButton() override;

    void updateTrackingAreas();
    // Whether the drawing is the selected one now.
    bool drawsSelected() const { return state() != 0 || isHighlighted(); }

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void resizeEvent(QResizeEvent *event) override;
};
