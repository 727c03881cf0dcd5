#pragma once
// The keyboard, modifier, scrolling and pointer tests that the canvas, the
// commands and the custom controls ask of input events, and the modal drag
// loop that follows the pointer while the left button is held.
//
// The modifier tests read the keys held at the moment of the call (the
// installed KesInputStateSource), not those an event recorded, so a command
// can ask for Shift or Option during any step of its work. The key tests read
// an event's characters ignoring modifiers.

#include "platform/ui/KesPlatformEvent.h"

#include <QtCore/QString>
#include <cstdint>
#include <functional>

class KesPlatformView;

// ---- The modifiers held now

// Whether the modifier flags held now share a bit with the mask.
bool KesEventHasModifierFlags(std::uint64_t mask);
bool KesEventIsCommandPressed();  // 0x100000
bool KesEventIsOptionPressed();   // 0x80000
bool KesEventIsShiftPressed();    // 0x20000
bool KesEventIsCAPSLOCKPressed(); // 0x10000
bool KesEventIsControlPressed();  // 0x40000

// The escape character (27) as a one-character key equivalent.
QString KesEventEscapeKeyEquivalent();

// ---- The drag loop

// Takes left-mouse-up, left-mouse-dragged and flags-changed events (mask
// 4164) from the installed event source, in its event-tracking mode, and
// hands each to the block, until the block answers false or a left mouse up
// has been handed to it. Answers the last event taken.
using KesMouseDraggingBlock = std::function<bool(const KesPlatformEvent &event)>;
inline constexpr KesPlatformEventMask KesMouseDraggingEventMask = 4164;
KesPlatformEvent KesEventTrackMouseDragging(const KesMouseDraggingBlock &block);

// ---- Keys

// Whether the characters ignoring modifiers are the one character c.
bool KesEventIsKeyPressOfSingleCharacter(const KesPlatformEvent &event, char16_t c);
// One lower-case letter, 97 to 122 (capitals do not count).
bool KesEventIsKeyPressOfLetter(const KesPlatformEvent &event);
bool KesEventIsSpaceKeyPressed(const KesPlatformEvent &event);  // 32
bool KesEventIsTabKeyPressed(const KesPlatformEvent &event);    // 9
bool KesEventIsEnterKeyPressed(const KesPlatformEvent &event);  // as Return
bool KesEventIsReturnKeyPressed(const KesPlatformEvent &event); // 13 (the keypad's 3 is not)
bool KesEventIsEscapeKeyPressed(const KesPlatformEvent &event); // 27
bool KesEventIsAnyDeleteKeyPressed(const KesPlatformEvent &event);
bool KesEventIsBackwardDeleteKeyPressed(const KesPlatformEvent &event); // 127, or else 8
bool KesEventIsForwardDeleteKeyPressed(const KesPlatformEvent &event);  // 0xF728
bool KesEventIsArrowKeyPressed(const KesPlatformEvent &event);
bool KesEventIsUpArrowKeyPressed(const KesPlatformEvent &event);    // 0xF700
bool KesEventIsDownArrowKeyPressed(const KesPlatformEvent &event);  // 0xF701
bool KesEventIsLeftArrowKeyPressed(const KesPlatformEvent &event);  // 0xF702
bool KesEventIsRightArrowKeyPressed(const KesPlatformEvent &event); // 0xF703

// ---- Scrolling

// Both answer false for anything but a scroll-wheel event (type 22). A mouse
// wheel (subtype 0) is discrete; a tablet-class device (subtype 1) is
// discrete without a gesture phase and inertial with one.
bool KesEventIsDiscreteScrollDevice(const KesPlatformEvent &event);
bool KesEventIsInertialScrollDevice(const KesPlatformEvent &event);
// Whether the phase or the momentum phase is set.
bool KesEventHasGesturePhase(const KesPlatformEvent &event);

// ---- The pointer

// Where the event happened in the view's coordinates (through the screen;
// the current pointer for a periodic event).
cg::Point KesEventMouseLocationInView(const KesPlatformEvent &event, const KesPlatformView *view);
// Whether that location lies in the view's bounds, minimum edges in and
// maximum edges out; false for no view.
bool KesEventIsMouseInView(const KesPlatformEvent &event, const KesPlatformView *view);
