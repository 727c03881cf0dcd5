#pragma once
// The platform's input event as a plain record: what a window-system event
// says once it has been converted from Qt (KesInputConverter), with the
// platform's type numbers, modifier bits, gesture phases and key characters,
// so that everything above this layer reads one shape of event whatever the
// window system. Screen locations are in Qt's global coordinates (logical
// pixels, y down); the views convert them with the same convention.

#include "platform/geometry/CGGeometry.h"

#include <QtCore/QString>
#include <cstdint>

// The platform's event type numbers.
enum KesPlatformEventType : unsigned {
    KesPlatformEventType_None = 0,
    KesPlatformEventType_LeftMouseDown = 1,
    KesPlatformEventType_LeftMouseUp = 2,
    KesPlatformEventType_RightMouseDown = 3,
    KesPlatformEventType_RightMouseUp = 4,
    KesPlatformEventType_MouseMoved = 5,
    KesPlatformEventType_LeftMouseDragged = 6,
    KesPlatformEventType_RightMouseDragged = 7,
    KesPlatformEventType_MouseEntered = 8,
    KesPlatformEventType_MouseExited = 9,
    KesPlatformEventType_KeyDown = 10,
    KesPlatformEventType_KeyUp = 11,
    KesPlatformEventType_FlagsChanged = 12,
    KesPlatformEventType_AppKitDefined = 13,
    KesPlatformEventType_SystemDefined = 14,
    KesPlatformEventType_ApplicationDefined = 15,
    KesPlatformEventType_Periodic = 16,
    KesPlatformEventType_CursorUpdate = 17,
    KesPlatformEventType_ScrollWheel = 22,
    KesPlatformEventType_OtherMouseDown = 25,
    KesPlatformEventType_OtherMouseUp = 26,
    KesPlatformEventType_OtherMouseDragged = 27,
    KesPlatformEventType_Magnify = 30,
};

// A set of event types: bit n selects type n.
using KesPlatformEventMask = std::uint64_t;
inline constexpr KesPlatformEventMask KesPlatformEventMaskFromType(unsigned type) { return type < 64 ? std::uint64_t(1) << type : 0; }
inline constexpr KesPlatformEventMask KesPlatformEventMaskAny = ~std::uint64_t(0);

// The platform's modifier flag bits. The conventions' key table maps this
// machine's keys onto them: Ctrl is Command, Alt is Option, Meta is Control.
enum KesPlatformModifierFlag : std::uint64_t {
    KesPlatformModifierFlag_CapsLock = 1u << 16,
    KesPlatformModifierFlag_Shift = 1u << 17,
    KesPlatformModifierFlag_Control = 1u << 18,
    KesPlatformModifierFlag_Option = 1u << 19,
    KesPlatformModifierFlag_Command = 1u << 20,
    KesPlatformModifierFlag_NumericPad = 1u << 21,
    KesPlatformModifierFlag_Help = 1u << 22,
    KesPlatformModifierFlag_Function = 1u << 23,
};
// The bits that belong to the keys themselves (the platform's device-independent mask).
inline constexpr std::uint64_t KesPlatformModifierFlagsDeviceIndependentMask = 0xffff0000u;

// The platform's gesture phases (bits; the momentum phase uses the same values).
enum KesPlatformEventPhase : unsigned {
    KesPlatformEventPhase_None = 0,
    KesPlatformEventPhase_Began = 1u << 0,
    KesPlatformEventPhase_Stationary = 1u << 1,
    KesPlatformEventPhase_Changed = 1u << 2,
    KesPlatformEventPhase_Ended = 1u << 3,
    KesPlatformEventPhase_Cancelled = 1u << 4,
    KesPlatformEventPhase_MayBegin = 1u << 5,
};

// The device subtypes of pointer and scroll events.
enum KesPlatformEventSubtype : short {
    KesPlatformEventSubtype_Mouse = 0,
    KesPlatformEventSubtype_Tablet = 1, // trackpads and tablets: continuous scrolling
};

// The platform's characters of the keys that type none (function keys).
enum KesPlatformKeyCharacter : char16_t {
    KesPlatformKey_UpArrow = 0xF700,
    KesPlatformKey_DownArrow = 0xF701,
    KesPlatformKey_LeftArrow = 0xF702,
    KesPlatformKey_RightArrow = 0xF703,
    KesPlatformKey_F1 = 0xF704, // F1 to F35 follow one another
    KesPlatformKey_F35 = 0xF726,
    KesPlatformKey_Insert = 0xF727,
    KesPlatformKey_Delete = 0xF728, // forward delete
    KesPlatformKey_Home = 0xF729,
    KesPlatformKey_Begin = 0xF72A,
    KesPlatformKey_End = 0xF72B,
    KesPlatformKey_PageUp = 0xF72C,
    KesPlatformKey_PageDown = 0xF72D,
};

// The key code of an event without a key, or of a key the key table lacks.
inline constexpr unsigned short KesPlatformKeyCodeUnknown = 0xFFFF;

struct KesPlatformEvent {
    KesPlatformEventType type = KesPlatformEventType_None;
    // When the event happened, on the main run loop's clock.
    double timestamp = 0;
    // The pointer, in screen coordinates, when the event happened (periodic
    // events carry none: KesMouseLocationOnScreen reads the pointer instead).
    cg::Point locationOnScreen;
    // The flags stored in the event (the state its key changed to, for flags-changed events).
    std::uint64_t modifierFlags = 0;
    short subtype = KesPlatformEventSubtype_Mouse;
    // Pointer buttons: the press count of the interaction (1 single, 2 double, …).
    long clickCount = 0;
    int buttonNumber = 0; // 0 left, 1 right, 2 and up the others
    // Keys: the text typed, the text ignoring the modifiers but Shift, and the
    // key's character ignoring every modifier (see KesCharacterIgnoringAllModifiers).
    QString characters;
    QString charactersIgnoringModifiers;
    char16_t characterIgnoringAllModifiers = 0;
    // The platform's virtual key code of the key (Escape 53, Return 36 …),
    // the code documents store for keys.
    unsigned short keyCode = KesPlatformKeyCodeUnknown;
    bool isARepeat = false;
    // Scrolling: the deltas (points for precise devices, lines for wheels).
    double scrollingDeltaX = 0;
    double scrollingDeltaY = 0;
    bool hasPreciseScrollingDeltas = false;
    KesPlatformEventPhase phase = KesPlatformEventPhase_None;
    KesPlatformEventPhase momentumPhase = KesPlatformEventPhase_None;
    // Magnify gestures: the change of scale since the last event (0.1 is 10 % larger).
    double magnification = 0;
};

// The key's character ignoring every modifier: the character the key types
// on the keyboard layout without modifiers when that is 32 or above and not
// 127; otherwise the first character of the text ignoring modifiers, with 8
// for 127 and for 8; 0 when there is none.
char16_t KesCharacterIgnoringAllModifiers(char16_t layoutCharacter, const QString &charactersIgnoringModifiers);

// Whether a scroll event comes from a device that scrolls in steps: a mouse
// wheel, or a tablet-class device that reports neither phase nor momentum.
bool KesIsDiscreteScrollDevice(const KesPlatformEvent &event);

// Where the event happened on the screen: the current pointer location for a
// periodic event, the event's own location otherwise.
cg::Point KesMouseLocationOnScreen(const KesPlatformEvent &event);

// The platform's name of an event type ("LeftMouseDown", …), for logs.
QString KesPlatformEventTypeName(unsigned type);
