#pragma once
// The header of the inspector's "Star" section: a disclosure header
// (KesInspectorDisclosureHeader) whose bit and rule come from the header table.

#include "inspector/boxes/KesInspectorDisclosureHeader.h"

class KesInspectorBox_StarHeader : public KesInspectorDisclosureHeader {
public:
    KesInspectorBox_StarHeader() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_StarHeader)

protected:
    QString title() const override;
};
