/*
 * Turns a press in a timeline into a new selection, either by a click on a handle or by a rubber
 * band begun on empty space. The template reads the handles once, notes the hit and the selection
 * before the press, and works out the new set as a list of handles. Hooks::newModelFromModel then
 * translates that list into keyframe and segment indexes and group bits for the scene navigator.
 * The transition timeline runs the same template with its own hooks. Apart from a double press
 * that opens the value editor, a gesture ends by making its model the base for undo.
 */
#include "commands/timeline/KesAction_SelectInTimeline.h"

#include "commands/timeline/KesAction_SelectInTransitionTimeline.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_EditValueInTimeline.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSIndexSet.h"
#include "timelines/core/gizmos/KesGizmo_HookSlaveAdd.h"
#include "timelines/core/gizmos/KesGizmo_Keyframe.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"
#include "timelines/core/gizmos/KesGizmo_TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace {

using Selection = KesAction_SelectInTimeline::Selection;

// Compares pointers, not contents. Two handles for the same keyframe built at different times
// count as different, so both sides must come from one list of gizmos.
bool selectionHolds(const Selection &selection, const KesPointerTargetPtr &gizmo)
{
    return std::find(selection.begin(), selection.end(), gizmo) != selection.end();
}

// The handles in exactly one of the two sets, old ones first.
Selection symmetricDifference(const Selection &a, const Selection &b)
{
    // With a = {A, B} and b = {B, C} the result is {A, C}: B is in both and drops out, which is
    // how Shift toggles.
    Selection result;
    for (const KesPointerTargetPtr &g : a)
        if (!selectionHolds(b, g)) result.push_back(g);
    for (const KesPointerTargetPtr &g : b)
        if (!selectionHolds(a, g)) result.push_back(g);
    return result;
}

// Expects the rectangle in view space. Gizmos of other kinds never match, so callers may pass an
// unfiltered list.
bool selectableIntersectsViewRect(const KesPointerTarget *gizmo, cg::Rect rect, const KesContext *context, const KesInteractionSpaceTransformer *transformer)
{
    if (const auto *keyframe = dynamic_cast<const KesGizmo_Keyframe *>(gizmo)) return keyframe->intersectsRect(rect, context, transformer);
    if (const auto *segment = dynamic_cast<const KesGizmo_TimingFunction *>(gizmo)) return segment->intersectsRect(rect, context, transformer);
    if (const auto *bar = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(gizmo)) return bar->intersectsRect(rect, context, transformer);
    return false;
}

// Adds one index to the provider's set. Index sets are immutable and may be shared, so a mutable
// copy is changed and put back in the map. A null provider is skipped, and adding an index twice
// changes nothing.
void addSelectedIndex(KesSceneNavigator::KeyframeIndexes &indexes, const KesValueProvider_Keyframed *provider, std::size_t index)
{
    if (!provider) return;
    // A reference into the map: a provider seen for the first time gets a null entry here, which
    // the last line fills.
    ns::IndexSetPtr &set = indexes[provider];
    const ns::MutableIndexSetPtr copy = (set ? set : ns::IndexSet::indexSet())->mutableCopy();
    copy->addIndex(index);
    set = copy;
}

} // namespace

// The same three kinds are spelled out in isGizmoSelected, selectableIntersectsViewRect and
// newModelFromModel; a new selectable kind has to be added to all of them.
bool KesAction_SelectInTimeline::isSelectableGizmo(const KesPointerTarget *gizmo)
{
    return dynamic_cast<const KesGizmo_Keyframe *>(gizmo) || dynamic_cast<const KesGizmo_TimingFunction *>(gizmo) ||
           dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(gizmo);
}

bool KesAction_SelectInTimeline::isGizmoSelected(const KesPointerTarget *gizmo)
{
    if (const auto *keyframe = dynamic_cast<const KesGizmo_Keyframe *>(gizmo)) return keyframe->isSelected();
    if (const auto *segment = dynamic_cast<const KesGizmo_TimingFunction *>(gizmo)) return segment->isSelected();
    if (const auto *bar = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(gizmo)) return bar->isSelected();
    return false;
}

