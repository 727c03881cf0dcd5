/*
 * Feeds pointer crossings from one tagged tracking area into the cell's flag and asks for a
 * redraw. Showing and resizing both rebuild that area, since it is a fixed copy of the bounds.
 */
#include "controls/buttons/KesOutlinePlusButton.h"

#include "controls/buttons/KesOutlinePlusButtonCell.h"

namespace {
constexpr int kesOutlinePlusTrackingTag = 0x2b;
}

KesOutlinePlusButton::KesOutlinePlusButton(QWidget *parent) : KesPlatformButton(parent)
{
    setCell(std::make_unique<KesOutlinePlusButtonCell>());
}

KesOutlinePlusButton::~KesOutlinePlusButton() { removeTrackingAreasWithTag(kesOutlinePlusTrackingTag); }

// The unchecked cast relies on the cell still being the one installed by the constructor.
KesOutlinePlusButtonCell *KesOutlinePlusButton::plusCell() const { return static_cast<KesOutlinePlusButtonCell *>(cell()); }

void KesOutlinePlusButton::updateTrackingAreas()
{
    // Removing by tag first keeps repeated calls from piling up areas.
    removeTrackingAreasWithTag(kesOutlinePlusTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveAlways, kesOutlinePlusTrackingTag});
    // The new bounds may have moved under or away from a resting pointer.
    sendMouseEnteredOrExitedByPointer(kesOutlinePlusTrackingTag);
}

void KesOutlinePlusButton::mouseEntered(const KesPlatformEvent &, int)
{
    plusCell()->setIsOver(true);
    setNeedsDisplay();
}

void KesOutlinePlusButton::mouseExited(const KesPlatformEvent &, int)
{
    plusCell()->setIsOver(false);
    setNeedsDisplay();
}

void KesOutlinePlusButton::resizeEvent(QResizeEvent *event)
{
    KesPlatformButton::resizeEvent(event);
    updateTrackingAreas();
}

void KesOutlinePlusButton::showEvent(QShowEvent *event)
{
    KesPlatformButton::showEvent(event);
    updateTrackingAreas();
}
