#include "platform/ui/KesInputState.h"

#include "platform/ui/KesKeyboardLayout.h"
#include "platform/ui/KesPlatformEvent.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

KesInputStateSource::~KesInputStateSource() = default;

std::uint64_t KesModifierFlagsFromQt(Qt::KeyboardModifiers modifiers)
{
    std::uint64_t flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= KesPlatformModifierFlag_Shift;
    if (modifiers & Qt::ControlModifier) flags |= KesPlatformModifierFlag_Command;
    if (modifiers & Qt::AltModifier) flags |= KesPlatformModifierFlag_Option;
    if (modifiers & Qt::MetaModifier) flags |= KesPlatformModifierFlag_Control;
    if (modifiers & Qt::KeypadModifier) flags |= KesPlatformModifierFlag_NumericPad;
    return flags;
}

std::uint64_t KesWindowSystemInputState::modifierFlags() const
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return 0;
    // The keypad flag belongs to key events, not to the keyboard's state.
    std::uint64_t flags = KesModifierFlagsFromQt(QGuiApplication::queryKeyboardModifiers() & ~Qt::KeypadModifier);
    // Qt reports no caps lock; the keyboard layout's state does.
    if (const KesKeyboardLayoutPtr keyboard = KesInstalled<KesKeyboardLayout>::current(); keyboard && keyboard->isCapsLockOn())
        flags |= KesPlatformModifierFlag_CapsLock;
    return flags;
}

cg::Point KesWindowSystemInputState::pointerLocation() const
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return {};
    const QPoint p = QCursor::pos();
    return {double(p.x()), double(p.y())};
}

unsigned KesWindowSystemInputState::pressedMouseButtons() const
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return 0;
    const Qt::MouseButtons held = QGuiApplication::mouseButtons();
    return (held & Qt::LeftButton ? 1u : 0u) | (held & Qt::RightButton ? 2u : 0u) | (held & Qt::MiddleButton ? 4u : 0u);
}

KesInputStateSourcePtr KesInputStateSource::builtIn() { return std::make_shared<KesWindowSystemInputState>(); }

std::uint64_t KesInputState::modifierFlags() { return KesInstalled<KesInputStateSource>::current()->modifierFlags(); }
cg::Point KesInputState::pointerLocation() { return KesInstalled<KesInputStateSource>::current()->pointerLocation(); }
unsigned KesInputState::pressedMouseButtons() { return KesInstalled<KesInputStateSource>::current()->pressedMouseButtons(); }
bool KesInputState::isShiftPressed() { return modifierFlags() & KesPlatformModifierFlag_Shift; }
bool KesInputState::isControlPressed() { return modifierFlags() & KesPlatformModifierFlag_Control; }
bool KesInputState::isOptionPressed() { return modifierFlags() & KesPlatformModifierFlag_Option; }
bool KesInputState::isCommandPressed() { return modifierFlags() & KesPlatformModifierFlag_Command; }
