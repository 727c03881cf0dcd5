#pragma once
// The corners of the selected rectangles (section "corner"): the corner
// radius ("cornerRadius"), the four corner toggles ("roundedCorners", bound
// to the box's own roundedCorners) and the corner kind (0 circular, 1
// continuous). The toggles mark the corners in which the rectangles differ
// from the first selected one; a click writes the button's whole bit set to
// every rectangle. The kind reads "Multiple" when the kinds differ and "No
// Selection" without a rounded rectangle; a chosen kind leaves as one
// attribute change named "Change Corner Kind".

#include "inspector/KesInspectorBox.h"
#include "platform/ui/KesMenuItems.h"

#include "controls/buttons/KesRoundedCornerButton.h"
#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/text/KesAttributeTextField.h"

#include <QtCore/QPointer>


class KesInspectorBox_Corner : public KesInspectorBox, public KesMenuActionTarget, public KesBindable {
public:
    KesInspectorBox_Corner();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Corner)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;
    unsigned roundedCorners() const { return m_roundedCorners; }
    void setRoundedCorners(unsigned corners);
    void cornerChanged();
    void cornerKindPopupChanged(long tag);
    void performMenuAction(const QString &action, QAction &item) override;

    KesRoundedCornerButton *cornerControlButton() const { return m_cornerControlButton; }
    KesAttributePopUpButton *cornerKindPopUpButton() const { return m_cornerKindPopUpButton; }

protected:
    KesInspectorBoxView *buildView() override;
    void bindingValueDidChange(const QString &binding, const KesObjectPtr &value) override;

private:
    QPointer<KesRoundedCornerButton> m_cornerControlButton;
    QPointer<KesAttributePopUpButton> m_cornerKindPopUpButton;
    QPointer<KesAttributeTextField> m_radiusField;
    unsigned m_roundedCorners = 0;
};
