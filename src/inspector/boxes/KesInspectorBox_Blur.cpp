/*
 * Edits the kind and radius of the selected layers' blurs. The mixed flag arrives by two routes,
 * the binding made in awakeFromNib and the direct query in setContext, and both end in
 * setIsMultiple. When the kinds agree, setContext then picks the item to show. A choice in the
 * pop-up goes through performMenuAction to kindChanged, which sends an event and leaves the
 * display to a later context.
 */
#include "inspector/boxes/KesInspectorBox_Blur.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/text/KesAttributeTextField.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorBoxRules.h"
#include "platform/core/NSScalars.h"
#include "styles/KesBlur.h"

bool KesInspectorBox_Blur::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    return context && KesInspectorBoxRules::accepts(KesInspectorBoxRule::Blur, object, *context);
}

void KesInspectorBox_Blur::awakeFromNib()
{
    const auto no = ns::num(false);
    // The three options are turned off for this binding, which is read as a plain flag.
    bind(QStringLiteral("isMultiple"), this, QStringLiteral("binder.blurKind__MULTI"),
         ns::Dictionary::dictionaryWithPairs({{ns::str(NSRaisesForNotApplicableKeysBindingOption), no},
                                              {ns::str(NSNoSelectionPlaceholderBindingOption), no},
                                              {ns::str(NSNullPlaceholderBindingOption), no}}));
}

void KesInspectorBox_Blur::bindingValueDidChange(const QString &binding, const KesObjectPtr &value)
{
    if (binding != QLatin1String("isMultiple")) return;
    // A value that is missing or not a number counts as not mixed.
    const auto number = kes_cast<ns::Number>(value);
    setIsMultiple(number && number->boolValue());
}

// The flag is stored even before the view exists. Turning it off selects no kind, since this
// method doesn't know which one applies; setContext does that afterwards.
void KesInspectorBox_Blur::setIsMultiple(bool isMultiple)
{
    m_isMultiple = isMultiple;
    if (!m_kindButton) return;
    if (isMultiple) {
        m_kindButton->selectItem(nullptr);
        m_kindButton->setTitle(QStringLiteral("Multiple"));
    }
    m_kindButton->setIsMultiple(isMultiple);
}

void KesInspectorBox_Blur::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    // The mixed flag as the binder has it now (the binding re-reads it too).
    if (const KesBinderPtr b = binder()) setIsMultiple(b->hasMixedSelectionForKey(QStringLiteral("blurKind")));
    // For mixed kinds setIsMultiple has already cleared the selection and set the title, and
    // choosing a layer's kind would overwrite both.
    if (m_isMultiple || !m_kindButton) return;
    for (const KesLayerPtr &layer : selectedSublayersOfDeepestEditedLayer()) {
        // The kinds agree at this point, so the first blur found speaks for all, and layers
        // without one are passed over. For kind 1 the pop-up selects and reads "Background Blur".
        // If no layer has a blur, the pop-up keeps what it showed.
        if (!layer->blur()) continue;
        m_kindButton->selectItemWithTag(long(layer->blur()->kind()));
        m_kindButton->setTitle(m_kindButton->titleOfSelectedItem());
        break;
    }
}

void KesInspectorBox_Blur::kindChanged(long tag)
{
    processEventStream(KesSingleEventStream::eventStreamWithEvent(
        KesSystemEvent::eventWithAttributeName(QStringLiteral("blurKind"), ns::Number::numberWithInteger(tag))));
}

void KesInspectorBox_Blur::performMenuAction(const QString &action, QAction &item)
{
    if (action == QLatin1String("kindChanged:")) kindChanged(KesMenuItemTag(item));
}

KesInspectorBoxView *KesInspectorBox_Blur::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(50);
    // The item tags are the blur's kind numbers: setContext selects by them and kindChanged sends
    // them on unchanged.
    m_kindButton = popUp(view, cg::Rect(5, 5, 100, 40), QStringLiteral("Kind"),
                         {{QStringLiteral("Layer Blur"), 0}, {QStringLiteral("Background Blur"), 1}}, QStringLiteral("kindChanged:"),
                         std::dynamic_pointer_cast<KesMenuActionTarget>(actionTarget()));
    m_radiusField = field(view, cg::Rect(110, 5, 65, 40), QStringLiteral("Radius"), *this, QStringLiteral("blurRadius"), pointFormatter(true));
    // Binding comes after the pop-up is made, so a value the binding delivers finds a button to
    // update.
    awakeFromNib();
    return view;
}
