// The window controller's pop-up menus: the short icon menus the toolbar's
// buttons open (embedding, aligning, booleans, shapes, zoom levels), which
// the toolbar items' menu forms show as submenus too, and the floating menus
// commands ask for, whose chosen entry runs its command through the active
// editor view.

#include "window/KesUIController.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtImage.h"
#include "artwork/KesArtSheetIcons.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "foundation/KesMath.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesInstalled.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/NSMenu+KestorAdditions.h"
#include "window/KesDocumentWindow.h"
#include "window/KesToolbarButton.h"
#include "window/menus/KesMenuBuilder.h"
#include "window/menus/KesSymbolsMenu.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QStyleHints>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>

#include <cmath>

// ---- the relay

// Menus hold their delegate and target weakly and may outlive the window's
// controller by a main-loop turn; the relay answers for the controller while
// it lives.
class KesUIController::MenuRelay final : public KesMenuDelegate, public KesMenuActionTarget {
public:
    explicit MenuRelay(const std::shared_ptr<KesUIController> &controller) : m_controller(controller) {}
    void menuWillOpen(KesMenu &menu) override
    {
        if (const auto controller = m_controller.lock()) controller->menuWillOpen(menu);
    }
    void menuDidClose(KesMenu &menu) override
    {
        if (const auto controller = m_controller.lock()) controller->menuDidClose(menu);
    }
    void performMenuAction(const QString &action, QAction &item) override
    {
        if (const auto controller = m_controller.lock()) controller->perform(action, &item);
    }

private:
    std::weak_ptr<KesUIController> m_controller;
};

namespace {

using KesMenusIcons = KesArtSheetIcons;

const KesArtColorPtr &kesMenusBackground()
{
    static const KesArtColorPtr background = KesArtColor::colorWithRGBA(0, 0, 0, 0.5);
    return background;
}

// The toolbar menus' icons are 32 points high, drawn at their own size.
class KesMenusIconStyle final : public QProxyStyle {
public:
    KesMenusIconStyle() : QProxyStyle(nullptr) {}
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_SmallIconSize) return 32;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The keys of a toolbar menu's entries work only while that menu is open:
// they are shown in the entries but never become shortcuts of a window.
class KesMenusKeyFilter final : public QObject {
public:
    explicit KesMenusKeyFilter(QMenu &menu) : QObject(&menu), m_menu(menu) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_menu || event->type() != QEvent::KeyPress) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        QAction *entry = entryForKey(key->key(), key->modifiers() & ~Qt::KeypadModifier);
        // A key such as "+" needs Shift on many layouts; the entry's own key has none.
        if (!entry && key->modifiers().testFlag(Qt::ShiftModifier))
            entry = entryForKey(key->key(), key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
        if (!entry) return false;
        // The menu closes before the entry sends its action, as a click does.
        m_menu.hide();
        entry->trigger();
        return true;
    }

private:
    QAction *entryForKey(int key, Qt::KeyboardModifiers modifiers) const
    {
        const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(key)));
        for (QAction *entry : m_menu.actions())
            if (entry->isEnabled() && !entry->shortcut().isEmpty() && entry->shortcut() == pressed) return entry;
        return nullptr;
    }
    QMenu &m_menu;
};

// A floating menu opens while the button that asked for it is still down,
// its top left under the pointer. That press's release, within the
// platform's double-click distance of the press and over the entry the menu
// opened over, ends a click and leaves the menu open, as the platform's own
// contextual menus do; a release after a drag onto another entry chooses
// it. Decorated entries are rows of their own that choose on release, so
// the guard watches every widget of the menu's window, not only the menu.
class KesMenusClickReleaseGuard final : public QObject {
public:
    KesMenusClickReleaseGuard(QMenu &menu, QPoint pressedAt) : QObject(&menu), m_menu(menu), m_pressedAt(pressedAt)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != &m_menu) return false;
        // Only the opening press's release is guarded: a press in the menu
        // starts a click of its own, and a release ends the guard either way.
        QCoreApplication::instance()->removeEventFilter(this);
        if (event->type() == QEvent::MouseButtonPress) return false;
        const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        const QPoint moved = at - m_pressedAt;
        const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
        if (moved.x() * moved.x() + moved.y() * moved.y() > distance * distance) return false;
        return m_menu.actionAt(m_menu.mapFromGlobal(at)) == m_menu.actionAt(m_menu.mapFromGlobal(m_pressedAt));
    }

