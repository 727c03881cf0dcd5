/*
 * Turns the timeline's handles into the inspector's modes and multivalues. The selected handles
 * are first sorted into categories by type and role; then each field visits the categories it can
 * show, in a fixed order, and a builder derives the mode and folds the values. The visiting order
 * matters: when kinds are mixed, the first non-empty category is the one whose values are kept. A
 * separate comparison tells whether two results would look the same.
 */
#include "timelines/core/selection/KesTimelineInspectorSelection.h"

#include "animation/KesTimeInterval.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "foundation/KesTime.h"
#include "timelines/core/gizmos/KesGizmo_AnimationKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_AnimationTimingFunction.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"
#include "timelines/core/gizmos/KesGizmo_TransitionKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_TransitionTimingFunction.h"

#include <functional>

namespace {

using Group = KesGizmo_TimelineAnimationGroup;
using Segment = KesGizmo_TimingFunction;
using Keyframe = KesGizmo_Keyframe;

// The pointers don't own their handles; they hold only as long as the list passed to categorise
// keeps the handles alive.
struct Categories {
    std::vector<const Group *> layerGroups, buildGroups, wholeGroups, transitionGroups;
    std::vector<const Segment *> animationSegments, firstSegments, transitionSegments;
    std::vector<const Keyframe *> transitionKeyframes, animationKeyframes;

    // Keyframes are left out on purpose of the name: this answers whether a bar or segment is
    // selected beside them, which decides the time field's mode.
    bool anyGroupOrSegment() const
    {
        return !layerGroups.empty() || !buildGroups.empty() || !wholeGroups.empty() || !transitionGroups.empty() || !animationSegments.empty() ||
               !firstSegments.empty() || !transitionSegments.empty();
    }
};

// Whether the segment is the first selected one of its attribute.
bool isFirstSelectedSegment(const Segment &segment)
{
    // The answer comes from the selection stored in the attribute's keyframed provider, not from
    // the handles being sorted. An attribute that is missing or has another kind of provider gives
    // false, and the count is checked before firstIndex is used.
    const KesAttributePtr &attribute = segment.attribute();
    const auto *keyframed = attribute ? dynamic_cast<const KesValueProvider_Keyframed *>(attribute->value().get()) : nullptr;
    const ns::IndexSetPtr &indexes = keyframed ? keyframed->selectedTimingFunctionIndexes() : nullptr;
    return indexes && indexes->count() != 0 && indexes->firstIndex() == segment.index();
}

Categories categorise(const std::vector<KesInterfacePtr> &gizmos)
{
    Categories c;
    for (const KesInterfacePtr &gizmo : gizmos) {
        // A null entry fails every cast below and is passed over.
        const KesInterface *g = gizmo.get();
        if (const auto *group = dynamic_cast<const Group *>(g)) {
            if (!group->isSelected()) continue;
            // The order of these tests decides where a bar that answers to several roles goes. A
            // whole bar with an empty interval fails its test and is still tried as a transition
            // bar.
            if (group->isLayerGroup()) c.layerGroups.push_back(group);
            else if (group->isBuildGroup()) c.buildGroups.push_back(group);
            else if (group->isWholeAnimationGroup() && !KesTimeIntervalIsEmpty(group->timeInterval())) c.wholeGroups.push_back(group);
            else if (group->isTransitionGroup()) c.transitionGroups.push_back(group);
        } else if (const auto *segment = dynamic_cast<const KesGizmo_AnimationTimingFunction *>(g)) {
            if (!segment->isSelected()) continue;
            c.animationSegments.push_back(segment);
            // The first selected segment of an attribute stands in both lists: durations and
            // timing functions use all selected segments, start times only the first ones.
            if (isFirstSelectedSegment(*segment)) c.firstSegments.push_back(segment);
        } else if (const auto *transitionSegment = dynamic_cast<const KesGizmo_TransitionTimingFunction *>(g)) {
            if (transitionSegment->isSelected()) c.transitionSegments.push_back(transitionSegment);
        } else if (const auto *transitionKeyframe = dynamic_cast<const KesGizmo_TransitionKeyframe *>(g)) {
            if (transitionKeyframe->isSelected()) c.transitionKeyframes.push_back(transitionKeyframe);
        } else if (const auto *keyframe = dynamic_cast<const KesGizmo_AnimationKeyframe *>(g)) {
            if (keyframe->isSelected()) c.animationKeyframes.push_back(keyframe);
        }
    }
    return c;
}

// One mode over its categories in order: the first non-empty one names the
// mode and fills the multivalue, any later non-empty one mixes the mode.
class ModeBuilder {
public:
    // Only the mode is reset here. The multivalue stays untouched until a category with handles is
    // visited.
    ModeBuilder(long *mode, KesMultivaluePtr *multivalue, KesMultivaluePtr empty) : m_mode(mode), m_multivalue(multivalue), m_empty(std::move(empty))
    {
        *m_mode = -1;
    }

    template <class Gizmo>
    void visit(const std::vector<const Gizmo *> &category, long number, const std::function<KesObjectPtr(const Gizmo &)> &value)
    {
        if (category.empty()) return;
        // Once a category has set the mode, any further non-empty one turns it to 0, and it stays
        // 0 after that. This relies on the category numbers being neither -1 nor 0.
        if (*m_mode != -1) {
            *m_mode = 0;
            return;
        }
        *m_mode = number;
        // Folding starts from the empty multivalue, which carries the equality to use, so nothing
        // from an earlier classification is mixed in.
        KesMultivaluePtr folded = m_empty;
        for (const Gizmo *gizmo : category) folded = folded->combinedWithValue(value(*gizmo));
        *m_multivalue = folded;
    }

private:
    long *m_mode;
    KesMultivaluePtr *m_multivalue;
    KesMultivaluePtr m_empty;
};

KesObjectPtr durationOf(KesTimeInterval interval) { return ns::num(KesTimeIntervalDuration(interval)); }

} // namespace

