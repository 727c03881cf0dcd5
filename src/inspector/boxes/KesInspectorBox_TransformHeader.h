#pragma once
// The header of the inspector's "Transform" section: a disclosure header
// (KesInspectorDisclosureHeader) whose bit and rule come from the header table.

#include "inspector/boxes/KesInspectorDisclosureHeader.h"

class KesInspectorBox_TransformHeader : public KesInspectorDisclosureHeader {
public:
    KesInspectorBox_TransformHeader() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_TransformHeader)

protected:
    QString title() const override;
};
