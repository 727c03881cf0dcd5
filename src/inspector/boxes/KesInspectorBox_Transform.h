#pragma once
// The depth, rotations about the three axes and scale of the selected layers (section "transform"), hidden while a layer's points are edited. Bound numeric fields only.

#include "inspector/KesInspectorFieldsBox.h"

class KesInspectorBox_Transform : public KesInspectorFieldsBox {
public:
    KesInspectorBox_Transform();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Transform)
};
