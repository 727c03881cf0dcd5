/*
 * Keeps a button's title, image and hover look in step with its menu and the pointer. The
 * selection is stored in the states of the menu items, not in the button: writers set those states
 * and then copy the selected item's text and image to the button. Notifications before and after a
 * menu action bracket it, so that a selection made by the action itself wins over the clicked
 * item. Readers prefer the provider's menu, while the writers that take no menu work on the
 * button's own.
 */
#include "controls/buttons/KesButton.h"

#include "controls/buttons/KesButtonFonts.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/KesCursor.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/NSMenu+KestorAdditions.h"

#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QMenu>

namespace {
constexpr int kesButtonTrackingTag = 0x4B42; // the hover area's
} // namespace

KesButtonMenuProvider::~KesButtonMenuProvider() = default;

KesButton::KesButton(QWidget *parent) : KesPlatformButton(parent), m_font(KesArtSheet::inspectorFont()) {}

KesButton::~KesButton()
{
    // The observers' callbacks capture this button, so they must be gone before it is.
    WDMNotificationCenter::removeObserver(this);
    // A button destroyed under the pointer gets no exit event, so the cursor it pushed has to come
    // off here.
    if (m_pushedCursor) KesCursor::pop();
}

void KesButton::awakeFromNib()
{
    m_font = KesArtSheet::inspectorFont();
    // The queue is made only if recent items are allowed by the time this runs, and a repeated
    // call keeps the existing one. Without a queue, added objects are dropped and recentItems
    // returns null.
    if (m_allowsRecentItems && !m_queue) m_queue = std::make_unique<KesQueue>(5);
    updateTrackingAreas();
}

// ---- the menu

void KesButton::setMenu(QMenu *menu)
{
    if (m_menu == menu) return;
    // Naming no notification drops every observation of this button at once, including those on
    // the old menu's submenus.
    if (m_menu) WDMNotificationCenter::removeObserver(this);
    m_menu = menu;
    if (!menu) return;
    // A menu without a parent becomes the button's child and is destroyed with it; one that has a
    // parent keeps its owner. The flags are passed along because reparenting a widget would
    // otherwise reset them and the menu would no longer be a pop-up window.
    if (!menu->parent()) menu->setParent(this, menu->windowFlags());
    setupMenu();
    observeAllMenus();
    synchronizeTitleAndSelectedItem();
}

QMenu *KesButton::readingMenu()
{
    // The provider is held weakly, so once it is gone reading falls back to the button's own menu.
    if (const auto provider = m_menuProvider.lock()) return provider->menuForButton(*this);
    return m_menu;
}

void KesButton::setupMenu()
{
    if (!m_menu) return;
    QMenu &menu = *m_menu;
    KesMenuPrepareItems(menu);
    menu.setFont(KesQtFontForFont(KesArtSheet::inspectorFont()));
    // Rounding up keeps the menu from being narrower than the button: a frame 120.4 wide gives
    // 121.
    menu.setMinimumWidth(int(std::ceil(frame().width())));
    if (m_imagePosition == KesImagePosition::ImageOnly || m_imagePosition == KesImagePosition::ImageOverlaps ||
        m_alignment == KesTextAlignment::Left)
        return;
    // An alignment that none of the tests below matches leaves the titles left aligned.
    Qt::Alignment alignment = Qt::AlignLeft;
    if (m_alignment == KesTextAlignment::Right) alignment = Qt::AlignRight;
    else if (m_alignment == KesTextAlignment::Center) alignment = Qt::AlignHCenter;
    else if (m_alignment == KesTextAlignment::Justified) alignment = Qt::AlignJustify;
    // Only the top level: the items of submenus keep their titles.
    for (QAction *item : menu.actions())
        if (!item->isSeparator()) KesMenuItemSetTitleAlignment(*item, alignment);
}

void KesButton::observeAllMenus()
{
    if (m_menu) observeMenu(*m_menu);
}

