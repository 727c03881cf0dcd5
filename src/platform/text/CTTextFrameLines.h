#pragma once
// The lines of a text frame within a band of heights, without copying the
// rest: a long text's drawing takes only the lines it can show. The layout
// is the one TextFrame makes (and shares with it and TextSuggestFrameSize:
// a few recent layouts are kept, keyed by the string, face, size, kerning,
// paragraph style and width, so measuring and drawing a text lays it out
// once).

#include "platform/text/CTTextLayout.h"

#include <functional>

namespace ct {

// A line and its origin, as TextFrame::create gives them (relative to the
// frame's bottom-left corner, y up).
using TextLineBlock = std::function<void(const TextLine &line, cg::Point origin)>;

// Every line TextFrame::create(string, attributes, frame) keeps whose
// origin's y lies within a line's height of the band [minY, maxY], top
// line first; a bound that is not a number bounds nothing.
void TextFrameEnumerateLinesInBand(const QString &string, const TextAttributes &attributes, const cg::Rect &frame, double minY, double maxY,
                                   const TextLineBlock &block);

} // namespace ct
