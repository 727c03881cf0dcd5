#pragma once
// The cell of a timeline row's add-keyframe button: the artwork's keyframe
// glyph, drawn only while the pointer is over the button (or while it is
// pressed), in colours that follow the row's selected (emphasized) look.

#include "artwork/KesArtColor.h"
#include "platform/ui/KesPlatformButtonCell.h"

class KesAddKeyframeButtonCell : public KesPlatformButtonCell {
public:
    bool isOver() const { return m_isOver; }
    void setIsOver(bool over) { m_isOver = over; }
    bool isInverted() const { return m_isInverted; }
    void setIsInverted(bool inverted) { m_isInverted = inverted; }

    // The glyph's fill: the keyframe colour unless hovered; hovered, the
    // timeline colour while pressed, else the dark selection blue on a
    // selected row and the keyframe colour elsewhere.
    KesArtColorPtr color() const;
    // White on a selected row, the timeline's left background elsewhere.
    KesArtColorPtr strokeColor() const;

    // Nothing unless hovered or pressed; the glyph at the artwork's own size.
    void drawWithFrame(cg::Context &context, const cg::Rect &frame, KesPlatformButton &view) override;
    // Inverted on an emphasized background; the button redraws.
    void setBackgroundStyle(KesBackgroundStyle style) override;

private:
    bool m_isOver = false;
    bool m_isInverted = false;
};
