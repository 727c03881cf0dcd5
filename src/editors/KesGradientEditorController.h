#pragma once
// The editor of a gradient value: the ramp with its stops
// (KesGradientRampController) over the colour picker, which shows and
// changes the selected stop's colour. Given a value it loads the gradient
// the provider has in the context onto the ramp, starting on the stop the
// document's editor settings remember (selectedGradientStop), clamped to
// the count. Every report of the ramp leaves as the selected stop first
// (KesGradientEditorDelegate) and then the gradient; a selected colour goes
// to the picker and is kept as lastEditedColor, as is every picked colour,
// which replaces the selected stop's. The editor never sends the command
// that stores the stop: its hosts do. Tracking while the ramp or the picker
// is. Made as a shared pointer; main thread only.

#include "editors/KesColorPickerController.h"
#include "editors/KesGradientRampController.h"
#include "editors/KesLastEditedColorSource.h"
#include "editors/KesValueEditorController.h"

class KesGradientEditorController final : public KesValueEditorController,
                                          public KesGradientRampControllerDelegate,
                                          public KesColorPickerControllerDelegate,
                                          public KesLastEditedColorSource {
public:
    static std::shared_ptr<KesGradientEditorController> make();
    ~KesGradientEditorController() override;

    long valueType() const override { return KesTypeGradient; }
    bool isTracking() const override;
    QWidget *firstResponderView() override { return nullptr; }

    // Also what a paint editor hosting this one reads when a gradient becomes a colour.
    KesColorPtr lastEditedColor() const override { return m_lastEditedColor; }
    const std::shared_ptr<KesGradientRampController> &gradientRamp();
    const std::shared_ptr<KesColorPickerController> &colorPicker();

    void updateEditorsForValueProvider() override;
    void gradientRampControllerDidUpdateGradient(KesGradientRampController &ramp, const KesGradientPtr &gradient) override;
    void gradientRampControllerDidSelectColor(KesGradientRampController &ramp, const KesColorPtr &color) override;
    void colorPickerControllerDidPickColor(KesColorPickerController &picker, const KesColorPtr &color) override;

protected:
    void buildControls(KesAnimatedContentView *root) override;
    const char *typeCondition() const override { return "valueProvider.type == KesTypeGradient"; }
    cg::Size initialViewSize() const override;

private:
    KesGradientEditorController() = default;
    void sendSelectedStop();

    std::shared_ptr<KesGradientRampController> m_gradientRamp;
    std::shared_ptr<KesColorPickerController> m_colorPicker;
    KesColorPtr m_lastEditedColor;
};

// Installs the gradient editor's layout (the universal editor's row for gradients).
void installKesGradientEditorLayout();
