/*
 * Declares one bound whole-number field, limited to between 3 sides, the fewest a polygon can
 * have, and the geometry's own maximum.
 */
#include "inspector/boxes/KesInspectorBox_Polygon.h"

#include "geometry/KesGeometryShapes.h"

KesInspectorBox_Polygon::KesInspectorBox_Polygon()
    : KesInspectorFieldsBox(KesInspectorBoxRule::Polygon,
        {
         {QStringLiteral("Sides"), QStringLiteral("numberOfSides"), [] { return KesInspectorBoxLayout::integerFormatter(3, double(KesGeometryPolygonMaximumNumberOfSides)); }},
        },
        2)
{
}
