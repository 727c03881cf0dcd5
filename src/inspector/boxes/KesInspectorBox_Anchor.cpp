/*
 * Declares two percent fields, each tying a label to the attribute it edits and to a function that
 * makes its formatter; the base class does the rest.
 */
#include "inspector/boxes/KesInspectorBox_Anchor.h"

KesInspectorBox_Anchor::KesInspectorBox_Anchor()
    : KesInspectorFieldsBox(KesInspectorBoxRule::Anchor,
        {
         {QStringLiteral("Anchor X"), QStringLiteral("anchorX"), [] { return KesInspectorBoxLayout::percentFormatter(false); }},
         {QStringLiteral("Anchor Y"), QStringLiteral("anchorY"), [] { return KesInspectorBoxLayout::percentFormatter(false); }},
        },
        2)
{
}
