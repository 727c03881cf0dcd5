#pragma once
// The small add-keyframe glyph of a timeline row, drawn by its cell
// (KesAddKeyframeButtonCell) only under the pointer or while pressed; a
// click adds a keyframe through the action its row sets. A tracking area
// over the bounds (entered and exited, moved, always active) follows the
// pointer; it is replaced whenever the geometry changes, and the hover look
// then follows where the pointer is.

#include "platform/ui/KesPlatformButton.h"

class KesAddKeyframeButtonCell;

class KesAddKeyframeButton : public KesPlatformButton {
public:
    // Shows its border only while the pointer is inside, as the row's nib has it.
    explicit KesAddKeyframeButton(QWidget *parent = nullptr);
    ~KesAddKeyframeButton() override;

    KesAddKeyframeButtonCell *keyframeCell() const;

    // Replaces the area (options 0x83) and sends entered or exited by where the pointer is.
    void updateTrackingAreas();
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
