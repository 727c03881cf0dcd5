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

#include <memory>
#include <mutex>
#include <vector>

using KesGizmoList = std::vector<KesPointerTargetPtr>;

// What one list keeps for the next: the layer outlines of every scene, which
// name their layers by place (KesLayerPlace.h), with the layers they were
// made of. A list built with it takes over the outlines of every layer that
// keeps its place and key, and moves each scene's root place on to the new
// model, so a drag step makes no outline or navigator for the layers it left
// alone (nor for the moved one, which keeps its place) and walks only the
// path to what changed; the list is equal to one built without it.
class KesGizmoListCache {
public:
    KesGizmoListCache();
    ~KesGizmoListCache();
    KesGizmoListCache(const KesGizmoListCache &) = delete;
    KesGizmoListCache &operator=(const KesGizmoListCache &) = delete;
    // Forgets the last list.
    void clear();

    // The kept trees (KesNavigator+Gizmos.cpp).
    struct Node;
    struct State;
    State &state() { return *m_state; }

private:
    std::unique_ptr<State> m_state;
};

// Every scene's handles, the edited scene first, then the transition cables,
// without the handles hidden in the settings' run loop; with a cache, the
// outlines the last list made are taken over where their layers are unchanged.
KesGizmoList gizmosWithSettings(const KesModelNavigator &modelNavigator, const KesModelSettings &settings, KesGizmoListCache *cache = nullptr);
// One scene's handles; the group is the scene's transition group (empty for none).
KesGizmoList sceneGizmosWithTransitionGroup(const KesSceneNavigator &sceneNavigator, const KesSceneArray &transitionGroup);
// The manipulation handles of a layer and, recursively, of its edited or selected sublayers.
KesGizmoList gizmosWhenLayerIsSelected(const KesLayerNavigatorPtr &layerNavigator, bool selected, bool multiselected, bool edited,
                                       bool wantsNestedGizmos, bool wantsEventButton);
// The hover outlines of a layer's tree, sublayers before the layer, front before back.
KesGizmoList layerOutlineGizmosWhenLayerIsSelected(const KesLayerNavigatorPtr &layerNavigator, bool selected, bool edited);
// The stable partition of the scene's list: the priority classes first, each part in its order.
void moveGizmosOfPriorityClassesToFront(KesGizmoList &gizmos);

// The handle lists as the canvas's installed source. The installed one
// builds every list from nothing; each canvas gets a source of its own that
// builds each list from the one before (keepsLastList), so that the last
// list's model goes with the canvas.
class KesNavigatorGizmoLists final : public KesGizmoListSource {
public:
    explicit KesNavigatorGizmoLists(bool keepsLastList = false);
    std::vector<KesPointerTargetPtr> gizmosWithSettings(const KesModelPtr &model, const KesModelSettingsPtr &settings) const override;
    std::shared_ptr<const KesGizmoListSource> sourceForOneCanvas() const override;

private:
    // Guarded: a source may be asked from more than one place.
    mutable std::mutex m_mutex;
    mutable std::unique_ptr<KesGizmoListCache> m_cache;
};
