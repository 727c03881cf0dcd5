// The window controller as the delegate of its two toolbars: the items the
// window's builder cannot hold (the layers-and-history switch and the
// transition's scene previews), and the feedback item it inserts on demand.
#include "window/KesUIController.h"

#include "window/KesToolbar.h"
#include "window/KesToolbarButton.h"
#include "window/feedback/KesFeedbackViewController.h"

namespace {

const QString kesBrowsersItemIdentifier = QStringLiteral("Browsers");
const QString kesTransitionItemIdentifier = QStringLiteral("Transition");
const QString kesFeedbackItemIdentifier = QStringLiteral("feedback");

} // namespace

QStringList KesUIController::toolbarDefaultItemIdentifiers(const KesToolbar &toolbar) const
{
    if (&toolbar == m_parts.documentToolbar.data()) return {kesBrowsersItemIdentifier};
    return {kesBrowsersItemIdentifier,       KesToolbarSpaceItemIdentifier, KesToolbarSpaceItemIdentifier,
            KesToolbarSpaceItemIdentifier,   KesToolbarSpaceItemIdentifier, KesToolbarFlexibleSpaceItemIdentifier,
            kesTransitionItemIdentifier,     KesToolbarFlexibleSpaceItemIdentifier};
}

QStringList KesUIController::toolbarAllowedItemIdentifiers(const KesToolbar &toolbar) const
{
    return toolbarDefaultItemIdentifiers(toolbar);
}

QWidgetAction *KesUIController::toolbarItemForItemIdentifier(KesToolbar &toolbar, const QString &identifier, bool willBeInsertedIntoToolbar)
{
    (void)toolbar, (void)identifier, (void)willBeInsertedIntoToolbar;
    return nullptr;
}

QWidgetAction *KesUIController::feedbackToolbarItemInsertIfNeeded(bool insert)
{
    const bool transitionShown = m_parts.window && m_parts.window->toolbar() == KesWindowToolbarKind::Transition;
    KesToolbar *toolbar = transitionShown ? m_parts.transitionToolbar.data() : m_parts.documentToolbar.data();
    if (!toolbar) return nullptr;
    if (QWidgetAction *found = KesToolbarItemWithIdentifier(*toolbar, kesFeedbackItemIdentifier)) return found;
    if (!insert) return nullptr;
    toolbar->insertItemWithItemIdentifier(kesFeedbackItemIdentifier, toolbar->items().size());
    return KesToolbarItemWithIdentifier(*toolbar, kesFeedbackItemIdentifier);
}

void KesUIController::openFeedbackFormForced(bool forced)
{
    KesFeedbackViewController *form = feedbackViewController();
    if (form && form->isFormShown()) return;
    QWidgetAction *item = feedbackToolbarItemInsertIfNeeded(forced);
    if (!item || !form) return;
    form->toggleFeedbackForm(item->defaultWidget());
}

void KesUIController::openFeedback(QObject *)
{
    openFeedbackFormForced(true);
}

void KesUIController::registerToolbarItemActions()
{
    addAction(QStringLiteral("openFeedback:"), [this](QObject *sender) { openFeedback(sender); });
}
