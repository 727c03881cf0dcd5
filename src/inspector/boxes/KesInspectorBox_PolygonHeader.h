#pragma once
// The header of the inspector's "Polygon" section: a disclosure header
// (KesInspectorDisclosureHeader) whose bit and rule come from the header table.

#include "inspector/boxes/KesInspectorDisclosureHeader.h"

class KesInspectorBox_PolygonHeader : public KesInspectorDisclosureHeader {
public:
    KesInspectorBox_PolygonHeader() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_PolygonHeader)

protected:
    QString title() const override;
};
