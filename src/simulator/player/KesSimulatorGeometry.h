#pragma once
// The player's plain geometry and cursor choice, free of widgets so that
// they are tested alone.

#include "platform/geometry/CGGeometry.h"
#include "platform/ui/KesCursor.h"

#include <cstdint>

// R scaled to fit B, keeping its aspect, centred in B. R itself when R equals
// B or B is the zero rectangle; an empty R counts as {0, 0, 1, 1}; negative
// sizes are standardised first.
cg::Rect KesCGRectAspectFitIntoRect(cg::Rect r, cg::Rect b);

// The cursor over the prototype: 2 the touch spot (pressed phase 1 while a
// button is down, else 0), 1 the arrow, anything else the forbidden sign.
KesCursorPtr KesSimulatorCursorForKind(std::int64_t cursorType, bool pressed);
