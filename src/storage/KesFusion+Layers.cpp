// The layer level of the three-way model merge: under which parent each
// layer stands, which layers survive, and the bottom-up rebuild of every
// merged scene's layer tree with each parent's children in merged order.

#include "storage/KesFusion.h"

#include "model/KesLayerDiff.h"
#include "platform/core/KesAssert.h"

#include <unordered_set>

namespace {

using IDSet = std::unordered_set<KesObjectPtr, KesFusion::IDHasher, KesUniversalIDEqual>;

// Child identifier -> parent identifier, over the sublayers of every layer.
KesFusion::IDMap<KesObjectPtr> parentMap(const KesLayerArray &layers)
{
    KesFusion::IDMap<KesObjectPtr> parents;
    parents.reserve(layers.size());
    for (const KesLayerPtr &layer : layers)
        for (const KesLayerPtr &sublayer : layer->sublayers()) parents.emplace(sublayer->redovovID(), layer->redovovID());
    return parents;
}

template <class V>
V valueForKey(const KesFusion::IDMap<V> &map, const KesObjectPtr &key)
{
    if (!key) return nullptr;
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
}

// The layer a model holds as the parent of the identifier; nil when the
// model does not hold the layer or holds it as a root.
KesLayerPtr parentLayer(const KesObjectPtr &layerID, const KesFusion::IDMap<KesObjectPtr> &parents, const KesFusion::LayerLookup &lookup)
{
    return valueForKey(lookup, valueForKey(parents, layerID));
}

enum class Side { O, A, B };

struct Placement {
    KesObjectPtr child;
    KesObjectPtr parent;
    Side side;
};

// The identifiers of the layers in array order that the set holds, then the
// others of the set in its order (or in its reverse order).
std::vector<KesObjectPtr> orderIDs(const std::vector<KesObjectPtr> &layerIDs, const KesLayerArray *layers, bool reverseRest)
{
    std::vector<KesObjectPtr> order;
    order.reserve(layerIDs.size());
    IDSet inSet(layerIDs.begin(), layerIDs.end());
    IDSet placed;
    if (layers)
        for (const KesLayerPtr &layer : *layers)
            if (inSet.count(layer->redovovID()) && placed.insert(layer->redovovID()).second) order.push_back(layer->redovovID());
    const auto addRest = [&](const KesObjectPtr &identifier) {
        if (placed.insert(identifier).second) order.push_back(identifier);
    };
    if (reverseRest)
        std::for_each(layerIDs.rbegin(), layerIDs.rend(), addRest);
    else
        std::for_each(layerIDs.begin(), layerIDs.end(), addRest);
    return order;
}

// The same layers under the same parents in the same order below both
// versions of one layer, none renamed; what both share is not walked.
bool haveOneShape(const KesLayer &layerO, const KesLayer &layerX)
{
    if (&layerO == &layerX) return true;
    if (!KesIsEqual(layerO.redovovID().get(), layerX.redovovID().get()) || layerO.name() != layerX.name()) return false;
    const KesLayerArray &sublayersO = layerO.sublayers(), &sublayersX = layerX.sublayers();
    if (sublayersO.size() != sublayersX.size()) return false;
    for (std::size_t index = 0; index < sublayersO.size(); ++index)
        if (sublayersO[index] != sublayersX[index] && !haveOneShape(*sublayersO[index], *sublayersX[index])) return false;
    return true;
}

// A child of a group keeps a geometry with fixed layouts (its own, or the
// first of its versions in A, B and O that has one) and is no mask.
KesLayerPtr normalisedChildOfGroup(KesLayerPtr child, const std::initializer_list<const KesLayer *> versions)
{
    if (!KesGeometryHasDefaultAxisLayouts(child->geometry().get())) {
        KesGeometryPtr nonresizableGeometry;
        for (const KesLayer *version : versions) {
            if (version && KesGeometryHasDefaultAxisLayouts(version->geometry().get())) {
                nonresizableGeometry = version->geometry();
                break;
            }
        }
        KES_ASSERT_TEXT(nonresizableGeometry != nullptr, "nonresizableGeometry",
                        "This layer is placed in a group, but we can\u2019t get non-resizable geometry from merged models.");
        child = child->replacingGeometry(nonresizableGeometry);
    }
    return child->replacingIsMask(false);
}

} // namespace

// MARK: Scenes of one shape

