/*
 * Turns gestures on the transition timeline into a new scene and hands it on through the inherited
 * replaceWith. An edit first reads the selection of the current scene's groups and layers, where
 * it needs it, into flags or into sets of build addresses, and then walks the scene with a mapping
 * that returns a changed object or the one it was given. The mapping gets each object twice:
 * mapped is the one to change, original is the one whose address was recorded, so lookups by
 * address normally use original. Nothing is changed in place, and the flags and sets hold only for
 * the scene they were read from.
 */
#include "navigators/KesSceneTransitionNavigator.h"

#include "animation/KesValueProvider_Preview.h"
#include "interaction/KesMagicMove_Build.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesDynamicType.h"
#include "platform/core/NSIndexSet.h"

#include <algorithm>
#include <limits>
#include <typeinfo>
#include <unordered_set>

namespace {

// Selections are bit masks: start edge, end edge and bar can be set together and are tested with
// &. The moving and retiming edits treat a row or group as selected only if its middle bit is set,
// while deleting accepts any bit.
constexpr std::uint64_t kStart = KesTimeIntervalSelection_Start;
constexpr std::uint64_t kEnd = KesTimeIntervalSelection_End;
constexpr std::uint64_t kMiddle = KesTimeIntervalSelection_Middle;

using BuildSet = std::unordered_set<const KesObject *>;

// The kind of build a preview stands for; 0 for any other object.
KesBuildKind previewKind(const KesValueProvider_Preview *preview)
{
    // A null preview fails all three casts and ends as None, so callers need no check of their
    // own.
    if (dynamic_cast<const KesValueProvider_PreviewBuildIn *>(preview)) return KesBuildKind_BuildIn;
    if (dynamic_cast<const KesValueProvider_PreviewBuildOut *>(preview)) return KesBuildKind_BuildOut;
    if (dynamic_cast<const KesValueProvider_PreviewRebuild *>(preview)) return KesBuildKind_Rebuild;
    return KesBuildKind_None;
}

// Calls the block with every layer of the scene and the previews its
// attributes hold (animated ones only with the flag), in layer walk order.
template <class Block>
void forEachPreview(const KesScene &scene, bool onlyAnimated, const Block &block)
{
    // The layer is passed along with the preview because the preview is not asked for its row;
    // callers need both to combine row selection with build kind.
    for (const KesLayerPtr &layer : scene.allTransitiveLayers()) {
        for (const KesAttributePtr &attribute : layer->attributes()) {
            if (onlyAnimated && !attribute->isAnimated()) continue;
            // The cast also filters out attributes whose value is null or is no preview.
            if (const auto *preview = dynamic_cast<const KesValueProvider_Preview *>(attribute->value().get())) block(*layer, *preview);
        }
    }
}

// The walk leaves alone, and does not enter, everything but layers and
// previews, and builds or animation groups when asked.
KesTransitivePrune visiting(bool builds, bool groups)
{
    // True means prune. The flags are captured by value because the predicate is used after this
    // function has returned.
    return [builds, groups](const KesObjectPtr &child) {
        const KesObject *object = child.get();
        // Layers and previews stay open whatever the flags say, since builds are reached through
        // them. A null child fails every cast and is pruned.
        if (dynamic_cast<const KesLayer *>(object) || dynamic_cast<const KesValueProvider_Preview *>(object)) return false;
        if (builds && dynamic_cast<const KesMagicMoveBuild *>(object)) return false;
        if (groups && dynamic_cast<const KesAnimationGroup *>(object)) return false;
        return true;
    };
}

// A timeline edit of one build; where the build refuses it (an inverted or
// empty bar), the build stays as it was instead of leaving its preview without one.
template <class Edit>
KesObjectPtr editedBuild(const KesObjectPtr &build, const Edit &edit)
{
    // Mappings hand over whatever the walk reaches, layers and previews included; an object that
    // is no such build comes back untouched, so callers need not filter.
    const KesMagicMove_Build *base = KesMagicMove_Build::of(build.get());
    if (!base) return build;
    const KesMagicMoveBuildPtr edited = edit(*base);
    return edited ? KesObjectPtr(edited) : build;
}

// Null stays null, and a duplicate that is not a KesValue also gives null.
KesValuePtr duplicateOf(const KesValuePtr &value) { return value ? std::dynamic_pointer_cast<const KesValue>(value->duplicate()) : nullptr; }

bool equalForAnimation(const KesValuePtr &a, const KesValuePtr &b)
{
    // With at least one side null, the pointer comparison is true only when both are null, so a
    // missing value differs from any present one.
    if (!a || !b) return a == b;
    return a->isEqualForAnimationTo(b.get());
}

} // namespace

