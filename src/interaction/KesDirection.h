#pragma once
// The four directions of motion of the push and slide-in snapshot
// transitions, in scene coordinates ("left" grows to the right, "top"
// downwards). A value outside 0 to 3 is a programming error.

enum KesDirection : long {
    KesDirection_Up = 0,
    KesDirection_Down = 1,
    KesDirection_Left = 2,
    KesDirection_Right = 3,
};

KesDirection KesDirectionGetOpposite(KesDirection direction);
bool KesDirectionIsHorizontal(KesDirection direction);
bool KesDirectionIsVertical(KesDirection direction);
