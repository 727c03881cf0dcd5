#pragma once
// The name of the selected layers (section "name"), the first box of the
// inspector: any layer, several at once.

#include "inspector/boxes/KesInspectorNameBox.h"

class KesInspectorBox_LayerName : public KesInspectorNameBox {
public:
    KesInspectorBox_LayerName() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_LayerName)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    KesMultivaluePtr multiLayerName() const { return multiName(); }

protected:
    KesMultivaluePtr multiName() const override;
    KesNavigatorPtr renamedNavigator() const override;
};
