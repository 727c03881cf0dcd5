#include "handles/KesNavigator+Gizmos.h"

#include "handles/KesArcPath+Gizmos.h"
#include "handles/KesGizmo_AddEvent.h"
#include "handles/KesGizmo_BezierControlPoint.h"
#include "handles/KesGizmo_BezierFinishExtending.h"
#include "handles/KesGizmo_BezierOutline.h"
#include "handles/KesGizmo_BezierSegment.h"
#include "handles/KesGizmo_BezierStartExtending.h"
#include "handles/KesGizmo_Box.h"
#include "handles/KesGizmo_Gradient.h"
#include "handles/KesGizmo_GradientGuide.h"
#include "handles/KesGizmo_GradientPoint.h"
#include "handles/KesGizmo_GradientRadius.h"
#include "handles/KesGizmo_Home.h"
#include "handles/KesGizmo_LayerAnchor.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_LayerResize.h"
#include "handles/KesGizmo_LayerRotate.h"
#include "handles/KesGizmo_LayerScroll.h"
#include "handles/KesGizmo_LayerSelection.h"
#include "handles/KesGizmo_Perspective.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "handles/KesGizmo_SceneResize.h"
#include "handles/KesGizmo_SceneTitleArea.h"
#include "model/KesModel.h"
#include "model/KesSceneTransition.h"
#include "navigators/KesPathNavigator.h"
#include "paths/KesPath.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesStroke.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

namespace {

template <class Range> void appendGizmos(KesGizmoList &list, const Range &gizmos)
{
    for (const auto &gizmo : gizmos)
        if (auto target = std::dynamic_pointer_cast<const KesPointerTarget>(gizmo)) list.push_back(std::move(target));
}

void appendGizmo(KesGizmoList &list, const KesPointerTargetPtr &gizmo)
{
    if (gizmo) list.push_back(gizmo);
}

// Which of a layer's sublayers are selected, asked once per sublayer: a set
// once the selection is large, so a selection of n sublayers costs n, not n².
class KesSelectedSublayerSet {
public:
    explicit KesSelectedSublayerSet(const KesLayerArray &selected) : m_selected(selected)
    {
        if (selected.size() > 16)
            for (const KesLayerPtr &layer : selected) m_set.insert(layer.get());
    }
    bool contains(const KesLayer *layer) const
    {
        if (!m_set.empty()) return m_set.count(layer) > 0;
        return std::any_of(m_selected.begin(), m_selected.end(), [&](const KesLayerPtr &l) { return l.get() == layer; });
    }

private:
    const KesLayerArray &m_selected;
    std::unordered_set<const KesLayer *> m_set;
};

// A bezier layer's path, or nullptr.
KesPathPtr bezierPathOf(const KesLayerNavigatorPtr &navigator)
{
    if (navigator->layer()->kind() != KesLayerKind_Bezier) return nullptr;
    const KesPathNavigatorPtr path = navigator->navigatorToPath();
    return path ? path->path() : nullptr;
}

void appendGradientGizmos(KesGizmoList &list, const KesLayerNavigatorPtr &navigator)
{
    const KesLayerPtr &layer = navigator->layer();
    if (layer->fill() && layer->fill()->visiblePaintKind() == KesPaintKind_Gradient)
        appendGizmos(list, std::dynamic_pointer_cast<const KesPaintGradient>(layer->fill()->paint())->gizmosForLayerNavigator(navigator, "fill_"));
    if (layer->stroke() && layer->stroke()->visiblePaintKind() == KesPaintKind_Gradient)
        appendGizmos(list,
                     std::dynamic_pointer_cast<const KesPaintGradient>(layer->stroke()->paint())->gizmosForLayerNavigator(navigator, "stroke_"));
}

} // namespace

