/*
 * Plays one scene of a prototype through time, with child units for the symbols in it. Input,
 * scheduled scenes and changes in children are written into a dirty state; the next read of the
 * running state turns a changed one into a new running state, hands its scene and events to the
 * interactor and tells the delegate. A parent unit is the delegate of its children, so
 * notifications climb through the delegate while commands and pointer events go down by layer. A
 * base context and an initial scene name must be set before a scene can be shown, and every time
 * step enters through updateAbsoluteTime().
 */
#include "simulator/KesSimulationUnit.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "foundation/KesMath.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "model/KesModelSettings.h"
#include "model/KesSymbol.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "simulator/KesSimulationInteractor.h"
#include "simulator/KesSimulationOverride.h"
#include "simulator/KesSimulationSceneBuilder.h"
#include "simulator/KesSimulationUnitDirtyState.h"
#include "simulator/KesSimulationUnitRunningState.h"

// The interactor is made after the unit because it takes a shared pointer to it, and none exists
// while the constructor is still running. Other methods use m_interactor unchecked, so units have
// to be made here.
KesSimulationUnitPtr KesSimulationUnit::unitWithDelegate(const KesSimulationUnitDelegatePtr &delegate, double absoluteTime, const KesLayerPtr &symbolLayer)
{
    KES_ASSERT_TEXT(delegate != nullptr, "delegate != nil");
    auto unit = std::make_shared<KesSimulationUnit>(Key{}, delegate, absoluteTime, symbolLayer);
    unit->m_interactor = std::make_shared<KesSimulationInteractor>(unit);
    return unit;
}

KesSimulationUnit::KesSimulationUnit(Key, const KesSimulationUnitDelegatePtr &delegate, double absoluteTime, const KesLayerPtr &symbolLayer)
    : m_delegate(delegate), m_absoluteTime(absoluteTime)
{
    if (symbolLayer) migrateToSymbolLayer(symbolLayer);
}

// Points the unit at another symbol layer while its scene, time and running state stay as they
// are. The layer must not be null; one without a symbol leaves interaction allowed.
void KesSimulationUnit::migrateToSymbolLayer(const KesLayerPtr &layer)
{
    m_layerName = layer->name();
    m_layerID = layer->redovovID();
    m_allowsInteraction = layer->symbol() ? layer->symbol()->allowsInteraction() : true;
}

void KesSimulationUnit::updateBaseContext(const KesContextPtr &baseContext, const std::optional<QString> &initialSceneName)
{
    KES_ASSERT_TEXT(baseContext != nullptr, "baseContext != nil");
    KES_ASSERT_TEXT(initialSceneName.has_value(), "initialSceneName != nil");
    // Both fields are set before the reset, which looks the scene up through them. Children then
    // receive the same base context but keep their own initial scene names.
    m_baseContext = baseContext;
    m_initialSceneName = initialSceneName;
    resetToInitialScene();
    for (const KesSimulationUnitPtr &unit : symbolUnits()) unit->updateBaseContext(baseContext, unit->initialSceneName());
}

void KesSimulationUnit::resetToInitialScene()
{
    // Comes first so that a scene scheduled by an earlier transition cannot replace the initial
    // one later.
    interruptTransitionIfNeeded();
    m_interactor->reset();
    const KesModelPtr model = baseModel();
    // A missing model, name or scene ends up as a null scene, which is still passed to the
    // builder.
    const KesScenePtr scene = model && m_initialSceneName ? model->sceneWithName(*m_initialSceneName) : nullptr;
    const KesSimulationSceneBuilderPtr builder = KesSimulationSceneBuilder::buildSimpleScene(scene, builderClient());
    dirtyState().configureForInitialSceneBuilder(*builder);
    // Scene time starts from zero at the current absolute time.
    dirtyState().updatePresentationTimeToFlowingSince(m_absoluteTime);
    for (const KesSimulationUnitPtr &unit : symbolUnits()) unit->resetToInitialScene();
}

void KesSimulationUnit::setRunningSceneSize(KesSize2D size) { dirtyState().customizeSceneSize(size); }

// ---- state

