#include "timelines/core/builders/KesAnimationTimelineGizmoBuilder.h"

#include "animation/KesValueProvider_Keyframed.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "model/KesSceneTransition.h"
#include "platform/core/NSIndexSet.h"
#include "timelines/core/gizmos/KesGizmo_AnimationKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_AnimationTimingFunction.h"
#include "timelines/core/gizmos/KesGizmo_AttributeLabel.h"
#include "timelines/core/gizmos/KesGizmo_Ruler.h"
#include "timelines/core/gizmos/KesGizmo_Timeline.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroupEdge.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayhead.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayheadLine.h"

#include <algorithm>
#include <unordered_map>

namespace {

using TimelineGizmos = std::vector<KesInterfacePtr>;

// The keyframed provider of an attribute with an animation-timeline row, else nil.
const KesValueProvider_Keyframed *keyframedRowProvider(const KesAttributePtr &attribute)
{
    if (!attribute->isAnimated()) return nullptr;
    const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(attribute->value().get());
    return keyframed && !keyframed->isHooked() ? keyframed : nullptr;
}

bool indexesContain(const ns::IndexSetPtr &indexes, std::size_t index) { return indexes && indexes->containsIndex(index); }
bool middleSelected(std::uint64_t selection) { return (selection & KesTimeIntervalSelection_Middle) != 0; }
bool samePosition(KesTimelinePosition a, KesTimelinePosition b) { return a.timelinesAbove == b.timelinesAbove && a.dividersAbove == b.dividersAbove; }
bool sameInterval(KesTimeInterval a, KesTimeInterval b) { return a.min == b.min && a.max == b.max; }

void addGroupEdges(TimelineGizmos &into, const KesAnimationGroupNavigatorPtr &group, KesTimeInterval interval, KesTimelinePosition position,
                   KesTimelinePosition span)
{
    for (long edge : {0L, 1L})
        into.push_back(KesGizmo_TimelineAnimationGroupEdge::gizmoWithAnimationGroupNavigator(group, interval, 0, edge, position, span));
}

} // namespace

// What the builder read of one layer object at one place of the tree, and
// of the subtree below it. Shared between builds while the layer is the
// same object.
struct KesAnimationTimelineGizmoBuilder::Node {
    KesLayerPtr layer;
    // The layer's own: its timeline attributes' keyframe times, its rows
    // (0 without a timeline attribute), whether every keyframe value is plain.
    KesTimeInterval interval = KesTimeIntervalEmptySeed;
    std::int64_t rows = 0;
    bool plainValues = true;
    // The subtree's, the layer included.
    std::int64_t layers = 1;
    std::int64_t subtreeRows = 0;
    std::int64_t layersWithKeyframes = 0;
    KesTimeInterval subtreeInterval = KesTimeIntervalEmptySeed;
    std::vector<NodePtr> sublayers;
};

// One layer's rows in the last list: the layer object, where its block began.
struct KesAnimationTimelineGizmoBuilder::Block {
    const KesLayer *layer;
    KesTimelinePosition position;
    std::int64_t rows;
    bool plainValues;
};

// The scene-wide parts the last list drew.
struct KesAnimationTimelineGizmoBuilder::SceneKey {
    QString name;
    KesAnimationGroupPtr animationGroup;
    KesTimeInterval interval;
    KesTimelinePosition span;
    std::int64_t layers;
    bool isTransition;
};

KesAnimationTimelineGizmoBuilder::KesAnimationTimelineGizmoBuilder() = default;
KesAnimationTimelineGizmoBuilder::~KesAnimationTimelineGizmoBuilder() = default;

KesTimeInterval KesAnimationTimelineGizmoBuilder::lastSceneAnimationTimeInterval() const
{
    // The scene keeps its layers' answers between edits as this builder keeps its reads.
    return m_sceneObject ? m_sceneObject->animationTimeInterval() : KesTimeIntervalEmptySeed;
}

void KesAnimationTimelineGizmoBuilder::reset()
{
    m_root = nullptr;
    m_sceneObject = nullptr;
    m_blocks.clear();
    m_scene.reset();
    m_drawsAsBefore = false;
    m_changedRowSpans.reset();
}