private:
    QMenu &m_menu;
    QPoint m_pressedAt;
};

std::unique_ptr<KesMenu> kesMenusToolbarMenu(const QString &title, bool showsStateColumn)
{
    auto menu = std::make_unique<KesMenu>(title);
    menu->setShowsStateColumn(showsStateColumn);
    menu->setFont(KesMenuBuilder::menuFont());
    KesMenuPrepareItems(*menu);
    // The items' own style (title alignment) stays the menu's; the icon size lies one level below it.
    auto *items = qobject_cast<QProxyStyle *>(menu->style());
    if (items && items->parent() == menu.get()) {
        items->setBaseStyle(new KesMenusIconStyle);
    } else {
        auto *icons = new KesMenusIconStyle;
        icons->setParent(menu.get());
        menu->setStyle(icons);
    }
    menu->installEventFilter(new KesMenusKeyFilter(*menu));
    return menu;
}

// An entry sending the action to the target, with the icon and the key
// shown in the entry. The artwork's images are drawn with y up, as the
// design frames are, so they show upright as they are: an upside-down copy
// would picture aligning to the top as aligning to the bottom.
QAction *kesMenusAddEntry(QMenu &menu, const std::shared_ptr<KesMenuActionTarget> &target, const QString &title, const QString &action,
                          const KesArtImagePtr &icon, const QKeySequence &key = QKeySequence())
{
    QAction *entry = KesMenuAddItem(menu, title, action, target);
    if (icon) KesMenuItemSetImage(*entry, KesArtImage::nsImage(icon));
    if (!key.isEmpty()) {
        entry->setShortcut(key);
        // Never a window's shortcut: the menu's key filter runs it while the menu is open.
        entry->setShortcutContext(Qt::WidgetShortcut);
    }
    return entry;
}

// A single letter with no modifier.
QKeySequence kesMenusLetter(Qt::Key key) { return QKeySequence(QKeyCombination(Qt::NoModifier, key)); }
// A key with the platform's Command, which is Ctrl here.
QKeySequence kesMenusCommand(Qt::Key key) { return QKeySequence(QKeyCombination(Qt::ControlModifier, key)); }

// With automatic enabling, entries are validated by the controller's rules
// each time the menu is about to show; without it they stay as built.
void kesMenusValidateOnShow(KesMenu &menu, const std::weak_ptr<KesUIController> &owner)
{
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, owner] {
        const std::shared_ptr<KesUIController> controller = owner.lock();
        if (!controller) return;
        for (QAction *entry : menu.actions()) {
            if (entry->isSeparator() || KesMenuItemAction(*entry).isEmpty()) continue;
            KesActionValidatedItem item(*entry);
            entry->setEnabled(controller->validate(item).value_or(true));
        }
    });
}

std::optional<KesMenuCommandEvent> kesMenusCommandOf(const KesSystemEventPtr &event)
{
    if (!event) return std::nullopt;
    return KesMenuCommandEvent(event->command(), event->commandData(), event->origin(), event->transformer());
}

KesSystemEventPtr kesMenusEventOf(const KesMenuCommandEvent &command)
{
    return KesSystemEvent::eventWithCommand(command.command, command.data, command.origin, command.transformer);
}

// Every KesMenu of the tree, the menu first.
void kesMenusEachMenu(KesMenu &menu, const std::function<void(KesMenu &)> &visit)
{
    visit(menu);
    for (QAction *entry : menu.actions())
        if (auto *submenu = dynamic_cast<KesMenu *>(KesSubmenuOfMenuEntry(*entry))) kesMenusEachMenu(*submenu, visit);
}

