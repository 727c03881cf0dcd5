/*
 * Hands the base box a rule and two rows of label, bound attribute and formatter maker; width and
 * offset pass opposite flags.
 */
#include "inspector/boxes/KesInspectorBox_ScrollX.h"

KesInspectorBox_ScrollX::KesInspectorBox_ScrollX()
    : KesInspectorFieldsBox(KesInspectorBoxRule::ScrollX,
        {
         {QStringLiteral("Scroll Width"), QStringLiteral("scrollWidth"), [] { return KesInspectorBoxLayout::pointFormatter(true); }},
         {QStringLiteral("Offset X"), QStringLiteral("scrollOffsetX"), [] { return KesInspectorBoxLayout::pointFormatter(false); }},
        },
        2)
{
}
