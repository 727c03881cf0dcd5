#pragma once
// The short caption an attribute row draws beside its value ("X", "W").
// Colours and fonts come from the artwork sheets; a caption too wide for its
// row is cut at the end, since the rows never grow to fit it.

#include "platform/text/CTAttributedString.h"

#include <optional>

// A label must be given (an invariant).
ct::AttributedString KesAttributedLabelForLabel(const std::optional<QString> &label, bool mouseOver, bool isHorizontal, double kerning);
