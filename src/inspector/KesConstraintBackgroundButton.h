#pragma once
// The frame behind the resizing constraints' toggles. It widens the edges'
// click areas: a press in its 18-point border goes to the edge button on
// that side (by the larger offset from the centre; a tie goes to top or
// bottom), which is highlighted while the pointer stays inside the
// background and clicked when the release is inside. A press in the inner
// area does nothing. Drawn at half opacity while disabled.

#include "platform/ui/KesPlatformButton.h"

#include "inspector/KesConstraintButton.h"

#include <QtCore/QPointer>


class KesConstraintBackgroundButton : public KesPlatformButton {
public:
    explicit KesConstraintBackgroundButton(QWidget *parent = nullptr);
    bool isFlipped() const override { return false; }
    bool allowsVibrancy() const { return false; }

    void setTopConstraintButton(KesConstraintButton *button) { m_top = button; }
    void setBottomConstraintButton(KesConstraintButton *button) { m_bottom = button; }
    void setLeftConstraintButton(KesConstraintButton *button) { m_left = button; }
    void setRightConstraintButton(KesConstraintButton *button) { m_right = button; }
    // The edge button a press at the point (in the button's coordinates) goes to; none inside.
    KesConstraintButton *targetForPoint(cg::Point point) const;

    void mouseDown(const KesPlatformEvent &event) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    QPointer<KesConstraintButton> m_top, m_bottom, m_left, m_right;
};
