#pragma once
// The anchor point of the selected layers (section "transform"): always for Text layers, never for Group or Bezier layers, otherwise while the layer's points are not edited. Bound numeric fields only.

#include "inspector/KesInspectorFieldsBox.h"

class KesInspectorBox_Anchor : public KesInspectorFieldsBox {
public:
    KesInspectorBox_Anchor();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Anchor)
};