void moveGizmosOfPriorityClassesToFront(KesGizmoList &gizmos)
{
    // Compared by exact class. The selection handles, the perspective handle,
    // the box and the layer outlines are not among them: what they overlap is
    // hit first.
    static const std::type_index priority[] = {
        typeid(KesGizmo_LayerResize_Multiple),  typeid(KesGizmo_LayerRotate_Multiple), typeid(KesGizmo_LayerResize_Single),
        typeid(KesGizmo_LayerScrollContent),    typeid(KesGizmo_LayerScroll),          typeid(KesGizmo_LayerRotate_Single),
        typeid(KesGizmo_LayerAnchor),           typeid(KesGizmo_GradientRadius),       typeid(KesGizmo_GradientPoint),
        typeid(KesGizmo_GradientGuide),         typeid(KesGizmo_Gradient),             typeid(KesGizmo_AddEvent),
        typeid(KesGizmo_Home),
        typeid(KesGizmo_BezierOutline),         typeid(KesGizmo_BezierSegment),        typeid(KesGizmo_BezierControlPoint),
        typeid(KesGizmo_BezierStartExtending),  typeid(KesGizmo_BezierFinishExtending),
    };
    // Each class is looked up in the table once (a list holds thousands of outlines of one class).
    std::unordered_map<const std::type_info *, bool> isPriority;
    std::stable_partition(gizmos.begin(), gizmos.end(), [&](const KesPointerTargetPtr &g) {
        const KesPointerTarget &target = *g;
        const std::type_info &type = typeid(target);
        const auto known = isPriority.find(&type);
        if (known != isPriority.end()) return known->second;
        const bool found = std::find(std::begin(priority), std::end(priority), std::type_index(type)) != std::end(priority);
        isPriority.emplace(&type, found);
        return found;
    });
}

// ---- the outlines kept from one list to the next

// One layer of a kept outline tree: its navigator (null where the layer
// outlines nothing: hidden, or selected without sublayers), its plain outline
// (null for a selected layer), the flags it was made with, and the nodes of
// its sublayers in sublayer order (none below a hidden layer).
struct KesGizmoListCache::Node {
    KesLayerNavigatorPtr navigator;
    KesPointerTargetPtr outline;
    bool selected = false;
    bool edited = false;
    std::vector<Node> children;
};

struct KesGizmoListCache::State {
    // The last list's trees, one per scene, by the scene's identity.
    std::vector<std::pair<KesRedovovIDPtr, Node>> scenes;
};

KesGizmoListCache::KesGizmoListCache() : m_state(std::make_unique<State>()) {}
KesGizmoListCache::~KesGizmoListCache() = default;
void KesGizmoListCache::clear() { m_state->scenes.clear(); }

