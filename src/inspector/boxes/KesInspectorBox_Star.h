#pragma once
// The points and inner radius of the selected stars (section "star"). Bound numeric fields only.

#include "inspector/KesInspectorFieldsBox.h"

class KesInspectorBox_Star : public KesInspectorFieldsBox {
public:
    KesInspectorBox_Star();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Star)
};
