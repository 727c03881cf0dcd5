#pragma once
// Runs one prototype: the document itself (the root unit, which the driver
// owns) or, later, the scene of a symbol shown by a symbol layer. A unit
// plays scenes of its base model from a start scene on its own clock,
// carries out the effects its interactor finds for the input it receives,
// and switches scenes at once or through transition scenes built on the fly.
//
// Its picture of the screen is split into the running state (what is shown)
// and the dirty state (the changes since); the running state is rebuilt
// lazily, when read after a change, at most once per change.
//
// Transitions: a snapshot one shows its transition scene for its duration
// with input and timers off, a magic move its merged scene with input on
// (new input may start the next transition) and timers off; then the target
// takes over on the first time step at or after its end. An instant one, one
// of no duration and one whose target the model lacks switch at once. At
// most one transition starts per time step. The scene-appeared bits (1 at a
// transition's start, 2 at its end) wait while input is off.
//
// Every symbol layer of the scene shown gets a child unit that plays the
// symbol's scene as a prototype of its own; the unit is the delegate of its
// children and passes them events and pointer positions mapped into their
// scenes.

#include "simulator/KesSimulationInteractorDelegate.h"
#include "simulator/KesSimulationSceneBuilderClient.h"
#include "simulator/KesSimulationUnitDelegate.h"
#include "simulator/KesSimulatorForward.h"

#include "model/KesModel.h"
#include "platform/core/NSCollections.h"

#include <optional>
#include <vector>

class KesRedovovID;
using KesRedovovIDPtr = std::shared_ptr<const KesRedovovID>;

