/*
 * Gives the constraint toggle its click and its drawing. performClick advances the state and sends
 * the action, and drawRect passes the highlight and the numeric state to the artwork for the
 * line's direction.
 */
#include "inspector/KesConstraintButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheetDrawings.h"
#include "platform/graphics/CGContext.h"

KesConstraintButton::KesConstraintButton(QWidget *parent) : KesPlatformButton(parent) { setButtonType(KesButtonType::Toggle); }

void KesConstraintButton::performClick()
{
    if (!isEnabled()) return;
    // The state changes before the action goes out, so a target that reads it sees the new value.
    setState(nextState());
    sendActionTo(action(), target());
}

void KesConstraintButton::drawRect(cg::Context &context, const cg::Rect &)
{
    context.saveGState();
    context.setAlpha(drawingAlpha());
    KesArtContext art(context, isFlipped());
    if (m_isVertical) KesInspectorArtSheetDrawings::drawConstraintVertical(art, isHighlighted(), double(state()));
    else KesInspectorArtSheetDrawings::drawConstraintHorizontal(art, isHighlighted(), double(state()));
    context.restoreGState();
}
