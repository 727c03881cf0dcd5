#include "platform/ui/KesInputConverter.h"

#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesInputState.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QStyleHints>
#include <QtGui/QWheelEvent>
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

char16_t KesInputConverter::functionKeyCharacter(int key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return char16_t(KesPlatformKey_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Up: return KesPlatformKey_UpArrow;
    case Qt::Key_Down: return KesPlatformKey_DownArrow;
    case Qt::Key_Left: return KesPlatformKey_LeftArrow;
    case Qt::Key_Right: return KesPlatformKey_RightArrow;
    case Qt::Key_Insert: return KesPlatformKey_Insert;
    case Qt::Key_Delete: return KesPlatformKey_Delete;
    case Qt::Key_Home: return KesPlatformKey_Home;
    case Qt::Key_End: return KesPlatformKey_End;
    case Qt::Key_PageUp: return KesPlatformKey_PageUp;
    case Qt::Key_PageDown: return KesPlatformKey_PageDown;
    default: return 0;
    }
}

long KesInputConverter::countPress(int button, cg::Point location)
{
    const double time = now();
    const bool continues = m_lastPress.count > 0 && m_lastPress.button == button && time - m_lastPress.time <= m_clickInterval &&
                           std::hypot(location.x - m_lastPress.location.x, location.y - m_lastPress.location.y) <= m_clickDistance;
    m_lastPress = {button, time, location, continues ? m_lastPress.count + 1 : 1};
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
        out.clickCount = countPress(button, out.locationOnScreen);
        break;
    case QEvent::MouseButtonRelease:
        out.buttonNumber = button;
        out.type = button == 0 ? KesPlatformEventType_LeftMouseUp
                 : button == 1 ? KesPlatformEventType_RightMouseUp
                               : KesPlatformEventType_OtherMouseUp;
        out.clickCount = m_lastPress.button == button ? m_lastPress.count : 1;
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
        if (out.type != KesPlatformEventType_MouseMoved)
            out.clickCount = m_lastPress.button == out.buttonNumber ? m_lastPress.count : 1;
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
