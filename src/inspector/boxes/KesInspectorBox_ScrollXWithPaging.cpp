/*
 * Adds page count and current page fields to the fields box, then resets the page field's range at
 * each context.
 */
#include "inspector/boxes/KesInspectorBox_ScrollXWithPaging.h"

#include "controls/text/KesAttributeTextField.h"

KesInspectorBox_ScrollXWithPaging::KesInspectorBox_ScrollXWithPaging()
    : KesInspectorFieldsBox(KesInspectorBoxRule::ScrollXWithPaging,
        {
         {QStringLiteral("Pages"), QStringLiteral("scrollHorizontalPageCount"), [] { return KesInspectorBoxLayout::integerFormatter(1, KesInspectorBoxLayout::largestPageCount); }},
         {QStringLiteral("Page"), QStringLiteral("scrollPageX"), [] { return KesInspectorBoxLayout::integerFormatter(1, KesInspectorBoxLayout::largestPageCount); }},
        },
        2)
{
}

KesNumberFormatter *KesInspectorBox_ScrollXWithPaging::pageNumberFormatter() const
{
    // Null when no field is bound to the attribute, so callers check the result.
    KesAttributeTextField *field = fieldForAttribute(QStringLiteral("scrollPageX"));
    return field ? field->numberFormatter() : nullptr;
}

void KesInspectorBox_ScrollXWithPaging::setContext(const KesContextPtr &context)
{
    KesInspectorFieldsBox::setContext(context);
    if (KesNumberFormatter *formatter = pageNumberFormatter()) {
        formatter->setMinimum(1);
        // The true flag asks for horizontal pages. With layers of 3 and 5 pages, the field accepts
        // 1 to 3.
        formatter->setMaximum(double(KesInspectorBoxRules::smallestPageCount(selectedLayers(), true)));
    }
}
