/*
 * Keeps the mask pop-up in step with the selection. beginUpdateWithContext finds the parent whose
 * selected sublayers count, has KesInspectorBoxRules read their mask state, and sets the items,
 * title and tool tip from that reading. A chosen item comes back through performMenuAction to
 * maskPopupChanged, which splits its tag into two attributes of one event. The opacity field is
 * bound in buildView and takes no part in this update.
 */
#include "inspector/boxes/KesInspectorBox_Opacity.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/text/KesAttributeTextField.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorBoxRules.h"
#include "platform/core/NSScalars.h"

#include <QtWidgets/QMenu>

bool KesInspectorBox_Opacity::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    return context && KesInspectorBoxRules::accepts(KesInspectorBoxRule::Opacity, object, *context);
}

void KesInspectorBox_Opacity::beginUpdateWithContext(const KesContextPtr &context)
{
    KesInspectorBox::beginUpdateWithContext(context);
    KesLayerNavigatorPtr navigator = deepestEditedLayerNavigator();
    // While the deepest layer's content is edited, the search moves up one level, so that the
    // parent's selected sublayers are read instead of the layer's own.
    if (navigator && navigator->layer() && navigator->layer()->isContentEdited()) navigator = navigator->navigatorToParentLayer();
    const KesLayer *parent = navigator ? navigator->layer().get() : nullptr;
    const KesInspectorBoxRules::MaskReading reading = KesInspectorBoxRules::maskReading(parent, parent ? parent->selectedSublayers() : KesLayerArray{});
    // buildView makes the pop-up and both menu items together, so this one test covers the items
    // used below as well.
    if (!m_maskPopUpButton) return;
    m_maskChildLayersMenuItem->setVisible(reading.groupFree);
    m_maskSiblingLayersMenuItem->setVisible(reading.sibling);
    m_maskPopUpButton->setHidden(!reading.groupFree);
    // A hidden pop-up keeps its old title and selection; they are set again on the update that
    // shows it.
    if (!reading.groupFree) return;
    if (reading.isMixed) {
        m_maskPopUpButton->setTitle(QStringLiteral("Multiple"));
        m_maskPopUpButton->selectItemWithTag(0);
        m_maskPopUpButton->setIsMultiple(true);
    } else if (reading.tag) {
        m_maskPopUpButton->selectItemWithTag(*reading.tag);
        // The title comes from the selected item, so the selection has to be made first.
        m_maskPopUpButton->setTitle(m_maskPopUpButton->titleOfSelectedItem());
        m_maskPopUpButton->setIsMultiple(false);
    } else {
        m_maskPopUpButton->setTitle(QStringLiteral("No Selection"));
        m_maskPopUpButton->setIsMultiple(false);
    }
    // The pop-up borrows the tool tip of its selected item, so this step follows the selection
    // above. When the layers differ, tag 0 is selected and its tip is the one shown.
    QAction *selected = m_maskPopUpButton->selectedItem();
    m_maskPopUpButton->setToolTip(selected ? selected->toolTip() : QString());
}

void KesInspectorBox_Opacity::maskPopupChanged(long tag)
{
    // The tag is read as two bits, 2 for isMask and 1 for isClipping. Tag 2 sends YES and NO, tag
    // 1 sends NO and YES, and tag 0 sends NO twice. Both attributes go out each time, so choosing
    // one setting clears the other.
    const auto attributes = ns::Dictionary::dictionaryWithPairs({{ns::str("isMask"), ns::Number::numberWithBool((tag & 2) != 0)},
                                                                 {ns::str("isClipping"), ns::Number::numberWithBool((tag & 1) != 0)}});
    processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithAttributes(attributes, QStringLiteral("Change Mask Settings"))));
}

void KesInspectorBox_Opacity::performMenuAction(const QString &action, QAction &item)
{
    if (action == QLatin1String("maskPopupChanged:")) maskPopupChanged(KesMenuItemTag(item));
}

KesInspectorBoxView *KesInspectorBox_Opacity::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(50);
    m_opacityField = field(view, cg::Rect(5, 5, 65, 40), QStringLiteral("Opacity"), *this, QStringLiteral("opacity"), percentFormatter(true));
    m_maskPopUpButton = popUp(view, cg::Rect(75, 5, 100, 40), QStringLiteral("Mask"),
                              {{QStringLiteral("No Mask"), 0}, {QStringLiteral("Clip Sublayers"), 1}, {QStringLiteral("Mask Layers Above"), 2}},
                              QStringLiteral("maskPopupChanged:"), std::dynamic_pointer_cast<KesMenuActionTarget>(actionTarget()));
    // The items are picked by position, so the order of the list above must stay: index 1 is the
    // clip item and index 2 the one that masks the layers above.
    const QList<QAction *> items = m_maskPopUpButton->menu()->actions();
    items[0]->setToolTip(QStringLiteral("The layer neither clips nor masks."));
    m_maskChildLayersMenuItem = items[1];
    m_maskChildLayersMenuItem->setToolTip(QStringLiteral("The layer's sublayers show only inside it."));
    m_maskSiblingLayersMenuItem = items[2];
    m_maskSiblingLayersMenuItem->setToolTip(QStringLiteral("The layers above it show only inside it."));
    return view;
}
