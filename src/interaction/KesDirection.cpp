/*
 * Turns a direction into its opposite and sorts directions into horizontal and vertical ones.
 */
#include "interaction/KesDirection.h"

#include "platform/core/KesAssert.h"

KesDirection KesDirectionGetOpposite(KesDirection direction)
{
    switch (direction) {
    case KesDirection_Up: return KesDirection_Down;
    case KesDirection_Down: return KesDirection_Up;
    case KesDirection_Left: return KesDirection_Right;
    case KesDirection_Right: return KesDirection_Left;
    }
    // Reached by a number cast to the enum from outside 0 to 3, such as 4. No return follows, so
    // the macro must not come back.
    KES_FAIL_ENUM("direction", "KesDirection", direction);
}

bool KesDirectionIsHorizontal(KesDirection direction)
{
    switch (direction) {
    case KesDirection_Up:
    case KesDirection_Down: return false;
    case KesDirection_Left:
    case KesDirection_Right: return true;
    }
    KES_FAIL_ENUM("direction", "KesDirection", direction);
}

// Has no switch of its own: a bad value fails inside KesDirectionIsHorizontal.
bool KesDirectionIsVertical(KesDirection direction) { return !KesDirectionIsHorizontal(direction); }
