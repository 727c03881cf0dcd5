#pragma once
// The common half of the three adapters that let the fill, stroke and shadow
// editors serve as a popover box's editor (KesInspectorStyleEditor). The box
// answers every report with a command and a synchronous inspector update, and
// that update hands the editor its styles again while the editor is still in
// the middle of the report that caused it. So styles given during a report
// are held and given once the report has returned, the last ones winning. A
// gradient editor reports the stop it selects before the gradient it made:
// the update after the stop hands back the very styles the editor shows
// (the stop changes no style), and giving them would put the old gradient
// back under a drag that has just moved a stop; those are dropped, since the
// editor already shows that stop. Anything else (the selection changed under
// the report) is given after it.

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
    // Forward one of the editor's reports to the box.
    void reportStyles(const KesInspectorStyleArray &styles);
    void reportSelectedStop(std::size_t index);

private:
    enum class Report { Styles, Stop };
    void forward(Report report, const std::function<void(KesInspectorStyleEditorDelegate &)> &send);

    std::weak_ptr<KesInspectorStyleEditorDelegate> m_delegate;
    KesInspectorStyleArray m_styles;
    int m_reportDepth = 0;
    bool m_hasHeld = false;
    KesInspectorStyleArray m_heldStyles;
    KesContextPtr m_heldContext;
};
