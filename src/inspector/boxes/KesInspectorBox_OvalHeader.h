#pragma once
// The header of the inspector's "Oval" section: a disclosure header
// (KesInspectorDisclosureHeader) whose bit and rule come from the header table.

#include "inspector/boxes/KesInspectorDisclosureHeader.h"

class KesInspectorBox_OvalHeader : public KesInspectorDisclosureHeader {
public:
    KesInspectorBox_OvalHeader() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_OvalHeader)

protected:
    QString title() const override;
};
