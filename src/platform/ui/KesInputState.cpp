/*
 * Answers which modifiers and pointer buttons are held and where the pointer is at the moment of
 * asking. The static calls at the end forward to the installed source. The built-in source keeps
 * the modifiers and caps lock in a cache that is filled either by queries or by application
 * events. Its event filter is installed by the first modifierFlags() call on the application's
 * thread, so caching begins there, while calls from other threads query each time. Pointer
 * position and buttons are not cached.
 */
#include "platform/ui/KesInputState.h"

#include "platform/ui/KesKeyboardLayout.h"
#include "platform/ui/KesPlatformEvent.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <mutex>

KesInputStateSource::~KesInputStateSource() = default;

// Each modifier is tested on its own, so combinations add up: Ctrl with Shift gives the Command
// and Shift bits together. Other Qt modifiers add nothing.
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

namespace {

// The modifier a key event's own key changes: window systems differ on
// whether the event's modifiers hold it, so the state it leaves is made here.
Qt::KeyboardModifiers kesInputStateModifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return Qt::MetaModifier;
    // NoModifier is zero, so noteEvent() leaves the event's own modifiers untouched for ordinary
    // keys.
    default: return Qt::NoModifier;
    }
}

// A separate QObject, because the state class is not one and Qt accepts only QObjects as event
// filters. The raw pointer stays valid because the state owns the filter through Following.
class KesInputStateFilter final : public QObject {
public:
    explicit KesInputStateFilter(KesWindowSystemInputState *state) : m_state(state) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_state->noteEvent(event);
        return false; // it only watches
    }

private:
    KesWindowSystemInputState *m_state;
};

} // namespace

// Held through a pointer, so the const modifierFlags() can still refresh the cache. The mutex
// guards the cached values and their known flags; modifierFlags() touches filter and filtered only
// on the application's thread, outside the mutex.
struct KesWindowSystemInputState::Following {
    Queries queries;
    std::mutex mutex;
    std::unique_ptr<KesInputStateFilter> filter; // made on the application's thread
    // Becomes null when the application is destroyed, so a later application is noticed as a
    // different one.
    QPointer<QCoreApplication> filtered;
    bool modifiersKnown = false; // told by an event (or asked) since the application became active
    Qt::KeyboardModifiers modifiers;
    // Kept apart from modifiersKnown because a key event settles the modifiers but leaves caps
    // lock open.
    bool capsLockKnown = false;
    bool capsLock = false;
};

KesWindowSystemInputState::KesWindowSystemInputState()
    : KesWindowSystemInputState(Queries{
          [] { return QGuiApplication::queryKeyboardModifiers(); },
          [] {
              // Qt reports no caps lock; the keyboard layout's state does.
              const KesKeyboardLayoutPtr keyboard = KesInstalled<KesKeyboardLayout>::current();
              // Without a keyboard layout, caps lock counts as off.
              return keyboard && keyboard->isCapsLockOn();
          },
          [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
      })
{
}

KesWindowSystemInputState::KesWindowSystemInputState(Queries queries) : m_following(std::make_unique<Following>())
{
    m_following->queries = std::move(queries);
}

KesWindowSystemInputState::~KesWindowSystemInputState()
{
    // The application may be destroyed before this state; filtered is then null and there is
    // nothing to detach from.
    if (m_following->filter && m_following->filtered) m_following->filtered->removeEventFilter(m_following->filter.get());
}

void KesWindowSystemInputState::noteEvent(const QEvent *event)
{
    Following &f = *m_following;
    const auto told = [&f](Qt::KeyboardModifiers held) {
        std::lock_guard lock(f.mutex);
        f.modifiers = held;
        f.modifiersKnown = true;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    // Mouse, wheel and tablet events share this base class in Qt 6, so one cast serves them all.
    // Drop events are not input events and need their own cast below.
    case QEvent::TabletRelease: told(static_cast<const QSinglePointEvent *>(event)->modifiers()); break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: told(static_cast<const QDropEvent *>(event)->modifiers()); break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        Qt::KeyboardModifiers held = key->modifiers();
        // A press adds the key's own modifier and a release removes it, whatever the event
        // reported. Shift pressed with no modifiers reported gives Shift; Shift released with Ctrl
        // and Shift reported leaves Ctrl.
        if (const Qt::KeyboardModifiers own = kesInputStateModifierOfKey(key->key()))
            held = event->type() == QEvent::KeyPress ? (held | own) : (held & ~own);
        // told() locks the mutex itself and std::mutex is not recursive, so this call has to come
        // before the lock below.
        told(held);
        std::lock_guard lock(f.mutex);
        f.capsLockKnown = false; // any key may be the caps lock or change the layout
        break;
    }
    case QEvent::ApplicationStateChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        // Keys pressed while another application had the keyboard were
        // never told: ask again.
        std::lock_guard lock(f.mutex);
        // The old values stay in place but are not used again until a query or an event has
        // replaced them.
        f.modifiersKnown = false;
        f.capsLockKnown = false;
        break;
    }
    default: break;
    }
}

