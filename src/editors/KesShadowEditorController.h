#pragma once
// The editor of a shadow (type 5): the spreader's numbers and circle for
// the offset and the blur above the colour picker for the colour. It
// reports the KesShadow itself, never an adjusted provider: a spreader edit
// as the spreader made it, a picked colour as the provider's current shadow
// with only the colour replaced. Nothing is kept between edits: each starts
// from the value last given. Tracking is the picker's or the spreader's. It
// takes no focus. The failed type condition reads
// "valueProvider.type == KesTypeShadow".

#include "editors/KesColorPickerController.h"
#include "editors/KesShadowSpreaderController.h"
#include "editors/KesValueEditorController.h"

class KesShadowEditorController final : public KesValueEditorController,
                                        public KesColorPickerControllerDelegate,
                                        public KesShadowSpreaderControllerDelegate {
public:
    static std::shared_ptr<KesShadowEditorController> make();
    ~KesShadowEditorController() override;

    long valueType() const override { return KesTypeShadow; }
    bool isTracking() const override;
    QWidget *firstResponderView() override { return nullptr; }

    void colorPickerControllerDidPickColor(KesColorPickerController &picker, const KesColorPtr &color) override;
    void shadowSpreaderControllerDidUpdateShadow(KesShadowSpreaderController &spreader, const KesShadowPtr &shadow) override;
    void updateEditorsForValueProvider() override;

    const std::shared_ptr<KesColorPickerController> &colorPicker();
    const std::shared_ptr<KesShadowSpreaderController> &shadowSpreader();

protected:
    void buildControls(KesAnimatedContentView *root) override;
    const char *typeCondition() const override { return "valueProvider.type == KesTypeShadow"; }
    cg::Size initialViewSize() const override;

private:
    KesShadowEditorController() = default;
    KesShadowPtr currentShadow() const;

    std::shared_ptr<KesColorPickerController> m_colorPicker;
    std::shared_ptr<KesShadowSpreaderController> m_shadowSpreader;
};