// ---- construction

KesSceneTransitionNavigatorPtr KesSceneTransitionNavigator::navigatorWithScene(const KesScenePtr &scene, const KesModelNavigatorPtr &parent)
{
    // The class is compared exactly, so a subclass of KesSceneTransition is rejected too. scene()
    // later downcasts without a check and relies on this. The null test has to come first, before
    // the type is read.
    KES_ASSERT_AT(QStringLiteral("KesSceneTransitionNavigator"), scene && KesDynamicType(scene) == typeid(KesSceneTransition),
                  "KesSceneTransitionNavigator can only navigate KesSceneTransitions - attempt to navigate %@", KesDescribe(scene));
    // A navigator without a parent is allowed; with one, the scene must be among the parent's
    // scenes. The constructor repeats neither check, so they belong before it.
    KES_ASSERT(!parent || parent->indexOfScene(scene.get()) != KesModelNavigator::notFound, "Parent model of navigator doesn't contain scene %@",
               scene->name());
    return std::make_shared<const KesSceneTransitionNavigator>(Key{}, scene, parent);
}

KesSceneTransitionNavigator::KesSceneTransitionNavigator(Key key, KesScenePtr scene, KesModelNavigatorPtr parent)
    : KesSceneNavigator(key, std::move(scene), std::move(parent))
{
}

// ---- timeline rows

KesAnimationGroupNavigatorPtr KesSceneTransitionNavigator::navigatorToAnimationGroupBuildIn() const
{
    return KesAnimationGroupNavigator::navigatorWithAnimationGroup(scene()->animationGroupBuildIn(), me());
}

KesAnimationGroupNavigatorPtr KesSceneTransitionNavigator::navigatorToAnimationGroupBuildOut() const
{
    return KesAnimationGroupNavigator::navigatorWithAnimationGroup(scene()->animationGroupBuildOut(), me());
}

KesAnimationGroupNavigatorPtr KesSceneTransitionNavigator::navigatorToAnimationGroupRebuild() const
{
    return KesAnimationGroupNavigator::navigatorWithAnimationGroup(scene()->animationGroupRebuild(), me());
}

KesObjectPtr KesSceneTransitionNavigator::navigatedObjectByReplacingAnimationGroup(const KesAnimationGroupPtr &oldGroup,
                                                                                   const KesAnimationGroupPtr &newGroup) const
{
    // Groups are matched by address, not by content, so the old group must come from this very
    // scene; an equal group of an earlier version falls through to the failure below. The result
    // is only the changed transition, not yet placed in a model.
    const KesSceneTransitionPtr transition = scene();
    if (oldGroup == transition->animationGroup()) return transition->replacingAnimationGroup(newGroup);
    if (oldGroup == transition->animationGroupBuildIn()) return transition->replacingAnimationGroupBuildIn(newGroup);
    if (oldGroup == transition->animationGroupBuildOut()) return transition->replacingAnimationGroupBuildOut(newGroup);
    if (oldGroup == transition->animationGroupRebuild()) return transition->replacingAnimationGroupRebuild(newGroup);
    KES_FAIL("Could not find old animation group to replace.");
}

// ---- the walk

