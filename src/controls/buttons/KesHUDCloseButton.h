#pragma once
// The close button of a HUD window, drawn by the artwork. It takes its hover
// look while the pointer is over a window's close-button area: the area
// announces it to everyone ("KesTrafficButtonMouseEnter" and
// "KesTrafficButtonMouseExit" from any sender), so every HUD close button
// hovers together.

#include "platform/ui/KesPlatformButton.h"

class KesHUDCloseButton : public KesPlatformButton {
public:
    explicit KesHUDCloseButton(QWidget *parent = nullptr);
    ~KesHUDCloseButton() override;

    bool isHovered() const { return m_isHovered; }
    // Stores and marks the button for display.
    void setIsHovered(bool hovered);
    // The two notifications' handlers.
    void mouseIn() { setIsHovered(true); }
    void mouseOut() { setIsHovered(false); }

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    // Observes the close-button areas' announcements.
    void setup();
    bool m_isHovered = false;
};
