#pragma once
// The small plus button of outline and table rows, drawn by its cell
// (KesOutlinePlusButtonCell). A tracking area over the bounds (entered and
// exited, moved, always active) lights the cell while the pointer is over
// the button; the area is replaced whenever the geometry changes, and the
// hover look then follows where the pointer is.

#include "platform/ui/KesPlatformButton.h"

class KesOutlinePlusButtonCell;

class KesOutlinePlusButton : public KesPlatformButton {
public:
    explicit KesOutlinePlusButton(QWidget *parent = nullptr);
    ~KesOutlinePlusButton() override;

    KesOutlinePlusButtonCell *plusCell() const;
    // Kept for whoever builds the button; drawing reads the cell's own flag.
    bool inverted() const { return m_inverted; }
    void setInverted(bool inverted) { m_inverted = inverted; }

    // Replaces the area (options 0x83) and sends entered or exited by where the pointer is.
    void updateTrackingAreas();
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_inverted = false;
};
