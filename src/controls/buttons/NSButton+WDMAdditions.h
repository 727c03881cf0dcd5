#pragma once
// Shorthands for any button's three states: on (1), off (0) and mixed (-1).

class KesPlatformButton;

bool KesButtonIsOn(const KesPlatformButton &button);
bool KesButtonIsOff(const KesPlatformButton &button);
bool KesButtonIsMixed(const KesPlatformButton &button);
void KesButtonSetOn(KesPlatformButton &button);
void KesButtonSetOff(KesPlatformButton &button);
void KesButtonSetMixed(KesPlatformButton &button);
// On for true, off for false (a mixed button included).
void KesButtonSetBoolState(KesPlatformButton &button, bool on);