KesObjectPtr KesSceneTransitionNavigator::replaceByWalking(const KesTransitiveMapping &mapping, bool visitGroups, bool visitBuilds) const
{
    // The two flags swap places here: this method takes groups before builds, visiting takes
    // builds before groups. Mixing them up compiles without complaint, as both are bool.
    return replaceWith(scene()->replacingObjectsByTransitiveMapping(mapping, visiting(visitBuilds, visitGroups)));
}

// ---- selections

KesObjectPtr KesSceneTransitionNavigator::changeSelectionsInTransitionTimeline(const BuildSelections &buildSelections,
                                                                               const GroupSelections &groupSelections) const
{
    const KesObjectPtr root = replaceByWalking(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
            if (const KesMagicMove_Build *build = KesMagicMove_Build::of(mapped.get())) {
                // The selection maps are keyed by the objects the timeline showed, hence the
                // lookup by original while the new bits go onto mapped.
                const auto entry = buildSelections.find(original.get());
                // A build without an entry is deselected, so the two maps together describe the
                // complete new selection, not a change to it. Empty maps clear every build and
                // group.
                return build->replacingSelection(entry == buildSelections.end() ? 0 : static_cast<unsigned long>(entry->second));
            }
            if (const auto *group = dynamic_cast<const KesAnimationGroup *>(mapped.get())) {
                const auto entry = groupSelections.find(static_cast<const KesAnimationGroup *>(original.get()));
                return group->replacingSelection(entry == groupSelections.end() ? 0 : entry->second);
            }
            return mapped;
        },
        true, true);
    // The canvas follows: the same scene in the new model selects the layers
    // whose rows or bars are selected.
    KesSceneNavigatorPtr navigator;
    if (const auto model = kes_cast<KesModel>(root)) {
        const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(model);
        // The scene object held here belongs to the old model and cannot be found by address in
        // the new one, so its identifier is used. If that finds nothing, the first scene of the
        // model stands in.
        navigator = modelNavigator->navigatorToSceneWithRedovovID(scene()->redovovID());
        if (!navigator && !model->scenes().empty()) navigator = modelNavigator->navigatorToScene(model->scenes().front().get());
    } else if (const auto newScene = kes_cast<KesScene>(root)) {
        navigator = KesSceneNavigator::navigatorWithScene(newScene, nullptr);
    }
    // Without a navigator, for instance when the model has no scenes, the timeline selection is
    // still returned and only the canvas step is skipped.
    return navigator ? navigator->selectLayersInEditorBasedOnTimelineSelection() : root;
}

// ---- moving

