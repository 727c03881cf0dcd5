#pragma once
// The animation timeline's handle list built again after each edit in
// proportion to what the edit changed. The model is immutable, so a layer
// that is the very object it was holds the same attributes, keyframes,
// selection and sublayers: the builder keeps, for each place of the layer
// tree, what it read of that layer (its timeline attributes' count, their
// keyframes' interval, its rows) and of the subtree below it (its layers,
// rows, layers with keyframes and interval), and reads again only the
// layers an edit made new, comparing the sublayers of a new layer with its
// old ones by identity. Navigators are made only down to the layers with
// keyframes, whose handles are made on the new model's navigators. A drag
// of one card among thousands without animation reads the card and
// compares its siblings by pointer.
//
// The list is the one animationTimelineGizmos answers for the same scene,
// handle for handle (a fresh builder makes it). drawsAsBefore says whether
// the last list draws what the one before it drew: the same scene (its
// name, animation group, interval, spans and layer count) and every layer's
// rows made from the very layer object at the same place, where every
// keyframe value is a plain value (one that reads no other part of the
// model). Where it does not, changedRowSpans may still say that only some
// layers' rows may draw otherwise: the same scene and the same blocks of rows
// in the same places, of which only those listed were read anew (or hold a
// value that reads other parts of the model). Main thread only, one builder
// per view.

#include "animation/KesTimeInterval.h"
#include "foundation/KesValueBoxing.h"
#include "navigators/KesSceneNavigator.h"
#include "geometry/KesInterface.h"

#include <memory>
#include <optional>
#include <vector>

class KesAnimationTimelineGizmoBuilder {
public:
    KesAnimationTimelineGizmoBuilder();
    ~KesAnimationTimelineGizmoBuilder();
    KesAnimationTimelineGizmoBuilder(const KesAnimationTimelineGizmoBuilder &) = delete;
    KesAnimationTimelineGizmoBuilder &operator=(const KesAnimationTimelineGizmoBuilder &) = delete;

    // Every handle of the scene's animation timeline, in hit-test order.
    std::vector<KesInterfacePtr> gizmosForScene(const KesSceneNavigatorPtr &sceneNavigator);
    // Whether the last list draws what the list before it drew (no after the first).
    bool drawsAsBefore() const { return m_drawsAsBefore; }
    // One layer's rows: where its block begins and how many rows it has.
    struct RowSpan {
        KesTimelinePosition position;
        std::int64_t rows;
    };
    // When the last list draws as the one before it but within these rows'
    // spans (empty when it draws as before), the spans; nothing when more
    // may draw otherwise (another scene, rows added, removed or moved) or
    // after the first list.
    const std::optional<std::vector<RowSpan>> &changedRowSpans() const { return m_changedRowSpans; }
    // The layers whose attributes the last list read (those new to the builder).
    std::size_t layersReadInLastBuild() const { return m_layersRead; }
    // The scene of the last list (null before the first), and what its
    // animationTimeInterval answers.
    const KesScene *lastScene() const { return m_sceneObject.get(); }
    KesTimeInterval lastSceneAnimationTimeInterval() const;
    // Forgets everything read: the next list reads every layer.
    void reset();

private:
    struct Node;
    struct Block;
    struct SceneKey;
    using NodePtr = std::shared_ptr<const Node>;
    NodePtr nodeForLayer(const KesLayerPtr &layer, const NodePtr &old);

    NodePtr m_root;
    KesScenePtr m_sceneObject;
    std::vector<Block> m_blocks;
    std::unique_ptr<SceneKey> m_scene;
    bool m_drawsAsBefore = false;
    std::optional<std::vector<RowSpan>> m_changedRowSpans;
    std::size_t m_layersRead = 0;
};
