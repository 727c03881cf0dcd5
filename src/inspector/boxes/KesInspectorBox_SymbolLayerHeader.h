#pragma once
// The header of the symbol-instance section, for symbol layers: a
// disclosure header (KesInspectorDisclosureHeader) of the symbol bit.

#include "inspector/boxes/KesInspectorDisclosureHeader.h"

class KesInspectorBox_SymbolLayerHeader : public KesInspectorDisclosureHeader {
public:
    KesInspectorBox_SymbolLayerHeader() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_SymbolLayerHeader)

protected:
    QString title() const override;
};
