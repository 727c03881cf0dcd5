/*
 * Drags the selected keyframes, segments and group bars along the time axis, or along the master's
 * value in the driver editor, and lets a plain click narrow the selection to one handle. At the
 * press it measures the selection's extent and collects the magnets that will stand still. Each
 * drag event then gives a total offset, which is snapped, held within the allowed interval and
 * applied to the context's model. The loop is a template over a Hooks class, which supplies the
 * magnets and the model changes; the transition timeline's magnet rules stand here beside the
 * timeline's.
 */
#include "commands/timeline/KesAction_MoveSelectionInTimeline.h"

#include "animation/KesAttribute.h"
#include "animation/KesAttributeKind.h"
#include "commands/KesCommandInterfaces.h"
#include "commands/timeline/KesAction_MoveSelectionInTransitionTimeline.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "foundation/KesMath.h"
#include "foundation/KesTime.h"
#include "model/KesAnimationGroup.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesAnimationGroupNavigator.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSIndexSet.h"
#include "timelines/core/gizmos/KesGizmo_HookRuler.h"
#include "timelines/core/gizmos/KesGizmo_HookSlaveAdd.h"
#include "timelines/core/gizmos/KesGizmo_Keyframe.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroupEdge.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayhead.h"
#include "timelines/core/gizmos/KesGizmo_TimingFunction.h"
#include "timelines/core/gizmos/KesGizmo_TransitionKeyframe.h"

#include <cmath>

namespace {

KesInterfacePtr alignedMagnetCopyOf(const KesObjectPtr &object)
{
    if (const auto *keyframe = dynamic_cast<const KesGizmo_Keyframe *>(object.get())) return keyframe->alignedGizmo();
    if (const auto *edge = dynamic_cast<const KesGizmo_TimelineAnimationGroupEdge *>(object.get())) return edge->alignedGizmo();
    return nullptr;
}

// A nil list gives an empty result, so a failed magnet lookup can be passed straight in; objects
// without an aligned copy are dropped.
std::vector<KesInterfacePtr> alignedMagnetCopiesOf(const std::vector<KesObjectPtr> *objects)
{
    std::vector<KesInterfacePtr> aligned;
    if (objects)
        for (const KesObjectPtr &object : *objects)
            if (KesInterfacePtr copy = alignedMagnetCopyOf(object)) aligned.push_back(std::move(copy));
    return aligned;
}

// The value 4 in a group's selection marks the whole bar; a nil group counts as not selected.
bool hasWholeBarSelected(const KesAnimationGroupPtr &group) { return group && (group->selection() & 4u); }

} // namespace

double KesAction_MoveSelectionInTimeline::toleranceForTransformer(const KesInteractionSpaceTransformer *transformer)
{
    if (!transformer) return 0;
    return std::fabs(transformer->modelPointForViewPoint({0, 0, 0}).x - transformer->modelPointForViewPoint({15, 0, 0}).x);
}

// Spans the selected handles from the earliest start to the latest end: keyframes at 2 and 5 with
// a segment from 4 to 7 give 2 to 7.
KesTimeInterval KesAction_MoveSelectionInTimeline::selectionIntervalForTimelineGizmos(const std::vector<KesPointerTargetPtr> &gizmos)
{
    // Starts inside out so that the first union replaces both ends; it comes back in this form
    // when nothing is selected.
    KesTimeInterval interval{1000000, -1000000};
    for (const KesPointerTargetPtr &gizmo : gizmos) {
        if (!KesAction_SelectInTimeline::isGizmoSelected(gizmo.get())) continue;
        if (const auto *keyframe = dynamic_cast<const KesGizmo_Keyframe *>(gizmo.get())) interval = KesTimeIntervalUnionWithTime(interval, keyframe->time());
        else if (const auto *segment = dynamic_cast<const KesGizmo_TimingFunction *>(gizmo.get()))
            interval = KesTimeIntervalUnion(interval, segment->timeInterval());
        else if (const auto *bar = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(gizmo.get()))
            interval = KesTimeIntervalUnion(interval, bar->timeInterval());
    }
    return interval;
}

