#pragma once
// A push button with a face in the system's accent colour and its title,
// drawn by the artwork a little inside the bounds (5 points each side, 3.5
// above and below, lowered by 1.5 so the face sits where the platform's
// bezel would).

#include "platform/ui/KesPlatformButton.h"

class KesColoredButton : public KesPlatformButton {
public:
    explicit KesColoredButton(QWidget *parent = nullptr);
    ~KesColoredButton() override;

    // The rectangle the face is drawn in.
    cg::Rect faceRect() const;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
};
