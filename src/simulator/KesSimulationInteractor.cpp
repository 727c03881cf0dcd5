/*
 * Takes a system event from its type bits to performed effects: it picks the handler, adds the
 * hover and the children's share, drops conflicting scene changes and carries out the rest. The
 * search runs on a frozen configuration; a scene that arrives meanwhile is parked in the waiting
 * members and applied before the effects are performed. The drag, hover, key and timer state
 * filled by the other handlers is brought into line here when the scene changes or the interactor
 * is reset. Pointer and name lookups go through navigators built from the context's model.
 */
#include "simulator/KesSimulationInteractor.h"

#include "editor/KesSystemEvent.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesEffectDebug.h"
#include "interaction/KesEffectDrag.h"
#include "interaction/KesEffectNull.h"
#include "interaction/KesEffectTransition.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "foundation/KesWeakTimer.h"
#include "simulator/KesSimulatorLayerDraggingInfo.h"
#include "simulator/KesSimulatorMagicDragInfo.h"

namespace {

// The first three masks share no bits, so at most one handler takes an event. The broadcast mask
// lies wholly within the pointer mask: its events go through the pointer handler and are then also
// sent to the children.
constexpr std::uint64_t kInteractorPointerMask = 0x181ff;
constexpr std::uint64_t kInteractorKeyboardMask = 0xe00;
constexpr std::uint64_t kInteractorGestureMask = 0x4000;
constexpr std::uint64_t kInteractorBroadcastPointerMask = 0x1c4;

// Every bit of the type must lie in the mask: 0x200 fits 0xe00, but 0x4200 leaves 0x4000 over and
// does not. Type 0 is ruled out by hand, as it would fit any mask.
bool kesInteractorTypeLiesIn(std::uint64_t type, std::uint64_t mask) { return type != 0 && (type & ~mask) == 0; }

void kesInteractorAppend(KesEffectArray &to, const KesEffectArray &more) { to.insert(to.end(), more.begin(), more.end()); }

// A magic drag counts as a scene change because beginning it switches the unit to the transition
// scene.
bool kesInteractorChangesScene(const KesEffect &effect)
{
    return dynamic_cast<const KesEffectTransition *>(&effect) || dynamic_cast<const KesEffectMagicDrag *>(&effect);
}

} // namespace

KesSimulationInteractor::KesSimulationInteractor(const KesSimulationInteractorDelegatePtr &delegate) : m_delegate(delegate)
{
    KES_ASSERT_TEXT(delegate != nullptr, "delegate != nil");
}

KesSimulationInteractor::~KesSimulationInteractor() = default;

// The new configuration goes through the waiting members even when nothing is frozen. While
// frozen, a second call replaces the first, so just the latest scene, events and context are
// applied, as one set.
void KesSimulationInteractor::updateScene(const KesScenePtr &scene, const KesEventArray &events, const KesContextPtr &context)
{
    KES_ASSERT_TEXT(scene != nullptr, "scene != nil");
    KES_ASSERT_TEXT(context && context->isValidForScene(*scene), "[context isValidForScene: scene]");
    m_waitingScene = scene;
    m_waitingEvents = events;
    m_waitingContext = context;
    if (!m_isConfigurationFrozen) applyWaitingConfiguration();
}

void KesSimulationInteractor::applyWaitingConfiguration()
{
    // An empty waiting scene means nothing is waiting, so this can be called after every search.
    if (!m_waitingScene) return;
    const KesScenePtr old = m_scene;
    m_scene = std::move(m_waitingScene);
    m_events = std::move(m_waitingEvents);
    m_context = std::move(m_waitingContext);
    m_waitingScene.reset();
    m_waitingEvents.clear();
    m_waitingContext.reset();
    // The same scene object with new events or a new context keeps its drags and timer times; a
    // different object has them checked.
    if (m_scene != old) updateDraggingForNewScene();
}

void KesSimulationInteractor::updateDraggingForNewScene()
{
    // Every timer of the new scene counts afresh.
    m_lastTriggerTimesForTimerCauses.clear();
    if (m_draggingInfo) {
        // A drag carries over by layer name, provided the new scene's layer of that name can still
        // be dragged or scrolled.
        const KesLayerPtr dragged = m_scene->layerWithName(m_draggingInfo->layerName);
        if (!dragged || (!dragged->isDraggable() && !dragged->isScrollable())) m_draggingInfo.reset();
    }
    // Engines of layers the new scene lacks stay, for a scene that has them again.
    for (const KesLayerPtr &layer : m_scene->allTransitiveLayers())
        if (!layer->isDraggable() && !layer->isScrollable()) m_inertialEnginesPerLayer.erase(layer->name());
    // A magic drag lives on only in a scene with its destination's name. The switch to the
    // transition scene is not tested here, as beginMagicDrag sets the info after it.
    if (m_magicDragInfo && m_scene->name() != m_magicDragInfo->destinationSceneName) m_magicDragInfo.reset();
}

