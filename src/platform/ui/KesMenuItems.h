#pragma once
// The platform's menu items over Qt's menus and actions. An item is a
// QAction in a QMenu; what the platform's item carries besides its title is
// kept with the action:
//   - a state (on 1 or off 0): the action is checkable and checked, and any
//     number of items may be on, across submenus. Choosing an item does not
//     switch its state (Qt's own toggle is undone), as on the platform;
//   - a tag, a represented object (any object, in the action's data), an
//     image (tinted like the menu's text when it is a template image), a
//     submenu and an enabled flag (nothing enables items by itself);
//   - a target (held weakly) and an action name.
//
// A chosen item runs through one dispatcher: it posts
// "NSMenuWillSendActionNotification" with the item's menu as object, sends
// the item's action to its target, then posts
// "NSMenuDidSendActionNotification" with the menu as object and the item
// under "MenuItem" in the user info (KesMenuItemOfNotification reads it
// back). Qt emits an action's signal before its menu's, so the order is
// built here and never left to signal order.
//
// Titles keep their real text, so Qt's keyboard search and lookups by title
// work; a title alignment other than the left is painted by a style of the
// menu's own.

#include "platform/core/KesInstalled.h"
#include "platform/core/KesObject.h"
#include "platform/geometry/CGGeometry.h"
#include "platform/graphics/NSImage.h"
#include "platform/notification/KesNotificationCenter.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/Qt>
#include <memory>

class QAction;
class QMenu;
class QWidget;
class KesPlatformView;

extern const QString KesMenuWillSendActionNotification;
extern const QString KesMenuDidSendActionNotification;
// The user-info key of the chosen item in the did-send notification.
extern const QString KesMenuItemUserInfoKey;

// Whoever hears a menu item's action.
class KesMenuActionTarget {
public:
    virtual ~KesMenuActionTarget();
    // The action's selector name and the chosen item.
    virtual void performMenuAction(const QString &action, QAction &item) = 0;
};

// ---- Building
// Appends an item with the title (state off, tag 0, enabled) that sends
// the action to the target when chosen.
QAction *KesMenuAddItem(QMenu &menu, const QString &title, const QString &action = QString(),
                        const std::shared_ptr<KesMenuActionTarget> &target = nullptr);
// Makes every item of the menu and its submenus, to any depth, go through
// the dispatcher; items added later by the functions here are prepared as
// they come. Idempotent.
void KesMenuPrepareItems(QMenu &menu);

// ---- The item's facts
int KesMenuItemState(const QAction &item);
void KesMenuItemSetState(QAction &item, int state);
long KesMenuItemTag(const QAction &item);
void KesMenuItemSetTag(QAction &item, long tag);
KesObjectPtr KesMenuItemRepresentedObject(const QAction &item);
void KesMenuItemSetRepresentedObject(QAction &item, KesObjectPtr object);
// The image, and the icon Qt shows made from it (a template image tinted
// with the menu's text colour, and its highlighted text colour while the
// item is selected).
ns::ImagePtr KesMenuItemImage(const QAction &item);
void KesMenuItemSetImage(QAction &item, ns::ImagePtr image);
QMenu *KesSubmenuOfMenuEntry(const QAction &item);
// The item now heads the submenu (nullptr: none); the submenu's items are prepared.
void KesMenuItemSetSubmenu(QAction &item, QMenu *submenu);
void KesMenuItemSetTarget(QAction &item, const std::shared_ptr<KesMenuActionTarget> &target, const QString &action);
std::shared_ptr<KesMenuActionTarget> KesMenuItemTarget(const QAction &item);
QString KesMenuItemAction(const QAction &item);
// Left by default; another alignment is drawn over the whole item's text area.
Qt::Alignment KesMenuItemTitleAlignment(const QAction &item);
void KesMenuItemSetTitleAlignment(QAction &item, Qt::Alignment alignment);

// ---- Where an item lies
// The menu that holds the item (its first, when several do); nullptr for none.
QMenu *KesMenuItemMenu(const QAction &item);
// The item heading the submenu the item lies in; nullptr at the top level.
QAction *KesMenuItemParentItem(const QAction &item);
// The position of the item among the menu's own items, -1 when it is not one of them.
long KesMenuIndexOfItem(const QMenu &menu, const QAction *item);
// The first item of the menu's top level with the title; nullptr for none.
QAction *KesMenuItemWithTitle(const QMenu &menu, const QString &title);
// The sender identity of a menu's notifications.
inline KesNotificationObject KesMenuNotificationObject(const QMenu &menu) { return &menu; }

// ---- Choosing
// The dispatcher: the will-send notice, the target's action, the did-send notice.
void KesMenuSendAction(QAction &item);
// The item the did-send notification carries; nullptr for another notification.
QAction *KesMenuItemOfNotification(const KesNotification &notification);

// Shows a menu and answers when it closes, with the chosen item (already
// sent through the dispatcher) or nullptr. The built-in one runs Qt's
// menu loop; tests install one that chooses by script.
class KesMenuPresenter {
public:
    virtual ~KesMenuPresenter();
    // The item lies at the location (Qt's global coordinates); without
    // an item the menu's top left does.
    virtual QAction *popUpMenu(QMenu &menu, QAction *positioningItem, QPoint globalLocation) = 0;
    static std::shared_ptr<KesMenuPresenter> builtIn();
};

// Pops the menu up with the item at the location (the view's own
// coordinates) and returns when the menu closes, with the chosen item.
QAction *KesPopUpMenuPositioningItem(QMenu &menu, QAction *item, cg::Point location, KesPlatformView &view);
