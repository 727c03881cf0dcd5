#pragma once
// The header of the inspector's "Corners" section: a disclosure header
// (KesInspectorDisclosureHeader) whose bit and rule come from the header table.

#include "inspector/boxes/KesInspectorDisclosureHeader.h"

class KesInspectorBox_CornerHeader : public KesInspectorDisclosureHeader {
public:
    KesInspectorBox_CornerHeader() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_CornerHeader)

protected:
    QString title() const override;
};
