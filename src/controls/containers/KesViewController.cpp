/*
 * Makes a controller's view on demand and swaps it in for a placeholder. A controller without a
 * placeholder does not load its view on waking.
 */
#include "controls/containers/KesViewController.h"

#include "controls/containers/KesViewSubstitution.h"
#include "platform/ui/KesPlatformView.h"

KesViewController::KesViewController() = default;
KesViewController::~KesViewController() = default;

QWidget *KesViewController::view()
{
    // The pointer is weak: if the view has been deleted, the next call loads a new one.
    if (m_view.isNull()) m_view = loadView();
    return m_view.data();
}

QWidget *KesViewController::loadView() { return new KesPlatformView(); }

QWidget *KesViewController::viewToSubstitute() const
{
    std::lock_guard lock(m_mutex);
    return m_viewToSubstitute.data();
}

void KesViewController::setViewToSubstitute(QWidget *placeholder)
{
    std::lock_guard lock(m_mutex);
    m_viewToSubstitute = placeholder;
}

void KesViewController::awakeFromNib() { substituteViewIfPossible(); }

void KesViewController::substituteViewIfPossible()
{
    QWidget *placeholder = viewToSubstitute();
    if (!placeholder) return;
    // Cleared first, so the substitution happens at most once.
    setViewToSubstitute(nullptr);
    QWidget *ownView = view();
    // The view enters the superview first and takes the frame afterwards, the reverse of
    // KesSubstituteView.
    KesSubstituteViewForPlaceholder(placeholder, ownView, KesSubstitutionOrder::ReplaceThenFrame);
    // Told last, so the view already has its new frame and mask.
    if (auto *substituted = dynamic_cast<KesSubstitutedView *>(ownView)) substituted->viewWasSubstituted();
}
