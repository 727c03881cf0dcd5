/*
 * Gives Qt menus and actions the platform's item features: state, tag, image, target with action,
 * and title alignment. What Qt has no place for lives in a facts object attached to the QAction
 * when first needed, and making it also connects the action's trigger to KesMenuSendAction().
 * Preparing a menu does this for its present items, watches for later ones, installs the drawing
 * style and descends into submenus. A chosen item then passes from Qt's trigger through the
 * will-send notification and the target's action to the did-send notification.
 */
#include "platform/ui/KesMenuItems.h"

#include "platform/core/NSCollections.h"
#include "platform/imageio/CGImage.h"
#include "platform/ui/KesPlatformView.h"

#include <QtCore/QPointer>
#include <QtGui/QActionEvent>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOptionMenuItem>

#include <cmath>

// The first is posted before the target acts and the second after it. Only the second carries the
// chosen item, under KesMenuItemUserInfoKey.
const QString KesMenuWillSendActionNotification = QStringLiteral("NSMenuWillSendActionNotification");
const QString KesMenuDidSendActionNotification = QStringLiteral("NSMenuDidSendActionNotification");
const QString KesMenuItemUserInfoKey = QStringLiteral("MenuItem");

KesMenuActionTarget::~KesMenuActionTarget() = default;
KesMenuPresenter::~KesMenuPresenter() = default;

