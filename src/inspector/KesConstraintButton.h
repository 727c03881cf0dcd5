#pragma once
// An edge toggle of the resizing constraints box: a toggle button drawn as
// the artwork's constraint line (vertical or horizontal), highlighted while
// pressed, showing the flexibility as its state (1 flexible, 0 rigid, -1
// mixed), at half opacity while disabled. Clicks are the platform's.

#include "platform/ui/KesPlatformButton.h"

class KesConstraintButton : public KesPlatformButton {
public:
    explicit KesConstraintButton(QWidget *parent = nullptr);
    bool isFlipped() const override { return false; }
    bool allowsVibrancy() const { return false; }
    bool isVertical() const { return m_isVertical; }
    void setIsVertical(bool vertical) { m_isVertical = vertical; }
    // As a click would: the state advances, then the action goes out.
    void performClick();
    // The alpha the drawing uses: 1 enabled, 0.5 disabled.
    double drawingAlpha() const { return isEnabled() ? 1.0 : 0.5; }

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    bool m_isVertical = false;
};
