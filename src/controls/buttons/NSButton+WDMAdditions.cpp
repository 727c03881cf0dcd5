/*
 * Puts names to the platform button's state numbers; the setters go through setState, so a
 * subclass's override, such as the section header's that turns its arrow, still runs.
 */
#include "controls/buttons/NSButton+WDMAdditions.h"

#include "platform/ui/KesPlatformButton.h"

bool KesButtonIsOn(const KesPlatformButton &button) { return button.state() == 1; }
bool KesButtonIsOff(const KesPlatformButton &button) { return button.state() == 0; }
bool KesButtonIsMixed(const KesPlatformButton &button) { return button.state() == -1; }
void KesButtonSetOn(KesPlatformButton &button) { button.setState(1); }
void KesButtonSetOff(KesPlatformButton &button) { button.setState(0); }
void KesButtonSetMixed(KesPlatformButton &button) { button.setState(-1); }
void KesButtonSetBoolState(KesPlatformButton &button, bool on) { on ? KesButtonSetOn(button) : KesButtonSetOff(button); }
