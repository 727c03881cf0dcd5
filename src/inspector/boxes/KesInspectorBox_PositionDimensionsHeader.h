#pragma once
// The header of the inspector's "Position and Size" section: a disclosure header
// (KesInspectorDisclosureHeader) whose bit and rule come from the header table.

#include "inspector/boxes/KesInspectorDisclosureHeader.h"

class KesInspectorBox_PositionDimensionsHeader : public KesInspectorDisclosureHeader {
public:
    KesInspectorBox_PositionDimensionsHeader() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_PositionDimensionsHeader)

protected:
    QString title() const override;
};