namespace {

using KesOutlineNode = KesGizmoListCache::Node;

// The outlines of the node's layer tree (its navigator and flags set)
// appended, the node filled in: a hidden layer outlines nothing, nor does a
// selected one without sublayers. `old` is the same layer's node of the last
// list (or nullptr, when nothing is taken over); `same` says that it
// holds this very layer object with the same flags and key, so that its whole
// tree is taken over, re-rooted under the new navigator.
void kesAppendOutlinesTakingOver(KesGizmoList &list, KesOutlineNode &node, const KesOutlineNode *old, bool same)
{
    const KesLayerNavigatorPtr &navigator = node.navigator;
    const KesLayerPtr &layer = navigator->layer();
    if (!layer->isVisible()) return;
    const KesLayerArray &sublayers = layer->sublayers();
    node.children.resize(sublayers.size());
    if (same) {
        for (long k = static_cast<long>(sublayers.size()) - 1; k >= 0; --k) {
            const KesOutlineNode &was = old->children[static_cast<std::size_t>(k)];
            if (!was.navigator) continue;
            KesOutlineNode &child = node.children[static_cast<std::size_t>(k)];
            child.navigator = was.navigator->navigatorToSameLayerUnderParent(navigator, k);
            child.selected = was.selected;
            child.edited = was.edited;
            kesAppendOutlinesTakingOver(list, child, &was, true);
        }
        if (!node.selected) {
            node.outline = static_cast<const KesGizmo_LayerOutline &>(*old->outline).plainGizmoWithNavigatorOfSameKey(navigator);
            list.push_back(node.outline);
        }
        return;
    }
    // The old node of a sublayer: the one at the same place when it is that
    // layer or a changed version of it (an edit mostly keeps every child in
    // its place), else the one of that layer object wherever it stood.
    const KesLayerArray *oldSublayers = old && !old->children.empty() ? &old->navigator->layer()->sublayers() : nullptr;
    const bool sameKey = oldSublayers && old->navigator->layerEqualityKey() == navigator->layerEqualityKey() &&
                         old->navigator->layerTransitionEqualityKey() == navigator->layerTransitionEqualityKey();
    std::unordered_map<const KesLayer *, std::size_t> oldPlaces;
    const auto oldNodeOf = [&](const KesLayerPtr &child, std::size_t k) -> const KesOutlineNode * {
        if (!oldSublayers) return nullptr;
        if (k < oldSublayers->size()) {
            const KesLayerPtr &there = (*oldSublayers)[k];
            if (there == child || (there->redovovID() && there->redovovID()->isEqual(child->redovovID().get()))) return &old->children[k];
        }
        if (oldPlaces.empty())
            for (std::size_t i = 0; i < oldSublayers->size(); ++i) oldPlaces.emplace((*oldSublayers)[i].get(), i);
        const auto found = oldPlaces.find(child.get());
        return found == oldPlaces.end() ? nullptr : &old->children[found->second];
    };
    const KesSelectedSublayerSet selectedChildren(layer->selectedSublayers());
    for (long k = static_cast<long>(sublayers.size()) - 1; k >= 0; --k) {
        const KesLayerPtr &child = sublayers[static_cast<std::size_t>(k)];
        const bool childEdited = node.edited && layer->editedSublayer().get() == child.get();
        const bool childSelected = node.edited && !childEdited && selectedChildren.contains(child.get());
        // A hidden sublayer, or a selected one without sublayers, outlines nothing: no navigator is made for it.
        if (!child->isVisible() || (childSelected && child->sublayers().empty())) continue;
        const KesOutlineNode *was = oldNodeOf(child, static_cast<std::size_t>(k));
        if (was && !was->navigator) was = nullptr;
        const bool childSame = sameKey && was && was->navigator->layer() == child && was->selected == childSelected && was->edited == childEdited;
        KesOutlineNode &made = node.children[static_cast<std::size_t>(k)];
        made.navigator = childSame ? was->navigator->navigatorToSameLayerUnderParent(navigator, k) : navigator->navigatorToSublayerAtIndex(k);
        made.selected = childSelected;
        made.edited = childEdited;
        kesAppendOutlinesTakingOver(list, made, was, childSame);
    }
    if (!node.selected) {
        node.outline = KesGizmo_LayerOutline::gizmoWithLayerNavigator(navigator);
        list.push_back(node.outline);
    }
}

// One scene's handles (as sceneGizmosWithTransitionGroup), its outlines taken
// over from the kept tree where there is one; the scene's new tree goes to `tree`.
KesGizmoList kesSceneGizmos(const KesSceneNavigator &sceneNavigator, const KesSceneArray &transitionGroup, const KesOutlineNode *oldTree,
                            KesOutlineNode *tree);

} // namespace