KesObjectPtr KesSceneTransitionNavigator::moveSelectionInTransitionTimelineByOffset(double offset) const
{
    const KesSceneTransitionPtr transition = scene();
    // Kept as the full mask, unlike the three flags below, because it is combined with each
    // layer's mask before the middle bit is tested.
    const std::uint64_t T = transition->animationGroup()->selection();
    const bool BI = transition->animationGroupBuildIn()->selection() & kMiddle;
    const bool BO = transition->animationGroupBuildOut()->selection() & kMiddle;
    const bool RB = transition->animationGroupRebuild()->selection() & kMiddle;

    // Builds that move with both edges whatever their own selection says. They are gathered
    // beforehand because the mapping sees a build without the layer and preview that decide this.
    BuildSet wholly;
    forEachPreview(*transition, true, [&](const KesLayer &layer, const KesValueProvider_Preview &preview) {
        if (!preview.magicBuild()) return;
        const KesBuildKind kind = previewKind(&preview);
        // For example, a layer with selection 0 under a transition group with the middle bit gives
        // (0 | T) & kMiddle, which is nonzero, so the build moves whole. A row with only its start
        // bit set does not qualify.
        if (((layer.animationGroup()->selection() | T) & kMiddle) || (kind == KesBuildKind_BuildIn && BI) || (kind == KesBuildKind_BuildOut && BO) ||
            (kind == KesBuildKind_Rebuild && RB))
            wholly.insert(preview.magicBuild().get());
    });

    // Builds refuse a start before 0, so a move towards 0 stops where the
    // earliest moved start (or a moved end that passes its start, which then
    // becomes the start) reaches 0. Every build the walk visits counts.
    double lowest = std::numeric_limits<double>::infinity();
    // A dry run: the mapping returns each object unchanged and the result is dropped. It uses the
    // same pruning as the edit below, so the limit is taken from the same builds that the edit
    // will reach.
    transition->replacingObjectsByTransitiveMapping(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
            if (const KesMagicMove_Build *build = KesMagicMove_Build::of(original.get())) {
                // Being in the set overrides the build's own bits. A build outside it with no bits
                // set matches neither test below and does not limit the move.
                const std::uint64_t bits = wholly.count(original.get()) ? (kStart | kEnd | kMiddle) : build->buildParts().selection;
                const KesTimeInterval interval = build->buildParts().timeInterval;
                if (bits & (kStart | kMiddle)) lowest = std::min(lowest, interval.min);
                else if (bits & kEnd) lowest = std::min(lowest, interval.max);
            }
            return mapped;
        },
        visiting(true, false));
    // With the earliest moved start at 0.3, an offset of -0.5 becomes -0.3, while -0.2 passes
    // unchanged. All builds share one delta, so they keep their distances. If nothing is selected,
    // lowest stays infinite and the offset passes as it is.
    const double delta = offset < -lowest ? -lowest : offset;

    return replaceByWalking(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
            if (!KesMagicMove_Build::of(mapped.get())) return mapped;
            // True leaves the choice of edges to the build's own selection; false shifts the
            // entire build.
            const bool onlySelection = wholly.count(original.get()) == 0;
            return editedBuild(mapped, [&](const KesMagicMove_Build &build) { return build.offsettingBy(delta, onlySelection); });
        },
        false, true);
}

// ---- retiming and changing the selection

KesObjectPtr KesSceneTransitionNavigator::retimeTransitionTimelinesOfKind(KesBuildKind kind, KesTimeInterval oldInterval,
                                                                          KesTimeInterval newInterval) const
{
    // The kind is known from the preview, not from the build, so the matching builds are collected
    // before the walk. Only animated attributes count, and None accepts every kind.
    BuildSet retimed;
    forEachPreview(*scene(), true, [&](const KesLayer &, const KesValueProvider_Preview &preview) {
        if (preview.magicBuild() && (kind == KesBuildKind_None || previewKind(&preview) == kind)) retimed.insert(preview.magicBuild().get());
    });
    return replaceByWalking(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
            const auto *build = dynamic_cast<const KesMagicMoveBuild *>(mapped.get());
            if (!build || !retimed.count(original.get())) return mapped;
            return build->retimingOldInterval(oldInterval, newInterval);
        },
        false, true);
}

KesObjectPtr KesSceneTransitionNavigator::changeTimeOfSelectedTransitionTimelineKeyframes(double time) const
{
    // Only the selection of each build matters here; selected rows and groups are not consulted.
    // The time is passed on unlimited, and a build that refuses it is kept by editedBuild.
    return replaceByWalking(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &) {
            return editedBuild(mapped, [&](const KesMagicMove_Build &build) { return build.changingSelectionTime(time); });
        },
        false, true);
}

KesObjectPtr KesSceneTransitionNavigator::changeTimingFunctionOfTransitionTimelineSelection(const KesTimingFunctionPtr &timingFunction) const
{
    // As with the keyframe time, rows and groups play no part: each build applies the function
    // according to its own selection.
    return replaceByWalking(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &) {
            return editedBuild(mapped, [&](const KesMagicMove_Build &build) { return build.changingSelectionTimingFunction(timingFunction); });
        },
        false, true);
}

