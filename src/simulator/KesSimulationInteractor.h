#pragma once
// Decides what happens when the user acts on a running prototype. Each unit
// owns one interactor and is its delegate. The interactor holds the unit's
// running scene, that scene's events and the running context; turns each
// system event into the effects of the events whose causes match; keeps the
// input state causes depend on (pressed layers, the hovered layer, the last
// pointer position, keys and modifiers); keeps only a mutually compatible
// set of effects (one scene change per list); and performs them:
// transitions go to the unit, commands and notifications are queued.
//
// Handlers by event type: the pointer handler for 0x181ff (pointer buttons,
// moves, enter and exit, content dragged and dropped), the keyboard handler
// for 0xe00, the gesture handler for 0x4000, then always the hover for the
// last pointer position. Timers, scene appearance, commands and
// notifications (+Timers), keys (+Keyboard), drags, scrolls and their
// inertial engines (+Dragging) and magic drags (+MagicDrag) have their own
// files. The interactor is its engines' delegate and the target of its
// wheel timer, so it lives in a shared pointer (the unit makes it so).
//
// A configuration given while effects are being found (a nested unit may
// rebuild this unit's state) waits until the search has ended.

#include "simulator/KesSimulationInteractorDelegate.h"
#include "simulator/KesSimulatorForward.h"

#include "animation/KesInertialEngine.h"

#include "editor/KesContext.h"
#include "interaction/KesCause.h"
#include "interaction/KesEffect.h"
#include "interaction/KesCauseMessage.h"
#include "interaction/KesEffectCommand.h"
#include "interaction/KesEvent.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class KesCauseTimer;
class KesEffectFollowPointer;
class KesEffectMagicDrag;
class KesEffectScroll;
class KesRunLoopTimer;
class KesSimulatorLayerDraggingInfo;
class KesSimulatorMagicDragInfo;
class KesWeakTimer;

using KesEffectArray = std::vector<KesEffectPtr>;

class KesSimulationInteractor : public KesInertialEngineDelegate, public std::enable_shared_from_this<KesSimulationInteractor> {
public:
    // The delegate must not be nil ("delegate != nil"); it is held weakly.
    explicit KesSimulationInteractor(const KesSimulationInteractorDelegatePtr &delegate);
    ~KesSimulationInteractor() override;

    // ---- configuration
    // Asserts "scene != nil" and "[context isValidForScene: scene]".
    void updateScene(const KesScenePtr &scene, const KesEventArray &events, const KesContextPtr &context);
    void applyWaitingConfiguration();
    void updateDraggingForNewScene();
    // Ends hovers, pressed keys and modifiers, drags and pointer-downs, and
    // performs what ending them causes.
    void reset();

    const KesScenePtr &scene() const { return m_scene; }
    const KesEventArray &events() const { return m_events; }
    const KesContextPtr &context() const { return m_context; }
    bool isConfigurationFrozen() const { return m_isConfigurationFrozen; }

    // ---- interpretation (YES when effects, markers included, were found)
    bool interpretSystemEvent(const KesSystemEventPtr &event);
    bool performSceneTransitionStart();
    bool performSceneTransitionEnd();
    bool evaluateTimersForSceneTime(double sceneTime);
    bool dispatchSentCommandsAndNotifications();
    bool interpretReceivedCommandsAndNotifications();
    bool discardReceivedCommandsAndNotifications();
    bool updateHoversForPointerPosition(KesPoint3D position);
    bool updateHoversForLastPointerPosition();
    void receiveCommandFromParent(const QString &command);
    void receiveNotificationFromChildNamed(const QString &notification, const QString &layerName);

    // While an inertial engine of a layer or of the magic drag moves.
    bool isRunning() const { return isInertialEngineRunning(); }
    bool isMagicDragActive() const { return m_magicDragInfo != nullptr; }