// The zoom levels the zoom menu lists, with the desired zoom among them in
// ascending order when it is none of them.
std::vector<double> kesMenusZoomLevels(double desiredZoom)
{
    std::vector<double> levels{0.05, 0.1, 0.25, 0.5, 1, 2, 4, 8, 16, 32, 64};
    if (!std::isfinite(desiredZoom)) return levels;
    bool listed = false;
    long smaller = 0;
    for (double level : levels) {
        if (KesEqual(level, desiredZoom)) listed = true;
        if (level < desiredZoom) ++smaller;
    }
    if (!listed) levels.insert(levels.begin() + smaller, desiredZoom);
    return levels;
}

} // namespace

std::shared_ptr<KesUIController::MenuRelay> KesUIController::menuRelay()
{
    if (!m_menuRelay) m_menuRelay = std::make_shared<MenuRelay>(self());
    return m_menuRelay;
}

// ---- toolbar menus

std::unique_ptr<KesMenu> KesUIController::menuWithEmbeds()
{
    const auto &tTop = KesMenusIcons::toolColorTop(), &tBottom = KesMenusIcons::toolColorBottom();
    const auto &nTop = KesMenusIcons::iconNeutralTopColor(), &nBottom = KesMenusIcons::iconNeutralBottomColor();
    const auto &back = kesMenusBackground();
    std::unique_ptr<KesMenu> menu = kesMenusToolbarMenu(QStringLiteral("EMBED MENU"), false);
    const std::shared_ptr<MenuRelay> target = menuRelay();
    kesMenusAddEntry(*menu, target, QStringLiteral("Embed in Group"), QStringLiteral("embedSelectionInGroup:"),
                     KesMenusIcons::imageOfIconEmbedInGroup(tTop, tBottom, nTop, nBottom, back));
    kesMenusAddEntry(*menu, target, QStringLiteral("Embed in Rectangle"), QStringLiteral("embedSelectionInRectangle:"),
                     KesMenusIcons::imageOfIconEmbedInRectangle(tTop, tBottom, back));
    kesMenusAddEntry(*menu, target, QStringLiteral("Embed in Scroll"), QStringLiteral("embedSelectionInScroll:"),
                     KesMenusIcons::imageOfIconEmbedInScroll(tTop, tBottom, back));
    kesMenusAddEntry(*menu, target, QStringLiteral("Create Symbol"), QStringLiteral("extractSelectionAsSymbol:"),
                     KesMenusIcons::imageOfIconEmbedInSymbol(tTop, tBottom, back));
    return menu;
}

std::unique_ptr<KesMenu> KesUIController::menuWithAlignments()
{
    const auto &tTop = KesMenusIcons::toolColorTop(), &tBottom = KesMenusIcons::toolColorBottom();
    const auto &back = kesMenusBackground();
    std::unique_ptr<KesMenu> menu = kesMenusToolbarMenu(QStringLiteral("Align Menu"), false);
    const std::shared_ptr<MenuRelay> target = menuRelay();

    const KesContextPtr current = context();
    const KesModelPtr model = current ? current->model() : nullptr;
    const KesLayerNavigatorPtr parent =
        model && model->editedScene() ? KesModelNavigator::navigatorWithModel(model)->navigatorToDeepestEditedLayer() : nullptr;
    const QString scene = parent && parent->shouldAlignToSceneInContext(*current) ? QStringLiteral("Scene ") : QString();
    const auto add = [&](const char *format, const char *action, const KesArtImagePtr &icon) {
        kesMenusAddEntry(*menu, target, QString::fromLatin1(format).replace(QLatin1String("%@"), scene), QString::fromLatin1(action), icon);
    };
    add("Align to %@Top", "alignToTop:", KesMenusIcons::imageOfIconAlignVerticalTop(tTop, tBottom, back));
    add("Align to %@Center", "alignToCenterVertically:", KesMenusIcons::imageOfIconAlignVerticalCenter(tTop, tBottom, back));
    add("Align to %@Bottom", "alignToBottom:", KesMenusIcons::imageOfIconAlignVerticalBottom(tTop, tBottom, back));
    menu->addSeparator();
    add("Align to %@Left", "alignToLeft:", KesMenusIcons::imageOfIconAlignHorizontalLeft(tTop, tBottom, back));
    add("Align to %@Center", "alignToCenterHorizontally:", KesMenusIcons::imageOfIconAlignHorizontalCenter(tTop, tBottom, back));
    add("Align to %@Right", "alignToRight:", KesMenusIcons::imageOfIconAlignHorizontalRight(tTop, tBottom, back));
    if (parent && parent->layer()->selectedSublayers().size() >= 3) {
        menu->addSeparator();
        add("Distribute Vertically", "distributeVertically:", KesMenusIcons::imageOfIconAlignVerticalDistribute(tTop, tBottom, back));
        add("Distribute Horizontally", "distributeHorizontally:", KesMenusIcons::imageOfIconAlignHorizontalDistribute(tTop, tBottom, back));
    }
    return menu;
}

