#include "platform/ui/KesInputConverter.h"

#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesKeyboardLayout.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QStyleHints>
#include <QtGui/QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

cg::Point screenPoint(QPointF p) { return {p.x(), p.y()}; }

// Qt's buttons as the platform numbers them.
int buttonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 0;
    case Qt::RightButton: return 1;
    case Qt::MiddleButton: return 2;
    default: {
        int n = 3;
        for (unsigned bit = Qt::BackButton; bit && bit != unsigned(button); bit <<= 1) ++n;
        return n;
    }
    }
}

// The modifier flag a key stands for, 0 for a key that is no modifier.
std::uint64_t modifierFlagOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift: return KesPlatformModifierFlag_Shift;
    case Qt::Key_Control: return KesPlatformModifierFlag_Command;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return KesPlatformModifierFlag_Option;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return KesPlatformModifierFlag_Control;
    case Qt::Key_CapsLock: return KesPlatformModifierFlag_CapsLock;
    default: return 0;
    }
}

KesPlatformEventPhase phaseFromQt(Qt::ScrollPhase phase)
{
    switch (phase) {
    case Qt::ScrollBegin: return KesPlatformEventPhase_Began;
    case Qt::ScrollUpdate: return KesPlatformEventPhase_Changed;
    case Qt::ScrollEnd: return KesPlatformEventPhase_Ended;
    default: return KesPlatformEventPhase_None;
    }
}

} // namespace

KesInputConverter::KesInputConverter(KesTimeSourcePtr clock) : m_clock(std::move(clock))
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_clickInterval = app->styleHints()->mouseDoubleClickInterval() / 1000.0;
        m_clickDistance = app->styleHints()->mouseDoubleClickDistance();
    }
}

KesInputConverter &KesInputConverter::shared()
{
    static KesInputConverter *converter = new KesInputConverter; // lives for the process
    return *converter;
}

double KesInputConverter::now() const { return m_clock ? m_clock->now() : KesRunLoop::main().now(); }

