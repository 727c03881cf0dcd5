#pragma once
// The cell of the small plus button of outline and table rows: the artwork's
// small plus, pressed while highlighted, lit while the pointer is over it and
// in its light version on a selected row's emphasized background.

#include "platform/ui/KesPlatformButtonCell.h"

class KesOutlinePlusButtonCell : public KesPlatformButtonCell {
public:
    bool isInverted() const { return m_isInverted; }
    void setIsInverted(bool inverted) { m_isInverted = inverted; }
    bool isOver() const { return m_isOver; }
    void setIsOver(bool over) { m_isOver = over; }

    // The artwork draws at its own size whatever the frame.
    void drawWithFrame(cg::Context &context, const cg::Rect &frame, KesPlatformButton &view) override;
    // Inverted on an emphasized background; the button redraws.
    void setBackgroundStyle(KesBackgroundStyle style) override;

private:
    bool m_isInverted = false;
    bool m_isOver = false;
};