void KesButton::observeMenu(QMenu &menu)
{
    const KesNotificationObject object = KesMenuNotificationObject(menu);
    // Removing before adding keeps one observer per notification and menu however often this runs;
    // a second one would handle the same action twice.
    WDMNotificationCenter::removeObserver(this, KesMenuWillSendActionNotification, object);
    WDMNotificationCenter::removeObserver(this, KesMenuDidSendActionNotification, object);
    WDMNotificationCenter::addObserver(this, [this](const KesNotification &) { menuWillSendAction(); }, KesMenuWillSendActionNotification, object);
    WDMNotificationCenter::addObserver(
        this, [this](const KesNotification &notification) { menuDidSendAction(KesMenuItemOfNotification(notification)); },
        KesMenuDidSendActionNotification, object);
    // Submenus send for their own items, so each level is observed, down to the deepest.
    for (QAction *item : menu.actions())
        if (QMenu *submenu = item->menu()) observeMenu(*submenu);
}

void KesButton::menuWillSendAction()
{
    m_isSendingAction = true;
    m_didChangeSelectionDuringSendingAction = false;
}

void KesButton::menuDidSendAction(QAction *item)
{
    // Cleared before the selection below, so that selectItem does not count as a selection made by
    // the action.
    m_isSendingAction = false;
    // If the action called, say, selectItemWithTag(3), the flag is set and that choice stands;
    // otherwise the clicked item becomes the selected one.
    if (!m_didChangeSelectionDuringSendingAction) {
        selectItem(item);
        synchronizeTitleAndSelectedItem();
    }
    m_didChangeSelectionDuringSendingAction = false;
}

// ---- the selection

void KesButton::noteSelectionWritten()
{
    // Only writes between the two notifications count. The writers that take a menu argument do
    // not come through here, so an action that uses them does not stop the clicked item from being
    // selected afterwards.
    if (m_isSendingAction) m_didChangeSelectionDuringSendingAction = true;
}

void KesButton::selectItem(QAction *item, QMenu *menu)
{
    KesMenuAdditions::selectOnlyItemInMenu(menu, item);
    synchronizeTitleAndSelectedItem();
}

void KesButton::selectItem(QAction *item)
{
    // The first pass runs over the button's menu with no item, the second over the menu that holds
    // the item, which may be a submenu. A null item stops after the first.
    selectItem(nullptr, m_menu);
    if (item) selectItem(item, KesMenuItemMenu(*item));
    noteSelectionWritten();
}

namespace {
// Walks the tree the way the index, tag and title writers do: the submenu
// first, then the item's own state, set whatever it was.
template <class IsOn>
void kesButtonSelectWhere(QMenu *menu, const IsOn &isOn)
{
    if (!menu) return;
    const QList<QAction *> items = menu->actions();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QAction &item = *items[i];
        if (QMenu *submenu = item.menu()) kesButtonSelectWhere(submenu, isOn);
        KesMenuItemSetState(item, isOn(long(i), item) ? 1 : 0);
    }
}
} // namespace

void KesButton::selectItemAtIndex(long index, QMenu *menu)
{
    // The index is a position within the item's own menu, separators included, and starts again at
    // 0 in each submenu.
    kesButtonSelectWhere(menu, [index](long i, const QAction &) { return i == index; });
    synchronizeTitleAndSelectedItem();
}

void KesButton::selectItemWithTag(long tag, QMenu *menu)
{
    // Items that share the tag are all turned on; readers then report the first one they meet.
    kesButtonSelectWhere(menu, [tag](long, const QAction &item) { return KesMenuItemTag(item) == tag; });
    synchronizeTitleAndSelectedItem();
}

void KesButton::selectItemWithTitle(const QString &title, QMenu *menu)
{
    // Separators are left out because their text is usually empty, so an empty title would match
    // them. The comparison is exact, including case.
    kesButtonSelectWhere(menu, [&title](long, const QAction &item) { return !item.isSeparator() && item.text() == title; });
    synchronizeTitleAndSelectedItem();
}

