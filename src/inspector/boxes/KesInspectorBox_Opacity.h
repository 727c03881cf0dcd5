#pragma once
// The opacity of the selected layers ("opacity") and the pop-up that makes
// them clip their sublayers (tag 1) or mask the layers above them (tag 2),
// or neither (tag 0). The layers looked at are the selected sublayers of the
// deepest edited layer, or of its parent while its content is edited. A
// selected Group hides the clip item and the pop-up; a Group parent hides
// the sibling-mask item. Layers that differ read "Multiple" with tag 0
// selected. A chosen item leaves as one attribute change of "isMask" and
// "isClipping" named "Change Mask Settings". The work is done in the first
// update phase, so the pop-up is in place before the stacking.

#include "inspector/KesInspectorBox.h"
#include "platform/ui/KesMenuItems.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/text/KesAttributeTextField.h"

#include <QtCore/QPointer>

class QAction;

class KesInspectorBox_Opacity : public KesInspectorBox, public KesMenuActionTarget {
public:
    KesInspectorBox_Opacity() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Opacity)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void beginUpdateWithContext(const KesContextPtr &context) override;
    void maskPopupChanged(long tag);
    void performMenuAction(const QString &action, QAction &item) override;

    KesAttributePopUpButton *maskPopUpButton() const { return m_maskPopUpButton; }
    QAction *maskChildLayersMenuItem() const { return m_maskChildLayersMenuItem; }
    QAction *maskSiblingLayersMenuItem() const { return m_maskSiblingLayersMenuItem; }
    KesAttributeTextField *opacityField() const { return m_opacityField; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesAttributePopUpButton> m_maskPopUpButton;
    QPointer<QAction> m_maskChildLayersMenuItem;
    QPointer<QAction> m_maskSiblingLayersMenuItem;
    QPointer<KesAttributeTextField> m_opacityField;
};