KesAnimationTimelineGizmoBuilder::NodePtr KesAnimationTimelineGizmoBuilder::nodeForLayer(const KesLayerPtr &layer, const NodePtr &old)
{
    if (old && old->layer == layer) return old;
    auto node = std::make_shared<Node>();
    node->layer = layer;
    ++m_layersRead;
    std::int64_t attributes = 0;
    for (const KesAttributePtr &attribute : layer->attributes()) {
        const KesValueProvider_Keyframed *keyframed = keyframedRowProvider(attribute);
        if (!keyframed) continue;
        ++attributes;
        for (double time : keyframed->times()) node->interval = KesTimeIntervalUnionWithTime(node->interval, time);
        for (const KesValueProviderPtr &value : keyframed->values()) node->plainValues = node->plainValues && (!value || value->isKesValue());
    }
    if (attributes > 0) node->rows = layer->animationGroup()->isExpanded() ? attributes + 1 : 1;
    node->subtreeRows = node->rows;
    node->layersWithKeyframes = attributes > 0 ? 1 : 0;
    node->subtreeInterval = node->interval;

    // The sublayers: the old one at the same index when it is the same
    // object or the same layer made anew (an edit of one layer leaves its
    // siblings in their places, and no two layers share an identity), else
    // the old one of that object wherever it stood, else the old one at the
    // index to compare with below. Only a sublayer of another identity at
    // its index looks among the old ones: the common edit reads no sibling.
    const KesLayerArray &sublayers = layer->sublayers();
    const std::vector<NodePtr> *oldSublayers = old ? &old->sublayers : nullptr;
    std::unordered_map<const KesLayer *, NodePtr> oldByLayer;
    bool indexed = false;
    node->sublayers.reserve(sublayers.size());
    for (std::size_t i = 0; i < sublayers.size(); ++i) {
        const KesLayerPtr &sublayer = sublayers[i];
        NodePtr previous = oldSublayers && i < oldSublayers->size() ? (*oldSublayers)[i] : nullptr;
        const bool madeAnewInPlace = previous && previous->layer != sublayer && oldSublayers->size() == sublayers.size() &&
                                     KesIsEqual(previous->layer->redovovID(), sublayer->redovovID());
        if (oldSublayers && !madeAnewInPlace && (!previous || previous->layer != sublayer)) {
            if (!indexed) {
                for (const NodePtr &child : *oldSublayers) oldByLayer.emplace(child->layer.get(), child);
                indexed = true;
            }
            const auto found = oldByLayer.find(sublayer.get());
            if (found != oldByLayer.end()) previous = found->second;
            else if (oldSublayers->size() != sublayers.size()) previous = nullptr;
        }
        NodePtr child = nodeForLayer(sublayer, previous);
        node->layers += child->layers;
        node->subtreeRows += child->subtreeRows;
        node->layersWithKeyframes += child->layersWithKeyframes;
        node->subtreeInterval = KesTimeIntervalUnion(node->subtreeInterval, child->subtreeInterval);
        node->sublayers.push_back(std::move(child));
    }
    return node;
}