namespace {

// This machine's keys: Qt's key, the platform's character of a key that
// types none (0 for the others) and the platform's virtual key code (the
// code of the key at that place of a US keyboard). Keypad keys are those
// Qt marks with the keypad modifier.
struct KesKeyTableEntry {
    int qtKey;
    char16_t functionCharacter;
    unsigned short keyCode;
};

constexpr KesKeyTableEntry kesKeyTable[] = {
    {Qt::Key_A, 0, 0}, {Qt::Key_S, 0, 1}, {Qt::Key_D, 0, 2}, {Qt::Key_F, 0, 3}, {Qt::Key_H, 0, 4}, {Qt::Key_G, 0, 5},
    {Qt::Key_Z, 0, 6}, {Qt::Key_X, 0, 7}, {Qt::Key_C, 0, 8}, {Qt::Key_V, 0, 9}, {Qt::Key_B, 0, 11}, {Qt::Key_Q, 0, 12},
    {Qt::Key_W, 0, 13}, {Qt::Key_E, 0, 14}, {Qt::Key_R, 0, 15}, {Qt::Key_Y, 0, 16}, {Qt::Key_T, 0, 17}, {Qt::Key_1, 0, 18},
    {Qt::Key_2, 0, 19}, {Qt::Key_3, 0, 20}, {Qt::Key_4, 0, 21}, {Qt::Key_6, 0, 22}, {Qt::Key_5, 0, 23}, {Qt::Key_Equal, 0, 24},
    {Qt::Key_9, 0, 25}, {Qt::Key_7, 0, 26}, {Qt::Key_Minus, 0, 27}, {Qt::Key_8, 0, 28}, {Qt::Key_0, 0, 29},
    {Qt::Key_BracketRight, 0, 30}, {Qt::Key_O, 0, 31}, {Qt::Key_U, 0, 32}, {Qt::Key_BracketLeft, 0, 33}, {Qt::Key_I, 0, 34},
    {Qt::Key_P, 0, 35}, {Qt::Key_Return, 0, 36}, {Qt::Key_L, 0, 37}, {Qt::Key_J, 0, 38}, {Qt::Key_Apostrophe, 0, 39},
    {Qt::Key_K, 0, 40}, {Qt::Key_Semicolon, 0, 41}, {Qt::Key_Backslash, 0, 42}, {Qt::Key_Comma, 0, 43}, {Qt::Key_Slash, 0, 44},
    {Qt::Key_N, 0, 45}, {Qt::Key_M, 0, 46}, {Qt::Key_Period, 0, 47}, {Qt::Key_Tab, 0, 48}, {Qt::Key_Backtab, 0, 48},
    {Qt::Key_Space, 0, 49}, {Qt::Key_QuoteLeft, 0, 50}, {Qt::Key_Backspace, 0, 51}, {Qt::Key_Escape, 0, 53},
    {Qt::Key_Control, 0, 55}, {Qt::Key_Shift, 0, 56}, {Qt::Key_CapsLock, 0, 57}, {Qt::Key_Alt, 0, 58}, {Qt::Key_AltGr, 0, 61},
    {Qt::Key_Meta, 0, 59}, {Qt::Key_Super_L, 0, 59}, {Qt::Key_Super_R, 0, 62}, {Qt::Key_Enter, 0, 76},
    {Qt::Key_F1, KesPlatformKey_F1, 122}, {Qt::Key_F2, KesPlatformKey_F1 + 1, 120}, {Qt::Key_F3, KesPlatformKey_F1 + 2, 99},
    {Qt::Key_F4, KesPlatformKey_F1 + 3, 118}, {Qt::Key_F5, KesPlatformKey_F1 + 4, 96}, {Qt::Key_F6, KesPlatformKey_F1 + 5, 97},
    {Qt::Key_F7, KesPlatformKey_F1 + 6, 98}, {Qt::Key_F8, KesPlatformKey_F1 + 7, 100}, {Qt::Key_F9, KesPlatformKey_F1 + 8, 101},
    {Qt::Key_F10, KesPlatformKey_F1 + 9, 109}, {Qt::Key_F11, KesPlatformKey_F1 + 10, 103}, {Qt::Key_F12, KesPlatformKey_F1 + 11, 111},
    {Qt::Key_F13, KesPlatformKey_F1 + 12, 105}, {Qt::Key_F14, KesPlatformKey_F1 + 13, 107}, {Qt::Key_F15, KesPlatformKey_F1 + 14, 113},
    {Qt::Key_F16, KesPlatformKey_F1 + 15, 106}, {Qt::Key_F17, KesPlatformKey_F1 + 16, 64}, {Qt::Key_F18, KesPlatformKey_F1 + 17, 79},
    {Qt::Key_F19, KesPlatformKey_F1 + 18, 80}, {Qt::Key_F20, KesPlatformKey_F1 + 19, 90},
    {Qt::Key_Insert, KesPlatformKey_Insert, 114}, {Qt::Key_Help, 0, 114}, {Qt::Key_Home, KesPlatformKey_Home, 115},
    {Qt::Key_PageUp, KesPlatformKey_PageUp, 116}, {Qt::Key_Delete, KesPlatformKey_Delete, 117}, {Qt::Key_End, KesPlatformKey_End, 119},
    {Qt::Key_PageDown, KesPlatformKey_PageDown, 121}, {Qt::Key_Left, KesPlatformKey_LeftArrow, 123},
    {Qt::Key_Right, KesPlatformKey_RightArrow, 124}, {Qt::Key_Down, KesPlatformKey_DownArrow, 125},
    {Qt::Key_Up, KesPlatformKey_UpArrow, 126},
};

// The keypad's keys by Qt's key (with the keypad modifier set).
constexpr KesKeyTableEntry kesKeypadTable[] = {
    {Qt::Key_Period, 0, 65}, {Qt::Key_Asterisk, 0, 67}, {Qt::Key_Plus, 0, 69}, {Qt::Key_Clear, 0, 71}, {Qt::Key_NumLock, 0, 71},
    {Qt::Key_Slash, 0, 75}, {Qt::Key_Enter, 0, 76}, {Qt::Key_Minus, 0, 78}, {Qt::Key_Equal, 0, 81}, {Qt::Key_0, 0, 82},
    {Qt::Key_1, 0, 83}, {Qt::Key_2, 0, 84}, {Qt::Key_3, 0, 85}, {Qt::Key_4, 0, 86}, {Qt::Key_5, 0, 87}, {Qt::Key_6, 0, 88},
    {Qt::Key_7, 0, 89}, {Qt::Key_8, 0, 91}, {Qt::Key_9, 0, 92},
};

const KesKeyTableEntry *kesFindKey(int key, bool keypad)
{
    if (keypad)
        for (const KesKeyTableEntry &entry : kesKeypadTable)
            if (entry.qtKey == key) return &entry;
    for (const KesKeyTableEntry &entry : kesKeyTable)
        if (entry.qtKey == key) return &entry;
    return nullptr;
}

} // namespace

