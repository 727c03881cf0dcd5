#pragma once
// The name of the selected scenes (section "scene"): any scene, several at
// once. The pseudo-scene of an edited transition reads "Transition".

#include "inspector/boxes/KesInspectorNameBox.h"

class KesInspectorBox_SceneName : public KesInspectorNameBox {
public:
    KesInspectorBox_SceneName() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_SceneName)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    KesMultivaluePtr multiSceneName() const { return multiName(); }

protected:
    KesMultivaluePtr multiName() const override;
    QString shownName(const QString &name) const override;
    KesNavigatorPtr renamedNavigator() const override;
};