std::unique_ptr<KesMenu> KesUIController::menuWithBooleans()
{
    const auto &tTop = KesMenusIcons::toolColorTop(), &tBottom = KesMenusIcons::toolColorBottom();
    const auto &nTop = KesMenusIcons::iconNeutralTopColor(), &nBottom = KesMenusIcons::iconNeutralBottomColor();
    const auto &back = kesMenusBackground();
    std::unique_ptr<KesMenu> menu = kesMenusToolbarMenu(QStringLiteral("COMBINE MENU"), false);
    const std::shared_ptr<MenuRelay> target = menuRelay();
    kesMenusAddEntry(*menu, target, QStringLiteral("Union"), QStringLiteral("booleanUnion:"), KesMenusIcons::imageOfIconUnion(tTop, tBottom, back));
    kesMenusAddEntry(*menu, target, QStringLiteral("Intersection"), QStringLiteral("booleanIntersection:"),
                     KesMenusIcons::imageOfIconIntersection(tTop, tBottom, nTop, nBottom, back));
    kesMenusAddEntry(*menu, target, QStringLiteral("Difference"), QStringLiteral("booleanDifference:"),
                     KesMenusIcons::imageOfIconDifference(tTop, tBottom, nTop, nBottom, back));
    kesMenusValidateOnShow(*menu, weak_from_this());
    return menu;
}

std::unique_ptr<KesMenu> KesUIController::menuWithShapes()
{
    const auto &uTop = KesMenusIcons::utilityColorTop(), &uBottom = KesMenusIcons::utilityColorBottom();
    const auto &nTop = KesMenusIcons::iconNeutralTopColor(), &nBottom = KesMenusIcons::iconNeutralBottomColor();
    const auto &back = kesMenusBackground();
    std::unique_ptr<KesMenu> menu = kesMenusToolbarMenu(QStringLiteral("Shapes Menu"), false);
    const std::shared_ptr<MenuRelay> target = menuRelay();
    const auto tool = [&](const char *title, long number, const KesArtImagePtr &icon, const QKeySequence &key = QKeySequence()) {
        QAction *entry = kesMenusAddEntry(*menu, target, QString::fromLatin1(title), QStringLiteral("changeToolWithMenu:"), icon, key);
        KesMenuItemSetTag(*entry, number);
    };
    tool("Rectangle", KesTool_Rectangle, KesMenusIcons::imageOfIconRectangle(uTop, uBottom, back), kesMenusLetter(Qt::Key_R));
    tool("Text", KesTool_Text, KesMenusIcons::imageOfIconText(uTop, uBottom, back), kesMenusLetter(Qt::Key_T));
    tool("Scroll", KesTool_Scroll, KesMenusIcons::imageOfIconScroll(uTop, uBottom, back), kesMenusLetter(Qt::Key_L));
    QAction *symbol = kesMenusAddEntry(*menu, target, QStringLiteral("Symbol"), QString(),
                                       KesMenusIcons::imageOfIconSymbol(uTop, uBottom, nBottom, back, false));
    KesSymbolsMenu *symbols = menuOfSymbols();
    // A submenu keeps its popup flags under its new owner.
    symbols->setParent(menu.get(), symbols->windowFlags());
    KesMenuItemSetSubmenu(*symbol, symbols);
    KesMenuAdditions::addSeparatorItemIfNeeded(*menu);
    tool("Bezier", KesTool_Bezier, KesMenusIcons::imageOfIconBezier(uTop, uBottom, nTop, nBottom, back), kesMenusLetter(Qt::Key_B));
    tool("Oval", KesTool_Oval, KesMenusIcons::imageOfIconOval(uTop, uBottom, back), kesMenusLetter(Qt::Key_O));
    tool("Polygon", KesTool_Polygon, KesMenusIcons::imageOfIconPolygon(uTop, uBottom, back));
    tool("Star", KesTool_Star, KesMenusIcons::imageOfIconStar(uTop, uBottom, back));
    kesMenusValidateOnShow(*menu, weak_from_this());
    return menu;
}

