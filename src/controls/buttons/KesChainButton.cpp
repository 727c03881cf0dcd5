/*
 * Draws the chain link through the artwork, inside a saved state so that the half opacity of a
 * disabled button ends with the drawing.
 */
#include "controls/buttons/KesChainButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"

KesChainButton::KesChainButton(QWidget *parent) : KesPlatformButton(parent) {}

KesChainButton::~KesChainButton() = default;

void KesChainButton::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, isFlipped());
    art.save();
    art.setAlpha(isEnabled() ? 1.0 : 0.5);
    KesArtSheet::drawChain(art, isHighlighted(), isHighlighted());
    art.restore();
}
