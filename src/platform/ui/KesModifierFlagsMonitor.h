#pragma once
// The application-wide watch of the modifier keys (the platform's local
// monitor of flags-changed events). Whichever widget has the focus, every
// change of Shift, Control, Option or Command that the application sees
// becomes one flags-changed event for each observer; observers that move
// with modifier keys held (the cameras settling a Command-scroll zoom) thus
// learn of a release outside their own view.
//
// An event filter on the application reads key presses and releases (a
// modifier key's own event leaves the state that key changed to) and the
// modifiers that pointer and wheel events carry, so a change made while
// another application had the keyboard is noticed with the next input. One
// input event reaches the filter once per widget it propagates to; only a
// change of the flags makes an event, so each change is told once. Input
// taken by a drag-tracking loop (KesApplicationEventSource) does not reach
// the observers, as on the platform.

#include "platform/ui/KesPlatformEvent.h"

#include <cstdint>
#include <functional>
#include <memory>

class QEvent;

class KesModifierFlagsMonitor {
public:
    using Handler = std::function<void(const KesPlatformEvent &event)>;
    // The observer stays until the token is released. Main thread only.
    using Token = std::shared_ptr<void>;
    static Token addObserver(Handler handler);

    // The modifier flags the monitor saw last (its watched bits only).
    static std::uint64_t modifierFlags();
    // What the filter does with an input event: its resulting modifier state
    // is compared with the last one. Answers whether the flags changed.
    static bool noteInputEvent(const QEvent *event);

    // The bits the monitor watches (caps lock and the keypad flag come and
    // go with ordinary keys and are left out).
    static constexpr std::uint64_t watchedFlags = KesPlatformModifierFlag_Shift | KesPlatformModifierFlag_Control |
                                                  KesPlatformModifierFlag_Option | KesPlatformModifierFlag_Command;

    KesModifierFlagsMonitor() = delete;
};