// The list is the complete new selection, not a change to the old one, so an empty list leaves
// nothing selected.
KesModelPtr KesAction_SelectInTimeline::newModelFromModel(const KesModelPtr &model, const Selection &selection)
{
    // Indexes are gathered per value provider, keyframes and segments apart. Selecting keyframes 0
    // and 2 of one animation gives a single entry holding {0, 2}.
    KesSceneNavigator::KeyframeIndexes keyframes, segments;
    KesSceneNavigator::GroupSelectionBits groups;
    std::uint64_t sceneSelection = 0;
    for (const KesPointerTargetPtr &gizmo : selection) {
        if (const auto *keyframe = dynamic_cast<const KesGizmo_Keyframe *>(gizmo.get())) {
            addSelectedIndex(keyframes, keyframe->keyframeValueProvider().get(), keyframe->index());
        } else if (const auto *segment = dynamic_cast<const KesGizmo_TimingFunction *>(gizmo.get())) {
            addSelectedIndex(segments, segment->keyframeValueProvider().get(), segment->index());
        } else if (const auto *bar = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(gizmo.get())) {
            const KesAnimationGroupNavigatorPtr &group = bar->animationGroupNavigator();
            groups[group->animationGroup().get()] = 4;
            // A scene's own group is marked twice, in the group map and in the separate scene
            // value; a layer's group goes into the map only.
            if (dynamic_cast<const KesSceneNavigator *>(group->parent().get())) sceneSelection = 4;
        }
    }
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(model)->navigatorToEditedScene();
    KES_ASSERT(scene != nullptr, "navigatorToEditedScene != nil");
    return kes_cast<KesModel>(scene->selectLayerKeyframes(keyframes, segments, groups, sceneSelection));
}