std::unique_ptr<KesMenu> KesUIController::menuWithZooms()
{
    std::unique_ptr<KesMenu> menu = kesMenusToolbarMenu(QStringLiteral("ZOOM MENU"), true);
    const std::shared_ptr<MenuRelay> target = menuRelay();
    const KesContextPtr current = context();
    QAction *zoomTool = kesMenusAddEntry(*menu, target, QStringLiteral("Zoom Tool"), QStringLiteral("toggleZoomTool:"), nullptr,
                                         kesMenusLetter(Qt::Key_Z));
    KesMenuItemSetState(*zoomTool, current && current->settings()->tool() == KesTool_Zoom ? 1 : 0);
    KesMenuAdditions::addSeparatorItemIfNeeded(*menu);

    const KesEditorViewPtr view = activeEditorView();
    const double desired = view ? view->desiredZoom() : std::nan("");
    for (double level : kesMenusZoomLevels(desired)) {
        const QString title = QStringLiteral("%1%").arg(qint64(KesRound(level * 100)));
        QAction *entry = kesMenusAddEntry(*menu, target, title, QStringLiteral("zoomTo:"), nullptr,
                                          level == 1 ? kesMenusCommand(Qt::Key_0) : QKeySequence());
        // The level is the entry's represented number, as zoomTo: reads it.
        entry->setData(level);
        KesMenuItemSetState(*entry, KesEqual(level, desired) ? 1 : 0);
    }
    KesMenuAdditions::addSeparatorItemIfNeeded(*menu);
    kesMenusAddEntry(*menu, target, QStringLiteral("Zoom In"), QStringLiteral("zoomIn:"), nullptr, kesMenusCommand(Qt::Key_Plus));
    kesMenusAddEntry(*menu, target, QStringLiteral("Zoom Out"), QStringLiteral("zoomOut:"), nullptr, kesMenusCommand(Qt::Key_Minus));
    kesMenusAddEntry(*menu, target, QStringLiteral("Fit Everything"), QStringLiteral("zoomToFitEverything:"), nullptr,
                     kesMenusCommand(Qt::Key_1));
    kesMenusAddEntry(*menu, target, QStringLiteral("Fit Selection"), QStringLiteral("zoomToFitSelection:"), nullptr,
                     kesMenusCommand(Qt::Key_2));
    kesMenusValidateOnShow(*menu, weak_from_this());
    return menu;
}

void KesUIController::showToolbarMenu(QMenu &menu, QObject *sender)
{
    auto *button = dynamic_cast<KesToolbarButton *>(sender);
    if (!button) return;
    // The menu opens light on the dark toolbar.
    button->setPalette(KesDocumentWindow::contentPalette());
    menu.setPalette(KesDocumentWindow::contentPalette());
    int x = -1;
    if (menu.title() == QLatin1String("EMBED MENU")) x = -5;
    else if (menu.title() == QLatin1String("COMBINE MENU")) x = 0;
    // 25 points below the button's bottom edge, in Qt's downward y.
    const cg::Point location = button->pointFromQtPoint(QPointF(x, button->height() + 25));
    KesPopUpMenuPositioningItem(menu, nullptr, location, *button);
}

