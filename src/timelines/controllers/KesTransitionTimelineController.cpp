/*
 * Resolves which animation group a transition command works on, and creates the controller with
 * its timeline view. The lookup reads the controller's context afresh on each call, goes through
 * its model to the edited scene, and then branches on the type of the object given. A branch that
 * finds no match falls through to one shared failure at the end.
 */
#include "timelines/controllers/KesTransitionTimelineController.h"

#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneTransitionNavigator.h"
#include "timelines/views/KesTransitionTimelineView.h"

std::shared_ptr<KesTransitionTimelineController> KesTransitionTimelineController::timelineControllerWithContextBridge(
    const std::shared_ptr<KesContextBridge> &bridge, QWidget *viewToSubstitute)
{
    // The constructor is private, so the object is made with new here, inside the class, where
    // std::make_shared could not reach it.
    return makeWithContextBridge(std::shared_ptr<KesTransitionTimelineController>(new KesTransitionTimelineController()), bridge, viewToSubstitute);
}

KesTimelineView *KesTransitionTimelineController::makeTimelineView() { return new KesTransitionTimelineView; }

KesAnimationGroupNavigatorPtr KesTransitionTimelineController::animationGroupNavigatorForObject(const KesObjectPtr &object) const
{
    // Each step passes null on, so a missing context or model ends in the same failure as a
    // missing scene.
    const KesContextPtr shown = context();
    const KesModelPtr model = shown ? shown->model() : nullptr;
    const KesSceneNavigatorPtr scene = model ? KesModelNavigator::navigatorWithModel(model)->navigatorToEditedScene() : nullptr;
    if (!scene) KES_FAIL("Failed to find animationGroupNavigator for this object.");
    if (!object) return scene->navigatorToAnimationGroup();
    // A number matches only when the edited scene is a transition: 2 on a plain scene, or 4 on a
    // transition, reaches the failure below.
    if (const auto *number = dynamic_cast<const ns::Number *>(object.get())) {
        const auto transition = std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(scene);
        const long section = number->integerValue();
        if (transition && section == 1) return transition->navigatorToAnimationGroupBuildIn();
        if (transition && section == 2) return transition->navigatorToAnimationGroupBuildOut();
        if (transition && section == 3) return transition->navigatorToAnimationGroupRebuild();
    } else if (const auto *layer = dynamic_cast<const KesLayer *>(object.get())) {
        // The navigator must hold the very object passed in; a different object for the layer is
        // refused.
        if (const KesLayerNavigatorPtr navigator = scene->navigatorToLayer(layer))
            if (navigator->layer().get() == layer) return navigator->navigatorToAnimationGroup();
    }
    KES_FAIL("Failed to find animationGroupNavigator for this object.");
}
