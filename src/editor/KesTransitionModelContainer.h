#pragma once
// The nested editing world of a magic move being edited: the mixed
// transition model's own context and its own event processor, so that every
// ordinary editing command runs unchanged against the mixed model. It is the
// context bridge the transition editor and its timelines follow, and the
// delegate of its processor. It writes nothing back itself: whoever holds it
// (the window) merges each new mixed model into the document and records
// versions in the document on its behalf.

#include "editor/KesContext.h"
#include "editor/KesContextBridge.h"
#include "editor/KesSystemEventProcessor.h"

#include <memory>

class KesTransitionModelContainer;

class KesTransitionModelContainerDelegate {
public:
    virtual ~KesTransitionModelContainerDelegate() = default;
    // YES when a version was recorded.
    virtual bool transitionModelContainer(KesTransitionModelContainer &container, const QString &wantsToAddNewVersionWithInfo) = 0;
};

class KesTransitionModelContainer final : public KesSystemEventProcessorDelegate,
                                          public KesContextBridge,
                                          public std::enable_shared_from_this<KesTransitionModelContainer> {
    struct Key {};

public:
    // The context must not be nil; the delegate is held weakly; the
    // processor is made with the container as its delegate.
    static std::shared_ptr<KesTransitionModelContainer> transitionModelContainerWithContext(
        const KesContextPtr &context, const std::shared_ptr<KesTransitionModelContainerDelegate> &delegate);
    KesTransitionModelContainer(Key, KesContextPtr context, const std::shared_ptr<KesTransitionModelContainerDelegate> &delegate);

    // KesContextBridge: the stream goes to the nested processor.
    void processEventStream(const KesSystemEventStreamPtr &stream) override;
    KesProcessingContextPtr context() const override { return m_context; }
    const KesContextPtr &transitionContext() const { return m_context; }

    // KesSystemEventProcessorDelegate. Setting posts the bridge's change
    // notification every time, also for the same context.
    void setContext(const KesProcessingContextPtr &context) override;
    // The processor publishes its context first, so the window has merged the
    // edit into the document before the version is asked for.
    bool needsContextBeforeAddingNewVersion() const override { return true; }
    // The delegate's answer for the info (the model is the document's to
    // take); NO without a delegate.
    bool addNewVersionForModel(const KesModelPtr &model, const QString &info) override;

    const std::shared_ptr<KesSystemEventProcessor> &eventProcessor() const { return m_eventProcessor; }
    void setEventProcessor(std::shared_ptr<KesSystemEventProcessor> eventProcessor) { m_eventProcessor = std::move(eventProcessor); }
    std::shared_ptr<KesTransitionModelContainerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesTransitionModelContainerDelegate> &delegate) { m_delegate = delegate; }

private:
    KesContextPtr m_context;
    std::shared_ptr<KesSystemEventProcessor> m_eventProcessor;
    std::weak_ptr<KesTransitionModelContainerDelegate> m_delegate;
};