void KesUIController::showEmbeddingMenu(QObject *sender) { showToolbarMenu(*menuWithEmbeds(), sender); }
void KesUIController::showAlignments(QObject *sender) { showToolbarMenu(*menuWithAlignments(), sender); }
void KesUIController::showBooleans(QObject *sender) { showToolbarMenu(*menuWithBooleans(), sender); }
void KesUIController::showShapes(QObject *sender) { showToolbarMenu(*menuWithShapes(), sender); }
void KesUIController::showZoomMenu(QObject *sender) { showToolbarMenu(*menuWithZooms(), sender); }

void KesUIController::showSymbolsMenu(QObject *sender)
{
    const std::unique_ptr<KesSymbolsMenu> menu(menuOfSymbols());
    showToolbarMenu(*menu, sender);
}

std::unique_ptr<KesMenu> KesUIController::menuForToolbarAction(const QString &action)
{
    if (action == QLatin1String("showEmbeddingMenu:")) return menuWithEmbeds();
    if (action == QLatin1String("showAlignments:")) return menuWithAlignments();
    if (action == QLatin1String("showShapes:")) return menuWithShapes();
    if (action == QLatin1String("showBooleans:")) return menuWithBooleans();
    if (action == QLatin1String("showZoomMenu:")) return menuWithZooms();
    return nullptr;
}

namespace {

KesToolbarMenu kesMenusFormOf(const QMenu &menu, const std::shared_ptr<KesActionTarget> &target)
{
    KesToolbarMenu form;
    form.title = menu.title();
    for (QAction *entry : menu.actions()) {
        if (entry->isSeparator()) continue;
        KesToolbarMenuEntry item;
        item.title = entry->text();
        item.action = KesMenuItemAction(*entry);
        item.tag = int(KesMenuItemTag(*entry));
        item.target = target;
        item.checked = KesMenuItemState(*entry) == 1;
        item.representedValue = entry->data();
        if (const QMenu *submenu = KesSubmenuOfMenuEntry(*entry))
            item.submenu = std::make_shared<const KesToolbarMenu>(kesMenusFormOf(*submenu, target));
        form.entries.push_back(std::move(item));
    }
    return form;
}

} // namespace

std::shared_ptr<const KesToolbarMenu> KesUIController::toolbarMenuForAction(const QString &action)
{
    const std::unique_ptr<KesMenu> menu = menuForToolbarAction(action);
    if (!menu) return nullptr;
    return std::make_shared<const KesToolbarMenu>(kesMenusFormOf(*menu, self()));
}

// ---- floating menus

std::unique_ptr<KesMenu> KesUIController::menuFromKesMenuItems(const std::vector<KesMenuItemPtr> &items)
{
    const std::shared_ptr<MenuRelay> relay = menuRelay();
    std::unique_ptr<KesMenu> menu = KesMenuBuilder::menuFromKesMenuItems(items, relay, relay, QStringLiteral("performCommand:"), false);
    const std::weak_ptr<KesUIController> owner = weak_from_this();
    kesMenusEachMenu(*menu, [owner](KesMenu &each) {
        QObject::connect(&each, &QMenu::hovered, &each, [owner, &each](QAction *entry) {
            if (const auto controller = owner.lock()) controller->menuWillHighlightItem(each, entry);
        });
    });
    return menu;
}