KesGizmoList gizmosWithSettings(const KesModelNavigator &modelNavigator, const KesModelSettings &settings, KesGizmoListCache *cache)
{
    const KesModelPtr &model = modelNavigator.model();
    // Scenes are values: the map keys on the scene objects of this model.
    std::unordered_map<const KesScene *, const KesSceneArray *> groupOfScene;
    const std::vector<KesSceneArray> groups = model->orderedSceneTransitionGroups();
    for (const KesSceneArray &group : groups)
        for (const KesScenePtr &scene : group) groupOfScene[scene.get()] = &group;
    const KesModelNavigatorPtr parent = KesModelNavigator::navigatorWithModel(model);
    KesGizmoList list;
    static const KesSceneArray noGroup;
    KesGizmoListCache::State *kept = cache ? &cache->state() : nullptr;
    std::vector<std::pair<KesRedovovIDPtr, KesOutlineNode>> trees;
    const KesSceneArray scenes = model->prioritySceneList();
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const KesScenePtr &scene = scenes[i];
        const auto found = groupOfScene.find(scene.get());
        const KesSceneNavigatorPtr navigator = KesSceneNavigator::navigatorWithScene(scene, parent);
        const KesSceneArray &group = found == groupOfScene.end() ? noGroup : *found->second;
        KesGizmoList sceneList;
        if (kept) {
            // The scene's kept tree: at the same place in the list, or wherever it is.
            const KesOutlineNode *oldTree = nullptr;
            const auto sameScene = [&](const std::pair<KesRedovovIDPtr, KesOutlineNode> &entry) {
                return entry.first && scene->redovovID() && entry.first->isEqual(scene->redovovID().get());
            };
            if (i < kept->scenes.size() && sameScene(kept->scenes[i])) {
                oldTree = &kept->scenes[i].second;
            } else {
                const auto it = std::find_if(kept->scenes.begin(), kept->scenes.end(), sameScene);
                if (it != kept->scenes.end()) oldTree = &it->second;
            }
            trees.emplace_back(scene->redovovID(), KesOutlineNode{});
            sceneList = kesSceneGizmos(*navigator, group, oldTree, &trees.back().second);
        } else {
            sceneList = kesSceneGizmos(*navigator, group, nullptr, nullptr);
        }
        list.insert(list.end(), std::make_move_iterator(sceneList.begin()), std::make_move_iterator(sceneList.end()));
    }
    if (kept) kept->scenes = std::move(trees);
    // The transition cables come after every scene's handles: a cable is hit only where nothing of a scene is.
    appendGizmos(list, KesArcPathGizmosForModel(model, std::static_pointer_cast<const KesModelSettings>(settings.self())));
    const long runloop = settings.runloopType();
    std::erase_if(list, [&](const KesPointerTargetPtr &g) { return g->isHiddenInRunloop(runloop, &settings); });
    return list;
}

KesGizmoList sceneGizmosWithTransitionGroup(const KesSceneNavigator &sceneNavigator, const KesSceneArray &transitionGroup)
{
    return kesSceneGizmos(sceneNavigator, transitionGroup, nullptr, nullptr);
}