KesSimulationUnitDirtyState &KesSimulationUnit::dirtyState()
{
    // Made on first use from the current running state, so several edits gather in one object
    // before a rebuild. The reference dies when runningState() consumes the dirty state; do not
    // hold it across that call.
    if (!m_dirtyState) m_dirtyState = std::make_shared<KesSimulationUnitDirtyState>(m_runningState);
    return *m_dirtyState;
}

// The mere existence of a dirty state is not a change, since plain reads such as symbolUnits()
// create one too. The current time is part of the question, so the answer can differ from one tick
// to the next.
bool KesSimulationUnit::hasDirtyState() const { return m_dirtyState && m_dirtyState->didChangeForAbsoluteTime(m_absoluteTime); }

bool KesSimulationUnit::needsRendering() { return m_needsRendering || hasDirtyState(); }

// Rebuilds on demand and returns a reference to the member, which shows the newer state after a
// later rebuild. Copy the pointer to keep working with one state.
const KesSimulationUnitRunningStatePtr &KesSimulationUnit::runningState()
{
    if (hasDirtyState()) {
        // Taken out of the member before the build, so that a call back into this unit during
        // construction finds no dirty state to consume and does not start a second build.
        const KesSimulationUnitDirtyStatePtr dirty = std::move(m_dirtyState);
        m_dirtyState.reset();
        const KesSimulationUnitRunningStatePtr old = m_runningState;
        m_runningState = std::make_shared<const KesSimulationUnitRunningState>(*dirty, *this);
        // A dirty state made while the new one was built only marked children it now holds.
        m_dirtyState.reset();
        // The dirty state is gone by now, so this flag is what keeps needsRendering() true until
        // flushRendering().
        m_needsRendering = true;
        // Runs after the new state is stored, so a listener that asks for the running state gets
        // the new one.
        didChangeRunningStateFrom(old);
    }
    return m_runningState;
}

void KesSimulationUnit::didChangeRunningStateFrom(const KesSimulationUnitRunningStatePtr &oldState)
{
    const KesSimulationUnitRunningStatePtr state = m_runningState;
    // A state without a context is announced to nobody. One with a context must have a scene as
    // well, because its name picks the events below.
    if (!state->context()) return;
    const KesScenePtr scene = state->scene();
    KesEventArray events;
    if (const KesModelPtr model = baseModel())
        for (const auto &source : model->events())
            if (auto event = std::dynamic_pointer_cast<const KesEvent>(source); event && event->sceneName() == scene->name()) events.push_back(event);
    // The interactor is updated even when the delegate is gone.
    m_interactor->updateScene(scene, events, state->context());
    const KesSimulationUnitDelegatePtr delegate = m_delegate.lock();
    if (!delegate) return;
    // Scenes are compared by pointer, so a rebuilt scene of the same name counts as a change. The
    // scene is announced before the context.
    if (!oldState || oldState->scene() != scene) delegate->simulationUnitDidChangeRunningScene(*this, scene);
    delegate->simulationUnitDidChangeRunningContext(*this, state->context());
}

std::vector<KesSimulationUnitPtr> KesSimulationUnit::symbolUnits()
{
    // Reads the state the dirty state was started from, so asking for children does not trigger a
    // rebuild; before the first running state there are none. The list is returned by value, so a
    // loop over it survives a rebuild that replaces the state.
    const KesSimulationUnitRunningStatePtr &original = dirtyState().originalState();
    return original ? original->symbolUnits() : std::vector<KesSimulationUnitPtr>();
}

void KesSimulationUnit::flushRendering()
{
    m_needsRendering = false;
    for (const KesSimulationUnitPtr &unit : symbolUnits()) unit->flushRendering();
}

KesModelPtr KesSimulationUnit::baseModel() const { return m_baseContext ? m_baseContext->model() : nullptr; }

// Measures the initial scene, not the one now running, and gives 0 by 0 when it cannot be found.
KesSize2D KesSimulationUnit::baseSceneSize() const
{
    const KesModelPtr model = baseModel();
    const KesScenePtr scene = model && m_initialSceneName ? model->sceneWithName(*m_initialSceneName) : nullptr;
    if (!scene) return {0, 0};
    const cg::Size size = scene->sizeWithoutContext();
    return {size.width, size.height};
}

