/*
 * Answers questions about one converted event without changing it: which character its key stands
 * for, whether its scrolling comes in steps, where it happened and what to call its type in a log.
 * The functions are independent and keep nothing between calls. The location of a periodic event
 * is the one answer that comes from outside the arguments, from the pointer position KesInputState
 * holds.
 */
#include "platform/ui/KesPlatformEvent.h"

#include "platform/ui/KesInputState.h"

char16_t KesCharacterIgnoringAllModifiers(char16_t layoutCharacter, const QString &charactersIgnoringModifiers)
{
    // Below 32 and at 127 lie control codes, and 0 means the layout gives no character, so those
    // fall through to the event's text. A layout 'a' (97) returns here; an arrow key with layout 0
    // and text 0xF700 returns 0xF700 below.
    if (layoutCharacter >= 32 && layoutCharacter != 127) return layoutCharacter;
    if (charactersIgnoringModifiers.isEmpty()) return 0;
    const char16_t first = charactersIgnoringModifiers.at(0).unicode();
    return first == 127 ? char16_t(8) : first;
}

bool KesIsDiscreteScrollDevice(const KesPlatformEvent &event)
{
    if (event.subtype == KesPlatformEventSubtype_Mouse) return true;
    // Trackpads share this subtype, so the phases decide: a scroll with phase Began or with a
    // momentum phase is continuous. Any other subtype gives false.
    return event.subtype == KesPlatformEventSubtype_Tablet && event.phase == KesPlatformEventPhase_None &&
           event.momentumPhase == KesPlatformEventPhase_None;
}

cg::Point KesMouseLocationOnScreen(const KesPlatformEvent &event)
{
    // Read at the time of the call, so asking twice about the same periodic event can give two
    // places.
    if (event.type == KesPlatformEventType_Periodic) return KesInputState::pointerLocation();
    return event.locationOnScreen;
}

QString KesPlatformEventTypeName(unsigned type)
{
    switch (type) {
    case KesPlatformEventType_LeftMouseDown: return QStringLiteral("LeftMouseDown");
    case KesPlatformEventType_LeftMouseUp: return QStringLiteral("LeftMouseUp");
    case KesPlatformEventType_RightMouseDown: return QStringLiteral("RightMouseDown");
    case KesPlatformEventType_RightMouseUp: return QStringLiteral("RightMouseUp");
    case KesPlatformEventType_MouseMoved: return QStringLiteral("MouseMoved");
    case KesPlatformEventType_LeftMouseDragged: return QStringLiteral("LeftMouseDragged");
    case KesPlatformEventType_RightMouseDragged: return QStringLiteral("RightMouseDragged");
    case KesPlatformEventType_MouseEntered: return QStringLiteral("MouseEntered");
    case KesPlatformEventType_MouseExited: return QStringLiteral("MouseExited");
    case KesPlatformEventType_KeyDown: return QStringLiteral("KeyDown");
    case KesPlatformEventType_KeyUp: return QStringLiteral("KeyUp");
    case KesPlatformEventType_FlagsChanged: return QStringLiteral("FlagsChanged");
    case KesPlatformEventType_AppKitDefined: return QStringLiteral("AppKitDefined");
    case KesPlatformEventType_SystemDefined: return QStringLiteral("SystemDefined");
    case KesPlatformEventType_ApplicationDefined: return QStringLiteral("ApplicationDefined");
    case KesPlatformEventType_Periodic: return QStringLiteral("Periodic");
    case KesPlatformEventType_CursorUpdate: return QStringLiteral("CursorUpdate");
    case KesPlatformEventType_ScrollWheel: return QStringLiteral("ScrollWheel");
    case KesPlatformEventType_OtherMouseDown: return QStringLiteral("OtherMouseDown");
    case KesPlatformEventType_OtherMouseUp: return QStringLiteral("OtherMouseUp");
    case KesPlatformEventType_OtherMouseDragged: return QStringLiteral("OtherMouseDragged");
    case KesPlatformEventType_Magnify: return QStringLiteral("Magnify");
    // The parameter is a plain number, so values outside the enum land here too.
    default: return QStringLiteral("None");
    }
}
