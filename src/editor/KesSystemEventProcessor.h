#pragma once
// The one road from an event stream to a new document state. Each context
// bridge owns a processor and is its delegate. For every stream the processor
// takes a working copy of the bridge's model, settings and interfaces, offers
// the stream to the registry's command classes in order, lets the commands
// that accept it replace the working values and register undo steps, keeps a
// context built from the working values up to date for them, and finally
// hands the resulting context back to the bridge.
//
// Main thread only, one stream at a time: a tracking command waits inside the
// walk, so the processor stays busy for a whole drag, and processing a stream
// from within another is an assertion failure. Anything that wants to process
// a stream meanwhile (a timer, a remote update) waits until the walk ended.

#include "editor/KesAction.h"
#include "editor/KesCommandRegistry.h"
#include "editor/KesSystemEventStreamProtocol.h"

class KesSystemEventProcessorDelegate {
public:
    virtual ~KesSystemEventProcessorDelegate() = default;
    // The bridge's current context.
    virtual KesProcessingContextPtr context() const = 0;
    // Publishes a new context.
    virtual void setContext(const KesProcessingContextPtr &context) = 0;
    // Whether the context must be published before a version is added.
    virtual bool needsContextBeforeAddingNewVersion() const = 0;
    // Commits the model as a new version with the undo title as its info;
    // false when the version was refused (by the user, for example).
    virtual bool addNewVersionForModel(const KesModelPtr &model, const QString &info) = 0;
};

class KesSystemEventProcessor final : public KesSystemEventStreamDelegate,
                                      public KesActionDelegate,
                                      public std::enable_shared_from_this<KesSystemEventProcessor> {
public:
    // A processor offering streams to the registry.
    static std::shared_ptr<KesSystemEventProcessor> eventProcessorWithDelegate(const std::shared_ptr<KesSystemEventProcessorDelegate> &delegate);
    // A processor offering streams to the given classes, in order.
    static std::shared_ptr<KesSystemEventProcessor> eventProcessorWithDelegate(const std::shared_ptr<KesSystemEventProcessorDelegate> &delegate,
                                                                              KesActionClassList actionClasses);

    void processEventStream(const KesSystemEventStreamPtr &eventStream);

    // The context of the working values, brought up to date first.
    const KesProcessingContextPtr &context();
    const KesModelPtr &model() const { return m_model; }
    const KesModelSettingsPtr &settings() const { return m_settings; }
    const KesInterfaceArrayPtr &interfaces() const { return m_interfaces; }
    // Brings the context up to date and passes it to the delegate, changed or not.
    void sendContext();

    // KesActionDelegate. A model equal to the working one keeps the working object.
    void setModel(const KesModelPtr &model) override;
    void setInterfaces(const KesInterfaceArrayPtr &interfaces) override;
    void setSettings(const KesModelSettingsPtr &settings) override;
    bool registerUndoWithName(const QString &name) override;
    void makeCurrentModelBaseForUndo() override;
    KesSystemEventStreamPtr updatedEventStream(const KesSystemEventStreamPtr &stream) override;
    KesSystemEventStreamPtr updatedEventStream(const KesSystemEventStreamPtr &stream, KesPoint3D newPointerPosition) override;

    // KesSystemEventStreamDelegate: playback stops and the interim context is
    // published, so the canvas follows a drag live.
    void eventStreamWillWaitForNextEvent(KesSystemEventStreamProtocol &stream) override;

    std::shared_ptr<KesSystemEventProcessorDelegate> delegate() const { return m_delegate.lock(); }
    const KesSystemEventStreamPtr &eventStream() const { return m_eventStream; }
    // The undo base: the model of the last registered step, or the last model made the base.
    const KesModelPtr &modelRegisteredForLastUndo() const { return m_modelRegisteredForLastUndo; }
    bool isProcessing() const { return m_isProcessing; }
    // The command class executing now, for diagnostics.
    const KesActionClass *runningAction() const { return m_runningAction; }

    // The registry, made once.
    static const KesActionClassList &actionClasses() { return KesCommandRegistry::actionClasses(); }
    static void verifyAllKesActionClassesAreRegistered() { KesCommandRegistry::verifyAllKesActionClassesAreRegistered(); }

    KesSystemEventProcessor(const std::shared_ptr<KesSystemEventProcessorDelegate> &delegate, KesActionClassList actionClasses);

private:
    void updateContext();

    std::weak_ptr<KesSystemEventProcessorDelegate> m_delegate;
    KesActionClassList m_actionClasses;
    KesInterfaceArrayPtr m_interfaces = KesEmptyInterfaceArray();
    KesModelPtr m_model;
    KesModelSettingsPtr m_settings;
    KesProcessingContextPtr m_context;
    KesSystemEventStreamPtr m_eventStream;
    KesModelPtr m_modelRegisteredForLastUndo;
    bool m_isProcessing = false;
    const KesActionClass *m_runningAction = nullptr;
};
