#pragma once
// The header of the inspector's "Point" section: a disclosure header
// (KesInspectorDisclosureHeader) whose bit and rule come from the header table.

#include "inspector/boxes/KesInspectorDisclosureHeader.h"

class KesInspectorBox_PathPointHeader : public KesInspectorDisclosureHeader {
public:
    KesInspectorBox_PathPointHeader() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_PathPointHeader)

protected:
    QString title() const override;
};
