#pragma once
// Text in a box, the rule of the drawings that write a title or label: the
// text's height for the box's width and height (line-fragment-origin rule:
// the lines that fit the box), the text
// drawn into the box's full width at that height centred vertically, inside
// a saved state clipped to the box. A missing string draws nothing; a
// missing font or colour leaves the attribute out (the default font, black).

#include "artwork/KesArtContext.h"

#include <optional>

// The rectangle the text is drawn into.
cg::Rect KesArtRectForString(const ct::AttributedString &text, const cg::Rect &box);
void KesArtDrawTextInBox(KesArtContext &context, const std::optional<QString> &text, const ct::FontRef &font,
                         const KesArtColorPtr &color, ct::TextAlignment alignment, const cg::Rect &box);
// The box shrunk by d on its left and right only.
cg::Rect KesArtInsetHorizontally(const cg::Rect &box, double d);