void KesFusion::findScenesOfOneShape()
{
    m_scenesOfOneShape.clear();
    const auto scenesByID = [](const KesModel &model) {
        IDMap<KesScenePtr> scenes;
        for (const KesScenePtr &scene : model.scenes()) scenes.emplace(scene->redovovID(), scene);
        return scenes;
    };
    const IDMap<KesScenePtr> scenesO = scenesByID(*m_modelO), scenesA = scenesByID(*m_modelA), scenesB = scenesByID(*m_modelB);
    for (const KesScenePtr &scene : m_resolvedScenes) {
        const KesScenePtr sceneO = valueForKey(scenesO, scene->redovovID());
        const KesScenePtr sceneA = valueForKey(scenesA, scene->redovovID());
        const KesScenePtr sceneB = valueForKey(scenesB, scene->redovovID());
        if (!sceneO || !sceneA || !sceneB) continue;
        const KesLayerPtr &rootO = sceneO->rootLayer(), &rootA = sceneA->rootLayer(), &rootB = sceneB->rootLayer();
        if (!rootO || !rootA || !rootB || !scene->rootLayer() || !KesIsEqual(scene->rootLayer()->redovovID().get(), rootO->redovovID().get()))
            continue;
        // Every layer of such a scene is in it on all three sides, and a
        // model holds each identity once, so no other scene's layer can
        // have been one of them.
        if (haveOneShape(*rootO, *rootA) && haveOneShape(*rootO, *rootB)) m_scenesOfOneShape.emplace(scene->redovovID(), TreesOfOneShape{rootO, rootA, rootB});
    }
}

KesLayerPtr KesFusion::assembleLayerOfOneShape(const KesLayerPtr &layerO, const KesLayerPtr &layerA, const KesLayerPtr &layerB)
{
    // Every layer is kept on both sides, so it survives as the diffs' merge has it.
    const KesLayerPtr resolved = layerA == layerB ? layerA : mergeLayerO(layerO, layerA, layerB);
    // Each parent's children stand in the one order of all three sides,
    // which the order merge keeps.
    const KesLayerArray &sublayersO = layerO->sublayers(), &sublayersA = layerA->sublayers(), &sublayersB = layerB->sublayers();
    const KesLayerArray &own = resolved->sublayers();
    const bool group = resolved->kind() == KesLayerKind_Group;
    const std::size_t count = sublayersO.size();
    // The merged children are only written out once one differs from the
    // resolved layer's own: its own instances would answer the layer itself.
    bool same = own.size() == count;
    KesLayerArray merged;
    if (!same) merged.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        const KesLayerPtr &childO = sublayersO[index];
        // A child all three sides share assembles to itself (every group
        // below it holds normalised children, which a layer asserts when it
        // is made): it is taken as it is, unread.
        const bool shared = childO == sublayersA[index] && childO == sublayersB[index];
        KesLayerPtr child = shared ? childO : assembleLayerOfOneShape(childO, sublayersA[index], sublayersB[index]);
        if (group) child = normalisedChildOfGroup(std::move(child), {sublayersA[index].get(), sublayersB[index].get(), childO.get()});
        if (same) {
            if (child == own[index]) continue;
            same = false;
            merged.reserve(count);
            merged.assign(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(index));
        }
        merged.push_back(std::move(child));
    }
    if (same) return resolved;
    // The children bear O's identities and names at O's places.
    return resolved->replacingSublayersShapedAs(std::move(merged), *layerO);
}

// MARK: Parents

