/*
 * Draws both buttons through one helper, which passes the cross symbol the button's bounds, hover
 * and pressed state as they are at that draw; the two classes differ only in the angle they hand
 * over.
 */
#include "controls/buttons/KesAddButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/graphics/CGContext.h"

namespace {
void kesDrawCrossButton(KesButton &button, cg::Context &context, double angle)
{
    KesArtContext art(context, button.isFlipped());
    KesInspectorArtSheet::drawCrossSymbol(art, button.bounds(), button.mouseOver(), button.isHighlighted(), angle);
}
} // namespace

KesAddButton::~KesAddButton() = default;
KesDeleteButton::~KesDeleteButton() = default;

void KesAddButton::drawRect(cg::Context &context, const cg::Rect &) { kesDrawCrossButton(*this, context, 0); }

void KesDeleteButton::drawRect(cg::Context &context, const cg::Rect &) { kesDrawCrossButton(*this, context, 45); }