// Like the other running getters below, this goes through runningState(), so a plain read may
// build a new state and call the delegate.
KesContextPtr KesSimulationUnit::runningContext()
{
    const KesSimulationUnitRunningStatePtr &state = runningState();
    return state ? state->context() : nullptr;
}

KesModelPtr KesSimulationUnit::runningModel()
{
    const KesSimulationUnitRunningStatePtr &state = runningState();
    return state ? state->model() : nullptr;
}

KesScenePtr KesSimulationUnit::runningScene()
{
    const KesSimulationUnitRunningStatePtr &state = runningState();
    return state ? state->scene() : nullptr;
}

KesSize2D KesSimulationUnit::runningSceneSize()
{
    const KesSimulationUnitRunningStatePtr &state = runningState();
    return state ? state->sceneSize() : KesSize2D{0, 0};
}

double KesSimulationUnit::transitiveAnimationEndTime()
{
    const KesSimulationUnitRunningStatePtr &state = runningState();
    return state ? state->transitiveAnimationEndTime() : 0;
}

// Null for the root, whose delegate is not a unit, and also once the delegate is gone. The raw
// pointer does not keep the parent alive.
KesSimulationUnit *KesSimulationUnit::parentUnit() const { return dynamic_cast<KesSimulationUnit *>(m_delegate.lock().get()); }

// Built from the root down: a unit on layer "Button" inside one on layer "Card" gives "Root > Card
// > Button".
QString KesSimulationUnit::loggingIdentifier() const
{
    const KesSimulationUnit *parent = parentUnit();
    if (!parent) return QStringLiteral("Root");
    return parent->loggingIdentifier() + QStringLiteral(" > %1").arg(m_layerName.value_or(QString()));
}

// ---- time and scenes

void KesSimulationUnit::updateAbsoluteTime(double absoluteTime)
{
    m_absoluteTime = absoluteTime;
    // One transition may start per time step; this opens the next step.
    m_alreadyStartedTransitionOnThisTime = false;
    // symbolUnits() also leaves a dirty state behind, and without one hasDirtyState() would answer
    // no whatever the new time is.
    for (const KesSimulationUnitPtr &unit : symbolUnits()) unit->updateAbsoluteTime(absoluteTime);
    checkScheduledScene();
}

// With absolute time 12 and scene time 3, time flows since 9, so the scene continues at 3 instead
// of starting over. The interruption clears any schedule and turns input and timers back on, so
// callers that want otherwise must set those fields after this call.
void KesSimulationUnit::updateSceneUsingBuilder(const KesSimulationSceneBuilder &builder, double sceneTime)
{
    interruptTransitionIfNeeded();
    dirtyState().updateWithSceneBuilder(builder);
    dirtyState().updatePresentationTimeToFlowingSince(m_absoluteTime - sceneTime);
}

bool KesSimulationUnit::checkScheduledScene()
{
    // The end time itself already counts: a transition of 0.5 started at 10 is still running at
    // 10.4 and gives way at 10.5.
    if (!m_scheduledScene || m_absoluteTime < m_scheduledSceneTime) return false;
    const KesScenePtr target = m_scheduledScene;
    updateSceneUsingBuilder(*KesSimulationSceneBuilder::buildContinuingScene(target, builderClient()), 0);
    // Bit 1 stands for the start event and bit 2 for the end event. After a transition that
    // blocked input the start is still waiting, so 1 becomes 3 and both are delivered now; after a
    // Magic Move the start may already have gone out, leaving 2.
    m_pendingSceneAppearEvent |= 2;
    return true;
}

// Pending appearance events and the one-transition-per-step flag are left untouched.
void KesSimulationUnit::interruptTransitionIfNeeded()
{
    m_scheduledSceneTime = 0;
    m_scheduledScene.reset();
    m_shouldInterpretEvents = true;
    m_shouldEvaluateTimers = true;
}

