/*
 * Keeps an ordered list of toolbar items, hides those that do not fit the width and offers them in
 * a menu. Items come in directly or by identifier, and both ways end in an insertion before the
 * overflow action, which the constructor adds first so that it stays last on the bar. An insertion
 * on a visible bar and each resize run the same width fitting. The overflow menu is worked out
 * from which widgets are really visible and built as a QMenu when its button is clicked.
 */
#include "window/KesToolbar.h"

#include "platform/ui/KesMenuItems.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <memory>
#include <algorithm>

const QString KesToolbarSpaceItemIdentifier = QStringLiteral("NSToolbarSpaceItemIdentifier");
const QString KesToolbarFlexibleSpaceItemIdentifier = QStringLiteral("NSToolbarFlexibleSpaceItemIdentifier");

KesToolbarDelegate::~KesToolbarDelegate() = default;

KesToolbar::KesToolbar(QWidget *parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    // The items that do not fit open from here, as the platform's toolbar
    // shows its overflow chevron.
    auto *overflow = new QToolButton;
    overflow->setText(QStringLiteral("»"));
    overflow->setAccessibleName(QStringLiteral("More Toolbar Items"));
    overflow->setAutoRaise(true);
    overflow->setFixedSize(24, 32);
    QPalette palette = overflow->palette();
    palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    overflow->setPalette(palette);
    connect(overflow, &QToolButton::clicked, this, [this] { showOverflowMenu(); });
    m_overflowButton = overflow;
    m_overflowAction = addWidget(overflow);
    m_overflowAction->setVisible(false);
}

KesToolbar::~KesToolbar() = default;

void KesToolbar::addItem(QWidgetAction *item)
{
    // The toolbar becomes the parent and deletes the item with itself. m_items holds plain
    // pointers, so an item must stay alive as long as it is listed.
    item->setParent(this);
    m_items.push_back(item);
    insertAction(m_overflowAction, item);
    relayoutShownItems();
}

void KesToolbar::insertItem(QWidgetAction *item, std::size_t index)
{
    index = std::min(index, m_items.size());
    item->setParent(this);
    // Looked up before m_items changes, since afterwards m_items[index] would be the new item
    // itself. With 3 items, an index of 7 is clamped to 3 and the item goes before the overflow
    // action.
    QAction *before = index < m_items.size() ? m_items[index] : m_overflowAction;
    m_items.insert(m_items.begin() + std::ptrdiff_t(index), item);
    insertAction(before, item);
    relayoutShownItems();
}

void KesToolbar::relayoutShownItems()
{
    if (!isVisible()) return;
    fitItemsToWidth(width());
    // Qt leaves a widget added to a shown bar hidden at the bar's origin until
    // the bar is resized; whoever anchors something to the new item (the
    // feedback form) needs its place now.
    layout()->invalidate();
    layout()->activate();
}

void KesToolbar::defineItem(const QString &identifier, ItemFactory factory)
{
    m_definitions.emplace_back(identifier, std::move(factory));
}

QStringList KesToolbar::allowedItemIdentifiers() const
{
    QStringList allowed;
    for (const auto &definition : m_definitions) allowed.push_back(definition.first);
    if (const std::shared_ptr<KesToolbarDelegate> owner = delegate())
        for (const QString &identifier : owner->toolbarAllowedItemIdentifiers(*this))
            if (!allowed.contains(identifier)) allowed.push_back(identifier);
    return allowed;
}

void KesToolbar::setDelegate(const std::shared_ptr<KesToolbarDelegate> &delegate)
{
    // Stored before the loop, because insertItemWithItemIdentifier asks the delegate through this
    // pointer. Null just clears it; the items already on the bar stay.
    m_delegate = delegate;
    if (!delegate) return;
    // The index moves on only for an item that was made: for the identifiers A, unknown, B, A goes
    // to 0 and B to 1.
    std::size_t index = 0;
    for (const QString &identifier : delegate->toolbarDefaultItemIdentifiers(*this))
        if (insertItemWithItemIdentifier(identifier, index)) ++index;
}

