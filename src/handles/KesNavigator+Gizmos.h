#pragma once
// The handle lists of a model: which handles exist on the canvas and in
// which order, decided in one place. The order is the order of hit testing
// (the first handle that contains the pointer wins) and the reverse of the
// drawing order. The navigators sit below the handles, so these are
// functions taking the navigator first.

#include "editor/KesEditorForward.h"
#include "editor/KesGizmoListSource.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"

#include <vector>

using KesGizmoList = std::vector<KesPointerTargetPtr>;

// Every scene's handles, the edited scene first, then the transition cables,
// without the handles hidden in the settings' run loop.
KesGizmoList gizmosWithSettings(const KesModelNavigator &modelNavigator, const KesModelSettings &settings);
// One scene's handles; the group is the scene's transition group (empty for none).
KesGizmoList sceneGizmosWithTransitionGroup(const KesSceneNavigator &sceneNavigator, const KesSceneArray &transitionGroup);
// The manipulation handles of a layer and, recursively, of its edited or selected sublayers.
KesGizmoList gizmosWhenLayerIsSelected(const KesLayerNavigatorPtr &layerNavigator, bool selected, bool multiselected, bool edited,
                                       bool wantsNestedGizmos, bool wantsEventButton);
// The hover outlines of a layer's tree, sublayers before the layer, front before back.
KesGizmoList layerOutlineGizmosWhenLayerIsSelected(const KesLayerNavigatorPtr &layerNavigator, bool selected, bool edited);
// The stable partition of the scene's list: the priority classes first, each part in its order.
void moveGizmosOfPriorityClassesToFront(KesGizmoList &gizmos);

// The handle lists as the canvas's installed source.
class KesNavigatorGizmoLists final : public KesGizmoListSource {
public:
    std::vector<KesPointerTargetPtr> gizmosWithSettings(const KesModelPtr &model, const KesModelSettingsPtr &settings) const override;
};