void KesSimulationUnit::interactorPerformTransitionEffect(KesSimulationInteractor &, const KesEffectTransition &effect)
{
    // The first effect in a time step wins; later ones are dropped, not queued.
    if (m_alreadyStartedTransitionOnThisTime) return;
    m_alreadyStartedTransitionOnThisTime = true;
    const KesModelPtr model = baseModel();
    const KesScenePtr target = model ? model->sceneWithName(effect.targetSceneName()) : nullptr;
    const double duration = effect.calculateTimeInterval().max;
    const KesSimulationSceneBuilderPtr builder = KesSimulationSceneBuilder::buildSceneForTransitionEffect(effect, builderClient());
    // Without a transition scene or with a zero duration, the unit goes straight to the target
    // below.
    if (builder->scene() && !KesEqual(duration, 0)) {
        updateSceneUsingBuilder(*builder, 0);
        m_pendingSceneAppearEvent = 1;
        // Magic Move keeps taking input while it runs, other transitions do not, and timers rest
        // in both cases. These lines have to follow updateSceneUsingBuilder(), which has just
        // switched both flags on and cleared the schedule.
        m_shouldInterpretEvents = dynamic_cast<const KesEffectTransition_MagicMove *>(&effect) != nullptr;
        m_shouldEvaluateTimers = false;
        if (!m_shouldInterpretEvents) resetInteraction();
        m_scheduledScene = target;
        m_scheduledSceneTime = m_absoluteTime + duration;
        return;
    }
    updateSceneUsingBuilder(*KesSimulationSceneBuilder::buildContinuingScene(target, builderClient()), 0);
    // Start and end fall together here, so both events are pending at once.
    m_pendingSceneAppearEvent = 3;
}

// ---- each tick

bool KesSimulationUnit::processPendingSceneAppearance()
{
    // Leaving early keeps the pending bits, so the events are delivered once input is taken again.
    if (!m_allowsInteraction || !m_shouldInterpretEvents) return false;
    bool result = false;
    if (m_pendingSceneAppearEvent & 1) result |= m_interactor->performSceneTransitionStart();
    if (m_pendingSceneAppearEvent & 2) result |= m_interactor->performSceneTransitionEnd();
    for (const KesSimulationUnitPtr &unit : symbolUnits()) result |= unit->processPendingSceneAppearance();
    m_pendingSceneAppearEvent = 0;
    return result;
}

bool KesSimulationUnit::processCommandsAndNotifications()
{
    // The whole tree dispatches before any unit interprets, so that what is
    // sent in a tick arrives, and is taken, in the next one.
    bool result = dispatchSentCommandsAndNotifications();
    // When this unit takes no input, what its whole subtree has received is thrown away, so that
    // it does not act on old messages later.
    if (m_allowsInteraction && m_shouldInterpretEvents)
        result |= interpretReceivedCommandsAndNotifications();
    else
        discardReceivedCommandsAndNotifications();
    return result;
}

bool KesSimulationUnit::dispatchSentCommandsAndNotifications()
{
    bool result = m_interactor->dispatchSentCommandsAndNotifications();
    // The |= operator does not short-circuit, so every child is called even after one has reported
    // true. The other loops over children rely on this too.
    for (const KesSimulationUnitPtr &unit : symbolUnits()) result |= unit->dispatchSentCommandsAndNotifications();
    return result;
}

bool KesSimulationUnit::interpretReceivedCommandsAndNotifications()
{
    // A unit that takes no input keeps what it received until a discard reaches it.
    if (!m_allowsInteraction || !m_shouldInterpretEvents) return false;
    bool result = m_interactor->interpretReceivedCommandsAndNotifications();
    for (const KesSimulationUnitPtr &unit : symbolUnits()) result |= unit->interpretReceivedCommandsAndNotifications();
    return result;
}

// Ignores the interaction flags on purpose of reach: it also empties children that
// interpretReceivedCommandsAndNotifications() would skip.
bool KesSimulationUnit::discardReceivedCommandsAndNotifications()
{
    bool result = m_interactor->discardReceivedCommandsAndNotifications();
    for (const KesSimulationUnitPtr &unit : symbolUnits()) result |= unit->discardReceivedCommandsAndNotifications();
    return result;
}

