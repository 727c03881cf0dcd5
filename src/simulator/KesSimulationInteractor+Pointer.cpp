// Pointer events and the hover: which layer a press, a release or a click
// belongs to, and which layer the pointer hovers for enter and exit causes.

#include "simulator/KesSimulationInteractor.h"

#include "editor/KesSystemEvent.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesEffectDrag.h"
#include "interaction/KesEffectNull.h"
#include "simulator/KesSimulatorLayerDraggingInfo.h"
#include "simulator/KesSimulatorMagicDragInfo.h"

#include <cmath>

namespace {

// One NaN coordinate is enough to count as no position. NaN compares unequal even to itself, so an
// ordinary comparison could not find it.
bool kesPointerHasNaN(KesPoint3D p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }

} // namespace

// The position is stored first because the hover step that follows the handler reads it. For a
// press or a release the layers are tried front to back, and the search stops at the first one
// whose child unit takes the event or which has effects of its own, so layers behind it get
// nothing.
KesEffectArray KesSimulationInteractor::findEffectsToPerformForPointerSystemEvent(const KesSystemEvent &event)
{
    m_lastPointerPosition = event.pointerPosition();
    const QStringList namesUnderPointer = layerNamesFromLayerNavigators(navigatorsToLayersUnderPointerPosition(m_lastPointerPosition, 1));
    // A release belongs to the layers that were pressed, even when the pointer has since left
    // them; with none recorded, the layers under the pointer stand in. This is a copy, so clearing
    // the member on release leaves it intact.
    const QStringList pressedNames = m_layerNamesForPointerDownEvent.isEmpty() ? namesUnderPointer : m_layerNamesForPointerDownEvent;
    const KesSimulationInteractorDelegatePtr unit = delegate();
    const KesSystemEventPtr shared = std::static_pointer_cast<const KesSystemEvent>(event.self());
    const auto offerToChild = [&](const QString &name) { return unit && unit->interactorPropagateSystemEventToChildForLayerName(*this, shared, name); };

    switch (event.type()) {
    case KesSystemEventType_PointerDown: {
        m_layerNamesForPointerDownEvent = namesUnderPointer;
        for (const KesLayerNavigatorPtr &navigator : navigatorsToLayersUnderPointerPosition(m_lastPointerPosition, 1)) {
            const QString name = navigator->layer()->name();
            if (offerToChild(name)) return {KesEffectPerformedByChildInteractor::effect()};
            KesEffectArray effects;
            // The magic drag goes in ahead of the pointer-down effects: if one of those is a
            // transition, onlyMutuallyCompatibleEffects keeps the drag and drops the transition.
            if (KesEffectPtr magicDrag = magicDragEffectForPointerPosition(m_lastPointerPosition, navigator->layer())) effects.push_back(std::move(magicDrag));
            if (const auto drag = draggingInfoForPointerPosition(m_lastPointerPosition, navigator, false)) {
                // The drag begins during the search itself, and the marker keeps the list from
                // being empty so that the search ends at this layer. When a magic drag was found
                // too, beginMagicDrag ends this layer drag once its own checks have passed.
                beginDragging(drag);
                effects.push_back(KesEffectHandledAsDrag::effect());
            }
            const KesEffectArray downs = effectsWithCauseForLayerNamed<KesCausePointerDown>(name);
            effects.insert(effects.end(), downs.begin(), downs.end());
            if (!effects.empty()) return effects;
        }
        return {};
    }
    case KesSystemEventType_PointerUp: {
        // The engines learn of the release before the drag state is dropped. Ending a magic drag
        // may make the unit change scene; under interpretSystemEvent the configuration is frozen,
        // so an updateScene from there waits until the search is over.
        updateMagicDragForEndedDragging();
        updateInertialEngineForEndedDragging();
        m_draggingInfo.reset();
        m_gestureScroll.reset();
        m_layerNamesForPointerDownEvent.clear();
        for (const QString &name : pressedNames) {
            if (offerToChild(name)) return {KesEffectPerformedByChildInteractor::effect()};
            KesEffectArray effects = effectsWithCauseForLayerNamed<KesCausePointerUp>(name);
            if (event.pointerPressCount() != 0) {
                const KesEffectArray clicks = effectsWithCauseForLayerNamed<KesCausePointerClick>(name);
                effects.insert(effects.end(), clicks.begin(), clicks.end());
                // A press count of 1 gives clicks, 2 gives clicks and double clicks, 3 clicks
                // alone and 4 both again; 0 leaves just the pointer-up effects.
                if (event.pointerPressCount() % 2 == 0) {
                    const KesEffectArray doubles = effectsWithCauseForLayerNamed<KesCausePointerDoubleClick>(name);
                    effects.insert(effects.end(), doubles.begin(), doubles.end());
                }
            }
            if (!effects.empty()) return effects;
        }
        return {};
    }
    case KesSystemEventType_PointerDragged: {
        // The magic drag's layer first; without a drag of either kind, nothing follows the pointer.
        const QString dragged = m_magicDragInfo ? m_magicDragInfo->layerName : m_draggingInfo ? m_draggingInfo->layerName : QString();
        if (!m_magicDragInfo && !m_draggingInfo) return {};
        return {KesEffectFollowPointer::effectWithLayerName(dragged, m_lastPointerPosition)};
    }
    case KesSystemEventType_SecondaryPointerUp:
        for (const QString &name : pressedNames) {
            if (offerToChild(name)) return {KesEffectPerformedByChildInteractor::effect()};
            // With a count of 0 the children are still offered the event, but no secondary click
            // of this scene is looked up.
            if (event.pointerPressCount() == 0) continue;
            KesEffectArray effects = effectsWithCauseForLayerNamed<KesCausePointerSecondaryClick>(name);
            if (!effects.empty()) return effects;
        }
        return {};
    case KesSystemEventType_PointerExited:
        // NaN marks the pointer as gone, so the hover step after this handler unhovers the current
        // layer and finds its exit effects.
        m_lastPointerPosition = {NAN, NAN, NAN};
        return {};
    default:
        return {};
    }
}

