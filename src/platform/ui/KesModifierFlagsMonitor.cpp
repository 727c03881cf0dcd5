#include "platform/ui/KesModifierFlagsMonitor.h"

#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesInputConverter.h"
#include "platform/ui/KesInputState.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

struct Observer {
    KesModifierFlagsMonitor::Handler handler;
};

class Filter final : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        KesModifierFlagsMonitor::noteInputEvent(event);
        return false; // the monitor only watches
    }
};

struct State {
    std::vector<std::weak_ptr<Observer>> observers;
    std::uint64_t flags = 0;
    Filter *filter = nullptr; // lives for the process once made
    QCoreApplication *filteredApplication = nullptr;
};

State &state()
{
    static State *s = new State; // lives for the process: tokens may be released at exit
    return *s;
}

// Installs the filter on the application when there is one and it lacks it.
void installFilter()
{
    State &s = state();
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || s.filteredApplication == app) return;
    if (!s.filter) s.filter = new Filter;
    app->installEventFilter(s.filter);
    s.filteredApplication = app;
    // Start from what the window system says is held now.
    s.flags = KesInputState::modifierFlags() & KesModifierFlagsMonitor::watchedFlags;
}

void removeFilterWhenUnobserved()
{
    State &s = state();
    s.observers.erase(std::remove_if(s.observers.begin(), s.observers.end(), [](const auto &o) { return o.expired(); }), s.observers.end());
    if (!s.observers.empty() || !s.filteredApplication) return;
    if (QCoreApplication::instance() == s.filteredApplication) s.filteredApplication->removeEventFilter(s.filter);
    s.filteredApplication = nullptr;
}

// The modifier state an input event leaves, nothing for other events.
std::optional<KesPlatformEvent> stateAfter(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->isAutoRepeat()) return std::nullopt;
        return KesInputConverter::shared().convertKey(key);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel: {
        // Not through the converter: that would count the presses twice.
        const auto *pointer = static_cast<const QSinglePointEvent *>(event);
        KesPlatformEvent out;
        out.locationOnScreen = {pointer->globalPosition().x(), pointer->globalPosition().y()};
        out.modifierFlags = KesModifierFlagsFromQt(pointer->modifiers());
        return out;
    }
    default: return std::nullopt;
    }
}

} // namespace

KesModifierFlagsMonitor::Token KesModifierFlagsMonitor::addObserver(Handler handler)
{
    auto observer = std::make_shared<Observer>(Observer{std::move(handler)});
    installFilter();
    state().observers.push_back(observer);
    // Releasing the token drops the observer and, with the last one, the filter.
    return Token(observer.get(), [observer](void *) mutable {
        observer.reset();
        removeFilterWhenUnobserved();
    });
}

std::uint64_t KesModifierFlagsMonitor::modifierFlags() { return state().flags; }

bool KesModifierFlagsMonitor::noteInputEvent(const QEvent *event)
{
    if (!event) return false;
    const std::optional<KesPlatformEvent> after = stateAfter(event);
    if (!after) return false;
    State &s = state();
    const std::uint64_t flags = after->modifierFlags & watchedFlags;
    if (flags == s.flags) return false;
    s.flags = flags;
    KesPlatformEvent changed;
    changed.type = KesPlatformEventType_FlagsChanged;
    changed.timestamp = KesRunLoop::main().now();
    changed.locationOnScreen = after->locationOnScreen;
    changed.modifierFlags = after->modifierFlags;
    // A handler may add or release observers meanwhile.
    std::vector<std::shared_ptr<Observer>> current;
    for (const auto &weak : s.observers)
        if (std::shared_ptr<Observer> o = weak.lock()) current.push_back(std::move(o));
    for (const auto &o : current)
        if (o->handler) o->handler(changed);
    return true;
}
