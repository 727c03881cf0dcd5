#pragma once
// The header of the inspector's "Text" section, for text layers: a
// disclosure header (KesInspectorDisclosureHeader) of the text bit.

#include "inspector/boxes/KesInspectorDisclosureHeader.h"

class KesInspectorBox_TextHeader : public KesInspectorDisclosureHeader {
public:
    KesInspectorBox_TextHeader() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_TextHeader)

protected:
    QString title() const override;
};
