/*
 * Answers yes-or-no questions about input events and held modifiers, runs the modal drag loop and
 * places an event's pointer in a view. The modifier tests share one mask test on KesInputState and
 * take no event, while the named key tests compare the event's characters with fixed codes through
 * KesEventIsKeyPressOfSingleCharacter. The key tests do not look at the event's type, so the
 * caller must already know that it holds a key event.
 */
#include "platform/ui/NSEvent+KestorAdditions.h"

#include "platform/ui/KesEventSource.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesPlatformView.h"

// One shared bit is enough: a mask of Command and Shift passes with Shift alone held. A mask of 0
// never passes.
bool KesEventHasModifierFlags(std::uint64_t mask) { return (KesInputState::modifierFlags() & mask) != 0; }
bool KesEventIsCommandPressed() { return KesEventHasModifierFlags(KesPlatformModifierFlag_Command); }
bool KesEventIsOptionPressed() { return KesEventHasModifierFlags(KesPlatformModifierFlag_Option); }
bool KesEventIsShiftPressed() { return KesEventHasModifierFlags(KesPlatformModifierFlag_Shift); }
bool KesEventIsCAPSLOCKPressed() { return KesEventHasModifierFlags(KesPlatformModifierFlag_CapsLock); }
bool KesEventIsControlPressed() { return KesEventHasModifierFlags(KesPlatformModifierFlag_Control); }

QString KesEventEscapeKeyEquivalent() { return QString(QChar(char16_t(27))); }

// Blocks the caller until the drag ends, and runs the block at least once. The mouse up reaches
// the block before the loop ends, so the block can finish its work there. A returned event of
// another type means that the block stopped the drag early.
KesPlatformEvent KesEventTrackMouseDragging(const KesMouseDraggingBlock &block)
{
    // Read once before the loop, so that one drag stays with one event source.
    const KesEventSourcePtr source = KesInstalled<KesEventSource>::current();
    KesPlatformEvent event;
    for (;;) {
        event = source->nextEventMatchingMask(KesMouseDraggingEventMask);
        if (!block(event)) break;
        if (event.type == KesPlatformEventType_LeftMouseUp) break;
    }
    return event;
}

// The size test comes first because at(0) needs a character. The comparison is of one UTF-16 unit,
// so a character stored as a surrogate pair never matches.
bool KesEventIsKeyPressOfSingleCharacter(const KesPlatformEvent &event, char16_t c)
{
    return event.charactersIgnoringModifiers.size() == 1 && event.charactersIgnoringModifiers.at(0).unicode() == c;
}

// Only the unaccented letters count: "a" is 97 and passes, "A" is 65 and "é" is 233, and both
// fail.
bool KesEventIsKeyPressOfLetter(const KesPlatformEvent &event)
{
    if (event.charactersIgnoringModifiers.size() != 1) return false;
    const char16_t c = event.charactersIgnoringModifiers.at(0).unicode();
    return c >= 97 && c <= 122;
}

bool KesEventIsSpaceKeyPressed(const KesPlatformEvent &event) { return KesEventIsKeyPressOfSingleCharacter(event, 32); }
bool KesEventIsTabKeyPressed(const KesPlatformEvent &event) { return KesEventIsKeyPressOfSingleCharacter(event, 9); }
bool KesEventIsEnterKeyPressed(const KesPlatformEvent &event) { return KesEventIsReturnKeyPressed(event); }
bool KesEventIsReturnKeyPressed(const KesPlatformEvent &event) { return KesEventIsKeyPressOfSingleCharacter(event, 13); }
bool KesEventIsEscapeKeyPressed(const KesPlatformEvent &event) { return KesEventIsKeyPressOfSingleCharacter(event, 27); }
bool KesEventIsAnyDeleteKeyPressed(const KesPlatformEvent &event)
{
    return KesEventIsBackwardDeleteKeyPressed(event) || KesEventIsForwardDeleteKeyPressed(event);
}
bool KesEventIsBackwardDeleteKeyPressed(const KesPlatformEvent &event)
{
    return KesEventIsKeyPressOfSingleCharacter(event, 127) || KesEventIsKeyPressOfSingleCharacter(event, 8);
}
bool KesEventIsForwardDeleteKeyPressed(const KesPlatformEvent &event)
{
    return KesEventIsKeyPressOfSingleCharacter(event, KesPlatformKey_Delete);
}
bool KesEventIsArrowKeyPressed(const KesPlatformEvent &event)
{
    return KesEventIsUpArrowKeyPressed(event) || KesEventIsDownArrowKeyPressed(event) || KesEventIsLeftArrowKeyPressed(event) ||
           KesEventIsRightArrowKeyPressed(event);
}
bool KesEventIsUpArrowKeyPressed(const KesPlatformEvent &event) { return KesEventIsKeyPressOfSingleCharacter(event, KesPlatformKey_UpArrow); }
bool KesEventIsDownArrowKeyPressed(const KesPlatformEvent &event)
{
    return KesEventIsKeyPressOfSingleCharacter(event, KesPlatformKey_DownArrow);
}
bool KesEventIsLeftArrowKeyPressed(const KesPlatformEvent &event)
{
    return KesEventIsKeyPressOfSingleCharacter(event, KesPlatformKey_LeftArrow);
}
bool KesEventIsRightArrowKeyPressed(const KesPlatformEvent &event)
{
    return KesEventIsKeyPressOfSingleCharacter(event, KesPlatformKey_RightArrow);
}

bool KesEventHasGesturePhase(const KesPlatformEvent &event)
{
    return event.phase != KesPlatformEventPhase_None || event.momentumPhase != KesPlatformEventPhase_None;
}

// The type is tested first, so KesIsDiscreteScrollDevice is only asked about scroll-wheel events.
bool KesEventIsDiscreteScrollDevice(const KesPlatformEvent &event)
{
    return event.type == KesPlatformEventType_ScrollWheel && KesIsDiscreteScrollDevice(event);
}

// An event whose own phase is None still counts while its momentum phase is set.
bool KesEventIsInertialScrollDevice(const KesPlatformEvent &event)
{
    return event.type == KesPlatformEventType_ScrollWheel && event.subtype == KesPlatformEventSubtype_Tablet && KesEventHasGesturePhase(event);
}

// The default point returned for no view looks like a real location, which is why
// KesEventIsMouseInView tests the view itself before it asks.
cg::Point KesEventMouseLocationInView(const KesPlatformEvent &event, const KesPlatformView *view)
{
    if (!view) return {};
    return view->convertPointFromScreen(KesMouseLocationOnScreen(event));
}

bool KesEventIsMouseInView(const KesPlatformEvent &event, const KesPlatformView *view)
{
    if (!view) return false;
    return view->bounds().contains(KesEventMouseLocationInView(event, view));
}
