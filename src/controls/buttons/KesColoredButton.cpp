/*
 * Draws the title and the pressed look through the artwork, on the face from faceRect.
 */
#include "controls/buttons/KesColoredButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"

KesColoredButton::KesColoredButton(QWidget *parent) : KesPlatformButton(parent) {}

KesColoredButton::~KesColoredButton() = default;

cg::Rect KesColoredButton::faceRect() const
{
    const cg::Rect inset = bounds().insetBy(5, 3.5);
    // For bounds of 100 by 30 the inset is (5, 3.5, 90, 23) and the face (5, 2, 90, 23).
    return cg::Rect(inset.origin.x, inset.origin.y - 1.5, inset.size.width, inset.size.height);
}

void KesColoredButton::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, isFlipped());
    KesArtSheet::drawSystemColoredButton(art, title(), isHighlighted(), faceRect());
}