void KesUIController::presentFloatingMenu(const std::shared_ptr<const KesInterface_FloatingMenu> &request)
{
    if (!request) return;
    std::unique_ptr<KesMenu> menu = menuFromKesMenuItems(request->items());
    menu->setMenuOpenEvent(kesMenusCommandOf(request->openEvent()));
    menu->setMenuCloseEvent(kesMenusCommandOf(request->closeEvent()));
    const KesContextPtr current = context();
    const cg::Rect rectangle = request->viewRectForContextualMenuInContext(current.get());

    QWidget *eventView = nullptr;
    if (request->gizmo() && request->event() && !rectangle.isNull()) {
        const KesSystemEventOriginPtr origin = request->event()->origin();
        if (m_parts.editorView && origin && origin == m_parts.editorView->editorView()) eventView = m_parts.editorView->widget();
        else if (m_transitionEditorView && origin && origin == m_transitionEditorView->editorView()) eventView = m_transitionEditorView->view();
        else if (m_timelineController && origin) eventView = m_timelineController->viewOfEventOrigin(origin);
    }
    if (eventView) {
        // The menu stays open after this returns; it goes once it has closed
        // and its chosen entry has run.
        KesMenu *shown = menu.release();
        QObject::connect(shown, &QMenu::aboutToHide, shown, &QObject::deleteLater);
        const QRect at(QPoint(int(std::lround(rectangle.minX())), int(std::lround(rectangle.minY()))),
                       QSize(int(std::lround(rectangle.width())), int(std::lround(rectangle.height()))));
        new KesMenusClickReleaseGuard(*shown, QCursor::pos());
        KesMenuBuilder::popUpMenuAtRectangle(*shown, at, *eventView, true);
        return;
    }
    // At the pointer, over the scene canvas, also while a transition is edited.
    QWidget *canvas = m_parts.editorView ? m_parts.editorView->widget() : nullptr;
    if (!canvas) return;
    const cg::Point pointer = KesInputState::pointerLocation();
    const QPoint at = canvas->mapToGlobal(canvas->mapFromGlobal(QPoint(int(std::lround(pointer.x)), int(std::lround(pointer.y)))));
    new KesMenusClickReleaseGuard(*menu, at);
    KesInstalled<KesMenuPresenter>::current()->popUpMenu(*menu, nullptr, at);
}

void KesUIController::performCommand(QObject *sender)
{
    auto *entry = qobject_cast<QAction *>(sender);
    const KesMenuItemPtr item = entry ? KesMenuBuilder::menuItemOfEntry(*entry) : nullptr;
    if (!item || !item->event()) return;
    const KesEditorViewPtr view = activeEditorView();
    if (!view) return;
    processEventStream(view->eventStreamWithCommandEvent(kesMenusEventOf(*item->event())));
}

void KesUIController::menuWillOpen(KesMenu &menu)
{
    if (menu.menuOpenEvent()) processEventStream(kesMenusEventOf(*menu.menuOpenEvent())->stream());
}

void KesUIController::menuDidClose(KesMenu &menu)
{
    if (menu.menuCloseEvent()) processEventStream(kesMenusEventOf(*menu.menuCloseEvent())->stream());
}

void KesUIController::menuWillHighlightItem(QMenu &menu, QAction *highlighted)
{
    for (QAction *entry : menu.actions()) {
        if (!isMenuItemDifferentWhenHovered(*entry)) continue;
        const KesMenuItemPtr item = KesMenuBuilder::menuItemOfEntry(*entry);
        KesMenuBuilder::setMenuItem(*entry, item->title().value_or(QString()), item->decoration(), entry == highlighted);
    }
}

bool KesUIController::isMenuItemDifferentWhenHovered(const QAction &entry)
{
    const KesMenuItemPtr item = KesMenuBuilder::menuItemOfEntry(entry);
    return item && KesMenuItem::decorationIsDifferentWhenHovered(item->decoration());
}

void KesUIController::registerMenuActions()
{
    // The table holds raw captures of this: it lives and dies with the controller.
    const auto act = [this](const char *name, void (KesUIController::*method)(QObject *)) {
        addAction(QString::fromLatin1(name), [this, method](QObject *sender) { (this->*method)(sender); });
    };
    act("showEmbeddingMenu:", &KesUIController::showEmbeddingMenu);
    act("showAlignments:", &KesUIController::showAlignments);
    act("showBooleans:", &KesUIController::showBooleans);
    act("showShapes:", &KesUIController::showShapes);
    act("showZoomMenu:", &KesUIController::showZoomMenu);
    act("showSymbolsMenu:", &KesUIController::showSymbolsMenu);
    act("performCommand:", &KesUIController::performCommand);
}