// Collects the effects of letting everything go and performs them last, when the input state is
// already cleared. The modifiers, keys and hover come first, so a scene change among their effects
// wins over one from the pointer-up below.
void KesSimulationInteractor::reset()
{
    m_lastTriggerTimesForTimerCauses.clear();
    KesEffectArray effects = effectsForNewModifiers(0);
    kesInteractorAppend(effects, effectsForNewKeys(nullptr));
    kesInteractorAppend(effects, effectsForUnhoveringLayer(m_hoveredLayerName, nullptr, std::nullopt));
    updateInertialEngineForEndedDragging();
    m_draggingInfo.reset();
    m_gestureScroll.reset();
    // The unit is not told: it resets its own scene.
    m_magicDragInfo.reset();
    // Acts as a release for the first pressed layer that has pointer-up effects, and for no other.
    // Clicks are not fired.
    for (const QString &name : std::as_const(m_layerNamesForPointerDownEvent)) {
        const KesEffectArray up = effectsWithCauseForLayerNamed<KesCausePointerUp>(name);
        if (up.empty()) continue;
        kesInteractorAppend(effects, up);
        break;
    }
    m_layerNamesForPointerDownEvent.clear();
    performEffects(effects);
}

bool KesSimulationInteractor::interpretSystemEvent(const KesSystemEventPtr &event)
{
    KES_ASSERT_TEXT(m_scene != nullptr, "self.scene != nil");
    KES_ASSERT_TEXT(m_context != nullptr, "self.context != nil");
    // While the flag is set, updateScene only stores what it is given, so the scene and its events
    // stay the same throughout the search.
    m_isConfigurationFrozen = true;
    const KesEffectArray effects = findEffectsForSystemEvent(event);
    m_isConfigurationFrozen = false;
    // Must come after unfreezing and before performing: effects found in the old scene are carried
    // out on the new configuration.
    applyWaitingConfiguration();
    performEffects(effects);
    return !effects.empty();
}

KesEffectArray KesSimulationInteractor::findEffectsForSystemEvent(const KesSystemEventPtr &event)
{
    KesEffectArray effects;
    const std::uint64_t type = event->type();
    if (kesInteractorTypeLiesIn(type, kInteractorPointerMask)) kesInteractorAppend(effects, findEffectsToPerformForPointerSystemEvent(*event));
    if (kesInteractorTypeLiesIn(type, kInteractorKeyboardMask)) kesInteractorAppend(effects, findEffectsToPerformForKeyboardSystemEvent(*event));
    if (kesInteractorTypeLiesIn(type, kInteractorGestureMask)) kesInteractorAppend(effects, findEffectsToPerformForGestureSystemEvent(*event));
    // Runs after the handlers because the pointer handler may just have changed the last position.
    // Being later in the list, a hover transition gives way to one from a press or click.
    kesInteractorAppend(effects, effectsForUpdatedHover());
    if (shouldPropagateEventToChildren(*event)) {
        const KesSimulationInteractorDelegatePtr unit = delegate();
        if (unit && unit->interactorPropagateSystemEventToAllChildren(*this, event)) effects.push_back(KesEffectPerformedByChildInteractor::effect());
    }
    return effects;
}

bool KesSimulationInteractor::shouldPropagateEventToChildren(const KesSystemEvent &event)
{
    const std::uint64_t type = event.type();
    if (kesInteractorTypeLiesIn(type, kInteractorKeyboardMask)) return true;
    if (kesInteractorTypeLiesIn(type, kInteractorBroadcastPointerMask)) return true;
    // Scrolls are broadcast only with a gesture phase from 0 to End, both included.
    return type == KesSystemEventType_Scroll && event.gesturePhase() >= 0 && event.gesturePhase() <= KesSystemEventGesturePhase_End;
}

