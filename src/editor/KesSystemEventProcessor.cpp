/*
 * Walks one event stream through a list of command classes, working on its own copies of the
 * bridge's model, settings and interfaces. Commands change those copies through the setters, and
 * the next context() call folds the changes into a fresh context, so a class is asked about the
 * state its predecessors left. The result goes to the delegate at the end of the walk, whenever
 * the stream is about to wait, and before a new version if the delegate wants that. The undo base
 * is kept from one stream to the next.
 */
#include "editor/KesSystemEventProcessor.h"

#include "editor/KesPointerTarget.h"
#include "editor/KesSystemEvent.h"
#include "platform/core/KesAssert.h"

KesSystemEventProcessor::KesSystemEventProcessor(const std::shared_ptr<KesSystemEventProcessorDelegate> &delegate,
                                                 KesActionClassList actionClasses)
    : m_delegate(delegate), m_actionClasses(std::move(actionClasses))
{
}

std::shared_ptr<KesSystemEventProcessor> KesSystemEventProcessor::eventProcessorWithDelegate(
    const std::shared_ptr<KesSystemEventProcessorDelegate> &delegate)
{
    return eventProcessorWithDelegate(delegate, actionClasses());
}

std::shared_ptr<KesSystemEventProcessor> KesSystemEventProcessor::eventProcessorWithDelegate(
    const std::shared_ptr<KesSystemEventProcessorDelegate> &delegate, KesActionClassList actionClasses)
{
    return std::make_shared<KesSystemEventProcessor>(delegate, std::move(actionClasses));
}

void KesSystemEventProcessor::processEventStream(const KesSystemEventStreamPtr &eventStream)
{
    KES_ASSERT_TEXT(!m_isProcessing, "!self.isProcessing", "Nested processing during %@, event: %@",
                    m_runningAction ? m_runningAction->className() : QStringLiteral("(null)"),
                    eventStream ? eventStream->currentEvent() : nullptr);
    KES_ASSERT(eventStream != nullptr, "No stream to process");
    m_isProcessing = true;

    // The stream holds its delegate weakly, so this reference also keeps the processor alive until
    // the walk returns. shared_from_this needs a processor owned by a shared_ptr, as the factories
    // make it.
    const auto self = shared_from_this();
    KesSystemEventStreamPtr stream = eventStream->eventStreamWithDelegate(std::static_pointer_cast<KesSystemEventStreamDelegate>(self));
    m_interfaces = KesEmptyInterfaceArray();

    const std::shared_ptr<KesSystemEventProcessorDelegate> delegate = m_delegate.lock();
    KES_ASSERT(delegate != nullptr, "A processor without its bridge cannot process a stream");
    const KesProcessingContextPtr bridgeContext = delegate->context();
    KES_ASSERT(bridgeContext != nullptr, "The bridge has no context to process a stream against");
    // Stored before setModel, which asks m_context to compare the models. If the bridge's model
    // equals the working one, the old object stays and the next context() call rebuilds the
    // context around it.
    m_context = bridgeContext;
    setModel(bridgeContext->model());

    const KesSystemEventPtr event = stream->currentEvent();
    KES_ASSERT_TEXT(!event || !event->gizmo() || event->gizmo()->isValidForModel(m_model.get()),
                    "eventStream.currentEvent.gizmo == nil || [eventStream.currentEvent.gizmo isValidForModel: self.model]");

    m_settings = bridgeContext->settings();
    m_eventStream = stream;

    // An accepting command returns the stream that the following classes are offered; a null
    // stream ends the walk. If the first of three classes returns null, the other two are not even
    // asked.
    for (const KesActionClass *actionClass : m_actionClasses) {
        if (!actionClass->canExecuteEventStream(stream, context()->eventContext(), *this)) continue;
        m_runningAction = actionClass;
        // A drag replaces the working context at every wait: the one the
        // command was handed stays alive until it returns.
        const KesProcessingContextPtr running = context();
        stream = actionClass->executeEventStream(stream, running->eventContext(), *this);
        if (!stream) break;
    }

    sendContext();
    m_runningAction = nullptr;
    m_isProcessing = false;
}

const KesProcessingContextPtr &KesSystemEventProcessor::context()
{
    updateContext();
    return m_context;
}

