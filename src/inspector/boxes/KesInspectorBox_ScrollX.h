#pragma once
// The scrolled width and horizontal offset of scroll layers scrolling X by dimension (kinds 0 and 2). Bound numeric fields only.

#include "inspector/KesInspectorFieldsBox.h"

class KesInspectorBox_ScrollX : public KesInspectorFieldsBox {
public:
    KesInspectorBox_ScrollX();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_ScrollX)
};