// Rule for a group edge, shared by both timelines.
static bool isEdgeMagnet(const KesGizmo_TimelineAnimationGroupEdge &edge, const KesAnimationGroup *retimedGroup)
{
    const KesAnimationGroupNavigatorPtr &navigator = edge.animationGroupNavigator();
    // An edge that moves along with the drag would keep pulling the selection back to where it
    // was, so edges inside the moving group are left out: the retimed group if one is given, else
    // a selected one.
    if (retimedGroup ? navigator->isEnclosedInAnimationGroup(retimedGroup) : navigator->isEnclosedInSelectedAnimationGroup()) return false;
    // While a build group is retimed, edges of groups without a build kind do not attract.
    if (retimedGroup && retimedGroup->buildKind() != KesBuildKind_None && navigator->animationGroup()->buildKind() == KesBuildKind_None) return false;
    return !navigator->animationGroup()->isExpanded();
}

// Collects what a drag may snap to, less whatever the drag itself moves. A given retimedGroup
// means that this group is being changed; nil means the selection is being moved, and the
// selection state decides what is left out.
KesTimelineMagnets KesAction_MoveSelectionInTimeline::magnetsForTimelineGizmos(const std::vector<KesPointerTargetPtr> &gizmos,
                                                                               const KesAnimationGroup *retimedGroup, const KesContext *context)
{
    KesTimelineMagnets magnets;
    for (const KesPointerTargetPtr &gizmo : gizmos) {
        if (const auto *keyframe = dynamic_cast<const KesGizmo_Keyframe *>(gizmo.get())) {
            const KesLayerNavigatorPtr &layer = keyframe->layerNavigator();
            const KesSceneNavigatorPtr scene = layer ? layer->navigatorToParentScene() : nullptr;
            const KesAnimationGroupPtr sceneGroup = scene ? scene->scene()->animationGroup() : nullptr;
            const KesAnimationGroupPtr layerGroup = layer ? layer->layer()->animationGroup() : nullptr;
            // A keyframe is carried along either by the retimed group, matched by identity against
            // the scene's and the layer's group, or by its own selection or that of a whole bar
            // around it.
            if (retimedGroup) {
                if (retimedGroup == sceneGroup.get() || retimedGroup == layerGroup.get()) continue;
            } else if (keyframe->isSelected() || hasWholeBarSelected(layerGroup) || hasWholeBarSelected(sceneGroup)) {
                continue;
            }
            if (const auto provider = keyframe->keyframeValueProvider()) {
                const ns::IndexSetPtr &segments = provider->selectedTimingFunctionIndexes();
                const std::size_t index = keyframe->index();
                // Segment i runs from keyframe i to i + 1, so a selected segment 2 rules out
                // keyframes 2 and 3. Testing index > 0 first keeps the unsigned subtraction from
                // wrapping.
                if (segments && (segments->containsIndex(index) || (index > 0 && segments->containsIndex(index - 1)))) continue;
            }
            magnets.addMagnet(gizmo, keyframe->time());
        } else if (const auto *edge = dynamic_cast<const KesGizmo_TimelineAnimationGroupEdge *>(gizmo.get())) {
            if (isEdgeMagnet(*edge, retimedGroup)) magnets.addMagnet(gizmo, edge->time());
        } else if (const auto *playhead = dynamic_cast<const KesGizmo_TimelinePlayhead *>(gizmo.get())) {
            magnets.addMagnet(gizmo, playhead->timeInContext(context));
        }
    }
    return magnets;
}