KesMultivaluePtr KesTimelineInspectorSelection::emptyNumberMultivalue()
{
    // The equality works on the number values with the time tolerance. If either side is not a
    // number, only the same object, or two nulls, count as equal.
    return KesMultivalue::multivalue(nullptr, KesMultivalueKind_None, [](const KesObjectPtr &a, const KesObjectPtr &b) {
        const auto *x = dynamic_cast<const ns::Number *>(a.get());
        const auto *y = dynamic_cast<const ns::Number *>(b.get());
        return x && y ? KesTimeEqual(x->doubleValue(), y->doubleValue()) : a == b;
    });
}

KesMultivaluePtr KesTimelineInspectorSelection::emptyTimingFunctionMultivalue()
{
    return KesMultivalue::multivalue(nullptr, KesMultivalueKind_None, [](const KesObjectPtr &a, const KesObjectPtr &b) {
        // The identity test also covers two nulls, so isEqual is called only with both objects
        // present.
        return a == b || (a && b && a->isEqual(b.get()));
    });
}

KesTimelineInspectorSelection::KesTimelineInspectorSelection()
    : multiStartTime(emptyNumberMultivalue()), multiDuration(emptyNumberMultivalue()), multiTime(emptyNumberMultivalue()),
      multiTimingFunction(emptyTimingFunctionMultivalue())
{
}

bool KesTimelineInspectorSelection::showsTheSameAs(const KesTimelineInspectorSelection &other) const
{
    const auto same = [](const KesMultivaluePtr &a, const KesMultivaluePtr &b) {
        if (a == b) return true;
        // A difference in kind settles the matter before the values are looked at.
        if (!a || !b || a->kind() != b->kind()) return false;
        const KesObjectPtr &x = a->value(), &y = b->value();
        return x == y || (x && y && x->isEqual(y.get()));
    };
    // The multivalues are compared whatever the modes are, so values kept from an earlier
    // classification take part too.
    return durationEditingMode == other.durationEditingMode && startTimeEditingMode == other.startTimeEditingMode
           && timeEditingMode == other.timeEditingMode && timingFunctionEditingMode == other.timingFunctionEditingMode
           && same(multiStartTime, other.multiStartTime) && same(multiDuration, other.multiDuration) && same(multiTime, other.multiTime)
           && same(multiTimingFunction, other.multiTimingFunction);
}

void KesTimelineInspectorSelection::classifyGizmos(const std::vector<KesInterfacePtr> &gizmos)
{
    const Categories c = categorise(gizmos);
    // The explicit std::function types are needed: visit deduces its handle type from this
    // argument as well, which a bare lambda would not allow.
    const std::function<KesObjectPtr(const Group &)> groupDuration = [](const Group &g) { return durationOf(g.timeInterval()); };
    const std::function<KesObjectPtr(const Segment &)> segmentDuration = [](const Segment &s) { return durationOf(s.timeInterval()); };
    const std::function<KesObjectPtr(const Group &)> groupStart = [](const Group &g) -> KesObjectPtr { return ns::num(g.timeInterval().min); };
    const std::function<KesObjectPtr(const Segment &)> segmentStart = [](const Segment &s) -> KesObjectPtr { return ns::num(s.timeInterval().min); };
    const std::function<KesObjectPtr(const Keyframe &)> keyframeTime = [](const Keyframe &k) -> KesObjectPtr { return ns::num(k.time()); };
    const std::function<KesObjectPtr(const Segment &)> segmentFunction = [](const Segment &s) -> KesObjectPtr { return s.timingFunction(); };

    // A selected whole bar and layer bar give mode 1 at the first visit and 0 at the third, while
    // multiDuration keeps the whole bar's duration. Whole bars and transition segments share
    // number 1, yet both together still give 0.
    ModeBuilder duration(&durationEditingMode, &multiDuration, emptyNumberMultivalue());
    duration.visit(c.wholeGroups, 1, groupDuration);
    duration.visit(c.transitionGroups, 2, groupDuration);
    duration.visit(c.layerGroups, 4, groupDuration);
    duration.visit(c.animationSegments, 5, segmentDuration);
    duration.visit(c.buildGroups, 3, groupDuration);
    duration.visit(c.transitionSegments, 1, segmentDuration);

    ModeBuilder start(&startTimeEditingMode, &multiStartTime, emptyNumberMultivalue());
    start.visit(c.wholeGroups, 1, groupStart);
    start.visit(c.transitionGroups, 2, groupStart);
    start.visit(c.layerGroups, 4, groupStart);
    start.visit(c.buildGroups, 3, groupStart);
    start.visit(c.transitionSegments, 1, segmentStart);
    // Of three selected segments of one attribute, only the earliest gives a start time here,
    // although all three give durations above.
    start.visit(c.firstSegments, 5, segmentStart);

    ModeBuilder time(&timeEditingMode, &multiTime, emptyNumberMultivalue());
    time.visit(c.animationKeyframes, 1, keyframeTime);
    time.visit(c.transitionKeyframes, 2, keyframeTime);
    // A selected bar or segment forces 0 even without a keyframe, where the visits would have left
    // -1. This has to follow the visits, which would otherwise overwrite it.
    if (c.anyGroupOrSegment()) timeEditingMode = 0;

    ModeBuilder function(&timingFunctionEditingMode, &multiTimingFunction, emptyTimingFunctionMultivalue());
    function.visit(c.animationSegments, 1, segmentFunction);
    function.visit(c.transitionSegments, 2, segmentFunction);
}
