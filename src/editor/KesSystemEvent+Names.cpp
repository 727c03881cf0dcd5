// The event types' conversions to and from the platform's, and the names of
// the event values.

#include "editor/KesSystemEvent.h"

// Looks the platform number up by position, so each entry must stay at the index of its platform
// type. Type 22 gives Scroll (0x4000), while 14 sits in a gap and gives 0, which is
// `KesSystemEventType_None`.
std::uint64_t KesSystemEventTypeFromNSEventType(unsigned platformType)
{
    // Indexed by the platform types 1 to 22; the others are None.
    static constexpr std::uint64_t table[23] = {
        0,                                          // 0
        KesSystemEventType_PointerDown,             // 1 left mouse down
        KesSystemEventType_PointerUp,               // 2 left mouse up
        KesSystemEventType_SecondaryPointerDown,    // 3 right mouse down
        KesSystemEventType_SecondaryPointerUp,      // 4 right mouse up
        KesSystemEventType_PointerMoved,            // 5 mouse moved
        KesSystemEventType_PointerDragged,          // 6 left mouse dragged
        KesSystemEventType_SecondaryPointerDragged, // 7 right mouse dragged
        KesSystemEventType_PointerEntered,          // 8 mouse entered
        KesSystemEventType_PointerExited,           // 9 mouse exited
        KesSystemEventType_KeyDown,                 // 10
        KesSystemEventType_KeyUp,                   // 11
        KesSystemEventType_FlagsChanged,            // 12
        0, 0, 0,                                    // 13 to 15: kit, system and application defined
        KesSystemEventType_Periodic,                // 16
        0, 0, 0, 0, 0,                              // 17 to 21
        KesSystemEventType_Scroll,                  // 22 scroll wheel
    };
    // The type is unsigned, so this one test covers both ends of the table. A number from 23 up
    // would read past the array and answers None instead.
    return platformType < 23 ? table[platformType] : 0;
}

// The inverse of the table above for the types that have an entry there. It expects exactly one
// bit: a mask such as 0x3 (PointerDown and PointerUp) equals no case and gives 0. Command and the
// two content types have no platform counterpart and also give 0. A type added to the table needs
// its case here too, or masks built from it will not select it.
unsigned NSEventTypeFromKesSystemEventType(std::uint64_t type)
{
    switch (type) {
    case KesSystemEventType_PointerDown: return 1;
    case KesSystemEventType_PointerUp: return 2;
    case KesSystemEventType_PointerDragged: return 6;
    case KesSystemEventType_SecondaryPointerDown: return 3;
    case KesSystemEventType_SecondaryPointerUp: return 4;
    case KesSystemEventType_SecondaryPointerDragged: return 7;
    case KesSystemEventType_PointerEntered: return 8;
    case KesSystemEventType_PointerMoved: return 5;
    case KesSystemEventType_PointerExited: return 9;
    case KesSystemEventType_KeyDown: return 10;
    case KesSystemEventType_KeyUp: return 11;
    case KesSystemEventType_FlagsChanged: return 12;
    case KesSystemEventType_Periodic: return 16;
    case KesSystemEventType_Scroll: return 22;
    default: return 0;
    }
}

// Splits the mask into single bits, because the type conversion understands only one at a time,
// and joins the platform masks of the results. For 0x3 the loop converts 0x1 to type 1 and 0x2 to
// type 2 and joins the masks of those two. An empty mask gives 0.
KesPlatformEventMask NSEventMaskFromKesSystemEventMask(std::uint64_t mask)
{
    KesPlatformEventMask out = 0;
    for (unsigned bit = 0; bit < 64; ++bit) {
        // The one is widened before the shift, since shifting a plain int by 32 or more is
        // undefined.
        const std::uint64_t single = std::uint64_t(1) << bit;
        if (!(mask & single)) continue;
        const unsigned platform = NSEventTypeFromKesSystemEventType(single);
        // A bit without a platform type names type 0, as the platform's mask does.
        out |= KesPlatformEventMaskFromType(platform);
    }
    return out;
}

// Folds the platform's two phase values into one. The momentum phase counts only when the gesture
// phase is None: with momentum running the answer is Inertia, and with both None it is Instant, a
// scroll that belongs to no gesture. A gesture phase that is set wins whatever the momentum says.
long KesSystemEventGesturePhaseFromNSEventPhase(unsigned phase, unsigned momentumPhase)
{
    switch (phase) {
    case KesPlatformEventPhase_None:
        return momentumPhase == KesPlatformEventPhase_None ? KesSystemEventGesturePhase_Instant : KesSystemEventGesturePhase_Inertia;
    case KesPlatformEventPhase_Began: return KesSystemEventGesturePhase_Begin;
    case KesPlatformEventPhase_Changed: return KesSystemEventGesturePhase_Changed;
    case KesPlatformEventPhase_Ended:
    // A cancelled gesture reads as a finished one, so code that acts on End cannot tell the two
    // apart.
    case KesPlatformEventPhase_Cancelled: return KesSystemEventGesturePhase_End;
    // Any other phase value, including a combination of phases, is reported as None rather than as
    // a change.
    default: return KesSystemEventGesturePhase_None;
    }
}