void KesFusion::resolveParentForEveryLayer()
{
    const IDMap<KesObjectPtr> parentsO = parentMap(m_allLayersInO);
    const IDMap<KesObjectPtr> parentsA = parentMap(m_allLayersInA);
    const IDMap<KesObjectPtr> parentsB = parentMap(m_allLayersInB);

    std::vector<Placement> placements;
    placements.reserve(m_allLayersInO.size());
    for (const KesLayerPtr &layer : m_allLayersInO) {
        const KesObjectPtr identifier = layer->redovovID();
        const KesObjectPtr parentO = valueForKey(parentsO, identifier);
        const KesLayerPtr parentA = parentLayer(identifier, parentsA, m_layerLookupA);
        const KesLayerPtr parentB = parentLayer(identifier, parentsB, m_layerLookupB);
        if (!parentO) {
            KES_ASSERT_TEXT(parentA == nullptr, "parentA == nil", "Root layer must stay root layer.");
            KES_ASSERT_TEXT(parentB == nullptr, "parentB == nil", "Root layer must stay root layer.");
            continue;
        }
        const bool keptByA = parentA && KesIsEqual(parentA->redovovID().get(), parentO.get());
        const bool keptByB = parentB && KesIsEqual(parentB->redovovID().get(), parentO.get());
        if (keptByA && keptByB)
            placements.push_back({identifier, parentO, Side::O});
        else if (!parentA && !parentB)
            continue;
        else if (parentA && (!parentB || !keptByA))
            placements.push_back({identifier, parentA->redovovID(), Side::A});
        else
            placements.push_back({identifier, parentB->redovovID(), Side::B});
    }
    IDSet placedByA;
    for (const KesLayerPtr &layer : m_allLayersInA) {
        if (m_layerLookupO.count(layer->redovovID())) continue;
        if (const KesLayerPtr parent = parentLayer(layer->redovovID(), parentsA, m_layerLookupA)) {
            placements.push_back({layer->redovovID(), parent->redovovID(), Side::A});
            placedByA.insert(layer->redovovID());
        }
    }
    for (const KesLayerPtr &layer : m_allLayersInB) {
        // A layer both sides added stands where A put it (it must not stand twice).
        if (m_layerLookupO.count(layer->redovovID()) || placedByA.count(layer->redovovID())) continue;
        if (const KesLayerPtr parent = parentLayer(layer->redovovID(), parentsB, m_layerLookupB))
            placements.push_back({layer->redovovID(), parent->redovovID(), Side::B});
    }

    // Moves on both sides can close a loop that no walk from a root reaches
    // (A moves X into Y while B moves Y into X), and the layers on it would
    // vanish. Every layer on a loop whose parent came from B takes its parent
    // in A instead, or in O when A does not hold it, until no loop is left.
    IDMap<std::size_t> placementOf;
    placementOf.reserve(placements.size());
    for (std::size_t index = 0; index < placements.size(); ++index) placementOf.emplace(placements[index].child, index);
    for (bool changed = true; changed;) {
        changed = false;
        // 0 not seen, 1 on the current walk, 2 done.
        std::vector<unsigned char> state(placements.size(), 0);
        std::vector<std::size_t> walk;
        for (std::size_t start = 0; start < placements.size(); ++start) {
            walk.clear();
            std::size_t current = start;
            bool loop = false;
            while (true) {
                if (state[current] == 1) loop = true;
                if (state[current] != 0) break;
                state[current] = 1;
                walk.push_back(current);
                const auto parent = placementOf.find(placements[current].parent);
                if (parent == placementOf.end()) break;
                current = parent->second;
            }
            if (loop) {
                // The walk closed a loop: from `current` to the end of the walk.
                bool broken = false;
                for (auto it = std::find(walk.begin(), walk.end(), current); it != walk.end(); ++it) {
                    Placement &placement = placements[*it];
                    if (placement.side != Side::B) continue;
                    if (m_layerLookupA.count(placement.child)) {
                        placement.parent = valueForKey(parentsA, placement.child);
                        placement.side = Side::A;
                    } else if (KesObjectPtr parentO = valueForKey(parentsO, placement.child)) {
                        placement.parent = std::move(parentO);
                        placement.side = Side::O;
                    } else {
                        continue;
                    }
                    broken = true;
                }
                KES_ASSERT(broken, "A loop of parents that no side made.");
                changed = true;
            }
            for (std::size_t index : walk) state[index] = 2;
        }
    }

    m_resolvedSublayersForParents.clear();
    for (const Placement &placement : placements) {
        if (!placement.parent) continue;
        m_resolvedSublayersForParents[placement.parent].push_back(placement.child);
    }
}

std::vector<KesObjectPtr> KesFusion::allTransitiveLayerIDsForLayerID(const KesObjectPtr &layerID) const
{
    std::vector<KesObjectPtr> identifiers{layerID};
    IDSet reached{layerID};
    for (std::size_t index = 0; index < identifiers.size(); ++index) {
        const auto children = m_resolvedSublayersForParents.find(identifiers[index]);
        if (children == m_resolvedSublayersForParents.end()) continue;
        for (const KesObjectPtr &child : children->second)
            if (reached.insert(child).second) identifiers.push_back(child);
    }
    return identifiers;
}

// MARK: Surviving layers

KesDiff::MergeBlock KesFusion::blockForMergingLayers()
{
    return [](const KesObjectPtr &o, const KesObjectPtr &a, const KesObjectPtr &b) -> KesObjectPtr {
        return mergeLayerO(kes_cast<KesLayer>(o), kes_cast<KesLayer>(a), kes_cast<KesLayer>(b));
    };
}

