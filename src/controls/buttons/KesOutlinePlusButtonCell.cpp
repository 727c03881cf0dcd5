/*
 * Passes the highlight, inversion and hover flags to the artwork on each draw.
 */
#include "controls/buttons/KesOutlinePlusButtonCell.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "platform/ui/KesPlatformButton.h"

void KesOutlinePlusButtonCell::drawWithFrame(cg::Context &context, const cg::Rect &, KesPlatformButton &view)
{
    KesArtContext art(context, view.isFlipped());
    KesArtSheet::drawPlusIconSmall(art, isHighlighted(), m_isInverted, m_isOver);
}

void KesOutlinePlusButtonCell::setBackgroundStyle(KesBackgroundStyle style)
{
    KesPlatformButtonCell::setBackgroundStyle(style);
    // Any other style clears the flag, replacing whatever setIsInverted stored before.
    m_isInverted = style == KesBackgroundStyle::Emphasized;
    // The cell may have no control view yet.
    if (controlView()) controlView()->setNeedsDisplay();
}
