#pragma once
// The position and corner radius of the selected points of the path being edited (section "point_corner"), while at least one point is selected. Bound numeric fields only.

#include "inspector/KesInspectorFieldsBox.h"

class KesInspectorBox_PathPoint : public KesInspectorFieldsBox {
public:
    KesInspectorBox_PathPoint();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_PathPoint)
};
