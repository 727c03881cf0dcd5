/*
 * Connects a nested event processor to a context of its own. Streams go in through
 * processEventStream, the processor works on the stored context and returns the result through
 * setContext, and observers are then notified. Requests for a version are passed on to the
 * container's delegate.
 */
#include "editor/KesTransitionModelContainer.h"

#include "platform/core/KesAssert.h"

std::shared_ptr<KesTransitionModelContainer> KesTransitionModelContainer::transitionModelContainerWithContext(
    const KesContextPtr &context, const std::shared_ptr<KesTransitionModelContainerDelegate> &delegate)
{
    KES_ASSERT_TEXT(context != nullptr, "context != nil");
    auto container = std::make_shared<KesTransitionModelContainer>(Key{}, context, delegate);
    // Done after construction, because the processor needs a shared_ptr to the container. It keeps
    // only a weak one, so the two do not own each other.
    container->m_eventProcessor = KesSystemEventProcessor::eventProcessorWithDelegate(container);
    return container;
}

KesTransitionModelContainer::KesTransitionModelContainer(Key, KesContextPtr context, const std::shared_ptr<KesTransitionModelContainerDelegate> &delegate)
    : m_context(std::move(context)), m_delegate(delegate)
{
    KES_ASSERT_TEXT(m_context != nullptr, "context != nil");
}

void KesTransitionModelContainer::processEventStream(const KesSystemEventStreamPtr &stream) { m_eventProcessor->processEventStream(stream); }

void KesTransitionModelContainer::setContext(const KesProcessingContextPtr &context)
{
    auto evaluationContext = std::dynamic_pointer_cast<const KesContext>(context);
    KES_ASSERT_TEXT(evaluationContext != nullptr, "context != nil");
    m_context = std::move(evaluationContext);
    // Posted after the new context is stored, so an observer that reads context() gets the new
    // one.
    KesContextBridgePostChangeNotification(this);
}

bool KesTransitionModelContainer::addNewVersionForModel(const KesModelPtr &, const QString &info)
{
    const std::shared_ptr<KesTransitionModelContainerDelegate> delegate = m_delegate.lock();
    // A false answer makes the processor return to its undo base, if it has one.
    return delegate && delegate->transitionModelContainer(*this, info);
}
