/*
 * Declares three bound fields and leaves the rest to the base class. The vanishing point is shown
 * in percent with negative values allowed, and the field of view in degrees.
 */
#include "inspector/boxes/KesInspectorBox_Perspective.h"

KesInspectorBox_Perspective::KesInspectorBox_Perspective()
    : KesInspectorFieldsBox(KesInspectorBoxRule::Perspective,
        {
         {QStringLiteral("Vanish X"), QStringLiteral("vanishingPointX"), [] { return KesInspectorBoxLayout::percentFormatter(false); }},
         {QStringLiteral("Vanish Y"), QStringLiteral("vanishingPointY"), [] { return KesInspectorBoxLayout::percentFormatter(false); }},
         {QStringLiteral("Field of View"), QStringLiteral("fieldOfView"), [] { return KesInspectorBoxLayout::degreesFormatter(); }},
        },
        3)
{
}