// Names a single type, with a down or up arrow for press and release. The comparison is on the
// whole value, so a mask of several bits comes out as the fallback text, as does an unknown bit.
QString NSStringFromKesSystemEventType(std::uint64_t type)
{
    switch (type) {
    case KesSystemEventType_None: return QStringLiteral("None");
    case KesSystemEventType_PointerDown: return QStringLiteral("Pointer\u2193");
    case KesSystemEventType_PointerUp: return QStringLiteral("Pointer\u2191");
    case KesSystemEventType_PointerDragged: return QStringLiteral("Drag");
    case KesSystemEventType_SecondaryPointerDown: return QStringLiteral("Pointer2\u2193");
    case KesSystemEventType_SecondaryPointerUp: return QStringLiteral("Pointer2\u2191");
    case KesSystemEventType_SecondaryPointerDragged: return QStringLiteral("Drag2");
    case KesSystemEventType_PointerEntered: return QStringLiteral("Enter");
    case KesSystemEventType_PointerMoved: return QStringLiteral("Move");
    case KesSystemEventType_PointerExited: return QStringLiteral("Exit");
    case KesSystemEventType_KeyDown: return QStringLiteral("Key\u2193");
    case KesSystemEventType_KeyUp: return QStringLiteral("Key\u2191");
    case KesSystemEventType_FlagsChanged: return QStringLiteral("Flags");
    case KesSystemEventType_Periodic: return QStringLiteral("Periodic");
    case KesSystemEventType_Command: return QStringLiteral("Command");
    case KesSystemEventType_Scroll: return QStringLiteral("Scroll");
    case KesSystemEventType_PointerContentDragged: return QStringLiteral("ContentDragged");
    case KesSystemEventType_PointerContentDropped: return QStringLiteral("ContentDropped");
    default: return QStringLiteral("<type?>");
    }
}

// `KesSystemEvent::description` passes Other for an event without an origin, so that name covers
// both cases in a description.
QString NSStringFromKesSystemEventOriginKind(long kind)
{
    switch (kind) {
    case KesSystemEventOriginKind_Other: return QStringLiteral("Other");
    case KesSystemEventOriginKind_SceneEditor: return QStringLiteral("SceneEditor");
    case KesSystemEventOriginKind_SceneTransitionEditor: return QStringLiteral("SceneTransitionEditor");
    case KesSystemEventOriginKind_AnimationEditor: return QStringLiteral("AnimationEditor");
    case KesSystemEventOriginKind_TransitionEditor: return QStringLiteral("TransitionEditor");
    case KesSystemEventOriginKind_HookEditor: return QStringLiteral("HookEditor");
    case KesSystemEventOriginKind_Simulator: return QStringLiteral("Simulator");
    default: return QStringLiteral("<origin?>");
    }
}

QString NSStringFromKesSystemEventPointerType(long pointerType)
{
    switch (pointerType) {
    case KesSystemEventPointerType_Mouse: return QStringLiteral("Mouse");
    case KesSystemEventPointerType_Touch: return QStringLiteral("Touch");
    default: return QStringLiteral("<pointer>?");
    }
}

// Names this library's own phases, not the platform's; a platform value has to go through
// `KesSystemEventGesturePhaseFromNSEventPhase` first.
QString NSStringFromKesSystemEventGesturePhase(long phase)
{
    switch (phase) {
    case KesSystemEventGesturePhase_None: return QStringLiteral("None");
    case KesSystemEventGesturePhase_Begin: return QStringLiteral("Begin");
    case KesSystemEventGesturePhase_Changed: return QStringLiteral("Changed");
    case KesSystemEventGesturePhase_End: return QStringLiteral("End");
    case KesSystemEventGesturePhase_Inertia: return QStringLiteral("Inertia");
    case KesSystemEventGesturePhase_Instant: return QStringLiteral("Instant");
    default: return QStringLiteral("<phase?>");
    }
}

// Accepts ASCII backspace (8), ASCII delete (127) and the private-use character AppKit reports for
// the forward delete key, so callers need not care which of the keys was pressed.
bool KesKeyIsDelete(char16_t character) { return character == 8 || character == 127 || character == 0xF728; }
