#pragma once
// The projection of the selected scenes (section "perspective"): a pop-up of
// flat (tag 0) and perspective (tag 1) projection. Scenes that differ read
// "Multiple Projections" with no item selected; disabled in the transition
// editor. A choice leaves as command 170 (Toggle Perspective) with 1 for
// perspective, else 0.

#include "inspector/KesInspectorBox.h"
#include "model/KesScene.h"
#include "platform/ui/KesMenuItems.h"

#include "controls/buttons/KesAttributePopUpButton.h"

#include <QtCore/QPointer>


class KesInspectorBox_ProjectionSelector : public KesInspectorBox, public KesMenuActionTarget {
public:
    KesInspectorBox_ProjectionSelector() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_ProjectionSelector)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;
    void updateForScenes(const KesSceneArray &scenes);
    void projectionSelected(long tag);
    void performMenuAction(const QString &action, QAction &item) override;

    KesAttributePopUpButton *projectionButton() const { return m_projectionButton; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesAttributePopUpButton> m_projectionButton;
};