void KesFusion::resolveLayers()
{
    m_resolvedLayers = ns::MutableDictionary::dictionary();
    for (const KesScenePtr &scene : m_resolvedScenes) {
        if (m_scenesOfOneShape.count(scene->redovovID())) continue;
        const std::vector<KesObjectPtr> identifiers = allTransitiveLayerIDsForLayerID(scene->rootLayer()->redovovID());
        KesLayerArray layersO, layersA, layersB;
        for (const KesObjectPtr &identifier : identifiers) {
            if (KesLayerPtr layer = valueForKey(m_layerLookupO, identifier)) layersO.push_back(std::move(layer));
            if (KesLayerPtr layer = valueForKey(m_layerLookupA, identifier)) layersA.push_back(std::move(layer));
            if (KesLayerPtr layer = valueForKey(m_layerLookupB, identifier)) layersB.push_back(std::move(layer));
        }
        const auto diffA = KesLayerDiff::diffFromOldLayers(layersO, layersA);
        const auto diffB = KesLayerDiff::diffFromOldLayers(layersO, layersB);
        diffA->mappingByMergingWithDiff(*diffB, blockForMergingLayers())->forEach([&](const KesObjectPtr &identifier, const KesObjectPtr &layer) {
            m_resolvedLayers->setObject(layer, identifier);
        });
    }
}

// MARK: Assembly

std::vector<KesObjectPtr> KesFusion::orderLayerIDs(const std::vector<KesObjectPtr> &layerIDs, const KesLayerArray &layers)
{
    return orderIDs(layerIDs, &layers, false);
}

KesLayerPtr KesFusion::assembleFinalLayer(const KesLayerPtr &layer) const
{
    if (!layer) return nullptr;
    const KesObjectPtr identifier = layer->redovovID();
    static const std::vector<KesObjectPtr> none;
    const auto found = m_resolvedSublayersForParents.find(identifier);
    const std::vector<KesObjectPtr> &childIDs = found == m_resolvedSublayersForParents.end() ? none : found->second;

    IDMap<KesLayerPtr> children;
    for (const KesObjectPtr &childID : childIDs)
        if (const auto child = kes_cast<KesLayer>(m_resolvedLayers->objectForKey(childID.get())))
            children.emplace(childID, assembleFinalLayer(child));

    const auto sublayersIn = [&](const LayerLookup &lookup) -> const KesLayerArray * {
        const KesLayerPtr version = valueForKey(lookup, identifier);
        return version ? &version->sublayers() : nullptr;
    };
    const auto childrenInOrder = [&](const std::vector<KesObjectPtr> &order) {
        KesLayerArray array;
        array.reserve(order.size());
        for (const KesObjectPtr &childID : order)
            if (const auto child = children.find(childID); child != children.end()) array.push_back(child->second);
        return array;
    };
    const KesLayerArray inO = childrenInOrder(orderIDs(childIDs, sublayersIn(m_layerLookupO), true));
    const KesLayerArray inA = childrenInOrder(orderIDs(childIDs, sublayersIn(m_layerLookupA), false));
    const KesLayerArray inB = childrenInOrder(orderIDs(childIDs, sublayersIn(m_layerLookupB), false));

    KesLayerArray merged;
    if (inA == inO) {
        merged = inB; // only B may have reordered (or nobody did)
    } else if (inB == inO) {
        merged = inA;
    } else {
        const auto diffA = KesLayerDiff::diffFromOldLayers(inO, inA);
        const auto diffB = KesLayerDiff::diffFromOldLayers(inO, inB);
        const ns::ArrayPtr order = diffA->arrayByMergingWithDiff(*diffB, [](const KesObjectPtr &, const KesObjectPtr &, const KesObjectPtr &) -> KesObjectPtr {
            KES_FAIL("This must never happen, since there are no conflicts.");
        });
        merged.reserve(order->count());
        for (const KesObjectPtr &child : *order) merged.push_back(std::static_pointer_cast<const KesLayer>(child));
    }

    if (layer->kind() == KesLayerKind_Group) {
        for (KesLayerPtr &child : merged) {
            const KesObjectPtr childID = child->redovovID();
            child = normalisedChildOfGroup(std::move(child), {valueForKey(m_layerLookupA, childID).get(), valueForKey(m_layerLookupB, childID).get(),
                                                              valueForKey(m_layerLookupO, childID).get()});
        }
    }
    return layer->replacingSublayers(merged);
}
