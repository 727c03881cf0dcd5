/*
 * Folds the values of several objects into one state, which can then be shown as a check box.
 */
#pragma once
// One BOOL summed over a multiple selection.

using KesTriState = long;
inline constexpr KesTriState KesTriState_None = -1;
inline constexpr KesTriState KesTriState_Off = 0;
inline constexpr KesTriState KesTriState_On = 1;
inline constexpr KesTriState KesTriState_Mixed = 2;

inline KesTriState KesTriStateMerge(KesTriState state, KesTriState value)
{
    // None is the neutral start. On merged with Off gives Mixed, which any later On or Off leaves
    // Mixed.
    if (state == value || state == KesTriState_None) return value;
    if (value == -1) return state;
    return KesTriState_Mixed;
}
inline bool KesTriStateMayBe(KesTriState state, KesTriState value) { return state == value || state == KesTriState_Mixed; }

// Check box states: -1 mixed, 1 on, 0 off.
inline long KesControlStateFromTriState(KesTriState state)
{
    // -1 means None as a KesTriState but mixed as a check box state, so None comes out as 0.
    if (state == KesTriState_Mixed) return -1;
    if (state == KesTriState_On) return 1;
    return 0;
}
