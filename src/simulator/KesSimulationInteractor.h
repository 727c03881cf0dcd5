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
// last pointer position. Keyboard, scroll gesture, timer, scene-appeared,
// command and notification handling, drags and magic drags come with their
// own handlers later: until then their entry points answer no effects and
// NO, and follow-pointer, scroll and magic-drag effects do nothing.
//
// A configuration given while effects are being found (a nested unit may
// rebuild this unit's state) waits until the search has ended.

#include "simulator/KesSimulationInteractorDelegate.h"
#include "simulator/KesSimulatorForward.h"

#include "editor/KesContext.h"
#include "interaction/KesCause.h"
#include "interaction/KesEffect.h"
#include "interaction/KesEffectCommand.h"
#include "interaction/KesEvent.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <functional>
#include <optional>
#include <vector>

using KesEffectArray = std::vector<KesEffectPtr>;

class KesSimulationInteractor {
public:
    // The delegate must not be nil ("delegate != nil"); it is held weakly.
    explicit KesSimulationInteractor(const KesSimulationInteractorDelegatePtr &delegate);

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

    bool isRunning() const { return false; }
    bool isMagicDragActive() const { return false; }

    // ---- input state
    const QStringList &layerNamesForPointerDownEvent() const { return m_layerNamesForPointerDownEvent; }
    const std::optional<QString> &hoveredLayerName() const { return m_hoveredLayerName; }
    KesPoint3D lastPointerPosition() const { return m_lastPointerPosition; }
    const std::vector<std::shared_ptr<const KesEffectCommand>> &commandsSent() const { return m_commandsSent; }
    const std::vector<std::shared_ptr<const KesEffectNotification>> &notificationsSent() const { return m_notificationsSent; }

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

private:
    KesEffectArray findEffectsForKeyboardSystemEvent(const KesSystemEvent &event);
    KesEffectArray findEffectsForGestureSystemEvent(const KesSystemEvent &event);
    KesEffectArray effectsForNewModifiers(std::uint64_t modifiers);
    KesEffectArray effectsForNewKeys(const QSet<char16_t> *keys);
    void updateInertialEngineForEndedDragging() {}
    void updateMagicDragForEndedDragging() {}
    KesSimulationInteractorDelegatePtr delegate() const { return m_delegate.lock(); }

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
    QStringList m_commandsReceived;
    std::vector<std::pair<QString, QString>> m_notificationsReceived;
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
