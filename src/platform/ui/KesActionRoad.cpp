/*
 * Finds the target that carries out a named action and asks it whether the action is enabled, in
 * the manner of a responder chain. Targets are registered for an object, as a window's controller
 * or document, or for the whole process. kesRoadWalk() climbs from a start object through its
 * parents to the window, then tries that window's controller and document, then the process-wide
 * targets, and the first one that responds is taken. routeAction() ties a QAction to this walk,
 * validating at each trigger before sending. The tables hold plain pointers and own neither
 * objects nor targets.
 */
#include "platform/ui/KesActionRoad.h"

#include "platform/ui/KesAlertSound.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/KesPlatformControl.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

namespace {

// The property a road action keeps its action name in.
const char *const kesRoadActionProperty = "kesRoadAction";
// The mixed state of an item, which a checkable QAction cannot show.
const char *const kesRoadMixedProperty = "kesRoadMixedState";
// Set on a menu once its show and hide handlers are connected, so that a repeated request does not
// connect them twice.
const char *const kesRoadMenuWatchedProperty = "kesRoadMenuWatched";

// Targets by their object; an entry goes when its object is destroyed.
struct KesRoadTables {
    QHash<const QObject *, KesActionTarget *> objects;
    QHash<const QObject *, KesActionTarget *> controllers;
    QHash<const QObject *, KesActionTarget *> documents;
    KesActionTarget *application = nullptr;
    KesActionTarget *delegate = nullptr;
    KesActionTarget *documentController = nullptr;
};

// Never destroyed: targets owned by other process-wide objects (documents
// held by the document controller, their windows) leave the road while the
// process exits, after function-local statics made later are gone.
KesRoadTables &kesRoadTables()
{
    static KesRoadTables *const tables = new KesRoadTables;
    return *tables;
}

// One connection per object serves all three tables. Taking a target back leaves the connection in
// place, which does no harm, since removing a key that is not there does nothing. The handler uses
// the pointer only as a key, because the object is already being destroyed.
void kesRoadForgetWhenDestroyed(QObject *object)
{
    // Kept for the process, like the tables.
    static auto *const watched = new QHash<const QObject *, QMetaObject::Connection>;
    if (watched->contains(object))
        return;
    watched->insert(object, QObject::connect(object, &QObject::destroyed, [object] {
                        kesRoadTables().objects.remove(object);
                        kesRoadTables().controllers.remove(object);
                        kesRoadTables().documents.remove(object);
                        // A later object may get the same address. With the old entry left here it
                        // would pass for watched, and its table entries would outlive it.
                        watched->remove(object);
                    }));
}

// Where an action with no explicit receiver starts: the focus widget of the
// window the action belongs to (its menu bar's window), else the
// application's focus widget, else the active window.
QObject *kesRoadStartFor(const QObject *origin)
{
    // The origin is often a QAction, which is no widget, so the climb goes through its parents to
    // the first widget. A null origin skips the loop and leaves the choice to the application's
    // focus.
    for (const QObject *object = origin; object != nullptr; object = object->parent()) {
        const auto *widget = qobject_cast<const QWidget *>(object);
        if (widget == nullptr)
            continue;
        QWidget *window = widget->window();
        // A menu is a window of its own; its owner's window is the one meant.
        while (qobject_cast<QMenu *>(window) != nullptr && window->parentWidget() != nullptr)
            window = window->parentWidget()->window();
        // A menu without an owner names no window, so the search goes on and ends up at the
        // application's focus.
        if (qobject_cast<QMenu *>(window) != nullptr)
            continue;
        // A window remembers its focus widget while it is inactive, so the action stays with its
        // own window even when another one has the keyboard.
        if (QWidget *focus = window->focusWidget())
            return focus;
        return window;
    }
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

// The visitor accepts a target by returning true, which ends the walk; on false the next target is
// asked. With a null start only the process-wide targets are tried.
template <class Visit>
KesActionTarget *kesRoadWalk(QObject *start, Visit visit)
{
    const KesRoadTables &tables = kesRoadTables();
    QObject *last = nullptr;
    for (QObject *object = start; object != nullptr; object = object->parent()) {
        if (KesActionTarget *target = tables.objects.value(object))
            if (visit(target))
                return target;
        last = object;
        auto *widget = qobject_cast<QWidget *>(object);
        // The climb stops at the first window, after that window's own target was asked. Actions
        // started in a dialog therefore do not pass on to the window that owns it.
        if (widget != nullptr && widget->isWindow())
            break;
    }
    // Here last is the window where the climb stopped, or the topmost parent if no window was met.
    // Controllers and documents are found only under that object.
    if (last != nullptr)
        for (const auto *table : {&tables.controllers, &tables.documents})
            if (KesActionTarget *target = table->value(last))
                if (visit(target))
                    return target;
    for (KesActionTarget *target : {tables.application, tables.delegate, tables.documentController})
        if (target != nullptr && visit(target))
            return target;
    return nullptr;
}

} // namespace

// ---- Validated items

KesValidatedItem::~KesValidatedItem() = default;
// The defaults stand for an item without title, tag or represented object in the off state, and
// the default setters discard what they are given.
QString KesValidatedItem::title() const { return QString(); }
void KesValidatedItem::setTitle(const QString &) {}
int KesValidatedItem::state() const { return 0; }
void KesValidatedItem::setState(int) {}
qint64 KesValidatedItem::tag() const { return 0; }
QVariant KesValidatedItem::representedObject() const { return QVariant(); }
// With no sender, validate() starts at the application's focus widget or active window.
QObject *KesValidatedItem::sender() { return nullptr; }

KesActionValidatedItem::KesActionValidatedItem(QAction &action) : m_action(action) {}

// The name set by routeAction() goes first; the menu item's own action name counts only when that
// one is empty.
QString KesActionValidatedItem::actionName() const
{
    const QString road = KesActionRoad::actionNameOf(m_action);
    return road.isEmpty() ? KesMenuItemAction(m_action) : road;
}

QString KesActionValidatedItem::title() const { return m_action.text(); }
void KesActionValidatedItem::setTitle(const QString &title) { m_action.setText(title); }

int KesActionValidatedItem::state() const
{
    // Asked before the checked state, because a mixed item is stored with state 0 underneath and
    // would otherwise read as off.
    if (m_action.property(kesRoadMixedProperty).toBool())
        return -1;
    return KesMenuItemState(m_action);
}

// A state of -1 sets the mixed property and passes 0 on to the item. Setting 0 or 1 clears the
// property again, so an old mixed mark cannot hide the new state. Other values, such as 2, count
// as 0.
void KesActionValidatedItem::setState(int state)
{
    m_action.setProperty(kesRoadMixedProperty, state == -1);
    KesMenuItemSetState(m_action, state == 1 ? 1 : 0);
}

qint64 KesActionValidatedItem::tag() const { return KesMenuItemTag(m_action); }
QVariant KesActionValidatedItem::representedObject() const { return m_action.data(); }
QObject *KesActionValidatedItem::sender() { return &m_action; }

// ---- Targets

KesActionTarget::KesActionTarget() = default;
KesActionTarget::~KesActionTarget()
{
    // A target destroyed before its object leaves no dangling entry.
    KesRoadTables &tables = kesRoadTables();
    // The tables are keyed by object, and one target may stand under several of them, so every
    // entry is looked at. erase() already returns the next entry, so the loop steps on by itself
    // only when nothing was erased.
    for (auto *table : {&tables.objects, &tables.controllers, &tables.documents})
        for (auto it = table->begin(); it != table->end();)
            it = it.value() == this ? table->erase(it) : std::next(it);
    if (tables.application == this)
        tables.application = nullptr;
    if (tables.delegate == this)
        tables.delegate = nullptr;
    if (tables.documentController == this)
        tables.documentController = nullptr;
}

// Adding under a name already in use replaces the earlier entry. Removing an action leaves its
// validator in place.
void KesActionTarget::addAction(const QString &name, Perform perform) { m_actions[name] = std::move(perform); }
void KesActionTarget::addValidator(const QString &name, Validate validate) { m_validators[name] = std::move(validate); }
void KesActionTarget::removeAction(const QString &name) { m_actions.erase(name); }

// Only actions count here: a target with just a validator for a name is passed over by the walk.
bool KesActionTarget::respondsTo(const QString &action) const { return m_actions.count(action) != 0; }

// Runs the action without validating it; callers that need the check make it beforehand. False
// means that the target has no such action.
bool KesActionTarget::perform(const QString &action, QObject *sender)
{
    const auto found = m_actions.find(action);
    if (found == m_actions.end())
        return false;
    // A copy: the action may replace its own entry while it runs.
    const Perform perform = found->second;
    perform(sender);
    return true;
}

// The validator made for this action goes before the general one. An empty result means the target
// has no opinion, which kesRoadValidateFrom() reads as enabled. The item is passed on as
// changeable, so a validator can also set its title or state.
std::optional<bool> KesActionTarget::validate(KesValidatedItem &item) const
{
    const auto partner = m_validators.find(kesValidatorNameForAction(item.actionName()));
    if (partner != m_validators.end())
        return partner->second(item);
    const auto general = m_validators.find(QStringLiteral("validateMenuItem:"));
    if (general != m_validators.end())
        return general->second(item);
    return std::nullopt;
}

void KesActionTarget::performAction(const QString &action, KesPlatformControl *sender) { perform(action, sender); }

// Cuts the name at its first colon: "copy:" gives "copy_validateMenuItem:" and "move:by:" gives
// "move_validateMenuItem:". A name without a colon is used whole.
QString kesValidatorNameForAction(const QString &action)
{
    const qsizetype colon = action.indexOf(QLatin1Char(':'));
    return (colon < 0 ? action : action.left(colon)) + QStringLiteral("_validateMenuItem:");
}

// Translates the platform's modifier names into Qt's, where Ctrl stands for Command and Meta for
// Control. "Command+Option+S" becomes "Ctrl+Alt+S", and "Ctrl+Tab" becomes "Meta+Tab". Each part
// is translated once, so the Ctrl made from Command is not turned into Meta. The plus key survives
// too: "Command++" splits into "Command" and two empty parts, which join to "Ctrl++".
QKeySequence kesKeySequenceFromPlatform(const QString &platformKeys)
{
    QStringList parts = platformKeys.split(QLatin1Char('+'));
    for (QString &part : parts) {
        const QString word = part.trimmed();
        if (word.compare(QStringLiteral("Command"), Qt::CaseInsensitive) == 0 || word.compare(QStringLiteral("Cmd"), Qt::CaseInsensitive) == 0)
            part = QStringLiteral("Ctrl");
        else if (word.compare(QStringLiteral("Option"), Qt::CaseInsensitive) == 0 || word.compare(QStringLiteral("Opt"), Qt::CaseInsensitive) == 0)
            part = QStringLiteral("Alt");
        else if (word.compare(QStringLiteral("Control"), Qt::CaseInsensitive) == 0 || word.compare(QStringLiteral("Ctrl"), Qt::CaseInsensitive) == 0)
            part = QStringLiteral("Meta");
        else
            part = word;
    }
    return QKeySequence(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
}

// ---- The road

namespace KesActionRoad {

// A new target replaces the object's earlier one, and nullptr takes it off the road. The caller
// keeps ownership of the target.
void setTargetForObject(QObject *objectOrWidget, KesActionTarget *target)
{
    if (objectOrWidget == nullptr)
        return;
    if (target == nullptr) {
        kesRoadTables().objects.remove(objectOrWidget);
        return;
    }
    kesRoadTables().objects.insert(objectOrWidget, target);
    kesRoadForgetWhenDestroyed(objectOrWidget);
}

KesActionTarget *targetOfObject(const QObject *objectOrWidget) { return kesRoadTables().objects.value(objectOrWidget); }

// The widget should be a real window, because the walk looks controllers up only under the object
// where its climb ends.
void setWindowController(QWidget *window, KesActionTarget *controller)
{
    if (window == nullptr)
        return;
    if (controller == nullptr) {
        kesRoadTables().controllers.remove(window);
        return;
    }
    kesRoadTables().controllers.insert(window, controller);
    kesRoadForgetWhenDestroyed(window);
}

void setWindowDocument(QWidget *window, KesActionTarget *document)
{
    if (window == nullptr)
        return;
    if (document == nullptr) {
        kesRoadTables().documents.remove(window);
        return;
    }
    kesRoadTables().documents.insert(window, document);
    kesRoadForgetWhenDestroyed(window);
}

KesActionTarget *windowControllerOf(const QWidget *window) { return kesRoadTables().controllers.value(window); }
KesActionTarget *windowDocumentOf(const QWidget *window) { return kesRoadTables().documents.value(window); }

// Replaces all three at once, so a nullptr clears that place rather than keeping the earlier
// target.
void setApplicationTargets(KesActionTarget *application, KesActionTarget *delegate, KesActionTarget *documentController)
{
    KesRoadTables &tables = kesRoadTables();
    tables.application = application;
    tables.delegate = delegate;
    tables.documentController = documentController;
}

// Chooses by respondsTo() alone. A target whose validator would refuse still ends the search, so
// the action is then disabled instead of passing to a target further on.
KesActionTarget *targetForAction(const QString &action, QObject *to)
{
    QObject *start = to != nullptr ? to : kesRoadStartFor(nullptr);
    return kesRoadWalk(start, [&](KesActionTarget *target) { return target->respondsTo(action); });
}

// An explicit receiver is only the starting point, and its parents and window may still take the
// action. No validation happens here. The result is true once a target has performed the action.
bool sendAction(const QString &action, QObject *to, QObject *sender)
{
    KesActionTarget *target = targetForAction(action, to != nullptr ? to : kesRoadStartFor(sender));
    return target != nullptr && target->perform(action, sender);
}

namespace {
bool kesRoadValidateFrom(KesValidatedItem &item, QObject *start)
{
    KesActionTarget *target = targetForAction(item.actionName(), start);
    // An action nobody responds to is disabled, whereas a target without a validator leaves it
    // enabled.
    if (target == nullptr)
        return false;
    return target->validate(item).value_or(true);
}
} // namespace

bool validate(KesValidatedItem &item) { return kesRoadValidateFrom(item, kesRoadStartFor(item.sender())); }

QString actionNameOf(const QAction &action) { return action.property(kesRoadActionProperty).toString(); }

namespace {
// Qt lets a focused text field take Undo and Redo before any shortcut
// (ShortcutOverride); refusing it lets the Edit menu's entries decide
// between the field's undo and the document's.
class KesRoadShortcutOverrideFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        if (qobject_cast<QLineEdit *>(watched) == nullptr && qobject_cast<QTextEdit *>(watched) == nullptr
            && qobject_cast<QPlainTextEdit *>(watched) == nullptr)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->matches(QKeySequence::Undo) && !key->matches(QKeySequence::Redo))
            return false;
        // Both steps are needed: the ignored event tells Qt that the field does not claim the key,
        // so shortcuts get their turn, and returning true keeps the field from seeing the event
        // and accepting it.
        event->ignore();
        return true;
    }
};

// One filter on the application object sees the events of all its widgets. The application owns
// the filter, and the QPointer turns null when it goes, so a later application gets a new one.
// Before an application exists nothing is installed, and the next routeAction() tries again.
void kesRoadInstallShortcutFilter()
{
    static QPointer<KesRoadShortcutOverrideFilter> filter;
    if (filter != nullptr || QCoreApplication::instance() == nullptr)
        return;
    filter = new KesRoadShortcutOverrideFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}
} // namespace