void KesButton::selectItemAtIndex(long index)
{
    selectItemAtIndex(index, m_menu);
    noteSelectionWritten();
}

void KesButton::selectItemWithTag(long tag)
{
    selectItemWithTag(tag, m_menu);
    noteSelectionWritten();
}

void KesButton::selectItemWithTitle(const QString &title)
{
    selectItemWithTitle(title, m_menu);
    noteSelectionWritten();
}

QAction *KesButton::selectedItemInMenu(QMenu *menu)
{
    if (!menu) return nullptr;
    for (QAction *item : menu->actions()) {
        // Only state 1 counts, so a mixed item is passed over. An item is tested before its
        // submenu, which makes a heading that is on win over the items below it.
        if (KesMenuItemState(*item) == 1) return item;
        if (QMenu *submenu = item->menu())
            if (QAction *found = selectedItemInMenu(submenu)) return found;
    }
    return nullptr;
}

QAction *KesButton::selectedItem() { return selectedItemInMenu(readingMenu()); }

QString KesButton::titleOfSelectedItem()
{
    const QAction *item = selectedItem();
    return item ? item->text() : QString();
}

long KesButton::indexOfSelectedItem()
{
    QMenu *menu = readingMenu();
    if (!menu) return 0;
    return KesMenuIndexOfItem(*menu, selectedItemInMenu(menu));
}

long KesButton::selectedTag()
{
    const QAction *item = selectedItem();
    // Zero also stands for no selection, so a menu that uses tag 0 needs selectedItem to tell the
    // two apart.
    return item ? KesMenuItemTag(*item) : 0;
}

void KesButton::setAllowsTitleAndSelectedItemSync(bool on)
{
    m_allowsTitleAndSelectedItemSync = on;
    // Switching on copies the selected item at once; switching off leaves the title and image as
    // they are.
    synchronizeTitleAndSelectedItem();
}

void KesButton::synchronizeTitleAndSelectedItem()
{
    if (!m_allowsTitleAndSelectedItemSync) return;
    const QAction *item = selectedItem();
    // With nothing selected both title and image are cleared, so a title set by hand lasts only
    // while syncing is off.
    setTitle(item ? item->text() : QString());
    setImage(item ? KesMenuItemImage(*item) : nullptr);
}

// ---- recent items

void KesButton::addRecentItem(KesObjectPtr object)
{
    if (m_queue && object) m_queue->push(std::move(object));
}

ns::ArrayPtr KesButton::recentItems() const { return m_queue ? m_queue->allObjects() : nullptr; }

// ---- looks (the inspector sets them at every update: only a change paints)

void KesButton::setIsMultiple(bool isMultiple)
{
    if (isMultiple == m_isMultiple) return;
    m_isMultiple = isMultiple;
    setNeedsDisplay();
}

void KesButton::setMouseOver(bool mouseOver)
{
    if (mouseOver == m_mouseOver) return;
    m_mouseOver = mouseOver;
    setNeedsDisplay();
}

void KesButton::changeEvent(QEvent *event)
{
    KesPlatformButton::changeEvent(event);
    // The drawing depends on the enabled alpha, so this change has to repaint.
    if (event->type() == QEvent::EnabledChange) setNeedsDisplay();
}

void KesButton::setImage(ns::ImagePtr image)
{
    if (image == m_image) return;
    m_image = std::move(image);
    setNeedsDisplay();
}

void KesButton::setImagePosition(KesImagePosition position)
{
    if (position == m_imagePosition) return;
    m_imagePosition = position;
    setNeedsDisplay();
}

void KesButton::setAlignment(KesTextAlignment alignment)
{
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    setNeedsDisplay();
}

void KesButton::setBordered(bool bordered)
{
    if (bordered == m_bordered) return;
    m_bordered = bordered;
    setNeedsDisplay();
}