char16_t KesInputConverter::functionKeyCharacter(int key)
{
    // F21 to F35 have no place on the platform's keyboard but keep their characters.
    if (key >= Qt::Key_F21 && key <= Qt::Key_F35) return char16_t(KesPlatformKey_F1 + (key - Qt::Key_F1));
    const KesKeyTableEntry *entry = kesFindKey(key, false);
    return entry ? entry->functionCharacter : char16_t(0);
}

unsigned short KesInputConverter::virtualKeyCode(int key, bool keypad)
{
    const KesKeyTableEntry *entry = kesFindKey(key, keypad);
    return entry ? entry->keyCode : KesPlatformKeyCodeUnknown;
}

bool KesInputConverter::withinClickDistance(cg::Point location) const
{
    return std::hypot(location.x - m_lastPress.location.x, location.y - m_lastPress.location.y) <= m_clickDistance;
}

double KesInputConverter::secondsSinceLastPress(double time, quint64 stamp) const
{
    // The window system's times when both events carry one: a program
    // busy with the first click reads the second one late, and the clock
    // would tell the user's double click from two single ones.
    if (stamp != 0 && m_lastPress.stamp != 0 && stamp >= m_lastPress.stamp) return double(stamp - m_lastPress.stamp) / 1000.0;
    return time - m_lastPress.time;
}

namespace {
// How many stamped presses the converter remembers: more than a tracking loop queues before it hands them back.
constexpr std::size_t kRecentPresses = 16;
} // namespace

long KesInputConverter::countPress(int button, cg::Point location, quint64 stamp, bool reportedDouble)
{
    if (stamp != 0) {
        // Handed back in the order they were read: the first of this time.
        const auto seen = std::find_if(m_recentPresses.begin(), m_recentPresses.end(), [&](const Press &press) {
            return press.readAgain && press.stamp == stamp && press.button == button && press.location.x == location.x &&
                   press.location.y == location.y;
        });
        if (seen != m_recentPresses.end()) {
            seen->readAgain = false;
            m_lastPress = *seen;
            return m_lastPress.count;
        }
    }
    const double time = now();
    // A press Qt reports as a double click was timed by the window system already.
    const bool continues = m_lastPress.count > 0 && m_lastPress.button == button &&
                           (reportedDouble || secondsSinceLastPress(time, stamp) <= m_clickInterval) && withinClickDistance(location);
    m_lastPress = {button, time, stamp, location, continues ? m_lastPress.count + 1 : 1, false};
    if (stamp != 0) {
        m_recentPresses.push_back(m_lastPress);
        if (m_recentPresses.size() > kRecentPresses) m_recentPresses.pop_front();
    }
    return m_lastPress.count;
}

void KesInputConverter::expectPressReadAgain(quint64 stamp)
{
    if (stamp == 0) return;
    // Two presses may share a time (synthesised ones): the first not yet expected.
    for (Press &press : m_recentPresses)
        if (press.stamp == stamp && !press.readAgain) {
            press.readAgain = true;
            return;
        }
}

long KesInputConverter::releaseCount(cg::Point location, quint64 stamp) const
{
    // A release that ends a drag, or comes too late, is no click.
    if (m_lastPress.leftClickDistance || !withinClickDistance(location) || secondsSinceLastPress(now(), stamp) > m_clickInterval) return 0;
    return m_lastPress.count;
}

