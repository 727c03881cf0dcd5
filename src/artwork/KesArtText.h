#pragma once
// Text in a box, the way every drawing that writes a title or label places
// it: the text's height for the box's width and height (only the lines that
// fit the box count), the text drawn into the box's full width at that
// height centred vertically, inside a saved state clipped to the box. A missing string draws nothing; a
// missing font or colour leaves the attribute out (the default font, black).

#include "artwork/KesArtContext.h"

#include <optional>

// The text in one font, colour and alignment; a missing colour leaves the
// colour attribute out.
ct::AttributedString KesArtAttributedText(const QString &text, const ct::FontRef &font, const KesArtColorPtr &color,
                                          ct::TextAlignment alignment);
// The rectangle the text is drawn into.
cg::Rect KesArtRectForString(const ct::AttributedString &text, const cg::Rect &box);
void KesArtDrawTextInBox(KesArtContext &context, const std::optional<QString> &text, const ct::FontRef &font,
                         const KesArtColorPtr &color, ct::TextAlignment alignment, const cg::Rect &box);
// The box shrunk by d on its left and right only.
cg::Rect KesArtInsetHorizontally(const cg::Rect &box, double d);