ct::AttributedString KesButton::attributedTitle()
{
    // The font member is rewritten at each call, so a font stored there earlier does not survive
    // the next styled title.
    m_font = m_isMultiple ? KesArtSheet::inspectorSectionFontItalic() : KesArtSheet::inspectorFont();
    const KesArtColorPtr color = m_isMultiple ? KesInspectorArtSheet::multipleColor() : KesInspectorArtSheet::accentColor();
    return ct::AttributedString(title(), m_font, color->rgba());
}

void KesButton::drawRect(cg::Context &context, const cg::Rect &)
{
    context.saveGState();
    // One layer at that opacity: the artwork's shadows set the context's alpha of their own.
    context.setAlpha(enabledAlpha());
    context.beginTransparencyLayer();
    KesArtContext art(context, isFlipped());
    KesArtSheet::drawButton(art, bounds(), title(), isHighlighted());
    context.endTransparencyLayer();
    context.restoreGState();
}

// ---- hover

void KesButton::updateTrackingAreas()
{
    // Removal goes by tag, so the area for the old bounds goes while areas under other tags stay.
    removeTrackingAreasWithTag(kesButtonTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingActiveInActiveApp | KesTrackingAssumeInside,
                     kesButtonTrackingTag});
    KesPlatformEvent event;
    event.locationOnScreen = KesInputState::pointerLocation();
    event.modifierFlags = KesInputState::modifierFlags();
    // A layout change can slide the button under or away from a resting pointer, so an enter or
    // exit is made up here from the pointer's present place. Handling it like a real one keeps the
    // hover flag and the cursor stack in step.
    if (bounds().contains(mouseLocation())) {
        event.type = KesPlatformEventType_MouseEntered;
        mouseEntered(event, kesButtonTrackingTag);
    } else {
        event.type = KesPlatformEventType_MouseExited;
        mouseExited(event, kesButtonTrackingTag);
    }
}

void KesButton::mouseEntered(const KesPlatformEvent &, int trackingTag)
{
    // A disabled button neither takes on the hover look nor pushes a cursor.
    if (trackingTag != kesButtonTrackingTag || !isEnabled()) return;
    // Only a pointer that comes in from outside pushes, so repeated
    // re-layouts under the pointer leave one arrow at most.
    if (!m_pushedCursor) {
        KesCursor::push(KesCursor::arrowCursor());
        m_pushedCursor = true;
    }
    setMouseOver(true);
}

void KesButton::mouseExited(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag != kesButtonTrackingTag) return;
    // Only the cursor this button pushed comes off, even once it is disabled.
    if (m_pushedCursor) {
        KesCursor::pop();
        m_pushedCursor = false;
    }
    if (isEnabled()) setMouseOver(false);
}

void KesButton::resizeEvent(QResizeEvent *event)
{
    KesPlatformButton::resizeEvent(event);
    updateTrackingAreas();
}

void KesButton::moveEvent(QMoveEvent *event)
{
    KesPlatformButton::moveEvent(event);
    // The bounds stay the same in a move, but the pointer may now be on the other side of the
    // edge.
    updateTrackingAreas();
}

// This gives the button's own menu and does not ask the provider. Subclasses return null to have
// no contextual menu.
QMenu *KesButton::menuForEvent(const KesPlatformEvent &) { return m_menu; }

void KesButton::contextMenuEvent(QContextMenuEvent *event)
{
    KesPlatformEvent record;
    record.type = KesPlatformEventType_RightMouseDown;
    record.locationOnScreen = {double(event->globalPos().x()), double(event->globalPos().y())};
    QMenu *menu = menuForEvent(record);
    if (!menu) {
        event->ignore();
        return;
    }
    event->accept();
    // The event record carries the screen position, while the menu is placed by the widget's local
    // one. No item is given to line up with, so the point alone decides the place.
    KesPopUpMenuPositioningItem(*menu, nullptr, pointFromQtPoint(event->pos()), *this);
}
