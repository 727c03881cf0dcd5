#include "inspector/KesInspectorEditorAdapter.h"

KesInspectorEditorAdapter::~KesInspectorEditorAdapter() = default;

namespace {

bool sameObjects(const KesInspectorStyleArray &a, const KesInspectorStyleArray &b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

} // namespace

void KesInspectorEditorAdapter::setStyles(const KesInspectorStyleArray &styles, const KesContextPtr &context)
{
    if (m_reportDepth > 0) {
        m_hasHeld = true;
        m_heldStyles = styles;
        m_heldContext = context;
        return;
    }
    m_styles = styles;
    giveStyles(styles, context);
}

void KesInspectorEditorAdapter::reportStyles(const KesInspectorStyleArray &styles)
{
    forward(Report::Styles, [&](KesInspectorStyleEditorDelegate &receiver) { receiver.styleEditorDidChangeStyles(this, styles); });
}

void KesInspectorEditorAdapter::reportSelectedStop(std::size_t index)
{
    forward(Report::Stop, [&](KesInspectorStyleEditorDelegate &receiver) { receiver.didUpdateSelectedGradientStop(index); });
}

void KesInspectorEditorAdapter::forward(Report report, const std::function<void(KesInspectorStyleEditorDelegate &)> &send)
{
    const std::shared_ptr<KesInspectorStyleEditorDelegate> receiver = m_delegate.lock();
    if (!receiver) return;
    ++m_reportDepth;
    send(*receiver);
    --m_reportDepth;
    if (m_reportDepth > 0 || !m_hasHeld) return;
    m_hasHeld = false;
    KesInspectorStyleArray styles = std::move(m_heldStyles);
    KesContextPtr context = std::move(m_heldContext);
    m_heldStyles.clear();
    if (report == Report::Stop && sameObjects(styles, m_styles)) return;
    setStyles(styles, context);
}
