#pragma once
// The document window's toolbar over QToolBar: its items (KesToolbarItem
// and KesToolbarItemGroup actions), the overflow menu made of their menu
// forms, and finding items by identifier.

#include "window/KesToolbarItem.h"
#include "window/KesToolbarItemGroup.h"

#include <QtCore/QStringList>
#include <QtWidgets/QToolBar>

#include <functional>
#include <memory>

class QMenu;
class KesToolbar;

// The identifiers of the toolbar's own space items: a fixed gap and a gap
// that takes what the other items leave.
extern const QString KesToolbarSpaceItemIdentifier;
extern const QString KesToolbarFlexibleSpaceItemIdentifier;

// Makes the items the window's builder cannot hold. The toolbar asks it for
// an item by identifier (for insertion, or only to show), and for the
// identifiers it starts with and may hold.
class KesToolbarDelegate {
public:
    virtual ~KesToolbarDelegate();
    // A new item the toolbar takes, or nullptr for an identifier the
    // delegate does not make.
    virtual QWidgetAction *toolbarItemForItemIdentifier(KesToolbar &toolbar, const QString &identifier, bool willBeInsertedIntoToolbar) = 0;
    virtual QStringList toolbarDefaultItemIdentifiers(const KesToolbar &toolbar) const = 0;
    virtual QStringList toolbarAllowedItemIdentifiers(const KesToolbar &toolbar) const = 0;
};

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

    // ---- items by identifier
    // The builder's own definition of an item the toolbar does not show at
    // first: insertion by identifier makes it with the factory.
    using ItemFactory = std::function<QWidgetAction *()>;
    void defineItem(const QString &identifier, ItemFactory factory);
    // The builder's definitions, then the delegate's allowed identifiers.
    QStringList allowedItemIdentifiers() const;
    std::shared_ptr<KesToolbarDelegate> delegate() const { return m_delegate.lock(); }
    // Held weakly; puts the delegate's default items at the start of the
    // bar, in order, before the builder's items.
    void setDelegate(const std::shared_ptr<KesToolbarDelegate> &delegate);
    // Makes the item (a space, the builder's definition, else the
    // delegate's item for insertion) and puts it at the index (clamped to
    // the items); nullptr when nobody makes it.
    QWidgetAction *insertItemWithItemIdentifier(const QString &identifier, std::size_t index);
    // Puts an item at the index (clamped); the toolbar takes ownership.
    void insertItem(QWidgetAction *item, std::size_t index);

    // Hides the items of lower visibility priority, last first, while the
    // items and the overflow button do not fit the width, and shows the
    // overflow button while any is hidden; without items of a raised
    // priority the bar overflows as Qt lays it out.
    void fitItemsToWidth(int width);
    // The button at the bar's end that opens the overflow menu (hidden
    // while every item fits).
    QWidget *overflowButton() const { return m_overflowButton; }
    // Pops the overflow menu up under the overflow button; returns when it closes.
    void showOverflowMenu();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Fits and lays the items out again once one came while the bar shows.
    void relayoutShownItems();

    std::vector<QWidgetAction *> m_items;
    QWidget *m_overflowButton = nullptr;
    QAction *m_overflowAction = nullptr;
    std::vector<std::pair<QString, ItemFactory>> m_definitions;
    std::weak_ptr<KesToolbarDelegate> m_delegate;
};

// The visibility priority of an item or a group (0 for other actions).
int KesToolbarItemVisibilityPriority(const QWidgetAction *item);

// The identifier of an item or a group; empty for other actions.
QString KesToolbarItemIdentifier(const QWidgetAction *item);

// The first item whose identifier equals the argument, else nullptr.
QWidgetAction *KesToolbarItemWithIdentifier(const KesToolbar &toolbar, const QString &identifier);
// The same over the visible items.
QWidgetAction *KesToolbarVisibleItemWithIdentifier(const KesToolbar &toolbar, const QString &identifier);

// The menu form as a Qt menu: each entry's title, check mark and submenu;
// choosing an entry with an action sends it to the entry's target.
QMenu *KesToolbarMenuMake(const KesToolbarMenu &menu, QWidget *parent = nullptr);
