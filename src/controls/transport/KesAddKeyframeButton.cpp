/*
 * Passes the pointer's comings and goings to the cell that draws the glyph. Showing or resizing
 * the button renews its tracking area; entering and leaving then set the cell's over flag and ask
 * for a repaint, which the cell's setter does not do itself.
 */
#include "controls/transport/KesAddKeyframeButton.h"

#include "controls/transport/KesAddKeyframeButtonCell.h"

namespace {
constexpr int kesAddKeyframeTrackingTag = 0x4b;
}

KesAddKeyframeButton::KesAddKeyframeButton(QWidget *parent) : KesPlatformButton(parent)
{
    setCell(std::make_unique<KesAddKeyframeButtonCell>());
    setShowsBorderOnlyWhileMouseInside(true);
}

KesAddKeyframeButton::~KesAddKeyframeButton() { removeTrackingAreasWithTag(kesAddKeyframeTrackingTag); }

// The unchecked cast holds because the constructor installs a cell of this class; setting a cell
// of another class would break it.
KesAddKeyframeButtonCell *KesAddKeyframeButton::keyframeCell() const { return static_cast<KesAddKeyframeButtonCell *>(cell()); }

void KesAddKeyframeButton::updateTrackingAreas()
{
    // Removed before the new one is added, so that one area carries the tag.
    removeTrackingAreasWithTag(kesAddKeyframeTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveAlways, kesAddKeyframeTrackingTag});
    sendMouseEnteredOrExitedByPointer(kesAddKeyframeTrackingTag);
}

void KesAddKeyframeButton::mouseEntered(const KesPlatformEvent &, int)
{
    keyframeCell()->setIsOver(true);
    setNeedsDisplay();
}

void KesAddKeyframeButton::mouseExited(const KesPlatformEvent &, int)
{
    keyframeCell()->setIsOver(false);
    setNeedsDisplay();
}

void KesAddKeyframeButton::resizeEvent(QResizeEvent *event)
{
    KesPlatformButton::resizeEvent(event);
    updateTrackingAreas();
}

void KesAddKeyframeButton::showEvent(QShowEvent *event)
{
    KesPlatformButton::showEvent(event);
    updateTrackingAreas();
}
