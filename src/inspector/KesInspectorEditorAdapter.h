#pragma once
// The common half of the three adapters that let the fill, stroke and shadow
// editors serve as a popover box's editor (KesInspectorStyleEditor): the
// delegate, the styles last given, and the editor's reports forwarded to the
// box. The box answers every report with a command and a synchronous
// inspector update, and that update gives the editor its styles again, in
// the middle of the report that caused it (after a gradient stop's report,
// still with the old gradient; the fills follow). An editor that is given
// styles announces what it now shows (the gradient editor the stop it was
// told to select); those announcements echo the model and are not
// forwarded, so each edit leaves as its own commands only and no stale
// stop index follows the new gradient.

#include "inspector/KesInspectorStyleEditor.h"

class KesInspectorEditorAdapter : public KesInspectorStyleEditor {
public:
    ~KesInspectorEditorAdapter() override;

    void setStyles(const KesInspectorStyleArray &styles, const KesContextPtr &context) final;
    void setDelegate(const std::shared_ptr<KesInspectorStyleEditorDelegate> &delegate) final { m_delegate = delegate; }
    std::shared_ptr<KesInspectorStyleEditorDelegate> delegate() const { return m_delegate.lock(); }
    const KesInspectorStyleArray &styles() const { return m_styles; }

protected:
    KesInspectorEditorAdapter() = default;
    // Gives the styles to the editor behind the adapter.
    virtual void giveStyles(const KesInspectorStyleArray &styles, const KesContextPtr &context) = 0;
    // Forward one of the editor's reports to the box (unless it echoes styles being given).
    void reportStyles(const KesInspectorStyleArray &styles);
    void reportSelectedStop(std::size_t index);

private:
    std::weak_ptr<KesInspectorStyleEditorDelegate> m_delegate;
    KesInspectorStyleArray m_styles;
    int m_givingDepth = 0;
};