bool KesSimulationUnit::evaluateTimers()
{
    if (!m_allowsInteraction || !m_shouldEvaluateTimers) return false;
    // Scene time comes from the dirty state, so a scene set earlier in this step is timed from its
    // own start without forcing a rebuild.
    bool result = m_interactor->evaluateTimersForSceneTime(dirtyState().sceneTimeForAbsoluteTime(m_absoluteTime));
    for (const KesSimulationUnitPtr &unit : symbolUnits()) result |= unit->evaluateTimers();
    return result;
}

bool KesSimulationUnit::interpretSystemEvent(const KesSystemEventPtr &event)
{
    // Children are not visited here; the interactor passes the event on through the propagate
    // callbacks below. It has no scene until a running state with a context has been built.
    if (!m_allowsInteraction || !m_shouldInterpretEvents || !m_interactor->scene()) return false;
    return m_interactor->interpretSystemEvent(event);
}

bool KesSimulationUnit::updateHoversForLastPointerPosition()
{
    if (!m_allowsInteraction || !m_shouldInterpretEvents) return false;
    return m_interactor->updateHoversForLastPointerPosition();
}

bool KesSimulationUnit::updateHoversForPointerPosition(KesPoint3D position)
{
    if (!m_allowsInteraction || !m_shouldInterpretEvents) return false;
    return m_interactor->updateHoversForPointerPosition(position);
}

void KesSimulationUnit::resetInteraction()
{
    m_interactor->reset();
    for (const KesSimulationUnitPtr &unit : symbolUnits()) unit->resetInteraction();
}

ns::MutableSetPtr KesSimulationUnit::gatherAllTransitiveResourcesFromAllTransitiveModels()
{
    auto resources = ns::MutableSet::set();
    const auto add = [&](const ns::MutableSetPtr &more) {
        if (more) more->forEach([&](const KesObjectPtr &object) { resources->addObject(object); });
    };
    if (const KesModelPtr model = baseModel()) add(model->allTransitiveResourcesWithMode(KesResourceSetMode_Identity));
    // The scene being shown is added to the base model's resources because it may be one made for
    // a transition.
    if (const KesScenePtr &scene = dirtyState().scene()) add(scene->allTransitiveResourcesWithMode(KesResourceSetMode_Identity));
    for (const KesSimulationUnitPtr &unit : symbolUnits()) add(unit->gatherAllTransitiveResourcesFromAllTransitiveModels());
    return resources;
}

// ---- between units

void KesSimulationUnit::receiveCommandFromParent(const QString &command) { m_interactor->receiveCommandFromParent(command); }

KesSimulationUnitPtr KesSimulationUnit::symbolUnitWithName(const QString &name)
{
    // The first match wins. A unit without a layer name matches nothing, not even an empty name.
    for (const KesSimulationUnitPtr &unit : symbolUnits())
        if (unit->layerName() == name) return unit;
    return nullptr;
}

KesSystemEventPtr KesSimulationUnit::systemEventForSymbolUnit(const KesSystemEventPtr &event, KesSimulationUnit &unit)
{
    // The event is duplicated so that siblings are mapped from the parent's position and not from
    // one already converted for another child.
    const KesMutableSystemEventPtr mapped = event->duplicateEvent();
    mapped->setPointerPosition(pointerPositionForSymbolUnit(event->pointerPosition(), unit));
    return mapped;
}

KesPoint3D KesSimulationUnit::pointerPositionForSymbolUnit(KesPoint3D position, const KesSimulationUnit &unit)
{
    // May rebuild first, so the position is mapped with the latest layout. Without a state it
    // becomes the origin.
    const KesSimulationUnitRunningStatePtr &state = runningState();
    return state ? state->pointerPosition(position, unit) : KesPoint3D{0, 0, 0};
}

bool KesSimulationUnit::interactorPropagateSystemEventToAllChildren(KesSimulationInteractor &, const KesSystemEventPtr &event)
{
    bool result = false;
    for (const KesSimulationUnitPtr &unit : symbolUnits()) result |= unit->interpretSystemEvent(systemEventForSymbolUnit(event, *unit));
    return result;
}

