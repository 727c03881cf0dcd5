/*
 * Fills its whole bounds with the art sheet's contrast box, whatever part is dirty.
 */
#include "controls/containers/KesSimpleBoxView.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"

void KesSimpleBoxView::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, isFlipped());
    KesArtSheet::drawDialogContrastBox(art, bounds());
}