    // ---- input state
    const QStringList &layerNamesForPointerDownEvent() const { return m_layerNamesForPointerDownEvent; }
    const std::optional<QString> &hoveredLayerName() const { return m_hoveredLayerName; }
    KesPoint3D lastPointerPosition() const { return m_lastPointerPosition; }
    const std::vector<std::shared_ptr<const KesEffectCommand>> &commandsSent() const { return m_commandsSent; }
    const std::vector<std::shared_ptr<const KesEffectNotification>> &notificationsSent() const { return m_notificationsSent; }
    const std::vector<KesCauseCommandPtr> &commandsReceived() const { return m_commandsReceived; }
    const std::vector<KesCauseNotificationPtr> &notificationsReceived() const { return m_notificationsReceived; }
    const QSet<char16_t> &pressedKeys() const { return m_pressedKeys; }
    std::uint64_t pressedModifiers() const { return m_pressedModifiers; }
    // Timer causes by identity, with the scene time of their last firing.
    const std::map<std::shared_ptr<const KesCause>, double> &lastTriggerTimesForTimerCauses() const { return m_lastTriggerTimesForTimerCauses; }
    const std::shared_ptr<KesSimulatorLayerDraggingInfo> &draggingInfo() const { return m_draggingInfo; }
    const std::shared_ptr<KesSimulatorMagicDragInfo> &magicDragInfo() const { return m_magicDragInfo; }
    const std::map<QString, std::shared_ptr<KesInertialEngine2D>> &inertialEnginesPerLayer() const { return m_inertialEnginesPerLayer; }
    const KesWeakTimer *discreteScrollTimer() const { return m_discreteScrollTimer.get(); }

    // ---- lookup
    KesEffectArray findEffectsForSystemEvent(const KesSystemEventPtr &event);
    static bool shouldPropagateEventToChildren(const KesSystemEvent &event);
    // The effects of the events whose cause is a Cause and passes the test, in event order.
    template <class Cause>
    KesEffectArray effectsWithCause(const std::function<bool(const Cause &)> &predicate) const
    {
        static_assert(std::is_base_of_v<KesCause, Cause>, "Unsupported KesCause");
        KesEffectArray effects;
        for (const KesEventPtr &event : m_events) {
            const auto *cause = dynamic_cast<const Cause *>(event->cause().get());
            if (cause && predicate(*cause) && event->effect()) effects.push_back(event->effect());
        }
        return effects;
    }
    template <class Cause>
    KesEffectArray effectsWithCauseForLayerNamed(const QString &layerName) const
    {
        return effectsWithCause<Cause>([&](const Cause &cause) { return cause.dependsOnObjectWithName(layerName); });
    }
    // Front-most first, each layer's hit descendants before it, the root last
    // when the point lies inside the scene.
    KesLayerNavigatorArray navigatorsToLayersUnderPointerPosition(KesPoint3D position, double flatnessScale) const;
    static QStringList layerNamesFromLayerNavigators(const KesLayerNavigatorArray &navigators);
    KesLayerNavigatorArray navigatorsToLayersWithNames(const QStringList &names) const;

    // ---- performing
    void performEffects(const KesEffectArray &effects);
    // Keeps the first scene change (transition or magic drag) and everything
    // that changes no scene, in order.
    static KesEffectArray onlyMutuallyCompatibleEffects(const KesEffectArray &effects);
    // Fails "Unsupported effect yet: %@" for a class outside the table.
    void performEffect(const KesEffectPtr &effect);

    // ---- pointer and hover (KesSimulationInteractor+Pointer.cpp)
    KesEffectArray findEffectsToPerformForPointerSystemEvent(const KesSystemEvent &event);
    KesEffectArray effectsForUpdatedHover();
    KesEffectArray effectsForUnhoveringLayer(const std::optional<QString> &oldName, const KesEventPtr &hoverEvent,
                                             const std::optional<QString> &newName);

    // ---- timers and scene appearance (KesSimulationInteractor+Timers.cpp)
    bool evaluateTimerCauseForTime(const std::shared_ptr<const KesCauseTimer> &cause, double sceneTime);

    // ---- keys and modifiers (KesSimulationInteractor+Keyboard.cpp)
    KesEffectArray findEffectsToPerformForKeyboardSystemEvent(const KesSystemEvent &event);
    // nil: no key is held any more.
    KesEffectArray effectsForNewKeys(const QSet<char16_t> *keys);
    KesEffectArray effectsForNewModifiers(std::uint64_t modifiers);

