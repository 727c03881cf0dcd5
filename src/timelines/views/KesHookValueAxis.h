#pragma once
// The horizontal axis of one driver view: the master attribute's values
// instead of time. It derives the intervals the view scrolls and zooms over
// from the driver (its master's kind and current value, its slaves'
// keyframes) and the camera limits, scroller value and knob the view applies
// after every change. Pure arithmetic without widgets, so the tests read it
// directly; intervals are {min, max} in the master attribute's units.
//
//   allowed   {the kind's minimum or −1000000, its maximum or 1000000}
//   content   the slaves' keyframe spans and the master's value, or, when
//             that lasts nothing, the master's value ± the kind's default
//             range cut to the allowed interval (null when apart)
//   focus     the left-edge values the scroller spans
//
// A view no wider than its side view has no camera limits: the camera keeps
// its old ones until the next frame change.

#include "animation/KesAttributeKind.h"
#include "animation/KesTimeInterval.h"
#include "editor/KesContext.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/geometry/CGGeometry.h"

#include <optional>

class KesAttribute;

struct KesHookCameraLimits {
    cg::Rect focusPointFrame;
    cg::Rect focusPointFrameForNormalization;
    double minZoom = 0;
    double maxZoom = 0;
};

struct KesHookScrollerState {
    double value = 0;
    double knobProportion = 1;
};

class KesHookValueAxis {
public:
    KesHookValueAxis() = default;
    explicit KesHookValueAxis(const KesAttribute &masterAttribute);

    KesAttributeKind kind() const { return m_kind; }
    KesTimeInterval allowedTimeInterval() const { return m_allowed; }
    // The kind's default editing step (0.01 for the percent kinds, else 1).
    double defaultMasterValueStep() const { return m_step; }
    // Unless the kind has both a minimum and a maximum.
    bool isInfinitelyScrollable() const;

    KesTimeInterval contentTimeInterval(const KesSceneNavigator::KesHook &hook, const KesContext *context) const;
    // The content with 100 view points at each end.
    static KesTimeInterval scrolledContentTimeInterval(KesTimeInterval content, double zoom);
    KesTimeInterval focusTimeInterval(KesTimeInterval content, KesTimeInterval visible, double zoom) const;
    std::optional<KesHookCameraLimits> cameraLimits(KesTimeInterval content, KesTimeInterval visible, double zoom, double width,
                                                    double sideViewWidth) const;
    KesHookScrollerState scroller(double focusX, KesTimeInterval content, KesTimeInterval visible, double zoom) const;

private:
    KesAttributeKind m_kind = KesAttributeKind_Position;
    KesTimeInterval m_allowed{-1000000, 1000000};
    double m_step = 1;
};