bool KesSimulationUnit::interactorPropagateSystemEventToChildForLayerName(KesSimulationInteractor &, const KesSystemEventPtr &event,
                                                                         const QString &layerName)
{
    const KesSimulationUnitPtr unit = symbolUnitWithName(layerName);
    return unit && unit->interpretSystemEvent(systemEventForSymbolUnit(event, *unit));
}

bool KesSimulationUnit::interactorPropagatePointerPositionToAllChildren(KesSimulationInteractor &, KesPoint3D position)
{
    bool result = false;
    for (const KesSimulationUnitPtr &unit : symbolUnits()) result |= unit->updateHoversForPointerPosition(pointerPositionForSymbolUnit(position, *unit));
    return result;
}

void KesSimulationUnit::interactorDispatchNotificationToParent(KesSimulationInteractor &, const QString &notification)
{
    // When the delegate is a parent unit, this arrives in its simulationUnitSendingNotification(),
    // which hands it to that unit's interactor. With the delegate gone, the notification is
    // dropped.
    if (const KesSimulationUnitDelegatePtr delegate = m_delegate.lock()) delegate->simulationUnitSendingNotification(*this, notification);
}

void KesSimulationUnit::interactorDispatchCommandToChildNamed(KesSimulationInteractor &, const QString &command, const QString &layerName)
{
    if (const KesSimulationUnitPtr unit = symbolUnitWithName(layerName)) unit->receiveCommandFromParent(command);
}

// Nothing to do, because a context change is announced right after each scene change and marks the
// child.
void KesSimulationUnit::simulationUnitDidChangeRunningScene(KesSimulationUnit &, const KesScenePtr &) {}

// Records the child in the parent's dirty state, so that the parent's next rebuild can take in the
// child's new context.
void KesSimulationUnit::simulationUnitDidChangeRunningContext(KesSimulationUnit &unit, const KesContextPtr &) { dirtyState().markUpdatedSymbolUnit(&unit); }

// Passed up unchanged until a delegate that is not a unit answers; the unit stays the one that
// first asked.
KesImagePtr KesSimulationUnit::simulationUnitMakeSnapshotOfScene(KesSimulationUnit &unit, const KesScenePtr &scene, const KesContextPtr &context)
{
    const KesSimulationUnitDelegatePtr delegate = m_delegate.lock();
    return delegate ? delegate->simulationUnitMakeSnapshotOfScene(unit, scene, context) : nullptr;
}

void KesSimulationUnit::simulationUnitSendingNotification(KesSimulationUnit &unit, const QString &notification)
{
    if (unit.layerName()) m_interactor->receiveNotificationFromChildNamed(notification, *unit.layerName());
}

KesImagePtr KesSimulationUnit::makeSnapshotOfScene(const KesScenePtr &scene, const KesContextPtr &context)
{
    const KesSimulationUnitDelegatePtr delegate = m_delegate.lock();
    return delegate ? delegate->simulationUnitMakeSnapshotOfScene(*this, scene, context) : nullptr;
}

bool KesSimulationUnit::isLayerBuildingOut(const KesLayerPtr &layer)
{
    // The table maps a layer's own name to the name of its build-out copy, so the copies are found
    // among the values.
    const auto &renames = dirtyState().renamedBuildOutLayerNames();
    if (!renames || !layer) return false;
    for (auto it = renames->cbegin(); it != renames->cend(); ++it)
        if (it.value() == layer->name()) return true;
    return false;
}

// ---- overrides and positions from the interactor

void KesSimulationUnit::interactorUpdateScrollOffsetOfLayerNamed(KesSimulationInteractor &, const QString &layerName, KesAxis axis, double value)
{
    // The scene comes from the dirty state, so a scene set but not yet built already counts. A
    // missing layer, or one that does not scroll in this axis, is ignored.
    const KesScenePtr &scene = dirtyState().scene();
    const KesLayerPtr layer = scene ? scene->layerWithName(layerName) : nullptr;
    if (layer && layer->isScrollableInAxis(axis)) dirtyState().updateOverrideForScrollOffsetOfLayer(layerName, axis, value);
}

