/*
 * Decides whether the keyframe glyph is drawn and in which colours. The button sets the over flag
 * and the background style sets the inverted one; drawing reads both, with the highlight, at paint
 * time.
 */
#include "controls/transport/KesAddKeyframeButtonCell.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesArtSheetTimelineGlyphs.h"
#include "platform/ui/KesPlatformButton.h"

KesArtColorPtr KesAddKeyframeButtonCell::color() const
{
    // Tested before the highlight: a button still pressed with the pointer outside draws its glyph
    // in the keyframe colour.
    if (!m_isOver) return KesArtSheet::tLKFColor();
    if (isHighlighted()) return KesArtSheet::timeLineColor();
    return m_isInverted ? KesArtSheet::darkSelectionBlue() : KesArtSheet::tLKFColor();
}

KesArtColorPtr KesAddKeyframeButtonCell::strokeColor() const { return m_isInverted ? KesArtColor::white() : KesArtSheet::tLLeftBkg(); }

void KesAddKeyframeButtonCell::drawWithFrame(cg::Context &context, const cg::Rect &, KesPlatformButton &view)
{
    if (!m_isOver && !isHighlighted()) return;
    KesArtContext art(context, view.isFlipped());
    KesArtSheetTimelineGlyphs::drawKeyframeIcon(art, color(), strokeColor());
}

void KesAddKeyframeButtonCell::setBackgroundStyle(KesBackgroundStyle style)
{
    KesPlatformButtonCell::setBackgroundStyle(style);
    m_isInverted = style == KesBackgroundStyle::Emphasized;
    // Without a view the flag is still stored, and the next drawing reads it.
    if (controlView()) controlView()->setNeedsDisplay();
}
