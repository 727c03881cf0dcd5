/*
 * Hands its place to another view when it wakes or when asked, doing nothing if none is set.
 * Afterwards a placeholder that had a superview is hidden, detached and queued for deletion, so
 * callers must not keep using it.
 */
#include "controls/containers/KesSubstituteView.h"

#include "controls/containers/KesViewSubstitution.h"

KesSubstituteView::KesSubstituteView(QWidget *parent) : KesPlatformView(parent) {}
KesSubstituteView::~KesSubstituteView() = default;

QWidget *KesSubstituteView::viewToSubstitute() const
{
    std::lock_guard lock(m_mutex);
    return m_viewToSubstitute.data();
}

void KesSubstituteView::setViewToSubstitute(QWidget *view)
{
    std::lock_guard lock(m_mutex);
    m_viewToSubstitute = view;
}

void KesSubstituteView::awakeFromNib() { substituteViewIfPossible(); }

void KesSubstituteView::substituteViewIfPossible()
{
    QWidget *replacement = viewToSubstitute();
    if (!replacement) return;
    // Cleared before the swap, so another call finds nothing to do.
    setViewToSubstitute(nullptr);
    KesSubstituteViewForPlaceholder(this, replacement, KesSubstitutionOrder::FrameThenReplace);
}
