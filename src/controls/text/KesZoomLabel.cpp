/*
 * Paints the zoom as a percentage and shows or hides itself through the view's alpha. setZoom
 * stores the value and asks for a repaint; drawRect derives the text and the lit look from it at
 * paint time, so neither is cached. A flash shows the label at once and gives a one-shot timer to
 * the main run loop, whose firing drops the timer and fades the label out. m_flashHide holds at
 * most one pending timer, and the destructor cancels it.
 */
#include "controls/text/KesZoomLabel.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetEditorTimelineGlyphs.h"
#include "platform/ui/KesViewAnimation.h"

#include <QtCore/QPointer>
#include <cmath>

namespace {
constexpr double kesZoomLabelFlashSeconds = 1.0;
}

KesZoomLabel::KesZoomLabel(QWidget *parent) : KesPlatformView(parent)
{
    m_zoom = 1.0;
    KesViewAnimator::setAlphaValueAtOnce(this, 0);
}

KesZoomLabel::~KesZoomLabel() { cancelScheduledFlashHide(); }

void KesZoomLabel::setZoom(double zoom)
{
    m_zoom = zoom;
    setNeedsDisplay();
}

// lround rounds to the nearest whole number: a zoom of 0.666 gives 66.6 and so "67%".
QString KesZoomLabel::title() const { return QString::asprintf("%ld%%", std::lround(m_zoom * 100)); }

bool KesZoomLabel::isHighlighted() const { return std::fabs(1 - m_zoom) < 0.001; }

void KesZoomLabel::showAnimated(bool animated)
{
    if (animated)
        KesViewAnimator::setAlphaValue(this, 1);
    else
        KesViewAnimator::setAlphaValueAtOnce(this, 1);
}

void KesZoomLabel::hideAnimated(bool animated)
{
    if (animated)
        KesViewAnimator::setAlphaValue(this, 0);
    else
        KesViewAnimator::setAlphaValueAtOnce(this, 0);
}

void KesZoomLabel::flashVisible()
{
    showAnimated(false);
    // The earlier timer has to go first: left running, it would hide the label before the second
    // of this flash is up.
    cancelScheduledFlashHide();
    // The timer holds the label weakly: a label gone before the second is up hears nothing.
    QPointer<KesZoomLabel> label(this);
    m_flashHide = KesRunLoopTimer::timer(kesZoomLabelFlashSeconds, false, [label](KesRunLoopTimer &) {
        if (label) label->scheduledFlashHide();
    });
    KesRunLoop::main().addTimer(m_flashHide, KesRunLoopDefaultMode);
}

void KesZoomLabel::scheduledFlashHide()
{
    m_flashHide.reset();
    hideAnimated(true);
}

bool KesZoomLabel::hasScheduledFlashHide() const { return m_flashHide && m_flashHide->isValid(); }

void KesZoomLabel::cancelScheduledFlashHide()
{
    if (m_flashHide) m_flashHide->invalidate();
    m_flashHide.reset();
}

void KesZoomLabel::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, isFlipped());
    KesArtSheetEditorTimelineGlyphs::drawZoomLabel(art, bounds(), isHighlighted(), title());
}
