/*
 * Shows the scrolling kind of the selected scroll layers in a pop-up and sends a chosen kind as a
 * toggle-scrolling command. The kind number links the parts: it is the menu item's tag, the key to
 * its title and the value in the command's data. Each new context recomputes the selection, title
 * and multiple mark in updateControls.
 */
#include "inspector/boxes/KesInspectorBox_ScrollHeader.h"

#include "controls/buttons/KesPopUpButton.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "foundation/KesMultivalue.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorBoxRules.h"
#include "model/KesCommand.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/NSMenu+KestorAdditions.h"

#include <QtWidgets/QMenu>

bool KesInspectorBox_ScrollHeader::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    return context && KesInspectorBoxRules::accepts(KesInspectorBoxRule::ScrollHeader, object, *context);
}

// Used for the menu items as well as the button's title; a number outside 0 to 5 gives an empty
// title.
QString KesInspectorBox_ScrollHeader::titleForScrollingKind(long kind)
{
    switch (kind) {
    case 0: return QStringLiteral("Scroll Horizontally");
    case 1: return QStringLiteral("Scroll Vertically");
    case 2: return QStringLiteral("Scroll Both Directions");
    case 3: return QStringLiteral("Page Horizontally");
    case 4: return QStringLiteral("Page Vertically");
    case 5: return QStringLiteral("Page Both Directions");
    default: return QString();
    }
}

void KesInspectorBox_ScrollHeader::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    updateControls();
}

void KesInspectorBox_ScrollHeader::updateControls()
{
    // Layers of other kinds are skipped, so they cannot make the result mixed. Scroll layers of
    // kinds 0 and 4 do, while two of kind 4 stay single.
    KesMultivaluePtr kinds = KesMultivalue::multivalueWithNSNumber();
    for (const KesLayerPtr &layer : selectedLayers())
        if (layer->kind() == KesLayerKind_Scroll) kinds = kinds->combinedWithValue(ns::Number::numberWithInteger(long(layer->scrollingKind())));
    const bool mixed = kinds->kind() == KesMultivalueKind_Mixed;
    // Stays 0 when no scroll layer is selected, so the button then reads "Scroll Horizontally".
    long tag = 0;
    if (mixed) tag = -1;
    else if (kinds->kind() == KesMultivalueKind_Single) tag = long(kes_cast<ns::Number>(kinds->value())->integerValue());
    if (!m_popUp) return;
    QMenu *menu = m_popUp->menu();
    // Clears the old choice first: the mixed tag -1 matches no item, so nothing is selected
    // afterwards.
    KesMenuAdditions::selectOnlyItem(*menu, nullptr);
    QAction *chosen = nullptr;
    for (QAction *item : menu->actions())
        if (KesMenuItemTag(*item) == tag) chosen = item;
    if (chosen) m_popUp->selectItem(chosen);
    setIsMultiple(mixed);
    m_popUp->setTitle(mixed ? QStringLiteral("Multiple Scrolling Direction") : titleForScrollingKind(tag));
}

void KesInspectorBox_ScrollHeader::setIsMultiple(bool isMultiple)
{
    m_isMultiple = isMultiple;
    if (m_popUp) m_popUp->setIsMultiple(isMultiple);
}

void KesInspectorBox_ScrollHeader::menuItemSelected(long tag)
{
    // The kind is sent under a key in a dictionary, not as a bare number.
    const auto data = ns::Dictionary::dictionaryWithPairs({{ns::str("scrollingKind"), ns::Number::numberWithInteger(tag)}});
    processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_ToggleScrolling, data)));
}

void KesInspectorBox_ScrollHeader::performMenuAction(const QString &action, QAction &item)
{
    if (action == QLatin1String("menuItemSelected:")) menuItemSelected(KesMenuItemTag(item));
}

KesInspectorBoxView *KesInspectorBox_ScrollHeader::buildView()
{
    auto *view = new KesInspectorBoxView;
    view->setFrame(cg::Rect(0, 0, 180, 28));
    m_popUp = new KesPopUpButton(view);
    m_popUp->setFrame(cg::Rect(10, 2, 160, 24));
    // The pop-up is the menu's parent, so Qt deletes the menu with it.
    auto *menu = new QMenu(m_popUp);
    const auto target = std::dynamic_pointer_cast<KesMenuActionTarget>(actionTarget());
    // The bound must keep step with titleForScrollingKind: a kind added there needs a higher limit
    // here to appear in the menu.
    for (long tag = 0; tag <= 5; ++tag) KesMenuItemSetTag(*KesMenuAddItem(*menu, titleForScrollingKind(tag), QStringLiteral("menuItemSelected:"), target), tag);
    m_popUp->setMenu(menu);
    m_popUp->awakeFromNib();
    return view;
}