// Returns null after opening the value editor, and the updated stream otherwise.
template <class Hooks>
KesSystemEventStreamPtr KesAction_SelectInTimeline::executeEventStreamWithHooks(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    // 1. The press: Shift holds for the whole gesture.
    const KesSystemEventPtr press = stream->currentEvent();
    const bool shift = press->isShiftPressed();
    const KesPoint3D p0 = press->pointerPosition();
    const KesInteractionSpaceTransformer *transformer = press->transformer().get();
    // Fetched once and kept for the whole gesture. Every set below holds pointers from this list,
    // which is what makes comparing them by identity work while the model changes.
    const std::vector<KesPointerTargetPtr> gizmos = press->origin()->gizmosForContext(context);

    // 2. The first selectable hit in list order, and the selection before the press.
    KesPointerTargetPtr hit;
    Selection old;
    // The loop must not stop at the hit, because the old selection is still being collected from
    // the remaining handles.
    for (const KesPointerTargetPtr &gizmo : gizmos) {
        if (!isSelectableGizmo(gizmo.get())) continue;
        if (!hit && gizmo->containsPoint(p0, context, transformer)) hit = gizmo;
        if (isGizmoSelected(gizmo.get())) old.push_back(gizmo);
    }

    // This branch reads no event beyond the press, so a drag that follows is still waiting in the
    // stream.
    if (hit) {
        // 3. A click: a member of the selection keeps the whole selection, Shift toggles.
        Selection clicked{hit};
        // With A, B and C selected, a press on B gives {B, A, C}, so the whole set can then be
        // dragged, while a press on an unselected D gives {D}. With Shift, B leaves {A, C} and D
        // gives {A, B, C, D}.
        if (!shift && selectionHolds(old, hit))
            for (const KesPointerTargetPtr &g : old)
                if (g != hit) clicked.push_back(g);
        const Selection selection = shift ? symmetricDifference(old, clicked) : clicked;
        const KesModelPtr model = Hooks::newModelFromModel(context->model(), selection);
        // The editor needs a single keyframe; a double press on one of several selected handles,
        // on a segment or on a bar counts as an ordinary click. Returning here skips the model
        // change, the undo base and the usage event.
        if (press->pointerPressCount() == 2 && selection.size() == 1) {
            if (auto keyframe = std::dynamic_pointer_cast<const KesGizmo_Keyframe>(selection.front())) {
                // The first press already selected it alone: only the value editor opens.
                auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(context->interfaces() ? *context->interfaces() : std::vector<KesInterfacePtr>{});
                interfaces->push_back(KesInterface_EditKeyframeValue::interfaceWithKeyframe(keyframe));
                delegate.setInterfaces(interfaces);
                return nullptr;
            }
        }
        delegate.setModel(model);
    } else {
        // 4. A press on no selectable handle clears the selection at once (Shift keeps it).
        delegate.setModel(Hooks::newModelFromModel(context->model(), shift ? old : Selection{}));

        // 5. The rubber band; every step starts again from the selection of the press.
        const KesInterfaceArrayPtr saved = context->interfaces();
        constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged;
        // Ends at the release, or when the stream has no more events.
        while (const KesSystemEventPtr event = stream->nextEventMatchingMask(mask)) {
            if (event->type() == KesSystemEventType_PointerUp) break;
            const KesPoint3D p = event->pointerPosition();
            // The smaller coordinate is the origin, so the band has a positive size in whichever
            // direction it is pulled. From (5, 4) to (2, 6) it starts at (2, 4) and measures 3 by
            // 2.
            const cg::Rect band(std::min(p0.x, p.x), std::min(p0.y, p.y), std::fabs(p.x - p0.x), std::fabs(p.y - p0.y));
            auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(saved ? *saved : std::vector<KesInterfacePtr>{});
            interfaces->push_back(KesInterface_TimelineSelectionRectangle::selectionRectangleWithRect(band));
            delegate.setInterfaces(interfaces);
            // The band is kept in model space for drawing, but the handles are tested in view
            // space. Without a transformer the two are taken as equal.
            const cg::Rect viewBand = transformer ? transformer->viewRectForModelRect(band) : band;
            Selection touched;
            for (const KesPointerTargetPtr &gizmo : gizmos)
                if (selectableIntersectsViewRect(gizmo.get(), viewBand, context, transformer)) touched.push_back(gizmo);
            // Computed afresh from old and touched, so a handle the band has left returns to its
            // earlier state. With {A, B} selected, a Shift band over B and C gives {A, C};
            // shrinking it off both brings back {A, B}.
            delegate.setModel(Hooks::newModelFromModel(context->model(), shift ? symmetricDifference(old, touched) : touched));
        }
        // Removes the band; the selection of the last step stays.
        delegate.setInterfaces(saved);
    }
    // 6. No undo step of its own.
    delegate.makeCurrentModelBaseForUndo();
    KesSendUsageEvent(Hooks::usageEventName());
    return delegate.updatedEventStream(stream);
}

// The template is defined in this source file, so the version the transition timeline calls has to
// be instantiated here for the linker to find it.
template KesSystemEventStreamPtr KesAction_SelectInTimeline::executeEventStreamWithHooks<KesAction_SelectInTransitionTimeline>(const KesSystemEventStreamPtr &,
                                                                                                                                 const KesContext *,
                                                                                                                                 KesActionDelegate &);

// A press without a gizmo is accepted, since the cast of null is null; that is what lets a rubber
// band start on empty space. A press on a KesGizmo_HookSlaveAdd is refused and left to other
// actions.
bool KesAction_SelectInTimeline::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !event->origin() || event->type() != KesSystemEventType_PointerDown) return false;
    // Serves both the animation and the driver editor; presses from the transition editor are not
    // accepted here.
    const KesSystemEventOriginKind kind = event->origin()->originKind();
    if (kind != KesSystemEventOriginKind_AnimationEditor && kind != KesSystemEventOriginKind_HookEditor) return false;
    if (!context || !context->model() || !KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer()) return false;
    return !dynamic_cast<const KesGizmo_HookSlaveAdd *>(event->gizmo().get());
}

KesSystemEventStreamPtr KesAction_SelectInTimeline::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                       KesActionDelegate &delegate)
{
    return executeEventStreamWithHooks<KesAction_SelectInTimeline>(stream, context, delegate);
}
