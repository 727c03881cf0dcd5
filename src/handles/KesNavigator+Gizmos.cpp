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
#include "handles/KesLayerPlace.h"
#include "model/KesModel.h"
#include "model/KesSceneTransition.h"
#include "navigators/KesPathNavigator.h"
#include "navigators/KesSelectedSublayerSet.h"
#include "paths/KesPath.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesStroke.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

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

// One layer of a kept outline tree: its place (null where the layer outlines
// nothing: hidden, or selected without sublayers), the layer object it was
// made of, its plain outline (null for a selected layer), the flags it was
// made with, where its subtree's outlines stand among the scene's and the
// nodes of its sublayers in sublayer order (none below a hidden layer).
struct KesGizmoListCache::Node {
    KesLayerPlacePtr place;
    KesLayerPtr layer;
    KesPointerTargetPtr outline;
    bool selected = false;
    bool edited = false;
    // The subtree's first outline counted from the parent's first (from the
    // scene's first for a root) and its number of outlines, so that a subtree
    // taken over whole keeps the offsets inside it.
    std::size_t first = 0;
    std::size_t count = 0;
    std::vector<Node> children;
};

struct KesGizmoListCache::State {
    struct Scene {
        KesRedovovIDPtr id;
        Node root;
        // The outlines of the scene's tree in list order.
        KesGizmoList outlines;
    };
    // The last list's trees, one per scene, in the order of the list.
    std::vector<Scene> scenes;
};

KesGizmoListCache::KesGizmoListCache() : m_state(std::make_unique<State>()) {}
KesGizmoListCache::~KesGizmoListCache() = default;
void KesGizmoListCache::clear() { m_state->scenes.clear(); }

