#pragma once
// The document window's toolbar over QToolBar: its items (KesToolbarItem
// and KesToolbarItemGroup actions), the overflow menu made of their menu
// forms, and finding items by identifier.

#include "window/KesToolbarItem.h"
#include "window/KesToolbarItemGroup.h"

#include <QtWidgets/QToolBar>

class QMenu;

// The document window's toolbar. It has no customisation palette.
class KesToolbar : public QToolBar {
public:
    explicit KesToolbar(QWidget *parent = nullptr);
    ~KesToolbar() override;

    // Adds an item (a KesToolbarItem or a group) at the end; the toolbar
    // takes ownership.
    void addItem(QWidgetAction *item);
    const std::vector<QWidgetAction *> &items() const { return m_items; }
    // The items whose view the toolbar shows now.
    std::vector<QWidgetAction *> visibleItems() const;
    // The menu the toolbar shows for the items that do not fit: the menu
    // forms of the items it hides, in order.
    KesToolbarMenu overflowMenu() const;

private:
    std::vector<QWidgetAction *> m_items;
};

// The identifier of an item or a group; empty for other actions.
QString KesToolbarItemIdentifier(const QWidgetAction *item);

// The first item whose identifier equals the argument, else nullptr.
QWidgetAction *KesToolbarItemWithIdentifier(const KesToolbar &toolbar, const QString &identifier);
// The same over the visible items.
QWidgetAction *KesToolbarVisibleItemWithIdentifier(const KesToolbar &toolbar, const QString &identifier);

// The menu form as a Qt menu: each entry's title, check mark and submenu;
// choosing an entry with an action sends it to the entry's target.
QMenu *KesToolbarMenuMake(const KesToolbarMenu &menu, QWidget *parent = nullptr);
