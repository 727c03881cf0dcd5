#pragma once
// The fill editor as the fill popover's editor: the selection's fills go to
// setFills with the box's context, each list of fills the editor makes goes
// back to the box as the new styles, and the gradient stop its gradient
// editor selects as the selected stop. The popover shows the editor's own
// content view, which publishes the size the editor wants.

#include "editors/KesFillEditorController.h"
#include "inspector/KesInspectorEditorAdapter.h"

class KesInspectorFillEditorAdapter final : public KesInspectorEditorAdapter,
                                            public KesFillEditorDelegate,
                                            public std::enable_shared_from_this<KesInspectorFillEditorAdapter> {
public:
    static std::shared_ptr<KesInspectorFillEditorAdapter> make();
    ~KesInspectorFillEditorAdapter() override;

    bool isTracking() const override { return m_editor->isTracking(); }
    QWidget *view() override;
    const std::shared_ptr<KesFillEditorController> &fillEditor() const { return m_editor; }

    void fillEditorDidChangeFills(KesFillEditorController &editor, const std::vector<KesFillPtr> &fills) override;
    void didUpdateSelectedGradientStop(std::size_t index) override { reportSelectedStop(index); }

protected:
    void giveStyles(const KesInspectorStyleArray &styles, const KesContextPtr &context) override;

private:
    KesInspectorFillEditorAdapter() = default;
    std::shared_ptr<KesFillEditorController> m_editor;
};
