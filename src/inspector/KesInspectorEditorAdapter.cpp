/*
 * Keeps the styles last given and passes the editor's reports to a weakly held delegate, dropping
 * those raised while styles are being handed over.
 */
#include "inspector/KesInspectorEditorAdapter.h"

KesInspectorEditorAdapter::~KesInspectorEditorAdapter() = default;

void KesInspectorEditorAdapter::setStyles(const KesInspectorStyleArray &styles, const KesContextPtr &context)
{
    m_styles = styles;
    // A count rather than a flag, so a nested setStyles returning does not unmute reports for the
    // outer one.
    ++m_givingDepth;
    giveStyles(styles, context);
    --m_givingDepth;
}

void KesInspectorEditorAdapter::reportStyles(const KesInspectorStyleArray &styles)
{
    if (m_givingDepth > 0) return;
    if (const auto receiver = m_delegate.lock()) receiver->styleEditorDidChangeStyles(this, styles);
}

void KesInspectorEditorAdapter::reportSelectedStop(std::size_t index)
{
    if (m_givingDepth > 0) return;
    if (const auto receiver = m_delegate.lock()) receiver->didUpdateSelectedGradientStop(index);
}
