#pragma once
// The stroke editor as the stroke popover's editor: the selection's strokes
// go to setStrokes with the box's context, each list of strokes the editor
// makes goes back to the box as the new styles, and the gradient stop its
// gradient editor selects as the selected stop. The popover shows the
// editor's own content view, which publishes the size the editor wants.

#include "editors/KesStrokeEditorController.h"
#include "inspector/KesInspectorEditorAdapter.h"

class KesInspectorStrokeEditorAdapter final : public KesInspectorEditorAdapter,
                                              public KesStrokeEditorDelegate,
                                              public std::enable_shared_from_this<KesInspectorStrokeEditorAdapter> {
public:
    static std::shared_ptr<KesInspectorStrokeEditorAdapter> make();
    ~KesInspectorStrokeEditorAdapter() override;

    bool isTracking() const override { return m_editor->isTracking(); }
    QWidget *view() override;
    const std::shared_ptr<KesStrokeEditorController> &strokeEditor() const { return m_editor; }

    void strokeEditorDidChangeStrokes(KesStrokeEditorController &editor, const std::vector<KesStrokePtr> &strokes) override;
    void didUpdateSelectedGradientStop(std::size_t index) override { reportSelectedStop(index); }

protected:
    void giveStyles(const KesInspectorStyleArray &styles, const KesContextPtr &context) override;

private:
    KesInspectorStrokeEditorAdapter() = default;
    std::shared_ptr<KesStrokeEditorController> m_editor;
};
