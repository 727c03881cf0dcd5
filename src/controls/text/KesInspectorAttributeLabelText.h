#pragma once
// The text of an attribute row's small label ("X", "W" …), as the
// inspector's attribute label answers it for the fields that draw one: the
// accent colour under the pointer, else the inspector's p_two; the inspector
// font in the horizontal layout, else the label font; the given kerning
// (points added after each character); cut off at the tail when too wide.

#include "platform/graphics/CGContext.h"
#include "platform/text/CTAttributedString.h"

#include <optional>

struct KesAttributeLabelText {
    ct::AttributedString text;
    double kerning = 0;
};

// A label must be given (an invariant).
KesAttributeLabelText KesAttributedLabelForLabel(const std::optional<QString> &label, bool mouseOver, bool isHorizontal, double kerning);

// Draws the label from the rectangle's top-left corner (y down when flipped),
// one character after another with the kerning between them, keeping what
// fits the width.
void KesAttributeLabelTextDrawInRect(cg::Context &context, const KesAttributeLabelText &label, const cg::Rect &rect, bool flipped);