KesLayerNavigatorArray KesSimulationInteractor::navigatorsToLayersUnderPointerPosition(KesPoint3D position, double flatnessScale) const
{
    if (!m_scene || !m_context || !m_context->model()) return {};
    HitTest &last = m_lastHitTest;
    // Scene and context are compared by identity and the coordinates exactly. A NaN coordinate
    // equals nothing, so such a position is looked up anew each time.
    if (last.scene == m_scene && last.context == m_context && last.flatnessScale == flatnessScale && last.position.x == position.x &&
        last.position.y == position.y && last.position.z == position.z)
        return last.navigators;
    const KesSceneNavigatorPtr sceneNavigator = KesModelNavigator::navigatorWithModel(m_context->model())->navigatorToScene(m_scene.get());
    if (!sceneNavigator) return {};
    const KesLayerNavigatorPtr root = sceneNavigator->navigatorToRootLayer();
    KesLayerNavigatorArray navigators = root->navigatorsToAllTransitiveSublayersAtPointInLayerSpace(position, flatnessScale, true, *m_context);
    const cg::Size size = m_scene->sizeWithoutContext();
    // Causes on the scene background are reached after every layer, and only inside the scene.
    if (position.x >= 0 && position.y >= 0 && position.x < size.width && position.y < size.height) navigators.push_back(root);
    last = {m_scene, m_context, position, flatnessScale, navigators};
    return navigators;
}

QStringList KesSimulationInteractor::layerNamesFromLayerNavigators(const KesLayerNavigatorArray &navigators)
{
    QStringList names;
    for (const KesLayerNavigatorPtr &navigator : navigators) names << navigator->layer()->name();
    return names;
}

// Names without a layer in the scene are skipped, so the result can be shorter than the list and
// must not be matched to it by index.
KesLayerNavigatorArray KesSimulationInteractor::navigatorsToLayersWithNames(const QStringList &names) const
{
    KesLayerNavigatorArray navigators;
    if (!m_scene || !m_context || !m_context->model()) return navigators;
    const KesSceneNavigatorPtr sceneNavigator = KesModelNavigator::navigatorWithModel(m_context->model())->navigatorToScene(m_scene.get());
    if (!sceneNavigator) return navigators;
    const KesLayerNavigatorPtr root = sceneNavigator->navigatorToRootLayer();
    for (const QString &name : names)
        if (const KesLayerPtr layer = m_scene->rootLayer()->sublayerWithName(name, true))
            if (KesLayerNavigatorPtr navigator = root->navigatorToTransitiveSublayer(layer)) navigators.push_back(navigator);
    return navigators;
}

void KesSimulationInteractor::performEffects(const KesEffectArray &effects)
{
    for (const KesEffectPtr &effect : onlyMutuallyCompatibleEffects(effects)) performEffect(effect);
}

KesEffectArray KesSimulationInteractor::onlyMutuallyCompatibleEffects(const KesEffectArray &effects)
{
    KesEffectArray kept;
    bool sceneChangeKept = false;
    for (const KesEffectPtr &effect : effects) {
        if (kesInteractorChangesScene(*effect)) {
            // From a command, transition A, transition B and a notification, this keeps the
            // command, A and the notification.
            if (sceneChangeKept) continue;
            sceneChangeKept = true;
        }
        kept.push_back(effect);
    }
    return kept;
}

// Transitions go to the unit at once and are dropped if it is gone. Commands and notifications
// wait in their queues until dispatchSentCommandsAndNotifications sends them. Null effects have an
// empty branch of their own, which keeps them from reaching the failure at the end.
void KesSimulationInteractor::performEffect(const KesEffectPtr &effect)
{
    if (const auto *transition = dynamic_cast<const KesEffectTransition *>(effect.get())) {
        if (const KesSimulationInteractorDelegatePtr unit = delegate()) unit->interactorPerformTransitionEffect(*this, *transition);
    } else if (const auto *follow = dynamic_cast<const KesEffectFollowPointer *>(effect.get())) {
        performFollowPointerEffect(*follow);
    } else if (const auto *scroll = dynamic_cast<const KesEffectScroll *>(effect.get())) {
        performScrollEffect(*scroll);
    } else if (const auto *magicDrag = dynamic_cast<const KesEffectMagicDrag *>(effect.get())) {
        beginMagicDrag(*magicDrag);
    } else if (auto command = std::dynamic_pointer_cast<const KesEffectCommand>(effect)) {
        m_commandsSent.push_back(std::move(command));
    } else if (auto notification = std::dynamic_pointer_cast<const KesEffectNotification>(effect)) {
        m_notificationsSent.push_back(std::move(notification));
    } else if (dynamic_cast<const KesEffectNull *>(effect.get())) {
    } else if (const auto *debug = dynamic_cast<const KesEffectDebug *>(effect.get())) {
        debug->perform();
    } else {
        KES_FAIL("Unsupported effect yet: %@", effect->description());
    }
}
