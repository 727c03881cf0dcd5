#pragma once
// The text of an attribute row's small label ("X", "W" …), as the
// inspector's attribute label answers it for the fields that draw one: the
// accent colour under the pointer, else the inspector's p_two; the inspector
// font in the horizontal layout, else the label font; the given kerning as
// the string's own kern (points after each character, laid out and drawn by
// the text layer); cut off at the tail when too wide.

#include "platform/text/CTAttributedString.h"

#include <optional>

// A label must be given (an invariant).
ct::AttributedString KesAttributedLabelForLabel(const std::optional<QString> &label, bool mouseOver, bool isHorizontal, double kerning);
