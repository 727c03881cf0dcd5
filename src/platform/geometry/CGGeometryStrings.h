#pragma once
// The platform's point and rectangle texts, read leniently: "{x, y}" and
// "{{x, y}, {w, h}}". The numbers are taken in order wherever they stand,
// whatever brackets and separators surround them, in the C locale; a number
// that is missing reads as 0, so a text without numbers is the zero point or
// the zero rectangle. Files of other programs store positions this way.

#include "platform/geometry/CGGeometry.h"

#include <string_view>

namespace cg {

Point NSPointFromString(std::u16string_view text);
Rect NSRectFromString(std::u16string_view text);

} // namespace cg