namespace {

KesGizmoList kesSceneGizmos(const KesSceneNavigator &sceneNavigator, const KesSceneArray &transitionGroup, const KesOutlineNode *oldTree,
                            KesOutlineNode *tree)
{
    const KesScenePtr &scene = sceneNavigator.scene();
    const KesModelNavigatorPtr model = sceneNavigator.navigatorToParentModel();
    const bool edited = model && model->model()->editedScene().get() == scene.get();
    const bool selected = sceneNavigator.isSelected();
    const bool transition = dynamic_cast<const KesSceneTransition *>(scene.get()) != nullptr;
    const KesSceneNavigatorPtr self = std::static_pointer_cast<const KesSceneNavigator>(sceneNavigator.self());
    const KesLayerNavigatorPtr root = sceneNavigator.navigatorToRootLayer();
    KesGizmoList list;
    if (selected) {
        const KesLayerNavigatorPtr deepest = sceneNavigator.navigatorToDeepestEditedLayer();
        if (deepest && deepest->layer()->selectedSublayers().size() > 1) {
            // Resize before rotate, so a resize corner wins where the two overlap.
            appendGizmos(list, KesGizmo_LayerResize_Multiple::gizmosForAllRectPointsOfEditedParentNavigator(deepest));
            appendGizmo(list, KesGizmo_LayerRotate_Multiple::gizmoWithParentLayerNavigator(deepest));
            appendGizmo(list, KesGizmo_LayerSelection_Multiple::gizmoWithParentLayerNavigator(deepest));
        }
    }
    if (transitionGroup.size() >= 2 && transitionGroup.front().get() == scene.get() && root)
        appendGizmo(list, KesGizmo_Home::gizmoWithLayerNavigator(root, transitionGroup));
    if (root) {
        const KesGizmoList layers = gizmosWhenLayerIsSelected(root, edited, false, edited, true, !transition);
        list.insert(list.end(), layers.begin(), layers.end());
    }
    // The outlines are of no priority class: they stay last of the partition, so they join after it.
    moveGizmosOfPriorityClassesToFront(list);
    if (root) {
        // Without a cache the tree is built aside and dropped.
        KesOutlineNode scratch;
        KesOutlineNode &node = tree ? *tree : scratch;
        node.navigator = root;
        node.selected = edited;
        node.edited = edited;
        const bool same = oldTree && oldTree->navigator && oldTree->navigator->layer() == root->layer() && oldTree->selected == edited &&
                          oldTree->edited == edited && oldTree->navigator->layerEqualityKey() == root->layerEqualityKey() &&
                          oldTree->navigator->layerTransitionEqualityKey() == root->layerTransitionEqualityKey();
        kesAppendOutlinesTakingOver(list, node, oldTree && oldTree->navigator ? oldTree : nullptr, same);
    }
    appendGizmo(list, KesGizmo_SceneTitleArea::gizmoWithSceneNavigator(self, selected));
    if (!transition && selected && model && model->model()->selectedScenes().size() == 1)
        appendGizmos(list, KesGizmo_SceneResize::gizmosForAllRectPointsOfSceneNavigator(self));
    appendGizmo(list, KesGizmo_SceneOutline::gizmoWithSceneNavigator(self, selected));
    return list;
}

} // namespace

