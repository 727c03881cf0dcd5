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
    if (const auto listener = m_delegate.lock()) listener->clickableImageViewDidChangeIsHovered(this, hovered);
    setNeedsDisplay();
}

void KesClickableImageView::mouseUp(const KesPlatformEvent &) { sendActionTo(action(), target()); }

void KesClickableImageView::updateTrackingAreas()
{
    removeTrackingAreasWithTag(kesClickableImageTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingActiveInActiveApp | KesTrackingAssumeInside,
                     kesClickableImageTrackingTag});
    KesPlatformEvent current;
    current.locationOnScreen = convertPointToScreen(mouseLocation());
    if (bounds().contains(mouseLocation())) {
        current.type = KesPlatformEventType_MouseEntered;
        mouseEntered(current, kesClickableImageTrackingTag);
    } else {
        current.type = KesPlatformEventType_MouseExited;
        mouseExited(current, kesClickableImageTrackingTag);
    }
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
