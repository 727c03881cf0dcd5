#pragma once
// The controller of the transition timeline: the animation timeline's
// controller over the transition's nested container, with the transition
// timeline view, and the lookup the transition's commands use to find the
// animation group of an object: the whole transition for nil, its build-in,
// build-out and rebuild sections for 1, 2 and 3, and a layer's own group
// for a layer of the edited scene.

#include "timelines/controllers/KesAnimationTimelineController.h"

#include "navigators/KesAnimationGroupNavigator.h"

class KesTransitionTimelineController final : public KesAnimationTimelineController {
public:
    static std::shared_ptr<KesTransitionTimelineController> timelineControllerWithContextBridge(const std::shared_ptr<KesContextBridge> &bridge,
                                                                                               QWidget *viewToSubstitute);
    QString nibName() const override { return QStringLiteral("KesTransitionTimeline"); }
    // Anything else fails ("Failed to find animationGroupNavigator for this object.").
    KesAnimationGroupNavigatorPtr animationGroupNavigatorForObject(const KesObjectPtr &object) const;

protected:
    KesTimelineView *makeTimelineView() override;

private:
    KesTransitionTimelineController() = default;
};
