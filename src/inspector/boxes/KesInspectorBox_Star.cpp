/*
 * Hands the base box a rule and two rows; the points field starts at 3 and ends at the geometry
 * code's own polygon limit, so both share one bound.
 */
#include "inspector/boxes/KesInspectorBox_Star.h"

#include "geometry/KesGeometryShapes.h"

KesInspectorBox_Star::KesInspectorBox_Star()
    : KesInspectorFieldsBox(KesInspectorBoxRule::Star,
        {
         {QStringLiteral("Points"), QStringLiteral("numberOfSides"), [] { return KesInspectorBoxLayout::integerFormatter(3, double(KesGeometryPolygonMaximumNumberOfSides)); }},
         {QStringLiteral("Inner Radius"), QStringLiteral("innerRadiusRatio"), [] { return KesInspectorBoxLayout::percentFormatter(true); }},
        },
        2)
{
}
