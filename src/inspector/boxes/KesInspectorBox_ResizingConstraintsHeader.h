#pragma once
// The header of the inspector's "Resizing" section: a disclosure header
// (KesInspectorDisclosureHeader) whose bit and rule come from the header table.

#include "inspector/boxes/KesInspectorDisclosureHeader.h"

class KesInspectorBox_ResizingConstraintsHeader : public KesInspectorDisclosureHeader {
public:
    KesInspectorBox_ResizingConstraintsHeader() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_ResizingConstraintsHeader)

protected:
    QString title() const override;
};
