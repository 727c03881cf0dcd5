#pragma once
// Where content dragged from other applications would land on the canvas:
// the scene under the pointer with its root layer, the pointer cast onto
// that layer's plane, and the topmost visible layer there that takes one of
// the content's kinds. Both the drag-over feedback and the drop read it.

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesSceneNavigator.h"

#include <vector>

class KesContentDropTarget {
public:
    KesContentDropTarget(const KesSystemEvent &event, const KesContext &context);

    const std::vector<KesContentObjectPtr> &contentObjects() const { return m_objects; }
    // Null outside every scene.
    const KesSceneNavigatorPtr &scene() const { return m_scene; }
    // The topmost visible layer under the pointer that accepts the kind of at
    // least one object (the scene's root layer itself among them); null for none.
    const KesLayerNavigatorPtr &targetLayer() const { return m_target; }
    // The first image (or video) object when the target takes images (or
    // videos); null otherwise.
    KesContentObjectPtr replacingObjectOfType(KesContentType type) const;
    // The pointer snapped as a new layer's first point in the scene's root
    // layer (guides and grid), in the root layer's space; the snapping guides
    // when asked. Bad without a scene or when the ray misses the plane.
    KesPoint3D snappedPointInScene(std::vector<KesInterfacePtr> *guides) const;

private:
    const KesSystemEvent &m_event;
    const KesContext &m_context;
    std::vector<KesContentObjectPtr> m_objects;
    KesSceneNavigatorPtr m_scene;
    KesLayerNavigatorPtr m_root;
    KesLayerNavigatorPtr m_target;
};
