/*
 * Reports hover to a delegate and sends the action on release. Pointer events and the ones sent by
 * updateTrackingAreas both end in setIsHovered, which stores, notifies and redraws. Showing or
 * resizing the view renews the area, so hover is worked out again at those moments.
 */
#include "controls/buttons/KesClickableImageView.h"

namespace {
constexpr int kesClickableImageTrackingTag = 0x1c;
}

KesClickableImageViewDelegate::~KesClickableImageViewDelegate() = default;

KesClickableImageView::KesClickableImageView(QWidget *parent) : KesPlatformImageView(parent) {}

KesClickableImageView::~KesClickableImageView() { removeTrackingAreasWithTag(kesClickableImageTrackingTag); }

void KesClickableImageView::setIsHovered(bool hovered)
{
    m_isHovered = hovered;
    // Runs even when the value is unchanged, so a resize under a resting pointer can report the
    // same state twice. The locked pointer keeps the delegate alive during the call.
    if (const auto listener = m_delegate.lock()) listener->clickableImageViewDidChangeIsHovered(this, hovered);
    setNeedsDisplay();
}

void KesClickableImageView::mouseUp(const KesPlatformEvent &) { sendActionTo(action(), target()); }

void KesClickableImageView::updateTrackingAreas()
{
    removeTrackingAreasWithTag(kesClickableImageTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingActiveInActiveApp | KesTrackingAssumeInside,
                     kesClickableImageTrackingTag});
    sendMouseEnteredOrExitedByPointer(kesClickableImageTrackingTag);
}

void KesClickableImageView::mouseEntered(const KesPlatformEvent &, int) { setIsHovered(true); }

void KesClickableImageView::mouseExited(const KesPlatformEvent &, int) { setIsHovered(false); }

void KesClickableImageView::resizeEvent(QResizeEvent *event)
{
    KesPlatformImageView::resizeEvent(event);
    updateTrackingAreas();
}

void KesClickableImageView::showEvent(QShowEvent *event)
{
    KesPlatformImageView::showEvent(event);
    updateTrackingAreas();
}
