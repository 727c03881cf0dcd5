#pragma once
// The scrolled height and vertical offset of scroll layers scrolling Y by dimension (kinds 1 and 2). Bound numeric fields only.

#include "inspector/KesInspectorFieldsBox.h"

class KesInspectorBox_ScrollY : public KesInspectorFieldsBox {
public:
    KesInspectorBox_ScrollY();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_ScrollY)
};
