/*
 * Fits one rectangle inside another and picks the cursor for a cursor kind, as pure functions that
 * keep no state between calls.
 */
#include "simulator/player/KesSimulatorGeometry.h"

#include "platform/ui/NSCursor+KestorAdditions.h"

#include <algorithm>
#include <cmath>

cg::Rect KesCGRectAspectFitIntoRect(cg::Rect r, cg::Rect b)
{
    if (r == b || b == cg::Rect{0, 0, 0, 0}) return r;
    if (r.isEmpty()) r = cg::Rect{0, 0, 1, 1};
    const cg::Rect standard = r.standardized();
    // The smaller ratio wins, so neither side sticks out: 100 × 50 into 200 × 200 gives min(2, 4)
    // = 2, hence 200 × 100 placed 50 down.
    const double s = std::min(std::fabs(b.size.width / r.size.width), std::fabs(b.size.height / r.size.height));
    const cg::Size size{standard.size.width * s, standard.size.height * s};
    return {b.origin.x + (b.size.width - size.width) / 2, b.origin.y + (b.size.height - size.height) / 2, size.width, size.height};
}

KesCursorPtr KesSimulatorCursorForKind(std::int64_t cursorType, bool pressed)
{
    if (cursorType == 2) return KesCursorAdditions::kestorTouchCursorWithPressedPhase(pressed ? 1.0 : 0.0);
    if (cursorType == 1) return KesCursor::arrowCursor();
    return KesCursor::operationNotAllowedCursor();
}