namespace {

// What an item carries besides Qt's own properties: a child of its action,
// so it lives and dies with it.
class KesMenuItemFacts final : public QObject {
public:
    explicit KesMenuItemFacts(QAction &item) : QObject(&item) {}
    // An int because values other than 0 and 1 are kept as given; only 1 shows a tick.
    int state = 0;
    long tag = 0;
    ns::ImagePtr image;
    // Weak, so an item does not keep its target alive; once the target is gone, choosing the item
    // performs nothing.
    std::weak_ptr<KesMenuActionTarget> target;
    QString action;
    Qt::Alignment alignment = Qt::AlignLeft;
};

KesMenuItemFacts *kesMenuFactsIfAny(const QAction &item)
{
    return item.findChild<KesMenuItemFacts *>(QString(), Qt::FindDirectChildrenOnly);
}

// The facts are the connection's context object, so the connection ends with them and the captured
// reference cannot outlive the action. It must be made once per item, or one choice would perform
// the action twice.
void kesMenuConnectDispatcher(QAction &item, KesMenuItemFacts &facts)
{
    // Connected first, so the state is put back before anyone else hears the toggle.
    QObject::connect(&item, &QAction::triggered, &facts, [&item] { KesMenuSendAction(item); });
}

KesMenuItemFacts &kesMenuFacts(QAction &item)
{
    if (KesMenuItemFacts *facts = kesMenuFactsIfAny(item)) return *facts;
    auto *facts = new KesMenuItemFacts(item);
    // Takes over a tick set through Qt directly. Starting from 0 would make KesMenuSendAction()
    // clear that tick at the first choice.
    facts->state = item.isChecked() ? 1 : 0;
    kesMenuConnectDispatcher(item, *facts);
    return *facts;
}

// The chosen item in the did-send notification's user info.
class KesMenuItemReference final : public KesObject {
public:
    explicit KesMenuItemReference(QAction &item) : m_item(&item) {}
    QAction *item() const { return m_item; }
    QString className() const override { return QStringLiteral("NSMenuItem"); }

private:
    // Notification info can outlive the item; the reference then yields null instead of a dangling
    // pointer.
    QPointer<QAction> m_item;
};

// How the platform's items look and behave in Qt's menus: a tick only
// beside items that are on (Qt's styles draw an empty box beside the
// others), the titles of aligned items painted across the item's text
// area, and selection by typing.
class KesMenuItemStyle final : public QProxyStyle {
public:
    // Typing selects the item whose title starts so, as the platform's menus do.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returned) const override
    {
        if (hint == SH_Menu_KeyboardSearch) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        const auto *menu = qobject_cast<const QMenu *>(widget);
        const auto *menuOption = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        // Separators, submenu headings and everything that is not a menu item go to the base style
        // unchanged.
        if (element != CE_MenuItem || !menu || !menuOption || menuOption->menuItemType != QStyleOptionMenuItem::Normal) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The option arrives const, so the changes are made on a copy.
        QStyleOptionMenuItem drawn = *menuOption;
        if (!drawn.checked) drawn.checkType = QStyleOptionMenuItem::NotCheckable;
        // The style option does not name its action, so the action is found by the position of its
        // rectangle. Without a match the title is drawn left-aligned.
        const QAction *item = menu->actionAt(menuOption->rect.center());
        const Qt::Alignment alignment = item ? KesMenuItemTitleAlignment(*item) : Qt::AlignLeft;
        if (alignment & Qt::AlignLeft) {
            QProxyStyle::drawControl(element, &drawn, painter, widget);
            return;
        }
        // Qt places the shortcut after a tab in the item's text. "Save\tCtrl+S" splits into the
        // title "Save", painted here, and "\tCtrl+S", left to the base style.
        const qsizetype tab = drawn.text.indexOf(QLatin1Char('\t'));
        const QString title = tab >= 0 ? drawn.text.left(tab) : drawn.text;
        drawn.text = tab >= 0 ? drawn.text.mid(tab) : QString();
        // The base style goes first because it paints the background and highlight, which would
        // otherwise cover the title.
        QProxyStyle::drawControl(element, &drawn, painter, widget);
        // The same inset on both sides keeps a centred title in the middle of the item. With an
        // icon width of 20 the inset is 32, and an item 200 wide leaves 136 for the title.
        const int inset = menuOption->maxIconWidth + 12;
        const QRect textArea = menuOption->rect.adjusted(inset, 0, -inset, 0);
        const bool selected = menuOption->state & State_Selected;
        painter->save();
        painter->setFont(menuOption->font);
        painter->setPen(menuOption->palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(textArea, int(alignment | Qt::AlignVCenter) | Qt::TextShowMnemonic, title);
        painter->restore();
    }
};

void kesMenuUseItemStyle(QMenu &menu)
{
    // Keeps a menu that already has this style from getting another one at each preparation.
    if (dynamic_cast<KesMenuItemStyle *>(menu.style())) return;
    auto *style = new KesMenuItemStyle;
    // QWidget::setStyle() does not take ownership, so the menu is made the parent and frees the
    // style.
    style->setParent(&menu);
    menu.setStyle(style);
}

// Renders the image for the application's pixel ratio, optionally recoloured. An image without a
// picture at that scale gives a null pixmap.
QPixmap kesMenuItemPixmap(const ns::Image &image, std::optional<QColor> tint)
{
    const double scale = qApp ? qApp->devicePixelRatio() : 1.0;
    const cg::ImagePtr picture = image.CGImageForScale(scale);
    if (!picture) return QPixmap();
    QImage pixels = picture->qImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (tint) {
        QPainter painter(&pixels);
        // SourceIn keeps the picture's alpha and replaces its colour, so a half-transparent edge
        // stays half transparent in the tint.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixels.rect(), *tint);
    }
    // Makes the pixmap appear at the image's own size: 32 pixels for a width of 16 gives a ratio
    // of 2. A width of zero falls back to the screen's scale and avoids the division.
    pixels.setDevicePixelRatio(image.size().width > 0 ? pixels.width() / image.size().width : scale);
    return QPixmap::fromImage(pixels);
}

QIcon kesMenuItemIcon(const ns::ImagePtr &image)
{
    if (!image) return QIcon();
    QIcon icon;
    const QPalette palette = QApplication::palette();
    // Only template images are tinted, to match the text beside them in plain and highlighted
    // items; others keep their colours in every mode. The palette is read once, when the icon is
    // made.
    const std::optional<QColor> normal = image->isTemplate() ? std::optional<QColor>(palette.color(QPalette::Text)) : std::nullopt;
    const std::optional<QColor> selected =
        image->isTemplate() ? std::optional<QColor>(palette.color(QPalette::HighlightedText)) : std::nullopt;
    icon.addPixmap(kesMenuItemPixmap(*image, normal), QIcon::Normal);
    // Qt's styles draw the hovered item's icon in the active mode.
    const QPixmap highlighted = kesMenuItemPixmap(*image, selected);
    icon.addPixmap(highlighted, QIcon::Active);
    icon.addPixmap(highlighted, QIcon::Selected);
    return icon;
}

// Prepares items as they are added to a menu by Qt's own calls. Found again
// by its object name: the class has no meta-object of its own, so a typed
// search would take any child for it.
class KesMenuAddedItemWatcher final : public QObject {
public:
    static inline const QString name = QStringLiteral("KesMenuAddedItemWatcher");

    explicit KesMenuAddedItemWatcher(QMenu &menu) : QObject(&menu)
    {
        setObjectName(name);
        menu.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ActionAdded) {
            if (QAction *item = static_cast<QActionEvent *>(event)->action()) {
                // Qt delivers this event during the add call, so after a plain addAction(title)
                // the dispatcher is connected before the caller can add a handler of its own.
                kesMenuFacts(*item);
                if (QMenu *submenu = item->menu()) KesMenuPrepareItems(*submenu);
            }
        }
        // The menu still has to handle the event itself to lay out the new item.
        return false;
    }
};

} // namespace

