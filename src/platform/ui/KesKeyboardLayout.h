#pragma once
// The keyboard layout of this machine as the key events need it: the
// character a key types with no modifier held (so Shift-1 reads "1" where
// Qt's key code gives "!", and a German layout's Z key reads "z" although it
// sits where a US keyboard has its Y), and whether caps lock is on, which Qt
// does not report. Keys are X keycodes (Qt's native scan codes on xcb).
//
// The built-in layout (KesInstalled<KesKeyboardLayout>) is the core keyboard
// of the X server the application talks to, read through xkbcommon-x11;
// elsewhere (offscreen, Wayland) there is none and the events keep reading
// their characters from Qt's key codes. Tests install layouts compiled from
// names.

#include "platform/core/KesInstalled.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>

class KesKeyboardLayout;
using KesKeyboardLayoutPtr = std::shared_ptr<KesKeyboardLayout>;

class KesKeyboardLayout {
public:
    virtual ~KesKeyboardLayout();

    // A keymap compiled from layout and variant names ("us", "de" …) with
    // the default rules and model; nullptr when the names do not compile.
    static KesKeyboardLayoutPtr fromNames(const QString &layout, const QString &variant = QString());
    // The X server's core keyboard; nullptr without an xcb connection.
    static KesKeyboardLayoutPtr builtIn();

    // The character the key types in the current layout group with no
    // modifier held; 0 when it types none (or is no key of the keymap).
    virtual char32_t characterOfKey(std::uint32_t keycode) const = 0;
    // Whether the caps-lock modifier is locked.
    virtual bool isCapsLockOn() const = 0;
};