// Does the same for transition keyframes, which depend on a layer and, where there is one, a magic
// build. Handles are added from last to first, the reverse of the timeline's order.
KesTimelineMagnets KesAction_MoveSelectionInTransitionTimeline::magnetsForTimelineGizmos(const std::vector<KesPointerTargetPtr> &gizmos,
                                                                                         const KesAnimationGroup *retimedGroup, const KesContext *context)
{
    const auto isOff = [retimedGroup](const KesAnimationGroupPtr &group) { return group && (group.get() == retimedGroup || hasWholeBarSelected(group)); };
    KesTimelineMagnets magnets;
    for (auto it = gizmos.rbegin(); it != gizmos.rend(); ++it) {
        const KesPointerTargetPtr &gizmo = *it;
        if (const auto *keyframe = dynamic_cast<const KesGizmo_TransitionKeyframe *>(gizmo.get())) {
            // Retiming a group without a build kind leaves no transition keyframe as a magnet;
            // edges and the playhead can still attract.
            if (retimedGroup && retimedGroup->buildKind() == KesBuildKind_None) continue;
            if (!retimedGroup && keyframe->isSelected()) continue;
            const KesLayerNavigatorPtr &layer = keyframe->layerNavigator();
            // Three groups can rule a keyframe out, by being the retimed one or by having the
            // whole bar selected: the layer's own, the one found with this magic build, and the
            // one found without a build.
            if (isOff(layer->layer()->animationGroup()) || isOff(animationGroupForLayerNavigator(layer, keyframe->magicBuild().get())) ||
                isOff(animationGroupForLayerNavigator(layer, nullptr)))
                continue;
            const unsigned long bits = keyframe->magicBuild() ? keyframe->magicBuild()->selection() : 0;
            // Keyframe 0 depends on the values 1 and 4 in the build's selection, any other on 2
            // and 4. With selection 2, keyframe 0 still attracts (2 & 5 is 0) while keyframe 1
            // does not (2 & 6 is 2).
            if (keyframe->index() == 0 ? (bits & 5u) : (bits & 6u)) continue;
            magnets.addMagnet(gizmo, keyframe->time());
        } else if (const auto *playhead = dynamic_cast<const KesGizmo_TimelinePlayhead *>(gizmo.get())) {
            magnets.addMagnet(gizmo, playhead->timeInContext(context));
        } else if (const auto *edge = dynamic_cast<const KesGizmo_TimelineAnimationGroupEdge *>(gizmo.get())) {
            if (isEdgeMagnet(*edge, retimedGroup)) magnets.addMagnet(gizmo, edge->time());
        }
    }
    return magnets;
}

// Tries to snap both ends of the moved selection and keeps the smaller correction. For a selection
// from 2 to 5, an offset of 0.9, a tolerance of 0.2 and one magnet at 3, the start at 2.9 is
// corrected by 0.1 and the offset becomes 1.0.
void KesAction_MoveSelectionInTimeline::getMagnetizedOffset(double *newOffset, KesInterfaceArrayPtr *newInterfaces, const KesTimelineMagnets &magnets,
                                                            double offset, const KesInterfaceArrayPtr &interfaces, KesTimeInterval selectionInterval,
                                                            double tolerance, KesTimeInterval allowedInterval)
{
    const double s = offset + selectionInterval.min;
    const double ms = magnets.magnetTimeForTime(s, tolerance);
    const std::vector<KesObjectPtr> *S = magnets.magnetsForTime(ms);
    // NAN marks a missing correction; the tests below check S and E first, so it is not compared.
    const double dS = S ? ms - s : NAN;
    const double e = offset + selectionInterval.max;
    const double me = magnets.magnetTimeForTime(e, tolerance);
    const std::vector<KesObjectPtr> *E = magnets.magnetsForTime(me);
    const double dE = E ? me - e : NAN;

    double r = offset, d = 0;
    KesInterfaceArrayPtr R = interfaces;
    if (S && (!E || KesTimeLessOrEqual(std::fabs(dS), std::fabs(dE)))) {
        r = offset + dS;
        const std::vector<KesInterfacePtr> aligned = alignedMagnetCopiesOf(S);
        R = KesInterfacesAfter(interfaces, {&aligned}, {KesInterface_TimelineGuide::interfaceAtTime(ms)});
        d = dS;
    }
    // On a tie both blocks run and this one adds to R, so both guides show: with magnets at 3 and
    // 6 in the example above, each end is 0.1 away.
    if (E && (!S || KesTimeMoreOrEqual(std::fabs(dS), std::fabs(dE)))) {
        r = offset + dE;
        const std::vector<KesInterfacePtr> aligned = alignedMagnetCopiesOf(E);
        R = KesInterfacesAfter(R, {&aligned}, {KesInterface_TimelineGuide::interfaceAtTime(me)});
        d = dE;
    }
    // The limits override a magnet, so the guides start again from the original interfaces and
    // only the one at the limit is added. A selection from 2 to 5 with an offset of -3 and a
    // minimum of 0 gets -2.
    if (allowedInterval.min > s + d) {
        r = allowedInterval.min - selectionInterval.min;
        R = KesInterfacesAfter(interfaces, {}, {KesInterface_TimelineGuide::interfaceAtTime(allowedInterval.min)});
    }
    if (e + d > allowedInterval.max) {
        r = allowedInterval.max - selectionInterval.max;
        R = KesInterfacesAfter(interfaces, {}, {KesInterface_TimelineGuide::interfaceAtTime(allowedInterval.max)});
    }
    KES_ASSERT(!KesTimeIsBad(r), "New time offset should not be bad");
    *newOffset = r;
    *newInterfaces = R;
}

