#pragma once
// The cause pop-up at the top of an event card: borderless, with medium
// arrows (9 × 22, 7 points in from the side), its title 6 points further
// left than a plain pop-up's. With no item on (a command or notification
// cause whose name the menu lists more than once, say), it opens on the item
// of the event's own command or notification, never on another cause's.

#include "controls/buttons/KesPopUpButton.h"
#include "interaction/KesEvent.h"

class KesEventCausePopUpButton : public KesPopUpButton {
public:
    using KesPopUpButton::KesPopUpButton;

    void awakeFromNib();
    // Set by the card once it has built the cause menu.
    // The widget's own event handler stays reachable beside the edited event.
    using KesPopUpButton::event;
    const KesEventPtr &event() const { return m_event; }
    void setEvent(const KesEventPtr &event) { m_event = event; }

    cg::Size arrowsSize() const override { return cg::Size(9, 22); }
    double arrowXPadding() const override { return 7; }
    cg::Rect arrowsRect() const override;
    cg::Rect titleRect() override;
    QAction *menuItemToSelectWhenOpeningPopUpMenuAndNoItemIsSelected() override;

protected:
    void drawArrowsWithFrame(cg::Context &context, const cg::Rect &frame, bool mouseOver) override;

private:
    KesEventPtr m_event;
};
