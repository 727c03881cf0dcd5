#pragma once
// The label of an attribute field as drawn text, the caption the inspector's
// attribute label answers: the inspector font in the horizontal layout, the
// label font in the vertical one; the accent colour while the pointer is
// over the field; cut at the tail; its kerning the string's own kern.

#include "platform/text/CTAttributedString.h"

#include <optional>

// The optional is the fields' own storage; an unset label is a caller's bug.
ct::AttributedString KesAttributedLabelForLabel(const std::optional<QString> &label, bool mouseOver, bool isHorizontal, double kerning);
