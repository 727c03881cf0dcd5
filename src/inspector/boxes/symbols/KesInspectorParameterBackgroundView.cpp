/*
 * Draws the plate behind a parameter and shows the delete button while the pointer is over it. A
 * tracking area over the bounds drives this and is replaced at each resize.
 */
#include "inspector/boxes/symbols/KesInspectorParameterBackgroundView.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheetDrawings.h"

namespace {
// Marks this view's own tracking area, so removal by tag leaves areas with other tags alone.
constexpr int kesParameterTrackingTag = 0x141;
}

KesInspectorParameterBackgroundView::KesInspectorParameterBackgroundView(QWidget *parent) : KesInspectorBoxView(parent) {}

KesInspectorParameterBackgroundView::~KesInspectorParameterBackgroundView() { removeTrackingAreasWithTag(kesParameterTrackingTag); }

void KesInspectorParameterBackgroundView::updateTrackingAreas()
{
    // Removing the old area first keeps repeated calls from piling up areas with outdated bounds.
    removeTrackingAreasWithTag(kesParameterTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingActiveInActiveApp | KesTrackingAssumeInside, kesParameterTrackingTag});
    // Brings the delete button in line with the new bounds even if the pointer has not moved.
    sendMouseEnteredOrExitedByPointer(kesParameterTrackingTag);
}

void KesInspectorParameterBackgroundView::mouseEntered(const KesPlatformEvent &, int)
{
    // Null until setDeleteButton is called, and the pointer may enter before that.
    if (m_deleteButton) m_deleteButton->setHidden(false);
}

void KesInspectorParameterBackgroundView::mouseExited(const KesPlatformEvent &, int)
{
    if (m_deleteButton) m_deleteButton->setHidden(true);
}

void KesInspectorParameterBackgroundView::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheetDrawings::drawParameterBackground(art, bounds());
}

void KesInspectorParameterBackgroundView::resizeEvent(QResizeEvent *event)
{
    KesInspectorBoxView::resizeEvent(event);
    updateTrackingAreas();
}
