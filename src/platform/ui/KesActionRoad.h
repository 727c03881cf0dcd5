#pragma once
// The road an action travels, by name, to whoever answers it: the focus
// widget and its ancestors, the window, the window's controller, the
// window's document, the application, the application's delegate and the
// document controller.
//
// An action is named like "togglePlay:". A responder is a KesActionTarget:
// a table of the actions it performs and of the validators that say whether
// an entry naming one of them is enabled. A widget, a window or any other
// object gets its target through setTargetForObject; the road holds targets
// weakly by their object and forgets one when its object is destroyed.
//
// Validation asks the target that would perform the action for the partner
// named by the action up to its first colon plus "_validateMenuItem:"
// ("togglePlay_validateMenuItem:"), else for its general
// "validateMenuItem:"; a target with neither leaves the entry enabled. An
// entry nobody performs is disabled.
//
// Qt validates nothing before a shortcut fires, so an action made here
// (makeAction) is validated when its menu is about to show and again just
// before it runs, whether chosen or triggered by its shortcut; a disabled
// one does nothing.
//
// Key names: the platform's Command is Ctrl here, Option is Alt and
// Control is Meta (kesKeySequenceFromPlatform).

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QKeySequence>
#include <functional>
#include <map>
#include <optional>

class QAction;
class QMenu;
class QObject;
class QWidget;
class KesPlatformControl;

// A menu entry or toolbar button while it is being validated.
class KesValidatedItem {
public:
    virtual ~KesValidatedItem();
    virtual QString actionName() const = 0;
    virtual QString title() const;
    virtual void setTitle(const QString &title);
    // 0 off, 1 on, -1 mixed.
    virtual int state() const;
    virtual void setState(int state);
    virtual qint64 tag() const;
    virtual QVariant representedObject() const;
    // The object that sends the action when chosen (the entry itself).
    virtual QObject *sender();
};

// A validated item over a QAction: the title, the state (checkable and
// checked for on; mixed is kept in a property and shown unchecked), the tag
// and represented object of the platform's menu items, and the action name
// the road stored on it.
class KesActionValidatedItem final : public KesValidatedItem {
public:
    explicit KesActionValidatedItem(QAction &action);
    QString actionName() const override;
    QString title() const override;
    void setTitle(const QString &title) override;
    int state() const override;
    void setState(int state) override;
    qint64 tag() const override;
    QVariant representedObject() const override;
    QObject *sender() override;

private:
    QAction &m_action;
};

// One responder: answers through its table of actions. Controls and
// toolbar items hold their target weakly and send it `performAction`.
class KesActionTarget {
public:
    using Perform = std::function<void(QObject *sender)>;
    using Validate = std::function<bool(KesValidatedItem &item)>;

    KesActionTarget();
    virtual ~KesActionTarget();
    KesActionTarget(const KesActionTarget &) = delete;
    KesActionTarget &operator=(const KesActionTarget &) = delete;

    // "togglePlay:"; a second one under the same name replaces the first.
    void addAction(const QString &name, Perform perform);
    // "togglePlay_validateMenuItem:" for one action, "validateMenuItem:" for all.
    void addValidator(const QString &name, Validate validate);
    void removeAction(const QString &name);

    bool respondsTo(const QString &action) const;
    // Runs the action; false when the table has none by that name.
    bool perform(const QString &action, QObject *sender);
    // The partner's answer, else the general validator's, else nullopt.
    std::optional<bool> validate(KesValidatedItem &item) const;

    // A control's or toolbar item's action (sender nullptr for a menu
    // form); runs the table's action unless overridden.
    virtual void performAction(const QString &action, KesPlatformControl *sender);

private:
    std::map<QString, Perform> m_actions;
    std::map<QString, Validate> m_validators;
};

// The partner validator's name of an action: "togglePlay:" gives
// "togglePlay_validateMenuItem:".
QString kesValidatorNameForAction(const QString &action);

// The platform's key names in a shortcut ("Command+Shift+Z", "Option+Click"
// style text: Command, Option, Control, Shift) as Qt's sequence.
QKeySequence kesKeySequenceFromPlatform(const QString &platformKeys);

namespace KesActionRoad {
// The target of an object (a widget, a window, any object); nullptr removes it.
void setTargetForObject(QObject *objectOrWidget, KesActionTarget *target);
KesActionTarget *targetOfObject(const QObject *objectOrWidget);
// The controller asked right after the window itself.
void setWindowController(QWidget *window, KesActionTarget *controller);
// The document asked after the window's controller (Save, Close, Revert…).
void setWindowDocument(QWidget *window, KesActionTarget *document);
// What the two setters gave the window; nullptr when none.
KesActionTarget *windowControllerOf(const QWidget *window);
KesActionTarget *windowDocumentOf(const QWidget *window);
// The last three stops; any may be nullptr.
void setApplicationTargets(KesActionTarget *application, KesActionTarget *delegate, KesActionTarget *documentController);

// The first target on the road that performs the action: from `to` when
// given (an object of the road: a widget walks its ancestors and window),
// else from the focus widget (else the active window).
KesActionTarget *targetForAction(const QString &action, QObject *to = nullptr);
// Sends the action to the first target that performs it; false when nobody answers.
bool sendAction(const QString &action, QObject *to, QObject *sender);
// Whether the item is enabled: its performer's partner, else its general
// validator, else enabled; disabled when nobody performs it.
bool validate(KesValidatedItem &item);

// An action with the title and shortcut that sends `action` down the road
// when triggered, after validating it again. The shortcut is the
// window's (Qt::WindowShortcut) once the action is added to a widget.
QAction *makeAction(const QString &title, const QString &action, const QKeySequence &keys, QObject *parent);
// Makes an action made elsewhere (a subclass carrying more) such a road action.
void routeAction(QAction &action, const QString &name);
// The action name a road action carries (empty for any other QAction).
QString actionNameOf(const QAction &action);
// Validates every road action of the menu, setting each enabled flag;
// run on aboutToShow for every menu that holds road actions.
void validateMenu(QMenu &menu);
// Makes the menu validate its road actions whenever it is about to show.
// Idempotent.
void validateMenuOnShow(QMenu &menu);
} // namespace KesActionRoad
