#pragma once
// The editor of a colour: the colour picker (KesColorPickerController) as
// its only child, showing the provider evaluated in the context as the
// picker's originalColor. Every colour the picker reports is reported on
// at once, with the picker's tracking as the editor's. It takes no focus,
// has no view that takes the keyboard, and measures its view whether or not
// the view is in a window.

#include "editors/KesColorPickerController.h"
#include "editors/KesValueEditorController.h"

class KesColorEditorController final : public KesValueEditorController, public KesColorPickerControllerDelegate {
public:
    static std::shared_ptr<KesColorEditorController> make();
    ~KesColorEditorController() override;

    long valueType() const override { return KesTypeColor; }
    bool isTracking() const override;
    QWidget *firstResponderView() override { return nullptr; }

    void colorPickerControllerDidPickColor(KesColorPickerController &picker, const KesColorPtr &color) override;
    void updateEditorsForValueProvider() override;

    const std::shared_ptr<KesColorPickerController> &colorPicker();

protected:
    void buildControls(KesAnimatedContentView *root) override;
    const char *typeCondition() const override { return "valueProvider.type == KesTypeColor"; }
    cg::Size initialViewSize() const override;

private:
    KesColorEditorController() = default;
    std::shared_ptr<KesColorPickerController> m_colorPicker;
};
