#pragma once
// The timeline inspector's panel: dark, as wide as the attribute inspector
// and pinned to its superview's right edge (whatever x it is given), with a
// separator down its left edge and a line along its top. It swallows
// presses, so clicks on the panel never reach the views beneath. It
// follows the platform's scroller style, which sets the inspector's width.

#include "controls/containers/KesFlippedView.h"
#include "platform/ui/KesGrabsEvent.h"

class KesTimelineInspectorBackgroundView final : public KesFlippedView, public KesFocusableUIPart {
public:
    explicit KesTimelineInspectorBackgroundView(QWidget *parent = nullptr);
    ~KesTimelineInspectorBackgroundView() override;

    // Keeps the frame's y and height; x and width come from the superview and the inspector's width.
    void setPanelFrame(const cg::Rect &frame);
    void scrollerStyleDidChange();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
};