namespace {

// A space item: a fixed gap, or one that takes the width left over.
KesToolbarItem *kesToolbarSpaceItem(const QString &identifier)
{
    auto *item = new KesToolbarItem(identifier);
    auto *gap = new QWidget;
    if (identifier == KesToolbarFlexibleSpaceItemIdentifier) {
        gap->setMinimumWidth(8);
        gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    } else {
        gap->setFixedWidth(8);
    }
    item->setView(gap);
    return item;
}

} // namespace

QWidgetAction *KesToolbar::insertItemWithItemIdentifier(const QString &identifier, std::size_t index)
{
    QWidgetAction *made = nullptr;
    if (identifier == KesToolbarSpaceItemIdentifier || identifier == KesToolbarFlexibleSpaceItemIdentifier) made = kesToolbarSpaceItem(identifier);
    // The first definition of the identifier that yields an item wins; the delegate is asked only
    // when neither a space nor a definition gave one.
    for (const auto &definition : m_definitions)
        if (!made && definition.first == identifier) made = definition.second();
    if (!made)
        if (const std::shared_ptr<KesToolbarDelegate> owner = delegate()) made = owner->toolbarItemForItemIdentifier(*this, identifier, true);
    if (made) insertItem(made, index);
    return made;
}

int KesToolbarItemVisibilityPriority(const QWidgetAction *item)
{
    if (const auto *single = dynamic_cast<const KesToolbarItem *>(item)) return single->visibilityPriority();
    if (const auto *group = dynamic_cast<const KesToolbarItemGroup *>(item)) return group->visibilityPriority();
    return KesToolbarItemVisibilityPriorityStandard;
}

void KesToolbar::fitItemsToWidth(int available)
{
    // Hiding needs at least one item above the standard priority. Without one the method stops
    // below and touches no item's visibility.
    int highest = KesToolbarItemVisibilityPriorityStandard;
    for (QWidgetAction *item : m_items) highest = std::max(highest, KesToolbarItemVisibilityPriority(item));
    if (highest == KesToolbarItemVisibilityPriorityStandard) return;
    // Measured from the view's minimum and hint, not its present width, so that hidden items count
    // too and can come back when the bar widens. A space's bare QWidget has no valid hint and
    // counts with its minimum of 8.
    const auto widthOf = [](QWidgetAction *item) {
        QWidget *view = item->defaultWidget();
        return view ? std::max(view->minimumWidth(), view->sizeHint().width()) : 0;
    };
    const int margins = contentsMargins().left() + contentsMargins().right() + 2 * layout()->contentsMargins().left();
    int needed = margins;
    for (QWidgetAction *item : m_items) needed += widthOf(item) + layout()->spacing();
    // Once anything must go, the overflow button needs its place too.
    const bool overflows = needed > available;
    // With a spacing of 4, a bar of 300 whose items need 320 has 300 - (24 + 4) = 272 left for
    // them.
    if (overflows) available -= m_overflowButton->width() + layout()->spacing();
    // The lowest priorities leave first, the last of them first.
    std::vector<QWidgetAction *> order(m_items.rbegin(), m_items.rend());
    // The reversed copy and the stable sort together put later items first among equals: A, B, C
    // with priorities 0, 5, 0 give C, A, B.
    std::stable_sort(order.begin(), order.end(),
                     [](QWidgetAction *a, QWidgetAction *b) { return KesToolbarItemVisibilityPriority(a) < KesToolbarItemVisibilityPriority(b); });
    for (QWidgetAction *item : order) {
        // From 320 needed against 272, hiding C and then A at 40 + 4 each gives 276, then 232, and
        // B stays. Items of the highest priority stay even when they do not fit. Each pass sets
        // every item again, replacing any visibility set on its action elsewhere.
        const bool keep = needed <= available || KesToolbarItemVisibilityPriority(item) == highest;
        if (!keep) needed -= widthOf(item) + layout()->spacing();
        item->setVisible(keep);
    }
    m_overflowAction->setVisible(overflows);
}

void KesToolbar::showOverflowMenu()
{
    const KesToolbarMenu form = overflowMenu();
    if (form.entries.empty()) return;
    std::unique_ptr<QMenu> menu(KesToolbarMenuMake(form, this));
    menu->exec(m_overflowButton->mapToGlobal(QPoint(0, m_overflowButton->height())));
}

