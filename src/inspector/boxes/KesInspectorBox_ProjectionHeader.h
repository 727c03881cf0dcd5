#pragma once
// The header of the inspector's "Projection" section: a disclosure header
// (KesInspectorDisclosureHeader) whose bit and rule come from the header table.

#include "inspector/boxes/KesInspectorDisclosureHeader.h"

class KesInspectorBox_ProjectionHeader : public KesInspectorDisclosureHeader {
public:
    KesInspectorBox_ProjectionHeader() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_ProjectionHeader)

protected:
    QString title() const override;
};