    // ---- drags, scrolls and inertia (KesSimulationInteractor+Dragging.cpp)
    std::shared_ptr<KesSimulatorLayerDraggingInfo> draggingInfoForPointerPosition(KesPoint3D position, const KesLayerNavigatorPtr &navigator,
                                                                                   bool discrete) const;
    std::shared_ptr<KesSimulatorLayerDraggingInfo> draggingInfoForPointerPosition(KesPoint3D position, const KesLayerNavigatorArray &navigators,
                                                                                   bool discrete) const;
    std::shared_ptr<KesSimulatorLayerDraggingInfo> draggingInfoForDragging(const KesLayerNavigatorPtr &navigator, KesPoint3D hit, bool discrete) const;
    std::shared_ptr<KesSimulatorLayerDraggingInfo> draggingInfoForScrolling(const KesLayerNavigatorPtr &navigator, KesPoint3D hit, bool discrete) const;
    // The NaN point when the pointer's ray runs parallel to the drag plane.
    KesPoint3D overridenPositionOfDraggedLayerForPointerPosition(KesPoint3D position) const;
    KesPoint3D overridenOffsetOfScrolledLayerForPointerPosition(KesPoint3D position) const;
    KesEffectArray findEffectsToPerformForGestureSystemEvent(const KesSystemEvent &event);
    KesEffectArray beginScrollingWithGestureSystemEvent(const KesSystemEvent &event, bool discrete);
    void finishDiscreteScroll();
    void finishDiscreteScroll(KesRunLoopTimer &) { finishDiscreteScroll(); }
    void beginDragging(const std::shared_ptr<KesSimulatorLayerDraggingInfo> &info);
    void updateInertialEngineForBeginDragging();
    void updateInertialEngineForMovedDraggingToPoint(KesPoint3D point);
    void updateInertialEngineForMovedDraggingByInverseVector(KesVector2D vector);
    void updateInertialEngineForEndedDragging();
    std::shared_ptr<KesInertialEngine2D> makeInertialEngineForDraggingInfo(const KesSimulatorLayerDraggingInfo &info) const;
    void inertialEngine(KesInertialEngine *engine, double value) override;
    bool isInertialEngineRunning() const;
    void performFollowPointerEffect(const KesEffectFollowPointer &effect);
    void performScrollEffect(const KesEffectScroll &effect);

    // ---- magic drags (KesSimulationInteractor+MagicDrag.cpp)
    KesEffectPtr magicDragEffectForPointerPosition(KesPoint3D position, const KesLayerPtr &layer) const;
    void beginMagicDrag(const KesEffectMagicDrag &effect);
    double magicDragDistanceForPointerPosition(KesPoint3D position) const;
    double magicDragTimeForDistance(double distance) const;
    void updateMagicDragFromInertialEngine();
    void updateMagicDragForEndedDragging();
    void finishMagicDragIfPossible();
    void finishMagicDragInTheDestinationScene(bool inDestination);

private:
    KesSimulationInteractorDelegatePtr delegate() const { return m_delegate.lock(); }
    KesLayerNavigatorPtr navigatorToLayerNamed(const QString &name) const;

    bool m_isConfigurationFrozen = false;
    KesSimulationInteractorDelegateWeakPtr m_delegate;
    KesScenePtr m_scene;
    KesEventArray m_events;
    KesContextPtr m_context;
    KesScenePtr m_waitingScene;
    KesEventArray m_waitingEvents;
    KesContextPtr m_waitingContext;
    QStringList m_layerNamesForPointerDownEvent;
    std::optional<QString> m_hoveredLayerName;
    QSet<char16_t> m_pressedKeys;
    std::uint64_t m_pressedModifiers = 0;
    std::vector<std::shared_ptr<const KesEffectCommand>> m_commandsSent;
    std::vector<std::shared_ptr<const KesEffectNotification>> m_notificationsSent;
    std::vector<KesCauseCommandPtr> m_commandsReceived;
    std::vector<KesCauseNotificationPtr> m_notificationsReceived;
    std::map<std::shared_ptr<const KesCause>, double> m_lastTriggerTimesForTimerCauses;
    std::shared_ptr<KesSimulatorLayerDraggingInfo> m_draggingInfo;
    // The scroll a gesture's begin started: only it follows the gesture's deltas and end.
    std::weak_ptr<KesSimulatorLayerDraggingInfo> m_gestureScroll;
    std::unique_ptr<KesWeakTimer> m_discreteScrollTimer;
    std::shared_ptr<KesSimulatorMagicDragInfo> m_magicDragInfo;
    std::map<QString, std::shared_ptr<KesInertialEngine2D>> m_inertialEnginesPerLayer;
    KesPoint3D m_lastPointerPosition{NAN, NAN, NAN};
    // The last hit test: scenes and contexts are immutable, so the same
    // point in the same scene and context hits the same layers (the pointer
    // handler and the hover of one event ask for the same point).
    struct HitTest {
        KesScenePtr scene;
        KesContextPtr context;
        KesPoint3D position{NAN, NAN, NAN};
        double flatnessScale = 0;
        KesLayerNavigatorArray navigators;
    };
    mutable HitTest m_lastHitTest;
};
