#pragma once
// A value editor (colour, gradient, shadow or image) as the editor of an
// argument's popover: the first value the box gives goes to the editor with
// the box's context, and each value the editor makes goes back to the box as
// a one-element list. A gradient stop chosen in the editor is not reported.

#include "editors/KesValueProviderEditor.h"
#include "inspector/KesInspectorEditorAdapter.h"

class KesInspectorArgumentEditorAdapter final : public KesInspectorEditorAdapter,
                                                public KesValueProviderEditorDelegate,
                                                public std::enable_shared_from_this<KesInspectorArgumentEditorAdapter> {
public:
    static std::shared_ptr<KesInspectorArgumentEditorAdapter> make(KesValueProviderEditorPtr editor);
    ~KesInspectorArgumentEditorAdapter() override;

    bool isTracking() const override { return m_editor->isTracking(); }
    QWidget *view() override;
    const KesValueProviderEditorPtr &valueEditor() const { return m_editor; }
    void valueProviderEditorDidUpdateProvider(KesValueProviderEditor *editor, const KesValueProviderPtr &provider) override;

protected:
    void giveStyles(const KesInspectorStyleArray &styles, const KesContextPtr &context) override;

private:
    KesInspectorArgumentEditorAdapter() = default;
    KesValueProviderEditorPtr m_editor;
};
