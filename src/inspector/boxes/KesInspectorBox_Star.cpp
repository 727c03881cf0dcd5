#include "inspector/boxes/KesInspectorBox_Star.h"

KesInspectorBox_Star::KesInspectorBox_Star()
    : KesInspectorFieldsBox(KesInspectorBoxRule::Star,
        {
         {QStringLiteral("Points"), QStringLiteral("numberOfSides"), [] { return KesInspectorBoxLayout::integerFormatter(3); }},
         {QStringLiteral("Inner Radius"), QStringLiteral("innerRadiusRatio"), [] { return KesInspectorBoxLayout::percentFormatter(true); }},
        },
        2)
{
}
