#pragma once

#include "platform/text/CTAttributedString.h"

#include <optional>

// The optional is the fields' own storage; an unset label is a caller's bug.
ct::AttributedString KesAttributedLabelForLabel(const std::optional<QString> &label, bool mouseOver, bool isHorizontal, double kerning);
