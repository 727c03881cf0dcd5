#pragma once
// The number of sides of the selected polygons (section "polygon"), hidden while a polygon's points are edited. Bound numeric fields only.

#include "inspector/KesInspectorFieldsBox.h"

class KesInspectorBox_Polygon : public KesInspectorFieldsBox {
public:
    KesInspectorBox_Polygon();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Polygon)
};