void KesSimulationUnit::interactorUpdateDragPositionOfLayerNamed(KesSimulationInteractor &, const QString &layerName, KesAxis axis, double value)
{
    const KesScenePtr &scene = dirtyState().scene();
    const KesLayerPtr layer = scene ? scene->layerWithName(layerName) : nullptr;
    if (layer && layer->isDraggableInAxis(axis)) dirtyState().updateOverrideForPositionOfLayer(layerName, axis, value);
}

// Gives the position at the scene time asked for, not at the current one, by evaluating the layer
// in a context whose time is replaced. NAN in both coordinates means there is no answer, so
// callers must test for it.
KesPoint2D KesSimulationUnit::interactorPositionInSceneForLayer(KesSimulationInteractor &, const KesLayerPtr &layer, double sceneTime)
{
    const KesSimulationUnitRunningStatePtr state = runningState();
    const KesScenePtr scene = state ? state->scene() : nullptr;
    if (!scene || !layer) return {NAN, NAN};
    const KesContextPtr context = state->context()->replacingSettings(state->context()->settings()->replacingTime(sceneTime, scene->name()));
    // Matched by name at any depth, since the layer passed in may belong to an earlier build of
    // the scene.
    const KesLayerPtr found = scene->rootLayer()->sublayerWithName(layer->name(), true);
    if (!found) return {NAN, NAN};
    const KesSceneNavigatorPtr sceneNavigator = KesModelNavigator::navigatorWithModel(context->model())->navigatorToScene(scene.get());
    const KesLayerNavigatorPtr navigator = sceneNavigator ? sceneNavigator->navigatorToRootLayer()->navigatorToTransitiveSublayer(found) : nullptr;
    return navigator ? navigator->positionInRootParentInContext(*context) : KesPoint2D{NAN, NAN};
}

// ---- magic drags: the unit holds the transition scene at the time the drag gives

QString KesSimulationUnit::interactorWillBeginMagicDragFromLayerNamed(KesSimulationInteractor &, const QString &layerName,
                                                                      const KesEffectTransition_MagicMove &magicMove)
{
    // Done before the builder is made, because the builder can ask this unit for its running
    // scene.
    dirtyState().resetOverridesOfLayer(layerName);
    updateSceneUsingBuilder(*KesSimulationSceneBuilder::buildSceneForTransitionEffect(magicMove, builderClient()), 0);
    // Replaces the flowing time just set by updateSceneUsingBuilder(), so the transition stands
    // still until interactorUpdateMagicDragTimeTo() moves it.
    dirtyState().updatePresentationTimeToFixedAt(0);
    m_alreadyStartedTransitionOnThisTime = true;
    m_shouldEvaluateTimers = false;
    // Copied before the next call, which consumes the dirty state it comes from.
    const auto renames = dirtyState().renamedBuildOutLayerNames();
    // The interactor looks the layer up in the transition scene right after this.
    runningState();
    // The dragged layer may be building out, in which case the drag must follow its renamed copy.
    return renames && renames->contains(layerName) ? renames->value(layerName) : layerName;
}

void KesSimulationUnit::interactorUpdateMagicDragTimeTo(KesSimulationInteractor &, double time) { dirtyState().updatePresentationTimeToFixedAt(time); }

void KesSimulationUnit::interactorFinishMagicDragInSceneNamed(KesSimulationInteractor &, const QString &sceneName, double sceneTime,
                                                              bool didFinishInDestination)
{
    const KesModelPtr model = baseModel();
    // Time flows again from the given scene time, and the schedule, input and timers return to
    // normal.
    updateSceneUsingBuilder(*KesSimulationSceneBuilder::buildSimpleScene(model ? model->sceneWithName(sceneName) : nullptr, builderClient()), sceneTime);
    // Arriving in the destination counts as a full transition with both events. Falling back to
    // the source sends none, and no new transition may start in this step.
    if (didFinishInDestination)
        m_pendingSceneAppearEvent = 3;
    else
        m_alreadyStartedTransitionOnThisTime = true;
}