KesEffectArray KesSimulationInteractor::effectsForUpdatedHover()
{
    if (kesPointerHasNaN(m_lastPointerPosition)) return effectsForUnhoveringLayer(m_hoveredLayerName, nullptr, std::nullopt);
    const QStringList names = layerNamesFromLayerNavigators(navigatorsToLayersUnderPointerPosition(m_lastPointerPosition, 1));
    for (const QString &name : names) {
        for (const KesEventPtr &event : m_events) {
            const KesCause *cause = event->cause().get();
            // Layers with neither cause are passed over, so one behind them can be hovered. A
            // layer with just an exit cause counts too, since leaving it could not be noticed
            // otherwise.
            const bool isHoverCause = dynamic_cast<const KesCausePointerEnter *>(cause) || dynamic_cast<const KesCausePointerExit *>(cause);
            if (isHoverCause && cause->dependsOnObjectWithName(name)) return effectsForUnhoveringLayer(m_hoveredLayerName, event, name);
        }
    }
    return effectsForUnhoveringLayer(m_hoveredLayerName, nullptr, std::nullopt);
}

// Moves the hover and collects what that causes, without performing it. Going from layer A to
// layer B gives B's enter effect first, then A's exits, so if both change the scene, B's is the
// one kept.
KesEffectArray KesSimulationInteractor::effectsForUnhoveringLayer(const std::optional<QString> &previousName, const KesEventPtr &hoverEvent,
                                                                  const std::optional<QString> &newName)
{
    // A copy: the caller may pass the hovered name itself, which changes below.
    const std::optional<QString> oldName = previousName;
    // Staying on the same layer, or on none, causes nothing, so an enter effect does not repeat
    // with each pointer move.
    if (oldName == newName) return {};
    m_hoveredLayerName = newName;
    KesEffectArray effects;
    if (hoverEvent && dynamic_cast<const KesCausePointerEnter *>(hoverEvent->cause().get()) && hoverEvent->effect())
        effects.push_back(hoverEvent->effect());
    if (oldName) {
        const KesEffectArray exits = effectsWithCauseForLayerNamed<KesCausePointerExit>(*oldName);
        effects.insert(effects.end(), exits.begin(), exits.end());
    }
    return effects;
}

bool KesSimulationInteractor::updateHoversForPointerPosition(KesPoint3D position)
{
    m_lastPointerPosition = position;
    return updateHoversForLastPointerPosition();
}

bool KesSimulationInteractor::updateHoversForLastPointerPosition()
{
    const KesEffectArray effects = effectsForUpdatedHover();
    performEffects(effects);
    const KesSimulationInteractorDelegatePtr unit = delegate();
    // The children are told even when this scene found no effects, and after its own effects have
    // been performed, so they get the current position either way.
    const bool children = unit && unit->interactorPropagatePointerPositionToAllChildren(*this, m_lastPointerPosition);
    return children || !effects.empty();
}