namespace {

using KesOutlineNode = KesGizmoListCache::Node;
using KesOutlineScene = KesGizmoListCache::State::Scene;

// Whether a sublayer of a layer outlined with the flags has outlines, and its own flags.
struct KesSublayerOutlineFlags {
    bool outlined = false;
    bool selected = false;
    bool edited = false;
};

KesSublayerOutlineFlags kesSublayerOutlineFlags(const KesLayer &layer, bool edited, const KesSelectedSublayerSet &selectedSublayers,
                                                const KesLayerPtr &sublayer)
{
    KesSublayerOutlineFlags flags;
    flags.edited = edited && layer.editedSublayer().get() == sublayer.get();
    flags.selected = edited && !flags.edited && selectedSublayers.contains(sublayer.get());
    // A hidden sublayer, or a selected one without sublayers, outlines nothing.
    flags.outlined = sublayer->isVisible() && !(flags.selected && sublayer->sublayers().empty());
    return flags;
}

// The outlines of the navigator's layer tree appended as a list built from
// nothing makes them: each on a navigator of its own, sublayers before the
// layer, front before back.
void kesAppendOutlines(KesGizmoList &list, const KesLayerNavigatorPtr &navigator, bool selected, bool edited)
{
    const KesLayerPtr &layer = navigator->layer();
    if (!layer->isVisible()) return;
    const KesLayerArray &sublayers = layer->sublayers();
    const KesSelectedSublayerSet selectedSublayers(layer->selectedSublayers());
    for (long k = static_cast<long>(sublayers.size()) - 1; k >= 0; --k) {
        const KesSublayerOutlineFlags flags = kesSublayerOutlineFlags(*layer, edited, selectedSublayers, sublayers[static_cast<std::size_t>(k)]);
        if (flags.outlined) kesAppendOutlines(list, navigator->navigatorToSublayerAtIndex(k), flags.selected, flags.edited);
    }
    if (!selected) list.push_back(KesGizmo_LayerOutline::gizmoWithLayerNavigator(navigator));
}

// What a list taking over the last one's trees gathers on its way: the
// places of the last list it leaves out (they hold their navigators before
// the roots move on), and the roots' places it takes over with their new
// navigators.
struct KesOutlineTakeOver {
    std::vector<KesLayerPlacePtr> dropped;
    std::vector<std::pair<KesLayerPlacePtr, KesLayerNavigatorPtr>> roots;
};

// Whether a node of the last list keeps its place (at the same index) for
// the layer: the layer's key is the same, and an outline the node had stays
// (a place answers the newest list it is in, so an outline that leaves the
// list must not keep it: the place and the ones below it are left to answer
// the last list, and the layer gets new ones).
bool kesKeepsPlace(const KesOutlineNode &was, const KesLayer &layer, bool selected)
{
    return (was.layer.get() == &layer || was.layer->equalityKey() == layer.equalityKey()) && !(was.outline && (selected || !layer.isVisible()));
}

// The outlines of the node's layer tree appended to the scene's (its place,
// layer and flags set), its children and count filled in; `old` is the last
// list's node of the same place, taken over (its subtree's outlines start at
// oldStart of the last list's), or nullptr for a new place. A sublayer that
// is the very same object with the same flags is taken over whole, outlines
// and nodes; one of the same key at the same index keeps its place and
// outline and is walked; any other gets a new place. The last list is
// consumed.
void kesTakeOverOutlines(KesOutlineTakeOver &takeOver, KesGizmoList &outlines, KesGizmoList &oldOutlines, KesOutlineNode &node,
                         KesOutlineNode *old, std::size_t oldStart)
{
    const std::size_t start = outlines.size();
    const KesLayerPtr &layer = node.layer;
    const bool visible = layer->isVisible();
    if (visible) {
        const KesLayerArray &sublayers = layer->sublayers();
        node.children.resize(sublayers.size());
        const KesSelectedSublayerSet selectedSublayers(layer->selectedSublayers());
        for (long k = static_cast<long>(sublayers.size()) - 1; k >= 0; --k) {
            const std::size_t index = static_cast<std::size_t>(k);
            const KesLayerPtr &child = sublayers[index];
            const KesSublayerOutlineFlags flags = kesSublayerOutlineFlags(*layer, node.edited, selectedSublayers, child);
            if (!flags.outlined) continue;
            KesOutlineNode *was = old && index < old->children.size() && old->children[index].place ? &old->children[index] : nullptr;
            KesOutlineNode &made = node.children[index];
            const std::size_t first = outlines.size() - start;
            if (was && was->layer == child && was->selected == flags.selected && was->edited == flags.edited) {
                const std::size_t from = oldStart + was->first;
                made = std::move(*was);
                made.first = first;
                const auto begin = oldOutlines.begin() + static_cast<std::ptrdiff_t>(from);
                outlines.insert(outlines.end(), std::make_move_iterator(begin), std::make_move_iterator(begin + static_cast<std::ptrdiff_t>(made.count)));
                continue;
            }
            made.layer = child;
            made.selected = flags.selected;
            made.edited = flags.edited;
            made.first = first;
            if (was && kesKeepsPlace(*was, *child, flags.selected)) {
                made.place = std::move(was->place);
                made.outline = std::move(was->outline);
                kesTakeOverOutlines(takeOver, outlines, oldOutlines, made, was, oldStart + was->first);
            } else {
                made.place = KesLayerPlace::placeOfSublayer(node.place, child, k);
                kesTakeOverOutlines(takeOver, outlines, oldOutlines, made, nullptr, 0);
            }
        }
    }
    // The last list's sublayers not taken over (their places were moved out of the nodes taken).
    if (old)
        for (KesOutlineNode &left : old->children)
            if (left.place) takeOver.dropped.push_back(std::move(left.place));
    if (visible && !node.selected) {
        if (!node.outline) node.outline = KesGizmo_LayerOutline::plainGizmoAtPlace(node.place);
        outlines.push_back(node.outline);
    } else {
        node.outline = nullptr;
    }
    node.count = outlines.size() - start;
}

// The scene's outlines (its root's navigator and flags given): taken over
// from the last list's tree of the scene where there is one, the scene's new
// tree left in `scene`.
void kesTakeOverSceneOutlines(KesOutlineTakeOver &takeOver, KesOutlineScene &scene, KesOutlineScene *old, const KesLayerNavigatorPtr &root,
                              bool selected, bool edited)
{
    KesOutlineNode &node = scene.root;
    node.layer = root->layer();
    node.selected = selected;
    node.edited = edited;
    KesOutlineNode *was = old && old->root.place && old->root.place->layerEqualityKey() == root->layerEqualityKey() &&
                                  kesKeepsPlace(old->root, *node.layer, selected)
                              ? &old->root
                              : nullptr;
    if (!was) {
        // A root's place left out holds the last list's navigator already.

        node.place = KesLayerPlace::placeOfRoot(root);
        KesGizmoList none;
        kesTakeOverOutlines(takeOver, scene.outlines, none, node, nullptr, 0);
        return;
    }
    takeOver.roots.emplace_back(was->place, root);
    if (was->layer == node.layer && was->selected == selected && was->edited == edited) {
        node = std::move(*was);
        scene.outlines = std::move(old->outlines);
        return;
    }
    node.place = std::move(was->place);
    node.outline = std::move(was->outline);
    kesTakeOverOutlines(takeOver, scene.outlines, old->outlines, node, was, 0);
}

// The run loop a list is built for: its handles hidden in it are left out.
struct KesRunloopHiding {
    long runloop = 0;
    const KesModelSettings *settings = nullptr;
    bool hides(const KesPointerTargetPtr &gizmo) const { return gizmo->isHiddenInRunloop(runloop, settings); }
};

// One scene's handles (as sceneGizmosWithTransitionGroup); with a `tree`,
// its outlines taken over from the last list's tree `old` (or made on places
// where there is none) and the scene's new tree left in it, and those hidden
// in the run loop of `hiding` left out.
KesGizmoList kesSceneGizmos(const KesSceneNavigator &sceneNavigator, const KesSceneArray &transitionGroup, KesOutlineTakeOver *takeOver,
                            KesOutlineScene *old, KesOutlineScene *scene, const KesRunloopHiding *hiding = nullptr);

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
    // The last list's trees leave the cache while the new ones are built
    // (they are consumed), so that a build that fails leaves nothing half taken.
    std::vector<KesOutlineScene> kept;
    if (cache) kept = std::move(cache->state().scenes);
    if (cache) cache->state().scenes.clear();
    KesOutlineTakeOver takeOver;
    const long runloop = settings.runloopType();
    const KesRunloopHiding hiding{runloop, &settings};
    std::vector<KesOutlineScene> trees;
    const KesSceneArray scenes = model->prioritySceneList();
    if (cache) trees.reserve(scenes.size());
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const KesScenePtr &scene = scenes[i];
        const auto found = groupOfScene.find(scene.get());
        const KesSceneNavigatorPtr navigator = KesSceneNavigator::navigatorWithScene(scene, parent);
        const KesSceneArray &group = found == groupOfScene.end() ? noGroup : *found->second;
        KesGizmoList sceneList;
        if (cache) {
            // The scene's last tree: at the same place in the list, or wherever it is.
            KesOutlineScene *old = nullptr;
            const auto sameScene = [&](const KesOutlineScene &entry) {
                return entry.id && scene->redovovID() && entry.id->isEqual(scene->redovovID().get());
            };
            if (i < kept.size() && sameScene(kept[i])) {
                old = &kept[i];
            } else {
                const auto it = std::find_if(kept.begin(), kept.end(), sameScene);
                if (it != kept.end()) old = &*it;
            }
            trees.emplace_back();
            trees.back().id = scene->redovovID();
            sceneList = kesSceneGizmos(*navigator, group, &takeOver, old, &trees.back(), &hiding);
        } else {
            sceneList = kesSceneGizmos(*navigator, group, nullptr, nullptr, nullptr);
        }
        list.insert(list.end(), std::make_move_iterator(sceneList.begin()), std::make_move_iterator(sceneList.end()));
    }
    if (cache) {
        // The places left out answer what they answered in the last list; then the roots move on.
        for (const KesLayerPlacePtr &place : takeOver.dropped) place->holdNavigator();
        for (const auto &[place, root] : takeOver.roots) place->setRootNavigator(root);
        cache->state().scenes = std::move(trees);
    }
    // The transition cables come after every scene's handles: a cable is hit only where nothing of a scene is.
    // The scenes' lists taken over are filtered already.
    const std::size_t filtered = cache ? list.size() : 0;
    appendGizmos(list, KesArcPathGizmosForModel(model, std::static_pointer_cast<const KesModelSettings>(settings.self())));
    list.erase(std::remove_if(list.begin() + static_cast<std::ptrdiff_t>(filtered), list.end(), [&](const KesPointerTargetPtr &g) { return hiding.hides(g); }),
               list.end());
    return list;
}

