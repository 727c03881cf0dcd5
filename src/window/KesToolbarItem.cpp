/*
 * Keeps a toolbar item's menu form, check mark and validation in step with the buttons in its
 * view. A button's status change comes in through toolbarButtonDidChangeStatus and ends in a
 * rebuilt menu form, which the toolbar reads for its overflow menu. Validation runs the other way:
 * a notification from the target makes the item ask that target to validate it. The view and the
 * targets must be in place before awakeFromNib, which works from them.
 */
#include "window/KesToolbarItem.h"

#include "window/KesToolbarButton.h"

#include "foundation/WDMNotificationCenter.h"

const QString KesToolbarNeedsValidationNotification = QStringLiteral("KesToolbarNeedsValidationNotification");

KesToolbarValidator::~KesToolbarValidator() = default;
KesToolbarMenuProvider::~KesToolbarMenuProvider() = default;

namespace {

std::shared_ptr<const KesToolbarMenu> kesToolbarSubmenu(const std::shared_ptr<KesActionTarget> &target, const QString &action)
{
    // A null target, or one that provides no menus, gives null, and the entry stays a plain
    // command.
    auto *provider = dynamic_cast<KesToolbarMenuProvider *>(target.get());
    return provider ? provider->toolbarMenuForAction(action) : nullptr;
}

} // namespace

KesToolbarItem::KesToolbarItem(const QString &identifier, QObject *parent) : QWidgetAction(parent), m_identifier(identifier) {}

KesToolbarItem::~KesToolbarItem() { WDMNotificationCenter::removeObserver(this); }

void KesToolbarItem::awakeFromNib()
{
    initialize();
    updateMenuFormRepresentation();
    // Set on the buttons directly, since setEnabled does nothing when the item already has that
    // value.
    setToolbarButtonsEnabled(true);
}

void KesToolbarItem::initialize()
{
    m_autovalidates = false;
    std::shared_ptr<KesActionTarget> validationTarget = target();
    if (!validationTarget)
        if (KesToolbarButton *button = toolbarButtonSubview()) validationTarget = button->target();
    // Removing first keeps a repeat run from observing twice. The target's address is fixed below,
    // so another target is observed only after initialize runs again.
    WDMNotificationCenter::removeObserver(this);
    if (!validationTarget) return;
    WDMNotificationCenter::addObserver(
        this, [this](const KesNotification &) { validateToolbarItem(); }, KesToolbarNeedsValidationNotification,
        validationTarget.get());
}

void KesToolbarItem::setEnabled(bool enabled)
{
    if (enabled == isEnabled()) return;
    setToolbarButtonsEnabled(enabled);
    m_enabled = enabled;
    updateMenuFormRepresentation();
}

void KesToolbarItem::setToolbarButtonsEnabled(bool enabled)
{
    QWidget *itemView = view();
    if (!itemView) return;
    if (auto *button = dynamic_cast<KesToolbarButton *>(itemView)) button->setEnabled(enabled);
    // Direct children only; a button nested deeper is not reached.
    for (QObject *child : itemView->children())
        if (auto *button = dynamic_cast<KesToolbarButton *>(child)) button->setEnabled(enabled);
}

KesToolbarButton *KesToolbarItem::toolbarButtonSubview() const
{
    QWidget *itemView = view();
    if (!itemView) return nullptr;
    // The first child widget decides: if it is not a KesToolbarButton the result is null, even
    // when a later one is.
    for (QObject *child : itemView->children())
        if (auto *widget = qobject_cast<QWidget *>(child)) return dynamic_cast<KesToolbarButton *>(widget);
    return nullptr;
}

void KesToolbarItem::validateToolbarItem()
{
    KesToolbarButton *button = toolbarButtonSubview();
    std::shared_ptr<KesActionTarget> validationTarget = target();
    if (!validationTarget && button) validationTarget = button->target();
    QString validationAction = m_action;
    // Target and action fall back separately, so an item with its own target can still be
    // validated under its button's action.
    if (validationAction.isEmpty() && button) validationAction = button->action();
    if (auto *validator = dynamic_cast<KesToolbarValidator *>(validationTarget.get()))
        validator->validateToolbarItem(this, validationAction);
}

// Status 1, the current creation tool, leaves the item unchecked; 3, a switch turned on, checks
// it.
void KesToolbarItem::toolbarButtonDidChangeStatus(KesToolbarButton *button) { setIsChecked(button && button->status() == 3); }

void KesToolbarItem::setIsChecked(bool checked)
{
    m_isChecked = checked;
    updateMenuFormRepresentation();
}

void KesToolbarItem::updateMenuFormRepresentation()
{
    ++m_menuFormUpdates;
    if (const std::shared_ptr<KesActionTarget> owner = target()) {
        if (m_action == QLatin1String("showShapes:")) {
            // Without a menu form, overflowMenu leaves this item out.
            m_menuForm.reset();
            return;
        }
        KesToolbarMenuEntry entry;
        entry.title = m_label;
        entry.action = m_action;
        entry.tag = m_tag;
        entry.target = owner;
        entry.checked = m_isChecked;
        entry.submenu = kesToolbarSubmenu(owner, m_action);
        entry.representedObject = view();
        m_menuForm = std::move(entry);
        return;
    }
    // An item of several buttons: one submenu entry per button.
    KesToolbarMenuEntry entry;
    entry.title = m_label;
    entry.tag = m_tag;
    auto menu = std::make_shared<KesToolbarMenu>();
    menu->title = m_label;
    if (QWidget *itemView = view()) {
        for (QObject *child : itemView->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (!widget) continue;
            KesToolbarMenuEntry sub;
            if (auto *control = dynamic_cast<KesPlatformControl *>(widget)) {
                if (auto *button = dynamic_cast<KesPlatformButton *>(control)) sub.title = button->title();
                sub.action = control->action();
                sub.target = control->target();
                sub.submenu = kesToolbarSubmenu(control->target(), control->action());
            }
            // A child widget that is not a control still adds an entry, with neither title nor
            // action, so the entries match the child widgets in order and number.
            menu->entries.push_back(std::move(sub));
        }
    }
    // Set even when there is no view, so the entry then opens an empty submenu.
    entry.submenu = std::move(menu);
    m_menuForm = std::move(entry);
}