KesGizmoList gizmosWhenLayerIsSelected(const KesLayerNavigatorPtr &navigator, bool s, bool m, bool e, bool n, bool b)
{
    KesGizmoList list;
    const KesLayerPtr &layer = navigator->layer();
    if (!layer->isVisible()) return list;
    const bool hasParentLayer = navigator->navigatorToParentLayer() != nullptr;
    const bool editsSublayer = layer->editedSublayer() != nullptr;
    const bool isRoot = layer->kind() == KesLayerKind_Root;
    if (s && isRoot && layer->hasPerspective() && navigator->navigatorToDeepestEditedLayer()->layer().get() == layer.get() &&
        layer->selectedSublayers().empty())
        appendGizmo(list, KesGizmo_Perspective::gizmoWithLayerNavigator(navigator));
    bool hasBezierPoints = false;
    const KesPathPtr path = bezierPathOf(navigator);
    if (s) {
        if (path && (path->isSimpleLine() || e)) {
            const auto points = navigator->navigatorToPath()->bezierGizmos();
            hasBezierPoints = !points.empty();
            appendGizmos(list, points);
        }
        if (!m && (!e || (isRoot && layer->selectedSublayers().empty()))) appendGradientGizmos(list, navigator);
    }
    const bool single = s && !m;
    // The event button of a single selection; an edited root carries it only
    // while nothing inside it is selected or entered.
    if (single && !(e && hasParentLayer) && b && (!e || (layer->selectedSublayers().empty() && !editsSublayer)))
        appendGizmo(list, KesGizmo_AddEvent::gizmoWithLayerNavigator(navigator));
    if (!(e && editsSublayer)) {
        if (hasParentLayer && s && layer->kind() == KesLayerKind_Group) appendGizmo(list, KesGizmo_Box::gizmoWithLayerNavigator(navigator));
        if (hasParentLayer && single && !(e && !layer->isContentEdited())) appendGizmo(list, KesGizmo_LayerAnchor::gizmoWithLayerNavigator(navigator));
        if (hasParentLayer && !e && single && !hasBezierPoints) {
            // Resize before rotate, so a resize corner wins where the two overlap.
            appendGizmos(list, KesGizmo_LayerResize_Single::gizmosForAllRectPointsOfSelectedLayerNavigator(navigator));
            appendGizmo(list, KesGizmo_LayerRotate_Single::gizmoWithLayerNavigator(navigator));
            appendGizmo(list, KesGizmo_LayerSelection_Single::gizmoWithLayerNavigator(navigator));
        }
        if (single && layer->kind() == KesLayerKind_Scroll) {
            appendGizmo(list, KesGizmo_LayerScrollContent::gizmoWithLayerNavigator(navigator));
            if (!navigator->isEdited()) {
                if (layer->isScrollableX()) appendGizmo(list, KesGizmo_LayerScroll::gizmoWithLayerNavigator(navigator, true));
                if (layer->isScrollableY()) appendGizmo(list, KesGizmo_LayerScroll::gizmoWithLayerNavigator(navigator, false));
            }
        }
    }
    if (n) {
        const bool pathEdited = path && path->isEdited();
        const KesLayerArray &sublayers = layer->sublayers();
        const bool several = layer->selectedSublayers().size() > 1;
        const KesSelectedSublayerSet selectedChildren(layer->selectedSublayers());
        for (long k = static_cast<long>(sublayers.size()) - 1; k >= 0; --k) {
            const KesLayerPtr &child = sublayers[static_cast<std::size_t>(k)];
            const bool isEditedChild = child.get() == layer->editedSublayer().get();
            if (editsSublayer && !isEditedChild) continue;
            const bool childSelected = !pathEdited && e && selectedChildren.contains(child.get());
            // No navigator for a sublayer that would answer nothing: one neither selected nor on the editing path, and
            // one of several selected that is neither a group (its box) nor a bezier layer (the points of a simple line).
            if (!childSelected && !isEditedChild) continue;
            if (several && !isEditedChild && child->kind() != KesLayerKind_Group && child->kind() != KesLayerKind_Bezier) continue;
            const KesGizmoList nested = gizmosWhenLayerIsSelected(navigator->navigatorToSublayerAtIndex(k), childSelected, several,
                                                                  isEditedChild && e, isEditedChild, b);
            list.insert(list.end(), nested.begin(), nested.end());
        }
    }
    return list;
}

KesGizmoList layerOutlineGizmosWhenLayerIsSelected(const KesLayerNavigatorPtr &navigator, bool selected, bool edited)
{
    // The outlines of the layer's tree (a document has one per visible layer), with nothing to take over.
    KesGizmoList list;
    KesOutlineNode node;
    node.navigator = navigator;
    node.selected = selected;
    node.edited = edited;
    kesAppendOutlinesTakingOver(list, node, nullptr, false);
    return list;
}

KesNavigatorGizmoLists::KesNavigatorGizmoLists(bool keepsLastList) : m_cache(keepsLastList ? std::make_unique<KesGizmoListCache>() : nullptr) {}

std::shared_ptr<const KesGizmoListSource> KesNavigatorGizmoLists::sourceForOneCanvas() const { return std::make_shared<KesNavigatorGizmoLists>(true); }

std::vector<KesPointerTargetPtr> KesNavigatorGizmoLists::gizmosWithSettings(const KesModelPtr &model, const KesModelSettingsPtr &settings) const
{
    if (!model) return {};
    const KesModelSettingsPtr used = settings ? settings : KesModelSettings::modelSettings();
    const std::lock_guard<std::mutex> lock(m_mutex);
    return ::gizmosWithSettings(*KesModelNavigator::navigatorWithModel(model), *used, m_cache.get());
}
