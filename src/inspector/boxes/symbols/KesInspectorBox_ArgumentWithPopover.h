#pragma once
// A colour, gradient, shadow or image argument of the selected instances:
// the parameter's name and a sample button with one sample per instance
// (the instance's own value, or the symbol scene's current one while it is
// on the default). A click on the sample opens this argument's popover, or
// closes it when it is the one open, without any model change first; the
// editor inside edits the argument of every instance at once.

#include "inspector/boxes/symbols/KesInspectorBox_Argument.h"

#include "controls/transport/KesSampleButton.h"
#include "inspector/KesInspectorAttributeLabel.h"

#include <QtCore/QPointer>

class KesInspectorBox_ArgumentWithPopover : public KesInspectorBox_Argument {
public:
    KesInspectorBox_ArgumentWithPopover();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_ArgumentWithPopover)

    long popoverAbility() const override { return KesVisiblePopover_Argument; }
    KesInspectorStyleEditorMaker editorClass() const override;
    QWidget *popoverButton() const override { return m_sampleButton; }
    bool shouldPopoverBeVisibleInContext(const KesContext &context) const override;
    void setContext(const KesContextPtr &context) override;
    void updateDisplayedContent() override;
    void makeModelChangesRequiredToOpenPopover() override {}
    void argumentPopoverButtonClicked();

    void styleEditorDidChangeStyles(KesInspectorStyleEditor *editor, const KesInspectorStyleArray &styles) override;
    void didUpdateSelectedGradientStop(std::size_t) override {}

    KesInspectorAttributeLabel *labelView() const { return m_labelView; }
    KesSampleButton *sampleButton() const { return m_sampleButton; }
    // The samples shown last, one per value (NSNull for none).
    const KesSampleArray &samples() const { return m_samples; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesInspectorAttributeLabel> m_labelView;
    QPointer<KesSampleButton> m_sampleButton;
    KesSampleArray m_samples;
};
