/*
 * Shows the behaviour of the selected layers in a pop-up and writes a chosen one back. Values come
 * in through setContext, which reads the binder and updates the stored state and then the pop-up.
 * A choice travels from the menu item through performMenuAction to menuItemSelected and into the
 * binder. The pop-up exists only after buildView, so the state is kept apart from it and each use
 * checks the pointer.
 */
#include "inspector/boxes/KesInspectorBox_BehaviorHeader.h"

#include "controls/buttons/KesPopUpButton.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorSectionHeaders.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesMenuItems.h"

#include <QtWidgets/QMenu>

KesInspectorBox_BehaviorHeader::KesInspectorBox_BehaviorHeader() = default;

KesPopUpButton *KesInspectorBox_BehaviorHeader::sectionPopUpButton() const { return m_popUp; }

void KesInspectorBox_BehaviorHeader::performMenuAction(const QString &action, QAction &item)
{
    if (action == QLatin1String("menuItemSelected:")) menuItemSelected(KesMenuItemTag(item));
}

bool KesInspectorBox_BehaviorHeader::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    // Without a context the box never matches, and the check also protects the dereference.
    return context && KesInspectorSectionHeaders::behaviorHeaderAccepts(object, *context);
}

void KesInspectorBox_BehaviorHeader::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    // What the bindings to "binder.behavior" and its twin would deliver: a
    // missing or absent value reads 0 and NO.
    if (const KesBinderPtr b = binder()) {
        const auto behaviorValue = kes_cast<ns::Number>(b->valueForKey(QStringLiteral("behavior")));
        const auto multiple = kes_cast<ns::Number>(b->valueForKey(QStringLiteral("behavior__MULTI")));
        m_isMultiple = multiple && multiple->boolValue();
        // This also selects and titles the item for the value as if it were the only one; for a
        // mixed selection the block below overrides that, so it has to come later.
        setBehavior(behaviorValue ? long(behaviorValue->integerValue()) : 0);
    }
    // Without a binder the previous behaviour and flag remain and are shown again.
    if (!m_popUp) return;
    if (m_isMultiple) {
        // No single item is right for differing layers, so the selection is cleared and only the
        // title speaks.
        m_popUp->selectItem(nullptr);
        m_popUp->setTitle(KesInspectorSectionHeaders::behaviorTitle(m_behavior, true));
    } else {
        updatePopUpForBehavior(m_behavior);
    }
    m_popUp->setIsMultiple(m_isMultiple);
}

void KesInspectorBox_BehaviorHeader::setBehavior(long behavior)
{
    m_behavior = behavior;
    updatePopUpForBehavior(behavior);
}

void KesInspectorBox_BehaviorHeader::setIsMultiple(bool isMultiple)
{
    m_isMultiple = isMultiple;
    if (isMultiple && m_popUp) m_popUp->setTitle(KesInspectorSectionHeaders::behaviorTitle(m_behavior, true));
}

void KesInspectorBox_BehaviorHeader::updatePopUpForBehavior(long behavior)
{
    if (!m_popUp) return;
    m_popUp->selectItemWithTag(behavior);
    m_popUp->setTitle(KesInspectorSectionHeaders::behaviorTitle(behavior, false));
}

void KesInspectorBox_BehaviorHeader::menuItemSelected(long tag)
{
    // The tag goes through the check before it reaches the model. m_behavior is not touched here;
    // it follows when setContext next reads the binder. Without a binder the choice has no effect.
    const long behavior = KesInspectorSectionHeaders::checkedBehaviorTag(tag);
    if (const KesBinderPtr b = binder()) b->setValueForKey(ns::Number::numberWithInteger(behavior), QStringLiteral("behavior"));
}

KesInspectorBoxView *KesInspectorBox_BehaviorHeader::buildView()
{
    auto *view = new KesInspectorBoxView;
    view->setFrame(cg::Rect(0, 0, 180, 28));
    // m_popUp is a QPointer, so it turns null by itself when the view that owns the button is
    // destroyed.
    m_popUp = new KesPopUpButton(view);
    m_popUp->setFrame(cg::Rect(10, 2, 160, 24));
    auto *menu = new QMenu(m_popUp);
    const std::shared_ptr<KesMenuActionTarget> target = std::dynamic_pointer_cast<KesMenuActionTarget>(actionTarget());
    // The tag is the behaviour's number, and updatePopUpForBehavior finds the item by it:
    // behaviour 3 selects the fourth item. Titles and tags must therefore stay in step.
    for (long tag = 0; tag <= 4; ++tag) {
        QAction *item = KesMenuAddItem(*menu, KesInspectorSectionHeaders::behaviorTitle(tag, false), QStringLiteral("menuItemSelected:"), target);
        KesMenuItemSetTag(*item, tag);
    }
    m_popUp->setMenu(menu);
    m_popUp->awakeFromNib();
    return view;
}
