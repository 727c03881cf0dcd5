#pragma once
// The state of the input devices right now, as opposed to what an event
// recorded: the modifier keys held (the platform's class-level modifier
// flags) and the pointer's screen location. Conversions of events read the
// modifiers here at conversion time; periodic events read the pointer here.
// The state comes from the source installed through
// KesInstalled<KesInputStateSource>: the window system's when none is, a
// KesManualInputState in tests.

#include "platform/core/KesInstalled.h"
#include "platform/geometry/CGGeometry.h"

#include <QtCore/Qt>
#include <cstdint>
#include <functional>
#include <memory>

class QEvent;

class KesInputStateSource;
using KesInputStateSourcePtr = std::shared_ptr<KesInputStateSource>;

class KesInputStateSource {
public:
    virtual ~KesInputStateSource();
    // The platform modifier flags (KesPlatformModifierFlag bits) held now.
    virtual std::uint64_t modifierFlags() const = 0;
    // The pointer now, in screen coordinates.
    virtual cg::Point pointerLocation() const = 0;
    // The pointer buttons held now, as the platform's bit mask (1 the left
    // button, 2 the right, 4 the middle); none unless the source knows better.
    virtual unsigned pressedMouseButtons() const { return 0; }

    // The window system's state.
    static KesInputStateSourcePtr builtIn();
};

// Reads the window system: the keyboard modifiers held now (with the
// conventions' key table) and the cursor position. Without a GUI application
// no key is held and the pointer is at the origin. Qt reports no caps-lock
// state: that bit comes from the keyboard layout (KesKeyboardLayout), where
// there is one.
//
// Asking the window system is a round trip to its server, and the pointer's
// moves ask at every step: while the application is active, the modifiers
// are followed through the input events it receives (each carries the keys
// held), and the server is asked only when no event has told them since the
// application became active. The caps lock is asked again after a key event.
class KesWindowSystemInputState final : public KesInputStateSource {
public:
    // The questions to the window system (replaceable to count them).
    struct Queries {
        std::function<Qt::KeyboardModifiers()> keyboardModifiers;
        std::function<bool()> isCapsLockOn;
        std::function<bool()> isApplicationActive;
    };
    KesWindowSystemInputState();
    explicit KesWindowSystemInputState(Queries queries);
    ~KesWindowSystemInputState() override;

    std::uint64_t modifierFlags() const override;
    cg::Point pointerLocation() const override;
    unsigned pressedMouseButtons() const override;

    // What an input event says of the keys held (the application's event
    // filter passes every event here).
    void noteEvent(const QEvent *event);

private:
    struct Following;
    std::unique_ptr<Following> m_following;
};

// A state for tests: holds what it is told.
class KesManualInputState final : public KesInputStateSource {
public:
    std::uint64_t modifierFlags() const override { return m_flags; }
    cg::Point pointerLocation() const override { return m_pointer; }
    void setModifierFlags(std::uint64_t flags) { m_flags = flags; }
    void setPointerLocation(cg::Point location) { m_pointer = location; }
    unsigned pressedMouseButtons() const override { return m_buttons; }
    void setPressedMouseButtons(unsigned buttons) { m_buttons = buttons; }

private:
    unsigned m_buttons = 0;
    std::uint64_t m_flags = 0;
    cg::Point m_pointer;
};

class KesInputState {
public:
    static std::uint64_t modifierFlags();
    static cg::Point pointerLocation();
    static unsigned pressedMouseButtons();
    static bool isShiftPressed();
    static bool isControlPressed();
    static bool isOptionPressed();
    static bool isCommandPressed();
};

// The platform modifier flags of Qt's keyboard modifiers through the key
// table: Shift → Shift, Ctrl → Command, Alt → Option, Meta → Control, and the
// keypad flag → numeric pad.
std::uint64_t KesModifierFlagsFromQt(Qt::KeyboardModifiers modifiers);
