/*
 * Draws the event card's background and shows the delete button while the pointer is over it. The
 * hover state comes from a tagged tracking area that is renewed when the view is shown or resized,
 * and the parent's enter and leave events make the view check its areas again. The delete button
 * is held weakly and may be absent.
 */
#include "inspector/events/KesInspectorEventBackgroundView.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheetDrawings.h"

#include <QtCore/QEvent>

KesInspectorEventBackgroundView::KesInspectorEventBackgroundView(QWidget *parent) : KesPlatformView(parent)
{
    if (parent) parent->installEventFilter(this);
}

KesInspectorEventBackgroundView::~KesInspectorEventBackgroundView() { removeTrackingAreasWithTag(trackingTag); }

void KesInspectorEventBackgroundView::setCauseHeight(double height)
{
    if (height == m_causeHeight) return;
    m_causeHeight = height;
    ++m_redrawCount;
    setNeedsDisplay();
}

void KesInspectorEventBackgroundView::updateTrackingAreas()
{
    // The old area goes first; otherwise a resize would leave one with outdated bounds beside the
    // new one.
    removeTrackingAreasWithTag(trackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingActiveInActiveApp | KesTrackingAssumeInside, trackingTag});
    // A resting pointer crosses no edge, so its present position has to be reported explicitly.
    sendMouseEnteredOrExitedByPointer(trackingTag);
}

void KesInspectorEventBackgroundView::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheetDrawings::drawEventBackground(art, bounds(), m_causeHeight);
}

void KesInspectorEventBackgroundView::mouseEntered(const KesPlatformEvent &, int tag)
{
    if (tag == trackingTag && m_deleteButton) m_deleteButton->setHidden(false);
}

void KesInspectorEventBackgroundView::mouseExited(const KesPlatformEvent &, int tag)
{
    if (tag == trackingTag && m_deleteButton) m_deleteButton->setHidden(true);
}

void KesInspectorEventBackgroundView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    updateTrackingAreas();
}

void KesInspectorEventBackgroundView::showEvent(QShowEvent *event)
{
    KesPlatformView::showEvent(event);
    updateTrackingAreas();
}

bool KesInspectorEventBackgroundView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) resyncTrackingAreas();
    // The parent's event is only observed here; the base class decides whether it goes on.
    return KesPlatformView::eventFilter(watched, event);
}