std::vector<KesInterfacePtr> KesAnimationTimelineGizmoBuilder::gizmosForScene(const KesSceneNavigatorPtr &sceneNavigator)
{
    m_layersRead = 0;
    const KesScenePtr &scene = sceneNavigator->scene();
    const KesLayerNavigatorPtr rootNavigator = sceneNavigator->navigatorToRootLayer();
    m_root = nodeForLayer(rootNavigator->layer(), m_root);
    m_sceneObject = scene;
    const Node &root = *m_root;

    const KesTimeInterval sceneInterval = root.subtreeInterval;
    const bool sceneExpanded = scene->animationGroup()->isExpanded();
    const KesTimelinePosition sceneSpan =
        sceneExpanded ? KesTimelinePositionMake(1 + root.subtreeRows, 1 + root.layersWithKeyframes) : KesTimelinePositionMake(1, 0);
    auto sceneKey = std::make_unique<SceneKey>(SceneKey{scene->name(), scene->animationGroup(), sceneInterval, sceneSpan, root.layers,
                                                        dynamic_cast<const KesSceneTransition *>(scene.get()) != nullptr});
    const bool sceneDrawsAsBefore = m_scene && m_scene->name == sceneKey->name && m_scene->animationGroup == sceneKey->animationGroup &&
                         sameInterval(m_scene->interval, sceneInterval) && samePosition(m_scene->span, sceneSpan) && m_scene->layers == root.layers &&
                         m_scene->isTransition == sceneKey->isTransition;
    m_scene = std::move(sceneKey);

    KesTimelinePosition p = KesTimelinePositionMake(0, 1);
    TimelineGizmos main, edges;
    const KesAnimationGroupNavigatorPtr sceneGroup = sceneNavigator->navigatorToAnimationGroup();
    addGroupEdges(edges, sceneGroup, sceneInterval, p, sceneSpan);
    main.push_back(KesGizmo_TimelineAnimationGroup::gizmoWithAnimationGroupNavigator(sceneGroup, sceneInterval, 0, p, sceneSpan,
                                                                                      static_cast<unsigned long>(root.layers),
                                                                                      middleSelected(scene->animationGroup()->selection()), false));
    p.timelinesAbove += 1;

    std::vector<Block> blocks;
    if (sceneExpanded) {
        // One layer's block: its bar and edges, and when expanded its rows.
        const auto addBlock = [&](const Node &node, const KesLayerNavigatorPtr &navigator) {
            const KesLayerPtr &layer = node.layer;
            p.dividersAbove += 1;
            blocks.push_back(Block{layer.get(), p, node.rows, node.plainValues});
            const KesTimelinePosition span = KesTimelinePositionMake(node.rows, 0);
            const KesAnimationGroupNavigatorPtr group = navigator->navigatorToAnimationGroup();
            const std::vector<KesAttributePtr> attributes = layer->attributes();
            addGroupEdges(edges, group, node.interval, p, span);
            main.push_back(KesGizmo_TimelineAnimationGroup::gizmoWithAnimationGroupNavigator(group, node.interval, 0, p, span, attributes.size(),
                                                                                              middleSelected(layer->animationGroup()->selection()), false));
            p.timelinesAbove += 1;
            if (!layer->animationGroup()->isExpanded()) return;
            TimelineGizmos rows;
            for (const KesAttributePtr &attribute : attributes) {
                const KesValueProvider_Keyframed *keyframed = keyframedRowProvider(attribute);
                if (!keyframed) continue;
                KesGizmo_KeyframePtr first;
                const ns::IndexSetPtr &segments = keyframed->selectedTimingFunctionIndexes();
                for (std::size_t i = 0; i < keyframed->times().size(); ++i) {
                    const bool adjacent = indexesContain(segments, i) || (i > 0 && indexesContain(segments, i - 1));
                    const auto keyframe = KesGizmo_AnimationKeyframe::gizmoWithLayerNavigator(
                        navigator, p, attribute, i, indexesContain(keyframed->selectedKeyframeIndexes(), i), adjacent);
                    rows.push_back(keyframe);
                    if (i == 0) first = keyframe;
                    if (i > 0)
                        rows.insert(rows.begin(), KesGizmo_AnimationTimingFunction::gizmoWithLayerNavigator(navigator, 0, p, attribute, i - 1,
                                                                                                             indexesContain(segments, i - 1)));
                }
                rows.push_back(KesGizmo_AttributeLabel::gizmoWithLayerNavigator(navigator, first, 0, p, attribute));
                rows.insert(rows.begin(), KesGizmo_Timeline::gizmoWithLayerNavigator(navigator, p, attribute, node.interval.max, 0));
                p.timelinesAbove += 1;
            }
            main.insert(main.end(), rows.begin(), rows.end());
        };
        // The navigators' order: a layer, then its sublayers from the last to
        // the first, each with its own below it. Only subtrees holding a
        // layer with keyframes are entered, so only they get navigators.
        const auto visit = [&](const auto &self, const Node &node, const KesLayerNavigatorPtr &navigator) -> void {
            if (node.rows > 0) addBlock(node, navigator);
            for (std::size_t i = node.sublayers.size(); i-- > 0;) {
                const Node &child = *node.sublayers[i];
                if (child.layersWithKeyframes == 0) continue;
                self(self, child, navigator->navigatorToSublayerAtIndex(long(i)));
            }
        };
        if (root.layersWithKeyframes > 0) visit(visit, root, rootNavigator);
    }
    // The blocks in the same places with as many rows: only those read anew,
    // or holding a value that reads other parts of the model, may draw otherwise.
    bool inPlace = sceneDrawsAsBefore && blocks.size() == m_blocks.size();
    std::vector<RowSpan> changed;
    for (std::size_t i = 0; inPlace && i < blocks.size(); ++i) {
        const Block &now = blocks[i], &before = m_blocks[i];
        inPlace = samePosition(now.position, before.position) && now.rows == before.rows;
        if (inPlace && (now.layer != before.layer || !now.plainValues || !before.plainValues)) changed.push_back(RowSpan{now.position, now.rows});
    }
    m_blocks = std::move(blocks);
    m_drawsAsBefore = inPlace && changed.empty();
    if (inPlace) m_changedRowSpans = std::move(changed);
    else m_changedRowSpans.reset();

    main.insert(main.end(), edges.begin(), edges.end());
    main.push_back(KesGizmo_TimelinePlayheadLine::gizmoWithSceneNavigator(sceneNavigator));
    // The keyframes as one block, in their order, after everything else.
    TimelineGizmos keyframes;
    const auto isKeyframe = [](const KesInterfacePtr &gizmo) { return dynamic_cast<const KesGizmo_Keyframe *>(gizmo.get()) != nullptr; };
    std::copy_if(main.begin(), main.end(), std::back_inserter(keyframes), isKeyframe);
    main.erase(std::remove_if(main.begin(), main.end(), isKeyframe), main.end());
    main.insert(main.end(), keyframes.begin(), keyframes.end());
    main.push_back(KesGizmo_Ruler::gizmo());
    main.push_back(KesGizmo_TimelinePlayhead::gizmoWithSceneNavigator(sceneNavigator));
    std::reverse(main.begin(), main.end());
    return main;
}
