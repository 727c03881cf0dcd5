#pragma once
// The glyphs of a text laid out in a layer's content rectangle (as
// KesTextLayout places them, y down) that can show within a visible
// rectangle: only the lines whose boxes meet it are walked, so a long
// text's drawing costs what it shows, not what it holds. A layer clips its
// text to its bounds, so those bounds are the usual visible rectangle.

#include "values/KesTextLayout.h"

#include <functional>
#include <vector>

// A glyph with an outline: its font, and where its baseline origin lies in
// the rectangle's space (the outline, y up in the font, is turned to y down).
using KesTextPlacedGlyphBlock = std::function<void(const ct::Font &font, ct::Glyph glyph, cg::Point origin)>;

// Every outlined glyph of the lines meeting the visible rectangle, in line,
// run and glyph order; the emoji of those lines go to the list when one is
// given (and are not given to the block).
void KesTextEnumerateVisibleGlyphs(const KesTextLayoutFields &text, const cg::Rect &rect, const cg::Rect &visible,
                                   const KesTextPlacedGlyphBlock &block, std::vector<KesTextEmojiInfoPtr> *emoji = nullptr);

// Their outlines placed, as KesTextLayout::glyphPathsInRect gives them for
// the whole text.
std::vector<cg::PathRef> KesTextVisibleGlyphPathsInRect(const KesTextLayoutFields &text, const cg::Rect &rect, const cg::Rect &visible,
                                                       std::vector<KesTextEmojiInfoPtr> *emoji = nullptr);
