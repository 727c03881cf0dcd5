#pragma once
// The vanishing point and field of view of the selected scenes (section "perspective"), for scenes whose root layer has a perspective. Bound numeric fields only.

#include "inspector/KesInspectorFieldsBox.h"

class KesInspectorBox_Perspective : public KesInspectorFieldsBox {
public:
    KesInspectorBox_Perspective();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Perspective)
};
