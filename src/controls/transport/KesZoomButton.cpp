/*
 * Draws a zoom button through the artwork, in or out by one flag, and keeps one tagged tracking
 * area that is replaced on each resize.
 */
#include "controls/transport/KesZoomButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "platform/ui/KesCursor.h"

namespace {
constexpr int kesZoomButtonTrackingTag = 0x7e;
}

KesZoomButton::KesZoomButton(QWidget *parent) : KesPlatformButton(parent) {}

KesZoomButton::~KesZoomButton() { removeTrackingAreasWithTag(kesZoomButtonTrackingTag); }

void KesZoomButton::setZoomOut(bool zoomOut)
{
    m_zoomOut = zoomOut;
    setNeedsDisplay();
}

void KesZoomButton::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, isFlipped());
    if (m_zoomOut) return KesArtSheet::drawZoomOut(art, isHighlighted());
    KesArtSheet::drawZoomIn(art, isHighlighted());
}

void KesZoomButton::updateTrackingAreas()
{
    // The old area goes first: it has the bounds of an earlier size, and adding without removing
    // would leave two under one tag.
    removeTrackingAreasWithTag(kesZoomButtonTrackingTag);
    addTrackingArea({bounds(), KesTrackingCursorUpdate | KesTrackingActiveInKeyWindow, kesZoomButtonTrackingTag});
}

void KesZoomButton::resetCursorRects() { addCursorRect(bounds(), KesCursor::arrowCursor()); }

void KesZoomButton::resizeEvent(QResizeEvent *event)
{
    KesPlatformButton::resizeEvent(event);
    updateTrackingAreas();
}
