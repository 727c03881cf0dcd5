/*
 * Hands the base box a rule and two rows of label, bound attribute and formatter maker; height and
 * offset pass opposite flags.
 */
#include "inspector/boxes/KesInspectorBox_ScrollY.h"

KesInspectorBox_ScrollY::KesInspectorBox_ScrollY()
    : KesInspectorFieldsBox(KesInspectorBoxRule::ScrollY,
        {
         {QStringLiteral("Scroll Height"), QStringLiteral("scrollHeight"), [] { return KesInspectorBoxLayout::pointFormatter(true); }},
         {QStringLiteral("Offset Y"), QStringLiteral("scrollOffsetY"), [] { return KesInspectorBoxLayout::pointFormatter(false); }},
        },
        2)
{
}