std::uint64_t KesWindowSystemInputState::modifierFlags() const
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app) return 0;
    Following &f = *m_following;
    bool following = false;
    // Qt requires an event filter to live in the same thread as the object it watches. On any
    // other thread following stays false, and both queries run on every call.
    if (QThread::currentThread() == app->thread()) {
        // True on the first call and again after the application was replaced; the existing filter
        // object is then reused.
        if (f.filtered != app) {
            // The filter starts following now; until an event tells, ask.
            if (!f.filter) f.filter = std::make_unique<KesInputStateFilter>(const_cast<KesWindowSystemInputState *>(this));
            app->installEventFilter(f.filter.get());
            f.filtered = app;
            std::lock_guard lock(f.mutex);
            f.modifiersKnown = f.capsLockKnown = false;
        }
        following = f.queries.isApplicationActive();
    }
    // The queries below run while this lock is held, so they must not call back into
    // modifierFlags() or noteEvent().
    std::lock_guard lock(f.mutex);
    // Storing following as the known flag decides whether the answer may be reused. While active,
    // a first call asks and a second reads the cache; while inactive, both calls ask.
    if (!following || !f.modifiersKnown) {
        f.modifiers = f.queries.keyboardModifiers();
        f.modifiersKnown = following;
    }
    // Right after a key event in an active application, only this query runs, since the event
    // already told the modifiers.
    if (!following || !f.capsLockKnown) {
        f.capsLock = f.queries.isCapsLockOn();
        f.capsLockKnown = following;
    }
    // The keypad flag belongs to key events, not to the keyboard's state.
    std::uint64_t flags = KesModifierFlagsFromQt(f.modifiers & ~Qt::KeypadModifier);
    if (f.capsLock) flags |= KesPlatformModifierFlag_CapsLock;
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
    // Left and middle together give 1 | 4 = 5. Further buttons, such as back and forward, are
    // dropped.
    return (held & Qt::LeftButton ? 1u : 0u) | (held & Qt::RightButton ? 2u : 0u) | (held & Qt::MiddleButton ? 4u : 0u);
}

// Each call makes a new state with its own cache and, once asked, its own filter.
KesInputStateSourcePtr KesInputStateSource::builtIn() { return std::make_shared<KesWindowSystemInputState>(); }

std::uint64_t KesInputState::modifierFlags() { return KesInstalled<KesInputStateSource>::current()->modifierFlags(); }
cg::Point KesInputState::pointerLocation() { return KesInstalled<KesInputStateSource>::current()->pointerLocation(); }
unsigned KesInputState::pressedMouseButtons() { return KesInstalled<KesInputStateSource>::current()->pressedMouseButtons(); }
bool KesInputState::isShiftPressed() { return modifierFlags() & KesPlatformModifierFlag_Shift; }
// With the built-in source this is true for Qt's Meta key; Qt's Ctrl shows up in
// isCommandPressed().
bool KesInputState::isControlPressed() { return modifierFlags() & KesPlatformModifierFlag_Control; }
bool KesInputState::isOptionPressed() { return modifierFlags() & KesPlatformModifierFlag_Option; }
bool KesInputState::isCommandPressed() { return modifierFlags() & KesPlatformModifierFlag_Command; }