KesGizmoList sceneGizmosWithTransitionGroup(const KesSceneNavigator &sceneNavigator, const KesSceneArray &transitionGroup)
{
    return kesSceneGizmos(sceneNavigator, transitionGroup, nullptr, nullptr, nullptr);
}

namespace {

KesGizmoList kesSceneGizmos(const KesSceneNavigator &sceneNavigator, const KesSceneArray &transitionGroup, KesOutlineTakeOver *takeOver,
                            KesOutlineScene *old, KesOutlineScene *tree, const KesRunloopHiding *hiding)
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
    const auto leaveOutHidden = [&](std::size_t from) {
        if (hiding)
            list.erase(std::remove_if(list.begin() + static_cast<std::ptrdiff_t>(from), list.end(), [&](const KesPointerTargetPtr &g) { return hiding->hides(g); }),
                       list.end());
    };
    leaveOutHidden(0);
    if (root && tree) {
        kesTakeOverSceneOutlines(*takeOver, *tree, old, root, edited, edited);
        // The plain outlines are of one class, hidden in a run loop or not
        // as a whole (by the run loop and the settings alone): one answers for all.
        if (!hiding || tree->outlines.empty() || !hiding->hides(tree->outlines.front()))
            list.insert(list.end(), tree->outlines.begin(), tree->outlines.end());
    } else if (root) {
        kesAppendOutlines(list, root, edited, edited);
    }
    const std::size_t tail = list.size();
    appendGizmo(list, KesGizmo_SceneTitleArea::gizmoWithSceneNavigator(self, selected));
    if (!transition && selected && model && model->model()->selectedScenes().size() == 1)
        appendGizmos(list, KesGizmo_SceneResize::gizmosForAllRectPointsOfSceneNavigator(self));
    appendGizmo(list, KesGizmo_SceneOutline::gizmoWithSceneNavigator(self, selected));
    leaveOutHidden(tail);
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
    KesGizmoList list;
    kesAppendOutlines(list, navigator, selected, edited);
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