KesObjectPtr KesSceneTransitionNavigator::changeDurationOfTransitionTimelineSelection(double duration) const
{
    // Limited once, before both closures capture it, so bars and rows get the same duration. A
    // request of 0.01 becomes 0.05.
    const double d = std::max(0.05, duration);
    return retimeTransitionTimelineSelectionWithTransitionRetimeMap(
        [d](const KesMagicMoveBuildPtr &build) -> KesMagicMoveBuildPtr {
            const KesMagicMove_Build *base = KesMagicMove_Build::of(build);
            // A null from a refused edit may be passed on here, because the engine then keeps the
            // build it had.
            return base ? base->changingSelectionDuration(d) : build;
        },
        [d](const KesLayerPtr &layer, double start, double end) { return layer->retimingPropertiesFromOldInterval({start, end}, {start, start + d}); });
}

KesObjectPtr KesSceneTransitionNavigator::changeStartTimeOfTransitionTimelineSelection(double time) const
{
    // A negative time becomes 0 for bars and rows alike.
    const double t = std::max(0.0, time);
    return retimeTransitionTimelineSelectionWithTransitionRetimeMap(
        [t](const KesMagicMoveBuildPtr &build) -> KesMagicMoveBuildPtr {
            const KesMagicMove_Build *base = KesMagicMove_Build::of(build);
            return base ? base->changingSelectionStartTime(t) : build;
        },
        [t](const KesLayerPtr &layer, double start, double end) {
            // The span keeps its length: moved to 0.5, a row from 1.0 to 3.0 is mapped onto 0.5 to
            // 2.5.
            return layer->retimingPropertiesFromOldInterval({start, end}, {t, t + (end - start)});
        });
}

KesObjectPtr KesSceneTransitionNavigator::retimeTransitionTimelineSelectionWithTransitionRetimeMap(const BuildRetimeMap &buildMap,
                                                                                                   const LayerRetimeMap &layerMap) const
{
    const KesSceneTransitionPtr transition = scene();
    const bool T = transition->animationGroup()->selection() & kMiddle;
    const bool BI = transition->animationGroupBuildIn()->selection() & kMiddle;
    const bool BO = transition->animationGroupBuildOut()->selection() & kMiddle;
    const bool RB = transition->animationGroupRebuild()->selection() & kMiddle;
    KesTimeInterval buildIn{};
    KesTimeInterval buildOut{};
    KesTimeInterval rebuild{};
    // The spans are read before the walk, so every layer retimed through a summary row uses the
    // same old span, however many layers have been changed by then.
    transition->getTimeIntervalsOfBuildIn(&buildIn, &buildOut, &rebuild);
    const KesTimeInterval whole = KesTimeIntervalUnion(KesTimeIntervalUnion(buildIn, buildOut), rebuild);

    return replaceByWalking(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
            // Every build the walk reaches goes through the build map, selected or not; the map
            // itself must leave unselected ones alone. A null answer keeps the build.
            if (const auto build = kes_cast<KesMagicMoveBuild>(mapped)) {
                const KesMagicMoveBuildPtr changed = buildMap(build);
                return changed ? KesObjectPtr(changed) : mapped;
            }
            const auto layer = kes_cast<KesLayer>(mapped);
            if (!layer) return mapped;
            // Selection and build kind are read from the layer as it was before the edit, while
            // the layer map below gets mapped, so that changes already made inside it are not
            // lost.
            const auto &old = static_cast<const KesLayer &>(*original);
            const std::uint64_t s = old.animationGroup()->selection();
            const KesBuildKind k = old.animationGroup()->buildKind();
            const bool kindFlag = (k == KesBuildKind_BuildIn && BI) || (k == KesBuildKind_BuildOut && BO) || (k == KesBuildKind_Rebuild && RB);
            if (!(s & kMiddle) && !T && !kindFlag) return mapped;
            KesTimeInterval interval = layer->animationTimeInterval();
            // The widest selection wins: the transition row over a kind's row, and that over the
            // layer's own span. With the whole spanning 0 to 4, a layer occupying 1 to 2 is still
            // retimed from 0 to 4, so all layers undergo the same mapping and stay in step.
            if (T) interval = whole;
            else if (kindFlag) interval = k == KesBuildKind_BuildIn ? buildIn : k == KesBuildKind_BuildOut ? buildOut : rebuild;
            return layerMap(layer, interval.min, interval.max);
        },
        false, true);
}