QAction *KesMenuAddItem(QMenu &menu, const QString &title, const QString &action, const std::shared_ptr<KesMenuActionTarget> &target)
{
    QAction *item = menu.addAction(title);
    // In a prepared menu the watcher has already made the facts during addAction(), and this finds
    // the same object.
    KesMenuItemFacts &facts = kesMenuFacts(*item);
    facts.target = target;
    facts.action = action;
    return item;
}

// May be called again on the same menu: the watcher and the style are added only where missing.
void KesMenuPrepareItems(QMenu &menu)
{
    if (!menu.findChild<QObject *>(KesMenuAddedItemWatcher::name, Qt::FindDirectChildrenOnly)) new KesMenuAddedItemWatcher(menu);
    kesMenuUseItemStyle(menu);
    for (QAction *item : menu.actions()) {
        kesMenuFacts(*item);
        if (QMenu *submenu = item->menu()) KesMenuPrepareItems(*submenu);
    }
}

int KesMenuItemState(const QAction &item)
{
    const KesMenuItemFacts *facts = kesMenuFactsIfAny(item);
    // An item that was never prepared answers from its Qt tick. Reading does not create facts.
    return facts ? facts->state : (item.isChecked() ? 1 : 0);
}

void KesMenuItemSetState(QAction &item, int state)
{
    KesMenuItemFacts &facts = kesMenuFacts(item);
    // Stored before the tick changes, so a listener to toggled that asks for the state gets the
    // new one. setChecked() does not emit triggered, so no action is sent from here.
    facts.state = state;
    item.setCheckable(true);
    item.setChecked(state == 1);
}

long KesMenuItemTag(const QAction &item)
{
    const KesMenuItemFacts *facts = kesMenuFactsIfAny(item);
    return facts ? facts->tag : 0;
}

void KesMenuItemSetTag(QAction &item, long tag) { kesMenuFacts(item).tag = tag; }

// The object sits in the action's data(), which callers must therefore not use for anything else.
// Data of another type reads as null.
KesObjectPtr KesMenuItemRepresentedObject(const QAction &item) { return item.data().value<KesObjectPtr>(); }

void KesMenuItemSetRepresentedObject(QAction &item, KesObjectPtr object)
{
    kesMenuFacts(item);
    // Null clears the data altogether instead of storing a variant that holds a null pointer.
    item.setData(object ? QVariant::fromValue(std::move(object)) : QVariant());
}

ns::ImagePtr KesMenuItemImage(const QAction &item)
{
    const KesMenuItemFacts *facts = kesMenuFactsIfAny(item);
    return facts ? facts->image : nullptr;
}

void KesMenuItemSetImage(QAction &item, ns::ImagePtr image)
{
    KesMenuItemFacts &facts = kesMenuFacts(item);
    // The icon has to be built before the image is moved into the facts. The image is kept too,
    // because the icon holds only rendered pixmaps.
    item.setIcon(kesMenuItemIcon(image));
    facts.image = std::move(image);
}

QMenu *KesSubmenuOfMenuEntry(const QAction &item) { return item.menu(); }

void KesMenuItemSetSubmenu(QAction &item, QMenu *submenu)
{
    kesMenuFacts(item);
    item.setMenu(submenu);
    // The watcher looks at a submenu only when its item is added, so one attached later is
    // prepared here.
    if (submenu) KesMenuPrepareItems(*submenu);
}

void KesMenuItemSetTarget(QAction &item, const std::shared_ptr<KesMenuActionTarget> &target, const QString &action)
{
    KesMenuItemFacts &facts = kesMenuFacts(item);
    facts.target = target;
    facts.action = action;
}

std::shared_ptr<KesMenuActionTarget> KesMenuItemTarget(const QAction &item)
{
    const KesMenuItemFacts *facts = kesMenuFactsIfAny(item);
    // Null both when no target was set and when the target has since been destroyed.
    return facts ? facts->target.lock() : nullptr;
}

QString KesMenuItemAction(const QAction &item)
{
    const KesMenuItemFacts *facts = kesMenuFactsIfAny(item);
    return facts ? facts->action : QString();
}

Qt::Alignment KesMenuItemTitleAlignment(const QAction &item)
{
    const KesMenuItemFacts *facts = kesMenuFactsIfAny(item);
    return facts ? facts->alignment : Qt::Alignment(Qt::AlignLeft);
}

void KesMenuItemSetTitleAlignment(QAction &item, Qt::Alignment alignment)
{
    kesMenuFacts(item).alignment = alignment;
    // Only the item style can draw other alignments. An item that is in no menu yet relies on its
    // menu being prepared later.
    if (!(alignment & Qt::AlignLeft))
        if (QMenu *menu = KesMenuItemMenu(item)) kesMenuUseItemStyle(*menu);
}

