/*
 * Vertical twin of the horizontal paging box: two integer fields, with the page field's range
 * reset at each context.
 */
#include "inspector/boxes/KesInspectorBox_ScrollYWithPaging.h"

#include "controls/text/KesAttributeTextField.h"

KesInspectorBox_ScrollYWithPaging::KesInspectorBox_ScrollYWithPaging()
    : KesInspectorFieldsBox(KesInspectorBoxRule::ScrollYWithPaging,
        {
         {QStringLiteral("Pages"), QStringLiteral("scrollVerticalPageCount"), [] { return KesInspectorBoxLayout::integerFormatter(1, KesInspectorBoxLayout::largestPageCount); }},
         {QStringLiteral("Page"), QStringLiteral("scrollPageY"), [] { return KesInspectorBoxLayout::integerFormatter(1, KesInspectorBoxLayout::largestPageCount); }},
        },
        2)
{
}

KesNumberFormatter *KesInspectorBox_ScrollYWithPaging::pageNumberFormatter() const
{
    // Null when no field is bound to the attribute, so callers check the result.
    KesAttributeTextField *field = fieldForAttribute(QStringLiteral("scrollPageY"));
    return field ? field->numberFormatter() : nullptr;
}

void KesInspectorBox_ScrollYWithPaging::setContext(const KesContextPtr &context)
{
    KesInspectorFieldsBox::setContext(context);
    if (KesNumberFormatter *formatter = pageNumberFormatter()) {
        formatter->setMinimum(1);
        // The false flag asks for vertical pages. With layers of 4 and 2 pages, the field accepts
        // 1 to 2.
        formatter->setMaximum(double(KesInspectorBoxRules::smallestPageCount(selectedLayers(), false)));
    }
}