void KesToolbar::resizeEvent(QResizeEvent *event)
{
    fitItemsToWidth(event->size().width());
    QToolBar::resizeEvent(event);
}

std::vector<QWidgetAction *> KesToolbar::visibleItems() const
{
    std::vector<QWidgetAction *> shown;
    for (QWidgetAction *item : m_items) {
        QWidget *widget = widgetForAction(item);
        // isVisible is false when an ancestor is hidden, so while the bar itself is hidden this
        // list is empty and overflowMenu takes all items for hidden.
        if (widget && widget->isVisible()) shown.push_back(item);
    }
    return shown;
}

KesToolbarMenu KesToolbar::overflowMenu() const
{
    KesToolbarMenu menu;
    const std::vector<QWidgetAction *> shown = visibleItems();
    for (QWidgetAction *item : m_items) {
        if (std::find(shown.begin(), shown.end(), item) != shown.end()) continue;
        auto *single = dynamic_cast<KesToolbarItem *>(item);
        if (single && single->menuFormRepresentation()) menu.entries.push_back(*single->menuFormRepresentation());
    }
    return menu;
}

QString KesToolbarItemIdentifier(const QWidgetAction *item)
{
    if (const auto *single = dynamic_cast<const KesToolbarItem *>(item)) return single->itemIdentifier();
    if (const auto *group = dynamic_cast<const KesToolbarItemGroup *>(item)) return group->itemIdentifier();
    return QString();
}

namespace {

QWidgetAction *kesToolbarFirstWithIdentifier(const std::vector<QWidgetAction *> &items, const QString &identifier)
{
    // QString treats null and empty as equal, so nullness is compared apart: a search for an empty
    // identifier passes over an item whose identifier is null.
    for (QWidgetAction *item : items) {
        const QString own = KesToolbarItemIdentifier(item);
        // A null identifier finds only an item without one.
        if (own.isNull() == identifier.isNull() && own == identifier) return item;
    }
    return nullptr;
}

} // namespace

QWidgetAction *KesToolbarItemWithIdentifier(const KesToolbar &toolbar, const QString &identifier)
{
    return kesToolbarFirstWithIdentifier(toolbar.items(), identifier);
}

QWidgetAction *KesToolbarVisibleItemWithIdentifier(const KesToolbar &toolbar, const QString &identifier)
{
    return kesToolbarFirstWithIdentifier(toolbar.visibleItems(), identifier);
}

QMenu *KesToolbarMenuMake(const KesToolbarMenu &menu, QWidget *parent)
{
    auto *made = new QMenu(menu.title, parent);
    for (const KesToolbarMenuEntry &entry : menu.entries) {
        // An entry with a submenu only opens it; its own action is not connected. The submenu is a
        // child of this menu, so deleting the outermost one frees the nested ones.
        if (entry.submenu) {
            QMenu *sub = KesToolbarMenuMake(*entry.submenu, made);
            sub->setTitle(entry.title);
            QAction *opener = made->addMenu(sub);
            opener->setCheckable(entry.checked);
            opener->setChecked(entry.checked);
            continue;
        }
        QAction *action = made->addAction(entry.title);
        action->setCheckable(entry.checked);
        action->setChecked(entry.checked);
        if (entry.action.isEmpty()) continue;
        // An entry that carries a tag or a value (a tool, a zoom level) is the
        // sender its action reads them from; the others go as a menu form's
        // action, without a sender.
        const bool carries = entry.tag != 0 || entry.representedValue.isValid();
        if (entry.tag != 0) KesMenuItemSetTag(*action, entry.tag);
        if (entry.representedValue.isValid()) action->setData(entry.representedValue);
        // The target is held weakly and locked at the click, so a target that is gone makes the
        // choice do nothing. The captured action is a child of made, so it lives as long as the
        // connection can fire.
        QObject::connect(action, &QAction::triggered, made, [target = entry.target, name = entry.action, action, carries] {
            const std::shared_ptr<KesActionTarget> owner = target.lock();
            if (!owner) return;
            if (carries) owner->perform(name, action);
            else owner->performAction(name, nullptr);
        });
    }
    return made;
}