KesPlatformEvent KesInputConverter::convertMouse(const QMouseEvent *event)
{
    KesPlatformEvent out;
    out.timestamp = now();
    out.locationOnScreen = screenPoint(event->globalPosition());
    out.modifierFlags = KesModifierFlagsFromQt(event->modifiers());
    const int button = buttonNumber(event->button());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // our own counter tells the click number
        out.buttonNumber = button;
        out.type = button == 0 ? KesPlatformEventType_LeftMouseDown
                 : button == 1 ? KesPlatformEventType_RightMouseDown
                               : KesPlatformEventType_OtherMouseDown;
        out.clickCount = countPress(button, out.locationOnScreen, event->timestamp(), event->type() == QEvent::MouseButtonDblClick);
        break;
    case QEvent::MouseButtonRelease:
        out.buttonNumber = button;
        out.type = button == 0 ? KesPlatformEventType_LeftMouseUp
                 : button == 1 ? KesPlatformEventType_RightMouseUp
                               : KesPlatformEventType_OtherMouseUp;
        out.clickCount = m_lastPress.button == button ? releaseCount(out.locationOnScreen, event->timestamp()) : 1;
        break;
    default: { // a move, a drag while a button is held
        const Qt::MouseButtons held = event->buttons();
        if (held & Qt::LeftButton) {
            out.type = KesPlatformEventType_LeftMouseDragged;
            out.buttonNumber = 0;
        } else if (held & Qt::RightButton) {
            out.type = KesPlatformEventType_RightMouseDragged;
            out.buttonNumber = 1;
        } else if (held != Qt::NoButton) {
            out.type = KesPlatformEventType_OtherMouseDragged;
            out.buttonNumber = 2;
        } else {
            out.type = KesPlatformEventType_MouseMoved;
        }
        if (out.type != KesPlatformEventType_MouseMoved) {
            out.clickCount = m_lastPress.button == out.buttonNumber ? m_lastPress.count : 1;
            if (m_lastPress.button == out.buttonNumber && !withinClickDistance(out.locationOnScreen)) m_lastPress.leftClickDistance = true;
        }
        break;
    }
    }
    return out;
}

KesPlatformEvent KesInputConverter::convertKey(const QKeyEvent *event)
{
    KesPlatformEvent out;
    out.timestamp = now();
    out.locationOnScreen = KesInputState::pointerLocation();
    out.modifierFlags = KesModifierFlagsFromQt(event->modifiers());
    const int key = event->key();
    const bool press = event->type() == QEvent::KeyPress;
    if (const std::uint64_t flag = modifierFlagOfKey(key)) {
        // Window systems differ on whether the event's own key is in its
        // modifiers; the platform reports the state the key leaves behind.
        out.type = KesPlatformEventType_FlagsChanged;
        out.modifierFlags = press ? (out.modifierFlags | flag) : (out.modifierFlags & ~flag);
        return out;
    }
    out.type = press ? KesPlatformEventType_KeyDown : KesPlatformEventType_KeyUp;
    out.isARepeat = event->isAutoRepeat();
    out.keyCode = virtualKeyCode(key, event->modifiers() & Qt::KeypadModifier);

    char16_t layout = 0;   // what the key types without modifiers
    char16_t ignoring = 0; // what it types ignoring the modifiers but Shift
    if (const char16_t function = functionKeyCharacter(key)) {
        ignoring = function;
    } else {
        switch (key) {
        case Qt::Key_Backspace: ignoring = 127; break;
        case Qt::Key_Return: ignoring = 13; break;
        case Qt::Key_Enter: ignoring = 3; break;
        case Qt::Key_Tab: ignoring = 9; break;
        case Qt::Key_Backtab: ignoring = 25; break;
        case Qt::Key_Escape: ignoring = 27; break;
        default:
            if (key >= Qt::Key_A && key <= Qt::Key_Z) {
                layout = char16_t('a' + (key - Qt::Key_A));
                ignoring = (event->modifiers() & Qt::ShiftModifier) ? char16_t(key) : layout;
            } else if (key >= Qt::Key_Space && key < 0x10000 && key != 127) {
                // Qt names a printable key by its character (a shifted symbol
                // keeps the symbol, as this layer cannot un-shift a layout).
                layout = QChar(char16_t(key)).toLower().unicode();
                ignoring = layout;
            }
        }
    }
    out.characters = event->text();
    if (out.characters.isEmpty() && ignoring) out.characters = QString(QChar(ignoring));
    out.charactersIgnoringModifiers = ignoring ? QString(QChar(ignoring)) : QString();
    // Where the window system tells the key's place, the keyboard layout
    // says what it types without modifiers (Shift-1 is "1", not Qt's "!").
    if (const KesKeyboardLayoutPtr keyboard = KesInstalled<KesKeyboardLayout>::current(); keyboard && event->nativeScanCode()) {
        const char32_t typed = keyboard->characterOfKey(event->nativeScanCode());
        if (typed && typed < 0x10000) layout = char16_t(typed);
    }
    out.characterIgnoringAllModifiers = KesCharacterIgnoringAllModifiers(layout, out.charactersIgnoringModifiers);
    return out;
}

