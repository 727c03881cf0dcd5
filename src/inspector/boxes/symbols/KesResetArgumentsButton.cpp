/*
 * Both states draw the same artwork symbol, but only the enabled one passes on the pointer and
 * press state.
 */
#include "inspector/boxes/symbols/KesResetArgumentsButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheetDrawings.h"

KesResetArgumentsButton::~KesResetArgumentsButton() = default;

void KesResetArgumentsButton::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, isFlipped());
    if (isEnabled()) {
        KesInspectorArtSheetDrawings::drawResetArgumentsSymbol(art, bounds(), mouseOver(), isHighlighted());
        return;
    }
    // Saving the state keeps the half alpha from dimming whatever is drawn into this context
    // afterwards.
    context.saveGState();
    context.setAlpha(0.5);
    KesInspectorArtSheetDrawings::drawResetArgumentsSymbol(art, bounds(), false, false);
    context.restoreGState();
}
