#pragma once
// The fill of the selected layers (section "fill"): a title row with the
// check box that shows and switches the fills ("fill_isVisible"), and the
// sample button that opens the fill editor in a popover below the box. A
// scene's background and a Text layer's fill have no check box: the row
// then shows a plain title, "Background" when a scene is selected, else
// "Fill". The sample shows each layer's fill paint evaluated in the context
// (nothing for a hidden fill). The editor's reports leave as command 50 with
// one fill per selected layer (continuous while the editor tracks), only
// while the popover is open; its gradient stop as command 102. An image
// dropped on the box becomes every selected layer's fill paint in one step.

#include "inspector/KesInspectorBoxView_WithImageSampleButton.h"
#include "inspector/KesInspectorBox_WithPopoverAndVisibilityCheckBox.h"

#include "controls/buttons/KesSectionButton.h"
#include "controls/transport/KesSampleButton.h"

#include <QtCore/QPointer>


class KesInspectorBox_Fill : public KesInspectorBox_WithPopoverAndVisibilityCheckBox, public KesInspectorBoxView_WithImageSampleButtonDelegate {
public:
    KesInspectorBox_Fill();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Fill)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    long popoverAbility() const override { return 1; }
    KesInspectorStyleEditorMaker editorClass() const override;
    QWidget *popoverButton() const override;
    QString checkboxBindingAttributeName() const override { return QStringLiteral("fill_isVisible"); }
    void updateDisplayedContent() override;

    void styleEditorDidChangeStyles(KesInspectorStyleEditor *editor, const KesInspectorStyleArray &fills) override;
    void didUpdateSelectedGradientStop(std::size_t index) override;
    void imageWasDropped(const KesImageResourcePtr &resource) override;

    KesSampleButton *sampleButton() const { return m_sampleButton; }
    KesSectionButton *sectionButton() const { return m_sectionButton; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesSampleButton> m_sampleButton;
    QPointer<KesSectionButton> m_sectionButton;
};