class KesSimulationUnit final : public KesSimulationInteractorDelegate,
                                public KesSimulationSceneBuilderClient,
                                public KesSimulationUnitRunningStateOwner,
                                public std::enable_shared_from_this<KesSimulationUnit> {
    struct Key {};

public:
    // The delegate must not be nil ("delegate != nil"); it is held weakly.
    static KesSimulationUnitPtr unitWithDelegate(const KesSimulationUnitDelegatePtr &delegate, double absoluteTime, const KesLayerPtr &symbolLayer);
    KesSimulationUnit(Key, const KesSimulationUnitDelegatePtr &delegate, double absoluteTime, const KesLayerPtr &symbolLayer);

    void migrateToSymbolLayer(const KesLayerPtr &layer);
    // Both required ("baseContext != nil", "initialSceneName != nil"); restarts.
    void updateBaseContext(const KesContextPtr &baseContext, const std::optional<QString> &initialSceneName);
    void resetToInitialScene();
    // (NaN, NaN) for no custom size.
    void setRunningSceneSize(KesSize2D size);

    // ---- each tick
    void updateAbsoluteTime(double absoluteTime);
    bool processPendingSceneAppearance();
    bool processCommandsAndNotifications();
    // Each over this unit and, recursively, its symbol units.
    bool dispatchSentCommandsAndNotifications();
    bool interpretReceivedCommandsAndNotifications();
    bool discardReceivedCommandsAndNotifications();
    bool evaluateTimers();
    bool interpretSystemEvent(const KesSystemEventPtr &event);
    bool updateHoversForLastPointerPosition();
    bool updateHoversForPointerPosition(KesPoint3D position);
    bool needsRendering();
    void flushRendering();
    void resetInteraction();
    // The resources of the base model and of the scene shown, and the children's.
    ns::MutableSetPtr gatherAllTransitiveResourcesFromAllTransitiveModels();

    // ---- between units
    void receiveCommandFromParent(const QString &command);
    KesSimulationUnitPtr symbolUnitWithName(const QString &name);
    // The event with its pointer carried into the child's scene ((0, 0, 0) without a running state).
    KesSystemEventPtr systemEventForSymbolUnit(const KesSystemEventPtr &event, KesSimulationUnit &unit);
    KesPoint3D pointerPositionForSymbolUnit(KesPoint3D position, const KesSimulationUnit &unit);

    // ---- fields and derived values
    const KesSimulationUnitRunningStatePtr &runningState();
    KesSimulationUnitDirtyState &dirtyState();
    bool hasDirtyState() const;
    bool hasRunningState() const { return m_runningState != nullptr; }
    KesSimulationInteractor &interactor() const { return *m_interactor; }
    const KesScenePtr &scheduledScene() const { return m_scheduledScene; }
    double scheduledSceneTime() const { return m_scheduledSceneTime; }
    unsigned pendingSceneAppearEvent() const { return m_pendingSceneAppearEvent; }
    bool shouldInterpretEvents() const { return m_shouldInterpretEvents; }
    bool shouldEvaluateTimers() const { return m_shouldEvaluateTimers; }
    bool alreadyStartedTransitionOnThisTime() const { return m_alreadyStartedTransitionOnThisTime; }
    const std::optional<QString> &layerName() const { return m_layerName; }
    const KesRedovovIDPtr &layerID() const { return m_layerID; }
    const std::optional<QString> &initialSceneName() const { return m_initialSceneName; }
    bool allowsInteraction() const { return m_allowsInteraction; }
    void setAllowsInteraction(bool allows) { m_allowsInteraction = allows; }
    KesSimulationUnit *parentUnit() const;
    std::vector<KesSimulationUnitPtr> symbolUnits();
    KesSize2D baseSceneSize() const;
    KesSize2D runningSceneSize() override;
    double transitiveAnimationEndTime();

    // ---- the builder's client and the running state's owner
    KesContextPtr baseContext() const override { return m_baseContext; }
    KesModelPtr baseModel() const override;
    double absoluteTime() const override { return m_absoluteTime; }
    KesSimulationUnitDelegatePtr delegateForSymbolUnits() override { return shared_from_this(); }
    KesModelPtr runningModel() override;
    KesContextPtr runningContext() override;
    KesScenePtr runningScene() override;
    bool isLayerBuildingOut(const KesLayerPtr &layer) override;
    KesImagePtr makeSnapshotOfScene(const KesScenePtr &scene, const KesContextPtr &context) override;

    // ---- the children's delegate
    void simulationUnitDidChangeRunningScene(KesSimulationUnit &unit, const KesScenePtr &scene) override;
    void simulationUnitDidChangeRunningContext(KesSimulationUnit &unit, const KesContextPtr &context) override;
    KesImagePtr simulationUnitMakeSnapshotOfScene(KesSimulationUnit &unit, const KesScenePtr &scene, const KesContextPtr &context) override;
    void simulationUnitSendingNotification(KesSimulationUnit &unit, const QString &notification) override;

    // ---- the interactor's delegate
    void interactorPerformTransitionEffect(KesSimulationInteractor &interactor, const KesEffectTransition &effect) override;
    void interactorUpdateScrollOffsetOfLayerNamed(KesSimulationInteractor &interactor, const QString &layerName, KesAxis axis, double value) override;
    void interactorUpdateDragPositionOfLayerNamed(KesSimulationInteractor &interactor, const QString &layerName, KesAxis axis, double value) override;
    KesPoint2D interactorPositionInSceneForLayer(KesSimulationInteractor &interactor, const KesLayerPtr &layer, double sceneTime) override;
    QString interactorWillBeginMagicDragFromLayerNamed(KesSimulationInteractor &interactor, const QString &layerName,
                                                       const KesEffectTransition_MagicMove &magicMove) override;
    void interactorUpdateMagicDragTimeTo(KesSimulationInteractor &interactor, double time) override;
    void interactorFinishMagicDragInSceneNamed(KesSimulationInteractor &interactor, const QString &sceneName, double sceneTime,
                                               bool didFinishInDestination) override;
    QString loggingIdentifier() const override;
    bool isRoot() const override { return parentUnit() == nullptr; }
    bool interactorPropagateSystemEventToAllChildren(KesSimulationInteractor &interactor, const KesSystemEventPtr &event) override;
    bool interactorPropagateSystemEventToChildForLayerName(KesSimulationInteractor &interactor, const KesSystemEventPtr &event,
                                                          const QString &layerName) override;
    bool interactorPropagatePointerPositionToAllChildren(KesSimulationInteractor &interactor, KesPoint3D position) override;
    void interactorDispatchNotificationToParent(KesSimulationInteractor &interactor, const QString &notification) override;
    void interactorDispatchCommandToChildNamed(KesSimulationInteractor &interactor, const QString &command, const QString &layerName) override;

private:
    void updateSceneUsingBuilder(const KesSimulationSceneBuilder &builder, double sceneTime);
    bool checkScheduledScene();
    void interruptTransitionIfNeeded();
    void didChangeRunningStateFrom(const KesSimulationUnitRunningStatePtr &oldState);
    KesSimulationSceneBuilderClientPtr builderClient() { return shared_from_this(); }

    KesSimulationUnitRunningStatePtr m_runningState;
    KesSimulationUnitDirtyStatePtr m_dirtyState;
    KesSimulationInteractorPtr m_interactor;
    KesScenePtr m_scheduledScene;
    double m_scheduledSceneTime = 0;
    unsigned m_pendingSceneAppearEvent = 0;
    bool m_shouldInterpretEvents = true;
    bool m_shouldEvaluateTimers = true;
    bool m_alreadyStartedTransitionOnThisTime = false;
    KesSimulationUnitDelegateWeakPtr m_delegate;
    std::optional<QString> m_layerName;
    KesRedovovIDPtr m_layerID;
    KesContextPtr m_baseContext;
    std::optional<QString> m_initialSceneName;
    double m_absoluteTime = 0;
    bool m_allowsInteraction = true;
    bool m_needsRendering = false;
};