KesModelPtr KesAction_MoveSelectionInTimeline::newModelFromModel(const KesModelPtr &model, const Selection &selection)
{
    return KesAction_SelectInTimeline::newModelFromModel(model, selection);
}

// The offset is the total since the press and is applied to the context's model, so successive
// steps replace each other instead of adding up. In the driver editor it is a distance in the
// master's value, not in time.
KesModelPtr KesAction_MoveSelectionInTimeline::newModelByMovingSelectionByOffset(double offset, const KesContext *context, bool isHook)
{
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(context->model())->navigatorToEditedScene();
    KES_ASSERT(scene != nullptr, "navigatorToEditedScene != nil");
    return kes_cast<KesModel>(isHook ? scene->moveHookSelectionByOffset(offset) : scene->moveTimelineSelectionByOffset(offset));
}

template <class Hooks>
KesSystemEventStreamPtr KesAction_MoveSelectionInTimeline::executeEventStreamWithHooks(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                       KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesSystemEventPtr press = stream->currentEvent();
    const KesSystemEventOriginPtr &origin = press->origin();
    // 1. The driver editor's axis is the master's value.
    const bool isHook = origin->originKind() == KesSystemEventOriginKind_HookEditor;
    const auto master = isHook ? kes_cast<KesLayerAttributeNavigator>(origin->masterHook()) : nullptr;
    KES_ASSERT(!isHook || master != nullptr, "masterHook != nil");
    KesTimeInterval allowed{0, 1000000};
    if (isHook) {
        allowed = master->attribute()->allowedMasterHookInterval();
        // Unbounded ends become finite so that the offset limits and guides worked out from them
        // are finite too.
        if (std::isinf(allowed.min)) allowed.min = -1e6;
        if (std::isinf(allowed.max)) allowed.max = 1e6;
    }

    // 2–3. What the whole drag works with.
    const KesPoint3D p0 = press->pointerPosition();
    const std::vector<KesPointerTargetPtr> gizmos = origin->gizmosForContext(context);
    const KesInterfaceArrayPtr saved = context->interfaces();
    delegate.setInterfaces(KesInterfacesAfter(saved, {}, {KesInterface_Hint::hintForMovingSelectionInTimelineWithModifierKeys(press->modifierKeysPressed())}));
    const KesTimeInterval interval = selectionIntervalForTimelineGizmos(gizmos);
    // Taken once at the press, like the interval, so neither depends on how far the selection has
    // already moved.
    const KesTimelineMagnets magnets = Hooks::magnetsForTimelineGizmos(gizmos, nullptr, context);
    const KesInteractionSpaceTransformer *transformer = press->transformer().get();
    const double tolerance = toleranceForTransformer(transformer);

    // 4–6. The drag.
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged;
    KesSystemEventPtr event = stream->nextEventMatchingMask(mask);
    // The first event alone decides: a drag event makes this a drag even if the pointer comes back
    // to where it was pressed. A stream that ends here also counts as clicked, which is why the
    // event is tested again below.
    const bool clicked = !event || event->type() == KesSystemEventType_PointerUp;
    if (!clicked) {
        const double grab = p0.x - interval.min;
        // These limit the offset, not the time: a selection from 2 to 5 within 0 to 1000000 can go
        // no lower than -2.
        const double lowest = allowed.min - interval.min, highest = allowed.max - interval.max;
        double step = 0;
        if (isHook && transformer) {
            const double zoom = transformer->viewRectForModelRect(cg::Rect(0, 0, 1, 1)).size.width;
            // The finer of the ruler's minor tick distance and the master's default step. Outside
            // the driver editor step stays 0 and nothing is rounded.
            step = std::min(KesGizmo_HookRuler::minorTickmarkModelDistanceForZoom(zoom), double(KesAttributeDefaultStep(master->attribute()->kind())));
        }
        for (; event && event->type() != KesSystemEventType_PointerUp; event = stream->nextEventMatchingMask(mask)) {
            double x = event->pointerPosition().x;
            if (isHook && step > 0) {
                const double raw = x - grab;
                const double rounded = KesRoundToMultiple(raw, step);
                // The selection's start is what gets rounded, and its old place stays reachable
                // even off the grid. With step 0.1 and a start at 0.23, raw 0.24 is nearer to 0.23
                // than to 0.2 and gives offset 0, while raw 0.28 goes to 0.3 and gives 0.07.
                const double start = std::fabs(raw - interval.min) < std::fabs(rounded - raw) ? interval.min : rounded;
                x = start + grab;
            }
            double offset = x - p0.x;
            KesInterfaceArrayPtr interfaces = saved;
            if (!event->isCommandPressed()) getMagnetizedOffset(&offset, &interfaces, magnets, offset, saved, interval, tolerance, allowed);
            // With Command held these two lines are the only limit. The lower one comes last, so a
            // selection wider than the allowed interval is held at the minimum.
            if (offset > highest) offset = highest;
            if (offset < lowest) offset = lowest;
            const KesModelPtr model = Hooks::newModelByMovingSelectionByOffset(offset, context, isHook);
            delegate.setInterfaces(
                KesInterfacesAfter(interfaces, {}, {KesInterface_Hint::hintForMovingSelectionInTimelineWithModifierKeys(event->modifierKeysPressed())}));
            delegate.setModel(model);
        }
    }

    // 7–8. A click without Shift leaves the handle under the pointer alone selected.
    QString title = isHook ? QStringLiteral("Move Selection in Driver Editor") : QStringLiteral("Move Selection in Timeline");
    QString usage = isHook ? QStringLiteral("move_selection_in_hook_editor") : QStringLiteral("move_selection_in_timeline");
    if (clicked && event && !event->isShiftPressed()) {
        const KesPoint3D p = event->pointerPosition();
        for (const KesPointerTargetPtr &gizmo : gizmos) {
            // The first selected handle under the release point wins and ends the search, even if
            // selecting it changes nothing.
            if (!KesAction_SelectInTimeline::isGizmoSelected(gizmo.get()) || !gizmo->containsPoint(p, context, transformer)) continue;
            const KesModelPtr model = Hooks::newModelFromModel(context->model(), {gizmo});
            if (model != context->model()) {
                delegate.setModel(model);
                title = isHook ? QStringLiteral("Select in Driver Editor") : QStringLiteral("Select in Timeline");
                usage = isHook ? QStringLiteral("select_in_hook_editor") : QStringLiteral("select_in_timeline");
            }
            break;
        }
    }
    // 9. An unchanged model adds no version.
    KesSendUsageEvent(usage);
    delegate.registerUndoWithName(title);
    delegate.setInterfaces(saved);
    // The playhead drags return nil to end the walk; here the delegate's updated stream is handed
    // on instead.
    return delegate.updatedEventStream(stream);
}

// Gives the transition timeline's calls a definition to link to, since the template's body stands
// in this source and not in a header.
template KesSystemEventStreamPtr KesAction_MoveSelectionInTimeline::executeEventStreamWithHooks<KesAction_MoveSelectionInTransitionTimeline>(
    const KesSystemEventStreamPtr &, const KesContext *, KesActionDelegate &);

// Whether the pressed handle is selected is not tested here; the drag works with whatever
// selection the model holds by then.
bool KesAction_MoveSelectionInTimeline::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !event->origin() || event->type() != KesSystemEventType_PointerDown || !event->gizmo()) return false;
    const KesSystemEventOriginKind kind = event->origin()->originKind();
    if (kind != KesSystemEventOriginKind_AnimationEditor && kind != KesSystemEventOriginKind_HookEditor) return false;
    return !dynamic_cast<const KesGizmo_HookSlaveAdd *>(event->gizmo().get());
}

KesSystemEventStreamPtr KesAction_MoveSelectionInTimeline::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                              KesActionDelegate &delegate)
{
    return executeEventStreamWithHooks<KesAction_MoveSelectionInTimeline>(stream, context, delegate);
}
