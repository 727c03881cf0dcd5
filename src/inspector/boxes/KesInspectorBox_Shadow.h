#pragma once
// The outer shadow of the selected layers (section "shadow"): the check box
// that shows and switches it ("outerShadow_isVisible") and the sample button
// that opens the shadow editor in a popover below the box. The sample shows
// each layer's shadow evaluated in the context (nothing for a hidden one);
// the editor edits the first selected layer's shadow provider, and each
// value it makes leaves as an attribute change of "outerShadow_shadow",
// continuous while it tracks, so a drag is one undo step.

#include "inspector/KesInspectorBox_WithPopoverAndVisibilityCheckBox.h"

#include "controls/transport/KesSampleButton.h"

#include <QtCore/QPointer>


class KesInspectorBox_Shadow : public KesInspectorBox_WithPopoverAndVisibilityCheckBox {
public:
    KesInspectorBox_Shadow();
    ~KesInspectorBox_Shadow() override;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Shadow)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    long popoverAbility() const override { return 3; }
    KesInspectorStyleEditorMaker editorClass() const override;
    QWidget *popoverButton() const override;
    QString checkboxBindingAttributeName() const override { return QStringLiteral("outerShadow_isVisible"); }
    void updateDisplayedContent() override;
    void styleEditorDidChangeStyles(KesInspectorStyleEditor *editor, const KesInspectorStyleArray &shadows) override;

    KesSampleButton *sampleButton() const { return m_sampleButton; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesSampleButton> m_sampleButton;
};
