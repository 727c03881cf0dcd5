/*
 * Folds the argument's values over the selected instances into one number field and sends edits
 * back through the base class. The field is deliberately not bound to an attribute: setContext
 * fills it, and its action reports the changes.
 */
#include "inspector/boxes/symbols/KesInspectorBox_ArgumentNumber.h"

#include "animation/KesAttributeKind.h"
#include "controls/core/KesValueTransformers.h"
#include "controls/text/KesAttributeTextFieldCell.h"
#include "foundation/KesMultivalue.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

KesInspectorBox_ArgumentNumber::KesInspectorBox_ArgumentNumber()
{
    addAction(QStringLiteral("didChangeValueOfAttributeTextField:"), [this](QObject *) { didChangeValueOfAttributeTextField(); });
}

void KesInspectorBox_ArgumentNumber::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    // The limits and values below need both a field and a context to resolve them in.
    if (!m_textField || !context) return;
    const KesAttributePtr attribute = someAttribute();
    m_textField->setLabel(label());
    m_textField->setIncrement(KesAttributeDefaultStep(attribute->kind()));
    if (KesNumberFormatter *formatter = m_textField->numberFormatter()) {
        // A limit the attribute lacks is set to none, not skipped, so that one left from an
        // earlier selection does not linger. With a minimum of 0 and no maximum, the field accepts
        // 0 and upwards.
        formatter->setMinimum(attribute->min() ? std::optional<double>(attribute->min()->doubleValue()) : std::nullopt);
        formatter->setMaximum(attribute->max() ? std::optional<double>(attribute->max()->doubleValue()) : std::nullopt);
    }
    KesMultivaluePtr values = KesMultivalue::multivalueWithNSNumber();
    for (const KesAttributePtr &argument : allAttributes()) {
        const auto provider = kes_cast<KesValueProvider>(argument->value());
        // An argument holds a provider, not a plain number, so it has to be resolved in the
        // context first.
        const auto number = provider ? std::dynamic_pointer_cast<const KesNumber>(provider->valueInContext(context.get())) : nullptr;
        // Each step yields a new folded value, hence the reassignment. Values 3 and 3 stay single;
        // 3 and 5 become mixed. An argument that gives no number still takes part, as null.
        values = values->combinedWithValue(number ? number->NSNumber() : nullptr);
    }
    const auto shown = kes_cast<ns::Number>(values->value());
    // When no number comes out of the fold, the field keeps the text it had.
    if (shown) m_textField->setDoubleValue(shown->doubleValue());
    // Colour and font are set at every context, so the mixed look goes away once the values agree.
    const auto mixed = ns::num(values->kind() == KesMultivalueKind_Mixed);
    m_textField->attributeCell()->setTextColor(KesMultipleToColorValueTransformer::colorForMultiple(mixed)->rgba());
    m_textField->setFont(KesMultipleToFontValueTransformer::fontForMultiple(mixed));
    m_textField->update();
}

void KesInspectorBox_ArgumentNumber::didChangeValueOfAttributeTextField()
{
    // While the label is dragged isTracking is true and the edit goes out as continuous; a change
    // made without tracking is sent as a final one.
    if (m_textField) changeArgumentValue(KesNumber::numberWithValue(m_textField->doubleValue()), m_textField->isTracking());
}

KesInspectorBoxView *KesInspectorBox_ArgumentNumber::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(50);
    // The empty attribute name leaves the field unbound; the action and target set below carry its
    // edits instead.
    m_textField = field(view, cg::Rect(5, 5, boxWidth - 10, 40), QString(), *this, QString(), KesNumberFormatter::numberFormatterWithFractions(2));
    m_textField->setAction(QStringLiteral("didChangeValueOfAttributeTextField:"));
    m_textField->setTarget(actionTarget());
    return view;
}
