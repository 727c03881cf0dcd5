#pragma once
// The box that may close an events list: it takes layers and scenes outside
// the transition mode. The controller places none today.

#include "inspector/KesInspectorBox.h"

class KesInspectorBox_EventsFooter : public KesInspectorBox {
public:
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_EventsFooter)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    bool isEqualToBox(const KesInspectorBoxDescription &other) const override;

protected:
    KesInspectorBoxView *buildView() override;
};