// The parent owns the action and also decides where its walk starts, since kesRoadStartFor()
// climbs from the action through its parents.
QAction *makeAction(const QString &title, const QString &action, const QKeySequence &keys, QObject *parent)
{
    auto *item = new QAction(title, parent);
    if (!keys.isEmpty())
        item->setShortcut(keys);
    routeAction(*item, action);
    return item;
}

// Call this once per action: each call connects another handler, and a single trigger would then
// send the action once for each.
void routeAction(QAction &action, const QString &name)
{
    kesRoadInstallShortcutFilter();
    QAction *item = &action;
    item->setProperty(kesRoadActionProperty, name);
    // The keys work only while the action's window is active, so several windows can each have an
    // action with the same shortcut.
    item->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(item, &QAction::triggered, item, [item] {
        // Shown menus were validated on aboutToShow; a shortcut was not, so
        // every trigger is validated again here.
        const QString name = actionNameOf(*item);
        KesActionValidatedItem validated(*item);
        // Found once and used for both the check and the send, so a focus change made by a
        // validator does not lead the action elsewhere.
        QObject *start = kesRoadStartFor(item);
        // Shown menus never trigger a disabled entry, so a refusal here is a
        // shortcut nobody may take: the platform beeps, as for a key no
        // responder handles.
        if (!kesRoadValidateFrom(validated, start)) {
            KesBeep();
            return;
        }
        sendAction(name, start, item);
    });
}

void validateMenu(QMenu &menu)
{
    for (QAction *item : menu.actions()) {
        // Submenu entries and actions without a road name keep the enabled state they have. A
        // submenu's own items are not reached from here; it needs its own validateMenuOnShow().
        if (item->menu() != nullptr || actionNameOf(*item).isEmpty())
            continue;
        KesActionValidatedItem validated(*item);
        item->setEnabled(validate(validated));
    }
}

// The handlers read the menu's actions each time it opens or closes, so entries added after this
// call are covered as well.
void validateMenuOnShow(QMenu &menu)
{
    if (menu.property(kesRoadMenuWatchedProperty).toBool())
        return;
    menu.setProperty(kesRoadMenuWatchedProperty, true);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] { validateMenu(menu); });
    // Closed menus leave their road actions enabled, so a shortcut always
    // reaches the action, which validates again before it runs.
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, [&menu] {
        for (QAction *item : menu.actions())
            if (item->menu() == nullptr && !actionNameOf(*item).isEmpty())
                item->setEnabled(true);
    });
}

} // namespace KesActionRoad
