#pragma once
// A toolbar item: it holds one toolbar button, or a view with several of
// them. Items from the window builder validate themselves: the window
// controller posts the validation notification on every interface update
// and each item asks its target to enable or disable it. Each item also
// keeps the menu entry that stands for it when the toolbar overflows.

#include "platform/ui/KesPlatformControl.h"

#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtWidgets/QWidgetAction>
#include <memory>
#include <optional>
#include <vector>

class KesToolbarButton;

// Posted by the window controller on every interface update, with its
// KesActionTarget address as the object and an empty user info.
extern const QString KesToolbarNeedsValidationNotification;

// Visibility priorities: an item of the user's priority stays on a bar that
// overflows while the standard ones leave it.
inline constexpr int KesToolbarItemVisibilityPriorityStandard = 0;
inline constexpr int KesToolbarItemVisibilityPriorityUser = 2000;

struct KesToolbarMenu;

// One entry of a toolbar menu form.
struct KesToolbarMenuEntry {
    QString title;
    QString action;          // empty: no action
    QString keyEquivalent;   // always empty for toolbar forms
    int tag = 0;
    std::weak_ptr<KesActionTarget> target;
    bool checked = false;
    std::shared_ptr<const KesToolbarMenu> submenu;
    QPointer<QWidget> representedObject;
};

struct KesToolbarMenu {
    QString title;
    std::vector<KesToolbarMenuEntry> entries;
};

class KesToolbarItem;

// What a toolbar item asks of its target (the window controller): enabling
// the item for the action, and the submenu of an action's menu form.
class KesToolbarValidator {
public:
    virtual ~KesToolbarValidator();
    // Enables or disables the item; the answer is not used.
    virtual bool validateToolbarItem(KesToolbarItem *item, const QString &action) = 0;
};

class KesToolbarMenuProvider {
public:
    virtual ~KesToolbarMenuProvider();
    // None when the action has no submenu.
    virtual std::shared_ptr<const KesToolbarMenu> toolbarMenuForAction(const QString &action) = 0;
};

class KesToolbarItem : public QWidgetAction {
public:
    explicit KesToolbarItem(const QString &identifier, QObject *parent = nullptr);
    ~KesToolbarItem() override;

    const QString &itemIdentifier() const { return m_identifier; }
    const QString &label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    std::shared_ptr<KesActionTarget> target() const { return m_target.lock(); }
    void setTarget(const std::shared_ptr<KesActionTarget> &target) { m_target = target; }
    const QString &action() const { return m_action; }
    void setAction(const QString &action) { m_action = action; }

    // The item's view: one button or a view with several (owned by the item).
    QWidget *view() const { return defaultWidget(); }
    void setView(QWidget *view) { setDefaultWidget(view); }

    // The builder's item: initialize, the menu form, then its buttons enabled.
    void awakeFromNib();
    // Turns the platform's validation off and observes the validation
    // notification of its target (its own, else its button's).
    void initialize();

    // The item's own flag: the action itself stays enabled, since Qt would
    // pass it on to the whole view rather than to the toolbar buttons only.
    bool isEnabled() const { return m_enabled; }
    // A change reaches the buttons, the action and the menu form; an
    // unchanged value does nothing.
    void setEnabled(bool enabled);
    // setEnabled on the view when it is a toolbar button, and on each of its
    // direct subviews that is one.
    void setToolbarButtonsEnabled(bool enabled);
    // The view's first subview when it is a toolbar button.
    KesToolbarButton *toolbarButtonSubview() const;
    // Asks the target (own, else the button's) to validate the item for the
    // action (own, else the button's).
    void validateToolbarItem();
    void toolbarButtonDidChangeStatus(KesToolbarButton *button);
    bool isChecked() const { return m_isChecked; }
    void setIsChecked(bool checked);

    // The entry standing for the item in the overflow menu; none for the
    // shapes item.
    const std::optional<KesToolbarMenuEntry> &menuFormRepresentation() const { return m_menuForm; }
    void updateMenuFormRepresentation();
    // How many times the form was rebuilt (tests read it).
    int menuFormUpdateCount() const { return m_menuFormUpdates; }
    bool autovalidates() const { return m_autovalidates; }

    // The label a customisation palette shows; this toolbar has none, so only the item keeps it.
    const QString &paletteLabel() const { return m_paletteLabel; }
    void setPaletteLabel(const QString &label) { m_paletteLabel = label; }
    // The sizes the item is laid out within, in points; empty when unset.
    QSizeF minSize() const { return m_minSize; }
    void setMinSize(QSizeF size) { m_minSize = size; }
    QSizeF maxSize() const { return m_maxSize; }
    void setMaxSize(QSizeF size) { m_maxSize = size; }
    int visibilityPriority() const { return m_visibilityPriority; }
    void setVisibilityPriority(int priority) { m_visibilityPriority = priority; }

private:
    QString m_paletteLabel;
    QSizeF m_minSize, m_maxSize;
    int m_visibilityPriority = KesToolbarItemVisibilityPriorityStandard;
    QString m_identifier;
    QString m_label;
    int m_tag = 0;
    std::weak_ptr<KesActionTarget> m_target;
    QString m_action;
    bool m_isChecked = false;
    bool m_enabled = true;
    bool m_autovalidates = true;
    std::optional<KesToolbarMenuEntry> m_menuForm;
    int m_menuFormUpdates = 0;
};
