/*
 * Feeds the corner controls along two routes. The binding to the binder's roundedCorners brings
 * the toggles' bit set through bindingValueDidChange, while setContext reads the selected layers'
 * geometry itself to find the kind to show and the corners that differ. Edits go back by two ways
 * as well: a toggle click writes through the binder, and a kind chosen in the menu leaves as an
 * attribute event. The controls exist only once buildView has run, so the methods that touch them
 * test their pointers first.
 */
#include "inspector/boxes/KesInspectorBox_Corner.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/buttons/KesRoundedCornerButton.h"
#include "controls/text/KesAttributeTextField.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "foundation/KesMultivalue.h"
#include "geometry/KesGeometryShapes.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorBoxRules.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

KesInspectorBox_Corner::KesInspectorBox_Corner()
{
    // The name must stay equal to the action that buildView gives the corner button, or its clicks
    // find no handler.
    addAction(QStringLiteral("cornerChanged:"), [this](QObject *) { cornerChanged(); });
}

bool KesInspectorBox_Corner::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    return context && KesInspectorBoxRules::accepts(KesInspectorBoxRule::Corner, object, *context);
}

void KesInspectorBox_Corner::bindingValueDidChange(const QString &binding, const KesObjectPtr &value)
{
    if (binding != QLatin1String("roundedCorners")) return;
    // A plain number is read as an unsigned integer and an animatable one through its double
    // value. A value of another type clears all toggles instead of leaving the old ones standing.
    if (const auto number = kes_cast<ns::Number>(value)) setRoundedCorners(unsigned(number->unsignedIntegerValue()));
    else if (const auto animatable = kes_cast<KesNumber>(value)) setRoundedCorners(unsigned(animatable->doubleValue()));
    else setRoundedCorners(0);
}

void KesInspectorBox_Corner::setRoundedCorners(unsigned corners)
{
    // The set is stored even while there is no button, so roundedCorners() answers the same with
    // or without a view.
    m_roundedCorners = corners;
    if (m_cornerControlButton) m_cornerControlButton->setCorners(corners);
}

void KesInspectorBox_Corner::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    const KesLayerArray layers = selectedLayers();
    // The fold starts empty and takes in rounded rectangles only, so a selection without one
    // leaves it at None and the pop-up reads "No Selection".
    KesMultivaluePtr kinds = KesMultivalue::multivalueWithNSNumber();
    unsigned long reference = 0;
    if (!layers.empty())
        if (const auto *first = dynamic_cast<const KesGeometryRoundRect *>(layers.front()->geometry().get())) reference = first->roundedCorners();
    unsigned long differing = 0;
    for (const KesLayerPtr &layer : layers) {
        const auto *rect = dynamic_cast<const KesGeometryRoundRect *>(layer->geometry().get());
        if (!rect) continue;
        kinds = kinds->combinedWithValue(ns::Number::numberWithInteger(rect->cornerKind()));
        // XOR leaves a bit set where this rectangle and the reference disagree, and OR collects
        // those bits over the selection. With a reference of 15, rectangles of 3 and 7 give 12 and
        // 8, together 12, so two corners are marked as differing.
        if (layer != layers.front()) differing |= rect->roundedCorners() ^ reference;
    }
    if (m_cornerKindPopUpButton) {
        switch (kinds->kind()) {
        case KesMultivalueKind_Mixed:
            m_cornerKindPopUpButton->setTitle(QStringLiteral("Multiple"));
            m_cornerKindPopUpButton->selectItemWithTag(0);
            m_cornerKindPopUpButton->setIsMultiple(true);
            break;
        case KesMultivalueKind_Single:
            m_cornerKindPopUpButton->selectItemWithTag(long(kes_cast<ns::Number>(kinds->value())->integerValue()));
            // The title is read back from the selected item, so the selection has to come first:
            // kind 1 selects tag 1 and yields "Continuous".
            m_cornerKindPopUpButton->setTitle(m_cornerKindPopUpButton->titleOfSelectedItem());
            m_cornerKindPopUpButton->setIsMultiple(false);
            break;
        case KesMultivalueKind_None:
            m_cornerKindPopUpButton->setTitle(QStringLiteral("No Selection"));
            m_cornerKindPopUpButton->setIsMultiple(false);
            break;
        }
    }
    if (m_cornerControlButton) m_cornerControlButton->setMultipleCorners(unsigned(differing));
}

void KesInspectorBox_Corner::cornerChanged()
{
    if (!m_cornerControlButton) return;
    if (const KesBinderPtr b = binder())
        b->setValueForKey(ns::Number::numberWithUnsignedInteger(m_cornerControlButton->corners()), QStringLiteral("roundedCorners"));
}

void KesInspectorBox_Corner::cornerKindPopupChanged(long tag)
{
    // The menu tag is sent unchanged as the new cornerKind, and setContext selects the item by the
    // same number. The tags in buildView therefore have to stay equal to the kind values of the
    // geometry.
    const auto attributes = ns::Dictionary::dictionaryWithPairs({{ns::str("cornerKind"), ns::Number::numberWithInteger(tag)}});
    processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithAttributes(attributes, QStringLiteral("Change Corner Kind"))));
}

void KesInspectorBox_Corner::performMenuAction(const QString &action, QAction &item)
{
    if (action == QLatin1String("cornerKindPopupChanged:")) cornerKindPopupChanged(KesMenuItemTag(item));
}

KesInspectorBoxView *KesInspectorBox_Corner::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(94);
    m_radiusField = field(view, cg::Rect(5, 50, 110, 40), QStringLiteral("Radius"), *this, QStringLiteral("cornerRadius"), pointFormatter(true));
    m_cornerControlButton = new KesRoundedCornerButton(view);
    m_cornerControlButton->setFrame(cg::Rect(128, 58, 39, 23));
    m_cornerControlButton->setAction(QStringLiteral("cornerChanged:"));
    m_cornerControlButton->setTarget(actionTarget());
    m_cornerControlButton->awakeFromNib();
    m_cornerKindPopUpButton = popUp(view, cg::Rect(5, 5, 170, 40), QStringLiteral("Corners"),
                                    {{QStringLiteral("Circular"), 0}, {QStringLiteral("Continuous"), 1}}, QStringLiteral("cornerKindPopupChanged:"),
                                    std::dynamic_pointer_cast<KesMenuActionTarget>(actionTarget()));
    const auto zero = ns::Number::numberWithInteger(0);
    // Bound only after the button exists, so that a value arriving at once can reach it. With the
    // three options at zero, a key that does not apply raises nothing, and an empty selection or a
    // null value stands for 0, which means no rounded corners.
    bind(QStringLiteral("roundedCorners"), this, QStringLiteral("binder.roundedCorners"),
         ns::Dictionary::dictionaryWithPairs({{ns::str(NSRaisesForNotApplicableKeysBindingOption), zero},
                                              {ns::str(NSNoSelectionPlaceholderBindingOption), zero},
                                              {ns::str(NSNullPlaceholderBindingOption), zero}}));
    return view;
}