void KesSystemEventProcessor::updateContext()
{
    if (!m_context) return;
    // Arrays are compared by pointer, so setting an equal copy of the interfaces is enough to
    // cause a rebuild.
    if (m_context->interfaces() == m_interfaces && m_context->settings() == m_settings && m_context->model() == m_model) return;

    // Interfaces made for an older model are re-based onto the working one;
    // those that no longer apply are dropped.
    std::vector<KesInterfacePtr> rebased;
    rebased.reserve(m_interfaces->size());
    bool unchanged = true;
    for (const KesInterfacePtr &interface : *m_interfaces) {
        KesInterfacePtr newInterface = interface->equivalentInterfaceForModel(m_model.get());
        KES_ASSERT_TEXT(newInterface == nullptr || newInterface->isValidForModel(m_model.get()),
                        "newInterface == nil || [newInterface isValidForModel: self.model]");
        unchanged = unchanged && newInterface == interface;
        if (newInterface) rebased.push_back(std::move(newInterface));
    }
    // When every interface maps to itself the array object is kept. If one of three no longer
    // applies, a new array of two replaces it.
    const KesInterfaceArrayPtr interfaces =
        unchanged ? m_interfaces : std::make_shared<const std::vector<KesInterfacePtr>>(std::move(rebased));

    m_context = m_context->contextReplacingModel(m_model, m_settings, interfaces);
    // Read back, so that the next comparison succeeds while nothing changes.
    m_settings = m_context->settings();
    m_interfaces = m_context->interfaces();
}

void KesSystemEventProcessor::sendContext()
{
    const std::shared_ptr<KesSystemEventProcessorDelegate> delegate = m_delegate.lock();
    // Holds its own reference, because setContext may lead back to context(), which can replace
    // m_context.
    const KesProcessingContextPtr present = context();
    if (delegate) delegate->setContext(present);
}

void KesSystemEventProcessor::setModel(const KesModelPtr &model)
{
    KES_ASSERT_TEXT(model != nullptr, "newModel != nil", "Cannot set model to nil!");
    if (m_model == model) return;
    // Keeping the old object for an equal model lets registerUndoWithName recognise an unchanged
    // model by pointer alone.
    if (m_model && m_context && m_context->isEqualModel(m_model.get(), model.get())) return;
    m_model = model;
}

void KesSystemEventProcessor::setInterfaces(const KesInterfaceArrayPtr &interfaces)
{
    m_interfaces = interfaces ? interfaces : KesEmptyInterfaceArray();
}

void KesSystemEventProcessor::setSettings(const KesModelSettingsPtr &settings) { m_settings = settings; }

bool KesSystemEventProcessor::registerUndoWithName(const QString &name)
{
    // Refreshes the context used for the comparison below. A model that matches the base, by
    // pointer or by content, asks for no version and gives false.
    const KesProcessingContextPtr present = context();
    if (m_model == m_modelRegisteredForLastUndo) return false;
    if (m_model && m_modelRegisteredForLastUndo && present && present->isEqualModel(m_model.get(), m_modelRegisteredForLastUndo.get()))
        return false;
    const std::shared_ptr<KesSystemEventProcessorDelegate> delegate = m_delegate.lock();
    if (!delegate) return false;
    if (delegate->needsContextBeforeAddingNewVersion()) sendContext();
    if (delegate->addNewVersionForModel(m_model, name)) {
        // The accepted model is the new base, so a second call without an edit in between returns
        // false.
        m_modelRegisteredForLastUndo = m_model;
        return true;
    }
    // Refused: the working model goes back to the base.
    if (m_modelRegisteredForLastUndo) m_model = m_modelRegisteredForLastUndo;
    // After a revert m_context still carries the refused model; the next context() call rebuilds
    // it and the next sendContext publishes the reverted state.
    return false;
}

void KesSystemEventProcessor::makeCurrentModelBaseForUndo() { m_modelRegisteredForLastUndo = m_model; }

KesSystemEventStreamPtr KesSystemEventProcessor::updatedEventStream(const KesSystemEventStreamPtr &stream)
{
    // Until a first stream has been processed there is no context, and the stream is handed null.
    return stream->eventStreamUpdatedForContext(context() ? context()->eventContext() : nullptr);
}

KesSystemEventStreamPtr KesSystemEventProcessor::updatedEventStream(const KesSystemEventStreamPtr &stream, KesPoint3D newPointerPosition)
{
    return stream->eventStreamUpdatedForPointerPosition(newPointerPosition, context() ? context()->eventContext() : nullptr);
}

void KesSystemEventProcessor::eventStreamWillWaitForNextEvent(KesSystemEventStreamProtocol &)
{
    // Runs inside the waiting command. Changed settings make sendContext build a new context,
    // which replaces m_context while that command is still executing.
    if (m_context && m_settings) m_settings = m_context->settingsReplacingIsPlaying(m_settings, false);
    sendContext();
}
