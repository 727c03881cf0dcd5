#pragma once
// The title row of the stroke section: the check box that shows and
// switches the strokes ("stroke_isVisible") and the sample button that opens
// the stroke editor in a popover below the box. The sample shows the stroke
// paint of every selected layer that has a stroke (nothing for a hidden
// one). The editor's reports leave as command 51 with those strokes
// (continuous while it tracks), only while the popover is open; its gradient
// stop as command 102. An image dropped on the box becomes the stroke paint
// of every stroked layer in one step, and switches the strokes on.

#include "inspector/KesInspectorBoxView_WithImageSampleButton.h"
#include "inspector/KesInspectorBox_WithPopoverAndVisibilityCheckBox.h"

#include "controls/transport/KesSampleButton.h"

#include <QtCore/QPointer>


class KesInspectorBox_StrokeHeader : public KesInspectorBox_WithPopoverAndVisibilityCheckBox,
                                     public KesInspectorBoxView_WithImageSampleButtonDelegate {
public:
    KesInspectorBox_StrokeHeader();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_StrokeHeader)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    long popoverAbility() const override { return 2; }
    KesInspectorStyleEditorMaker editorClass() const override;
    QWidget *popoverButton() const override;
    QString checkboxBindingAttributeName() const override { return QStringLiteral("stroke_isVisible"); }
    void updateDisplayedContent() override;

    void styleEditorDidChangeStyles(KesInspectorStyleEditor *editor, const KesInspectorStyleArray &strokes) override;
    void didUpdateSelectedGradientStop(std::size_t index) override;
    void imageWasDropped(const KesImageResourcePtr &resource) override;

    KesSampleButton *sampleButton() const { return m_sampleButton; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesSampleButton> m_sampleButton;
};
