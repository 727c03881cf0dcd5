#pragma once
// The inspector's root view: the sidebar's black, a 1-point separator along
// its left edge and the scroller line at x 179, shown only beside legacy
// scroll bars and following a change of the style at once. It swallows
// presses, so a click on empty inspector space never reaches the canvas,
// and counts as one panel for keyboard focus. Substituted for its
// placeholder, it hugs its superview's right edge at the inspector's width.

#include "controls/containers/KesViewController.h"
#include "platform/ui/KesGrabsEvent.h"
#include "platform/ui/KesPlatformView.h"

class KesInspectorBackgroundView : public KesPlatformView, public KesFocusableUIPart, public KesSubstitutedView {
public:
    explicit KesInspectorBackgroundView(QWidget *parent = nullptr);
    ~KesInspectorBackgroundView() override;
    bool allowsVibrancy() const { return false; }

    // Where the scroller line stands and whether it shows.
    cg::Rect scrollerLineRect() const;
    bool isScrollerLineHidden() const { return m_scrollerLineHidden; }
    void scrollerStyleDidChange();

    void viewWasSubstituted() override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_scrollerLineHidden = false;
};
