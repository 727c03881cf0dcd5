/*
 * Follows the pointer through one tagged tracking area and turns its enter and exit events into
 * the highlight, which drawRect reads through drawsSelected. A resize rebuilds the area, and the
 * destructor removes it by the same tag.
 */
#include "editors/KesPickerOvalButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"

namespace {

constexpr int kesOvalTrackingTag = 0x4F56;

} // namespace

KesPickerOvalButton::KesPickerOvalButton(QWidget *parent) : KesPlatformButton(parent) { setFocusPolicy(Qt::NoFocus); }

KesPickerOvalButton::~KesPickerOvalButton() { removeTrackingAreasWithTag(kesOvalTrackingTag); }

void KesPickerOvalButton::updateTrackingAreas()
{
    // Removing first keeps a single area under the tag however often this runs.
    removeTrackingAreasWithTag(kesOvalTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingActiveAlways, kesOvalTrackingTag});
    // A resize can move an edge past a resting pointer, so the hover state is settled again here.
    sendMouseEnteredOrExitedByPointer(kesOvalTrackingTag);
}

void KesPickerOvalButton::resizeEvent(QResizeEvent *event)
{
    KesPlatformButton::resizeEvent(event);
    updateTrackingAreas();
}

void KesPickerOvalButton::mouseEntered(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag != kesOvalTrackingTag) return;
    setHighlighted(true);
    setNeedsDisplay();
}

void KesPickerOvalButton::mouseExited(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag != kesOvalTrackingTag) return;
    setHighlighted(false);
    setNeedsDisplay();
}

void KesPickerOvalButton::drawRect(cg::Context &context, const cg::Rect &dirtyRect)
{
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheet::drawPicker(art, dirtyRect, drawsSelected());
}