QMenu *KesMenuItemMenu(const QAction &item)
{
    // An action can also belong to other widgets, such as toolbars; these are passed over and the
    // first menu found is returned.
    for (QObject *holder : item.associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(holder)) return menu;
    return nullptr;
}

QAction *KesMenuItemParentItem(const QAction &item)
{
    QMenu *menu = KesMenuItemMenu(item);
    if (!menu) return nullptr;
    QAction *heading = menu->menuAction();
    // A menu's own action heads it only when some other menu holds it.
    return heading && KesMenuItemMenu(*heading) ? heading : nullptr;
}

long KesMenuIndexOfItem(const QMenu &menu, const QAction *item)
{
    if (!item) return -1;
    // The list holds non-const pointers, hence the cast; the item is only compared. An item of
    // another menu gives -1, as null does.
    const qsizetype index = menu.actions().indexOf(const_cast<QAction *>(item));
    return long(index);
}

QAction *KesMenuItemWithTitle(const QMenu &menu, const QString &title)
{
    // Compares the raw text, mnemonic marker included, so "Save" does not find "&Save". Of equal
    // titles the first wins.
    for (QAction *item : menu.actions())
        if (!item->isSeparator() && item->text() == title) return item;
    return nullptr;
}

void KesMenuSendAction(QAction &item)
{
    // The target may delete the item while acting, for example by rebuilding the menu. The guard
    // is then null and no did-send notification follows.
    QPointer<QAction> guard(&item);
    // For an unticked checkable item, Qt's click has set the tick while state is still 0, so the
    // tick is cleared again. Changing the state is left to the target, through
    // KesMenuItemSetState().
    KesMenuItemFacts &facts = kesMenuFacts(item);
    // Qt switched a checkable item on its way here; the platform's choice leaves the state alone.
    if (item.isCheckable() && item.isChecked() != (facts.state == 1)) item.setChecked(facts.state == 1);
    QMenu *menu = KesMenuItemMenu(item);
    KesNotificationCenter &center = KesNotificationCenter::defaultCenter();
    // An item outside any menu still performs its action, but without notifications.
    if (menu) center.postNotificationName(KesMenuWillSendActionNotification, KesMenuNotificationObject(*menu));
    // The locked pointer keeps the target alive through its own action, and the copied action name
    // survives the facts if the item is deleted.
    const std::shared_ptr<KesMenuActionTarget> target = facts.target.lock();
    const QString action = facts.action;
    if (target && !action.isEmpty()) target->performMenuAction(action, item);
    if (!guard) return;
    if (menu) {
        auto info = ns::MutableDictionary::dictionary();
        info->setObject(std::make_shared<KesMenuItemReference>(item), KesMenuItemUserInfoKey);
        center.postNotificationName(KesMenuDidSendActionNotification, KesMenuNotificationObject(*menu), info->copy());
    }
}

QAction *KesMenuItemOfNotification(const KesNotification &notification)
{
    // The will-send notification carries no item, so it answers null, as does a did-send one whose
    // item has been deleted since.
    if (notification.name != KesMenuDidSendActionNotification || !notification.userInfo) return nullptr;
    const auto reference = std::dynamic_pointer_cast<const KesMenuItemReference>(notification.userInfo->objectForKey(KesMenuItemUserInfoKey));
    return reference ? reference->item() : nullptr;
}

namespace {

class KesQtMenuPresenter final : public KesMenuPresenter {
public:
    QAction *popUpMenu(QMenu &menu, QAction *positioningItem, QPoint globalLocation) override
    {
        // exec() runs its own event loop until the menu closes and returns null if nothing was
        // chosen.
        return menu.exec(globalLocation, positioningItem);
    }
};

} // namespace

std::shared_ptr<KesMenuPresenter> KesMenuPresenter::builtIn() { return std::make_shared<KesQtMenuPresenter>(); }

QAction *KesPopUpMenuPositioningItem(QMenu &menu, QAction *item, cg::Point location, KesPlatformView &view)
{
    // Done at every opening, so menus filled by plain Qt calls also send their actions and get the
    // item style.
    KesMenuPrepareItems(menu);
    const cg::Point screen = view.convertPointToScreen(location);
    // Rounds to the nearest pixel: 10.6 becomes 11, where a plain conversion would give 10.
    const QPoint global(int(std::lround(screen.x)), int(std::lround(screen.y)));
    // The window can be destroyed while the menu is open, so it is held by a pointer that turns
    // null.
    const QPointer<QWidget> window = view.window();
    QAction *chosen = KesInstalled<KesMenuPresenter>::current()->popUpMenu(menu, item, global);
    // The menu held the pointer: the views it left or entered meanwhile
    // learn where it is now, so that a hover look does not outlast it.
    KesPlatformView::resyncTrackingAreasOfWindow(window);
    return chosen;
}
