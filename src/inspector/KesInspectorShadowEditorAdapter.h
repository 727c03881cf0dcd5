#pragma once
// The shadow editor as the shadow popover's editor: the one shadow provider
// the box gives goes to setValueProvider with the box's context, and each
// shadow the editor makes goes back to the box as a one-element list. The
// popover shows the editor's own content view, which publishes the size the
// editor wants.

#include "editors/KesShadowEditorController.h"
#include "inspector/KesInspectorEditorAdapter.h"

class KesInspectorShadowEditorAdapter final : public KesInspectorEditorAdapter,
                                              public KesValueProviderEditorDelegate,
                                              public std::enable_shared_from_this<KesInspectorShadowEditorAdapter> {
public:
    static std::shared_ptr<KesInspectorShadowEditorAdapter> make();
    ~KesInspectorShadowEditorAdapter() override;

    bool isTracking() const override { return m_editor->isTracking(); }
    QWidget *view() override;
    const std::shared_ptr<KesShadowEditorController> &shadowEditor() const { return m_editor; }

    void valueProviderEditorDidUpdateProvider(KesValueProviderEditor *editor, const KesValueProviderPtr &provider) override;

protected:
    void giveStyles(const KesInspectorStyleArray &styles, const KesContextPtr &context) override;

private:
    KesInspectorShadowEditorAdapter() = default;
    std::shared_ptr<KesShadowEditorController> m_editor;
};
