#pragma once
// The stroke's width and placement (section "stroke"), shown while the
// strokes of the selected layers are visible. The width field is bound to
// "stroke_width"; the placement pop-up shows the one effective placement of
// the stroked layers ("Multiple" when they differ) and is enabled while some
// layer can take an inside or outside stroke. A chosen placement leaves as
// command 51 with every stroke at that placement.

#include "inspector/KesInspectorBox.h"
#include "inspector/KesInspectorStyleEditor.h"
#include "platform/ui/KesMenuItems.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/text/KesAttributeTextField.h"

#include <QtCore/QPointer>


class KesInspectorBox_Stroke : public KesInspectorBox, public KesMenuActionTarget, public KesInspectorStyleEditorDelegate {
public:
    KesInspectorBox_Stroke() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Stroke)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;
    void updateDisplayedStrokes();
    // A tag above 2 is an internal error.
    void positionChanged(long tag);
    static QString titleForPlacement(long placement);
    void updatePopUpForPlacement(long placement, bool enabled);
    void updatePopUpMixedPlacementAsEnabled(bool enabled);
    void performMenuAction(const QString &action, QAction &item) override;

    void styleEditorDidChangeStyles(KesInspectorStyleEditor *editor, const KesInspectorStyleArray &strokes) override;
    void didUpdateSelectedGradientStop(std::size_t index) override;

    KesAttributePopUpButton *placementPopUp() const { return m_placementPopUp; }
    KesAttributeTextField *widthField() const { return m_widthField; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesAttributePopUpButton> m_placementPopUp;
    QPointer<KesAttributeTextField> m_widthField;
};