// ---- keyframe values and deleting

KesObjectPtr KesSceneTransitionNavigator::changeTransitionKeyframes(const PreviewKeyframes &keyframes, const KesValuePtr &value) const
{
    // Builds and groups are not visited, because the values are changed through the preview
    // itself.
    return replaceByWalking(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
            const auto *preview = dynamic_cast<const KesValueProvider_Preview *>(mapped.get());
            if (!preview) return mapped;
            const auto entry = keyframes.find(static_cast<const KesValueProvider_Preview *>(original.get()));
            // A preview without an entry, or with a null index set, is left as it is.
            if (entry == keyframes.end() || !entry->second) return mapped;
            std::vector<KesValuePtr> values = preview->keyframeValues();
            // Both indexes are written without a further range check, so a preview with fewer than
            // two values must be left out here.
            if (values.size() < 2) return mapped;
            // Each slot gets its own duplicate, so start and end never share the one object passed
            // in. An index set holding just 1 replaces the end and keeps the start; indexes above
            // 1 have no effect.
            if (entry->second->containsIndex(0)) values[0] = duplicateOf(value);
            if (entry->second->containsIndex(1)) values[1] = duplicateOf(value);
            return preview->changingKeyframeValues(values);
        },
        false, false);
}

KesObjectPtr KesSceneTransitionNavigator::deleteTransitionTimelineSelection() const
{
    const KesSceneTransitionPtr transition = scene();
    // Any bit is enough here, unlike in the moving and retiming edits, which require the middle
    // one.
    const bool T = transition->animationGroup()->selection() != 0;
    const bool BI = transition->animationGroupBuildIn()->selection() != 0;
    const bool BO = transition->animationGroupBuildOut()->selection() != 0;
    const bool RB = transition->animationGroupRebuild()->selection() != 0;

    BuildSet ofSelectedRows;
    // Attributes that are not animated are included, so a build on one of them also goes with its
    // selected row.
    forEachPreview(*transition, false, [&](const KesLayer &layer, const KesValueProvider_Preview &preview) {
        if (preview.magicBuild() && layer.animationGroup()->selection() != 0) ofSelectedRows.insert(preview.magicBuild().get());
    });

    return replaceByWalking(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
            // The mapping works on the preview, not on the build, because removing a build means
            // getting a preview without it.
            const auto *preview = dynamic_cast<const KesValueProvider_Preview *>(mapped.get());
            if (!preview || !preview->magicBuild()) return mapped;
            const KesBuildKind kind = previewKind(preview);
            // A rebuild between two different values is what animates the change: it stays.
            if (const auto *rebuild = dynamic_cast<const KesValueProvider_PreviewRebuild *>(preview))
                if (!equalForAnimation(rebuild->startValue(), rebuild->endValue())) return mapped;
            // The builds are not visited in this walk, so the mapped preview still holds the
            // original build object and its address can be looked up in ofSelectedRows. Visiting
            // builds here could replace that object and make the lookup miss.
            const KesMagicMoveBuildPtr &build = preview->magicBuild();
            const bool deleted = T || (kind == KesBuildKind_BuildIn && BI) || (kind == KesBuildKind_BuildOut && BO) || (kind == KesBuildKind_Rebuild && RB) ||
                                 ofSelectedRows.count(build.get()) || build->selection() != 0;
            // A build goes as a whole even when just one of its edges is selected, since any
            // nonzero selection counts.
            return deleted ? KesObjectPtr(preview->deletingMagicBuild()) : mapped;
        },
        false, false);
}
