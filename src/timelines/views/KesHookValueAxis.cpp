/*
 * Works out the horizontal range, camera limits and scroller of an axis that shows a master
 * attribute's values; the time interval types carry those values here. The content interval comes
 * first, from the hook's keyframes and the master's current value. It is then passed, with the
 * visible interval and zoom, to focusTimeInterval, on which both the camera limits and the
 * scroller rest. The allowed interval and step are taken once, at construction.
 */
#include "timelines/views/KesHookValueAxis.h"

#include "animation/KesAttribute.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "foundation/KesTime.h"
#include "model/KesLayer.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "timelines/core/gizmos/KesGizmo_HookPlayhead.h"

#include <algorithm>
#include <cmath>

KesHookValueAxis::KesHookValueAxis(const KesAttribute &masterAttribute)
    : m_kind(masterAttribute.kind()), m_allowed(masterAttribute.allowedMasterHookInterval()), m_step(KesAttributeDefaultStep(masterAttribute.kind()))
{
}

bool KesHookValueAxis::isInfinitelyScrollable() const { return KesTimeIntervalDuration(m_allowed) >= 1000000; }

KesTimeInterval KesHookValueAxis::contentTimeInterval(const KesSceneNavigator::KesHook &hook, const KesContext *context) const
{
    KesTimeInterval content = KesTimeIntervalEmptySeed;
    // Entry 0 is the master, so the search for keyframes starts at 1. Entries without a layer or a
    // keyframed value add nothing.
    for (std::size_t i = 1; i < hook.size(); ++i) {
        const KesLayerAttributeNavigatorPtr &slave = hook[i];
        const KesLayerPtr layer = slave->parentLayer() ? slave->parentLayer()->layer() : nullptr;
        const auto keyframed = layer ? kes_cast<KesValueProvider_Keyframed>(layer->attributeValueForName(slave->attributeName())) : nullptr;
        if (keyframed) content = KesTimeIntervalUnion(content, keyframed->animationTimeInterval());
    }
    if (!hook.empty()) content = KesTimeIntervalUnionWithTime(content, KesGizmo_HookPlayhead::masterValueInContext(*hook.front(), context));
    // A content without length, such as a lone master value, is widened on both sides so there is
    // a range to show, then cut to what the master allows.
    if (KesTimeEqual(KesTimeIntervalDuration(content), 0)) {
        content = KesTimeIntervalOutset(content, KesAttributeDefaultRange(m_kind));
        content = KesTimeIntervalIntersection(content, m_allowed);
    }
    return content;
}

KesTimeInterval KesHookValueAxis::scrolledContentTimeInterval(KesTimeInterval content, double zoom)
{
    // The margin is 100 view points turned into values: at zoom 2 it adds 50 on each side.
    return KesTimeIntervalOutset(content, 100 / zoom);
}

KesTimeInterval KesHookValueAxis::focusTimeInterval(KesTimeInterval content, KesTimeInterval visible, double zoom) const
{
    const KesTimeInterval i = isInfinitelyScrollable() ? scrolledContentTimeInterval(content, zoom) : KesTimeIntervalOutset(m_allowed, 100 / zoom);
    const double v = KesTimeIntervalDuration(visible);
    // With a range of -50 to 150 and 80 visible, the focus may run from -50 to 70, where the
    // visible part ends at 150.
    if (KesTimeIntervalDuration(i) > v) return {i.min, i.max - v};
    return {i.min - v, i.min};
}

std::optional<KesHookCameraLimits> KesHookValueAxis::cameraLimits(KesTimeInterval content, KesTimeInterval visible, double zoom, double width,
                                                                  double sideViewWidth) const
{
    const double rowWidth = width - sideViewWidth;
    // Written as a negation so that a NaN width is refused as well.
    if (!(rowWidth > 0)) return std::nullopt;
    const KesTimeInterval f = focusTimeInterval(content, visible, zoom);
    KesHookCameraLimits limits;
    limits.focusPointFrameForNormalization = cg::Rect(f.min, 0, KesTimeIntervalDuration(f), 0);
    if (isInfinitelyScrollable()) {
        // The focus may roam the whole allowed interval here, while the normalization frame still
        // follows the padded content.
        limits.focusPointFrame = cg::Rect(m_allowed.min, 0, KesTimeIntervalDuration(m_allowed), 0);
        limits.minZoom = m_step / 100;
    } else {
        limits.focusPointFrame = limits.focusPointFrameForNormalization;
        // For 0 to 100 at zoom 2 the padded range is 200 long, so a 400 wide row gives a minimum
        // of 2, at which that range just fills it.
        limits.minZoom = rowWidth / KesTimeIntervalDuration(KesTimeIntervalOutset(m_allowed, 100 / zoom));
    }
    // At this zoom ten steps fill the row: 400 wide with step 1 gives 40.
    limits.maxZoom = rowWidth / m_step / 10;
    return limits;
}

KesHookScrollerState KesHookValueAxis::scroller(double focusX, KesTimeInterval content, KesTimeInterval visible, double zoom) const
{
    const KesTimeInterval f = focusTimeInterval(content, visible, zoom);
    KesHookScrollerState state;
    // std::clamp needs its bounds in order, hence the min and max. A range of zero length gives 0
    // / 0, a NaN that becomes 0 below.
    const double value = (std::clamp(focusX, std::min(f.min, f.max), std::max(f.min, f.max)) - f.min) / KesTimeIntervalDuration(f);
    state.value = std::isnan(value) ? 0 : value;
    // The knob is measured against the padded content even when the allowed interval is finite.
    const double knob = KesTimeIntervalDuration(visible) / KesTimeIntervalDuration(scrolledContentTimeInterval(content, zoom));
    state.knobProportion = std::isnan(knob) ? 1 : knob;
    return state;
}