KesPlatformEvent KesInputConverter::convertWheel(const QWheelEvent *event)
{
    KesPlatformEvent out;
    out.type = KesPlatformEventType_ScrollWheel;
    out.timestamp = now();
    out.locationOnScreen = screenPoint(event->globalPosition());
    out.modifierFlags = KesModifierFlagsFromQt(event->modifiers());
    const bool precise = !event->pixelDelta().isNull();
    out.hasPreciseScrollingDeltas = precise;
    const auto *device = event->pointingDevice();
    // Only trackpads report phases; their end (and a pause) carries no delta,
    // and must still read as a trackpad's, or the gesture never ends.
    const bool phased = event->phase() != Qt::NoScrollPhase;
    const bool touchpad = precise || phased || (device && device->type() == QInputDevice::DeviceType::TouchPad);
    out.subtype = touchpad ? KesPlatformEventSubtype_Tablet : KesPlatformEventSubtype_Mouse;
    if (precise) {
        out.scrollingDeltaX = event->pixelDelta().x();
        out.scrollingDeltaY = event->pixelDelta().y();
    } else {
        // One notch of a wheel is 120 eighths of a degree, one line for the platform.
        out.scrollingDeltaX = event->angleDelta().x() / 120.0;
        out.scrollingDeltaY = event->angleDelta().y() / 120.0;
    }
    if (event->phase() == Qt::ScrollMomentum) {
        out.phase = KesPlatformEventPhase_None;
        out.momentumPhase = KesPlatformEventPhase_Changed;
    } else {
        out.phase = phaseFromQt(event->phase());
    }
    return out;
}

std::optional<KesPlatformEvent> KesInputConverter::convertNativeGesture(const QNativeGestureEvent *event)
{
    KesPlatformEvent out;
    out.type = KesPlatformEventType_Magnify;
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture: out.phase = KesPlatformEventPhase_Began; break;
    case Qt::EndNativeGesture: out.phase = KesPlatformEventPhase_Ended; break;
    case Qt::ZoomNativeGesture:
        out.phase = KesPlatformEventPhase_Changed;
        out.magnification = std::isfinite(event->value()) ? event->value() : 0;
        break;
    default: return std::nullopt;
    }
    out.timestamp = now();
    out.locationOnScreen = screenPoint(event->globalPosition());
    out.modifierFlags = KesModifierFlagsFromQt(event->modifiers());
    out.subtype = KesPlatformEventSubtype_Tablet;
    return out;
}

std::optional<KesPlatformEvent> KesInputConverter::convert(const QEvent *event)
{
    if (!event) return std::nullopt;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return convertMouse(static_cast<const QMouseEvent *>(event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return convertKey(static_cast<const QKeyEvent *>(event));
    case QEvent::Wheel: return convertWheel(static_cast<const QWheelEvent *>(event));
    case QEvent::NativeGesture: return convertNativeGesture(static_cast<const QNativeGestureEvent *>(event));
    case QEvent::Enter: {
        KesPlatformEvent out;
        out.type = KesPlatformEventType_MouseEntered;
        out.timestamp = now();
        out.locationOnScreen = screenPoint(static_cast<const QEnterEvent *>(event)->globalPosition());
        out.modifierFlags = KesInputState::modifierFlags();
        return out;
    }
    case QEvent::Leave: {
        KesPlatformEvent out;
        out.type = KesPlatformEventType_MouseExited;
        out.timestamp = now();
        out.locationOnScreen = KesInputState::pointerLocation();
        out.modifierFlags = KesInputState::modifierFlags();
        return out;
    }
    default: return std::nullopt;
    }
}
