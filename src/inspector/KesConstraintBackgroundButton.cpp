/*
 * Forwards presses on the border of the constraints box to the edge button on that side.
 * targetForPoint picks the button, and mouseDown tracks the drag, mirrors the pointer's position
 * in the button's highlight and clicks it on release. The edge buttons are held weakly, so one
 * that is unset or destroyed simply takes no press.
 */
#include "inspector/KesConstraintBackgroundButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheetDrawings.h"
#include "inspector/KesConstraintButton.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <cmath>

KesConstraintBackgroundButton::KesConstraintBackgroundButton(QWidget *parent) : KesPlatformButton(parent) {}

KesConstraintButton *KesConstraintBackgroundButton::targetForPoint(cg::Point point) const
{
    const cg::Rect bounds = this->bounds();
    // In a 100 × 100 box the inner area runs from 18 to 82 on both axes.
    if (bounds.insetBy(18, 18).contains(point)) return nullptr;
    const double dx = point.x - bounds.midX();
    const double dy = point.y - bounds.midY();
    // In that box a press at (10, 80) gives dx -40 and dy 30, so the left button is chosen.
    if (std::abs(dx) > std::abs(dy)) return dx < 0 ? m_left.data() : m_right.data();
    // The view is y up: a point above the centre is towards the top edge.
    return dy > 0 ? m_top.data() : m_bottom.data();
}

void KesConstraintBackgroundButton::mouseDown(const KesPlatformEvent &event)
{
    KesConstraintButton *target = targetForPoint(KesEventMouseLocationInView(event, this));
    if (!target || !target->isEnabled()) return;
    target->setHighlighted(KesEventIsMouseInView(event, this));
    // The button may be destroyed while the drag is tracked, so it is checked again at each event
    // and after the release.
    QPointer<KesConstraintButton> guard = target;
    const KesPlatformEvent last = KesEventTrackMouseDragging([this, guard](const KesPlatformEvent &tracked) {
        if (guard) guard->setHighlighted(KesEventIsMouseInView(tracked, this));
        return true;
    });
    if (!guard) return;
    // The highlight goes first, since the click sends an action that may change or remove the
    // button.
    guard->setHighlighted(false);
    if (KesEventIsMouseInView(last, this)) guard->performClick();
}

void KesConstraintBackgroundButton::drawRect(cg::Context &context, const cg::Rect &)
{
    context.saveGState();
    context.setAlpha(isEnabled() ? 1.0 : 0.5);
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheetDrawings::drawConstraintsPositionBackground(art);
    context.restoreGState();
}
