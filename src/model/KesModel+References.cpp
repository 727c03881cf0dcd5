// What an evaluation context needs of a model before it can be built over
// it: every layer object and axis layout in one place, one layer per
// logical identity, every reference resolvable within its scene and no loop
// of references. The context's cache asserts all of these, since a model
// made by the program's own edits keeps them; a model read from a file or
// received from elsewhere is checked here first and refused with the message.

#include "model/KesModel.h"

#include "animation/KesAttribute.h"
#include "animation/KesAttributeVisit.h"
#include "animation/KesValueProviderReference.h"
#include "geometry/KesAxisLayout.h"
#include "geometry/KesGeometry.h"
#include "model/KesDecodedModelCheck.h"
#include "model/KesIdentityMemo.h"
#include "model/KesLayer.h"
#include "model/KesLibrary.h"
#include "foundation/KesIDHasher.h"
#include "platform/core/KesFormat.h"

#include <QtCore/QHash>
#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

const KesValueProvider *providerOf(const KesObject *value) { return dynamic_cast<const KesValueProvider *>(value); }
// A provider field hands its provider as it is; only other values need the cast.
const KesValueProvider *providerOf(const KesAttributeView &attribute)
{
    if (const KesValueProviderPtr *field = attribute.providerField()) return field->get();
    return providerOf(attribute.object());
}

// One value that references may read: an attribute (the first of its name on
// its layer) or a variable, with the references inside its provider tree.
// What it is, for a message, is written only for a problem reported.
struct Node {
    const KesLayer *layer; // nil for a variable
    QString name;
    std::vector<const KesValueProviderReference *> references;
    std::vector<std::size_t> targets;

    QString description() const
    {
        return layer ? KesFormat("the attribute '%@' of the layer '%@'", name, layer->name()) : KesFormat("the variable '%@'", name);
    }
};

// A check runs over every model read or merged, so its cost is what the
// references need: most layers hold plain values only, which no read can
// start a loop from, and such a layer is looked at again only when a
// reference names it.
class SceneReferences {
public:
    SceneReferences(const KesScene &scene, const std::vector<const KesLayer *> &layers) : m_scene(scene), m_layers(layers) {}

    // The first problem of the scene, empty when none.
    QString problem()
    {
        for (const KesLayer *layer : m_layers)
            if (readsValues(*layer)) addLayerNodes(*layer);
        if (m_scene.library())
            for (const KesVariablePtr &variable : m_scene.library()->variables())
                if (variable->valueProvider()) addNode(variable->valueProvider().get(), nullptr, variable->name(), m_variableNodes[variable->name()]);
        for (Node &node : m_nodes)
            for (const KesValueProviderReference *reference : node.references) {
                std::size_t target = 0;
                if (const std::optional<QString> missing = resolve(*reference, target))
                    return KesFormat("In scene '%@', %@ refers to %@, which the scene does not have", m_scene.name(), node.description(), *missing);
                if (target != kLeaf) node.targets.push_back(target);
            }
        return loop();
    }

    // Whether a layer of the scene reads values (known once problem() ran).
    bool layersRead() const { return !m_attributeNodes.empty(); }

    // Whether a layer's own values read from elsewhere (see readsValues).
    static bool layerReads(const KesLayer &layer) { return readsValues(layer); }

    // Whether a variable of the scene's library reads.
    static bool variablesRead(const KesScene &scene)
    {
        if (!scene.library()) return false;
        for (const KesVariablePtr &variable : scene.library()->variables())
            if (variable->valueProvider() && !variable->valueProvider()->isKesValue()) return true;
        return false;
    }

private:
    static constexpr std::size_t kLeaf = static_cast<std::size_t>(-1);

    // Whether a value of the layer's own is a provider that reads (no plain
    // value). Remembered per layer object: a merged model is checked while
    // it shares most of its layers with the models it came from, which were
    // checked the same way.
    static bool readsValues(const KesLayer &layer)
    {
        // A layer read from a file was asked this by the decoded model's check.
        if (const std::optional<bool> plain = KesDecodedModelCheck::knownPlainValuesOfLayer(layer)) return !*plain;
        static KesIdentityMemo<bool> known;
        if (const std::optional<bool> answer = known.find(layer)) return *answer;
        bool reads = false;
        layer.visitAttributes([&](const KesAttributeView &attribute) {
            const KesValueProvider *provider = providerOf(attribute);
            if (provider && !provider->isKesValue()) reads = true;
        });
        known.store(layer, reads);
        return reads;
    }

    // Every provider attribute of a layer that reads, under the first of its name.
    void addLayerNodes(const KesLayer &layer)
    {
        QHash<QString, std::size_t> &nodes = m_attributeNodes[&layer];
        for (const KesAttributePtr &attribute : layer.attributes()) {
            const KesValueProvider *provider = providerOf(attribute->value().get());
            if (!provider || nodes.contains(attribute->name())) continue;
            addNode(provider, &layer, attribute->name(), nodes[attribute->name()]);
        }
    }

    void addNode(const KesValueProvider *provider, const KesLayer *layer, const QString &name, std::size_t &index)
    {
        index = kLeaf;
        if (provider->isKesValue()) return;
        Node node{layer, name, {}, {}};
        for (const KesObjectPtr &reference : provider->allTransitiveReferencesAndSelf())
            if (const auto *typed = dynamic_cast<const KesValueProviderReference *>(reference.get())) node.references.push_back(typed);
        index = m_nodes.size();
        m_nodes.push_back(std::move(node));
    }

    // The last layer of each name, as a reference finds it.
    const KesLayer *layerNamed(const QString &name)
    {
        if (m_layersByName.isEmpty())
            for (const KesLayer *layer : m_layers) m_layersByName.insert(layer->name(), layer);
        return m_layersByName.value(name);
    }

    // The description of a missing target, else nothing and the node read.
    std::optional<QString> resolve(const KesValueProviderReference &reference, std::size_t &target)
    {
        target = kLeaf;
        if (const auto *attribute = dynamic_cast<const KesValueProvider_LayerAttributeReference *>(&reference)) {
            const QString layerName = attribute->layerName().value_or(QString());
            const QString attributeName = attribute->attributeName().value_or(QString());
            const auto missing = [&] { return KesFormat("the attribute '%@' of the layer '%@'", attributeName, layerName); };
            const KesLayer *layer = layerNamed(layerName);
            if (!layer) return missing();
            const auto nodes = m_attributeNodes.find(layer);
            if (nodes == m_attributeNodes.end()) {
                // A layer of plain values: the attribute is read when it holds a provider.
                bool found = false;
                layer->visitAttributes([&](const KesAttributeView &view) {
                    if (!found && providerOf(view) && view.hasName(attributeName)) found = true;
                });
                if (!found) return missing();
                return std::nullopt;
            }
            const auto node = nodes->second.constFind(attributeName);
            if (node == nodes->second.constEnd()) return missing();
            target = *node;
            return std::nullopt;
        }
        if (const auto *variable = dynamic_cast<const KesValueProvider_VariableReference *>(&reference)) {
            const QString name = variable->variableName().value_or(QString());
            const auto node = m_variableNodes.constFind(name);
            if (node == m_variableNodes.constEnd()) return KesFormat("the variable '%@'", name);
            target = *node;
            return std::nullopt;
        }
        return KesFormat("a reference of the unknown kind %@", reference.className());
    }

    // Depth first over the reads; a value met again on the current path closes a loop.
    QString loop() const
    {
        enum State : char { Unseen, OnPath, Done };
        std::vector<State> state(m_nodes.size(), Unseen);
        for (std::size_t start = 0; start < m_nodes.size(); ++start) {
            if (state[start] != Unseen) continue;
            std::vector<std::pair<std::size_t, std::size_t>> stack{{start, 0}};
            state[start] = OnPath;
            while (!stack.empty()) {
                auto &[node, next] = stack.back();
                if (next == m_nodes[node].targets.size()) {
                    state[node] = Done;
                    stack.pop_back();
                    continue;
                }
                const std::size_t target = m_nodes[node].targets[next++];
                if (state[target] == OnPath)
                    return KesFormat("In scene '%@', references form a loop through %@", m_scene.name(), m_nodes[target].description());
                if (state[target] == Unseen) {
                    state[target] = OnPath;
                    stack.push_back({target, 0});
                }
            }
        }
        return QString();
    }

    const KesScene &m_scene;
    const std::vector<const KesLayer *> &m_layers;
    QHash<QString, const KesLayer *> m_layersByName;
    std::unordered_map<const KesLayer *, QHash<QString, std::size_t>> m_attributeNodes;
    QHash<QString, std::size_t> m_variableNodes;
    std::vector<Node> m_nodes;
};

} // namespace


namespace {

using LayoutPointer = const KesAxisLayout *;

bool identifierBefore(const KesID &x, const KesID &y) { return x.bytes < y.bytes; }

KesID identifierOf(const KesLayer &layer) { return layer.redovovID()->id(); }

void addLayouts(const KesLayer &layer, std::vector<LayoutPointer> &layouts)
{
    if (const KesGeometryPtr &geometry = layer.geometry())
        for (KesAxis axis : {KesAxis_X, KesAxis_Y})
            if (const KesAxisLayoutPtr layout = geometry->axisLayoutForAxis(axis)) layouts.push_back(layout.get());
}

template <class T, class Less>
bool sortedHoldsRepeat(std::vector<T> &values, Less less)
{
    std::sort(values.begin(), values.end(), less);
    return std::adjacent_find(values.begin(), values.end(), [&](const T &x, const T &y) { return !less(x, y); }) != values.end();
}

// What a set of scenes found sound leaves to know of it: every layer
// identifier and axis layout in them (sorted, each once), and which scenes
// hold a layer that reads values (or may, for scenes read from a file whose
// check did not ask which). A later set sharing most of its layer
// trees with it is checked by what differs only: the same layer objects at
// the same places hold the same identities and layouts, answer the same, and
// were checked in those scenes.
struct SoundScenes {
    std::vector<std::weak_ptr<const KesScene>> scenes;
    std::shared_ptr<const std::vector<KesID>> identifiers;
    std::shared_ptr<const std::vector<LayoutPointer>> layouts;
    std::vector<bool> layersRead;
};
using SoundScenesPtr = std::shared_ptr<const SoundScenes>;

// The last few sets found sound (a merge is checked beside its ancestor,
// which was checked when it was merged or read). They hold their scenes
// weakly: one whose scene is gone is never read, and a sweep drops it.
class RecentSoundScenes final : public KesSweptIdentityTable {
public:
    static RecentSoundScenes &shared()
    {
        static RecentSoundScenes recent;
        return recent;
    }

    std::vector<SoundScenesPtr> all() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_recent;
    }

    void remember(SoundScenesPtr sound)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto sameScenes = [&](const SoundScenesPtr &other) {
            if (other->scenes.size() != sound->scenes.size()) return false;
            for (std::size_t index = 0; index < other->scenes.size(); ++index)
                if (other->scenes[index].owner_before(sound->scenes[index]) || sound->scenes[index].owner_before(other->scenes[index])) return false;
            return true;
        };
        std::erase_if(m_recent, sameScenes);
        m_recent.insert(m_recent.begin(), std::move(sound));
        if (m_recent.size() > kKept) m_recent.resize(kKept);
    }

    void sweep() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::erase_if(m_recent, [](const SoundScenesPtr &sound) {
            return std::any_of(sound->scenes.begin(), sound->scenes.end(), [](const std::weak_ptr<const KesScene> &scene) { return scene.expired(); });
        });
    }

private:
    RecentSoundScenes() : KesSweptIdentityTable(Listing::Shared) {}
    static constexpr std::size_t kKept = 4;
    mutable std::mutex m_mutex;
    std::vector<SoundScenesPtr> m_recent;
};

// The sound scenes as they are, or nothing when one is gone.
std::optional<KesSceneArray> lockedScenes(const SoundScenes &sound)
{
    KesSceneArray scenes;
    scenes.reserve(sound.scenes.size());
    for (const std::weak_ptr<const KesScene> &weak : sound.scenes) {
        KesScenePtr scene = weak.lock();
        if (!scene) return std::nullopt;
        scenes.push_back(std::move(scene));
    }
    return scenes;
}

constexpr std::size_t kUnpaired = static_cast<std::size_t>(-1);

// For each scene the sound scene it is compared with: the same object, else
// one of the same identity; each sound scene is taken once. The number of
// scenes paired by object and by identity.
std::vector<std::size_t> pairedScenes(const KesSceneArray &scenes, const KesSceneArray &sound, std::size_t &sameObjects, std::size_t &sameIdentities)
{
    std::vector<std::size_t> pairs(scenes.size(), kUnpaired);
    std::vector<bool> taken(sound.size(), false);
    std::unordered_map<const KesScene *, std::size_t> byObject;
    for (std::size_t index = 0; index < sound.size(); ++index) byObject.emplace(sound[index].get(), index);
    sameObjects = sameIdentities = 0;
    for (std::size_t index = 0; index < scenes.size(); ++index) {
        const auto found = byObject.find(scenes[index].get());
        if (found == byObject.end() || taken[found->second]) continue;
        pairs[index] = found->second;
        taken[found->second] = true;
        ++sameObjects;
    }
    std::unordered_map<KesID, std::vector<std::size_t>, KesIDHasher, KesIDEqual> byIdentity;
    for (std::size_t index = sound.size(); index-- > 0;)
        if (!taken[index] && sound[index]->redovovID()) byIdentity[sound[index]->redovovID()->id()].push_back(index);
    for (std::size_t index = 0; index < scenes.size(); ++index) {
        if (pairs[index] != kUnpaired || !scenes[index]->redovovID()) continue;
        const auto found = byIdentity.find(scenes[index]->redovovID()->id());
        if (found == byIdentity.end() || found->second.empty()) continue;
        pairs[index] = found->second.back();
        found->second.pop_back();
        ++sameIdentities;
    }
    return pairs;
}

// The layers of a tree (none for no tree) appended in the order of
// KesLayer::allTransitiveLayers (a later sibling first), held by the tree.
void addTree(const KesLayer *root, std::vector<const KesLayer *> &layers)
{
    std::vector<const KesLayer *> stack{root};
    while (!stack.empty()) {
        const KesLayer *layer = stack.back();
        stack.pop_back();
        if (!layer) continue;
        layers.push_back(layer);
        for (const KesLayerPtr &sublayer : layer->sublayers()) stack.push_back(sublayer.get());
    }
}

std::vector<const KesLayer *> transitiveLayers(const KesLayer &root)
{
    std::vector<const KesLayer *> result;
    addTree(&root, result);
    return result;
}

// The layers of one tree not in a subtree it shares with the other (the
// same object at the same place, or among the same parent's children when
// their number differs), on both sides. A shared subtree is never walked:
// its layers are compared by their pointers alone.
void addDifferences(const KesLayer *now, const KesLayer *before, std::vector<const KesLayer *> &added, std::vector<const KesLayer *> &removed)
{
    std::vector<std::pair<const KesLayer *, const KesLayer *>> stack{{now, before}};
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (x == y) continue;
        if (!x || !y) {
            addTree(x, added);
            addTree(y, removed);
            continue;
        }
        added.push_back(x);
        removed.push_back(y);
        const KesLayerArray &xs = x->sublayers(), &ys = y->sublayers();
        if (xs.size() == ys.size()) {
            for (std::size_t index = xs.size(); index-- > 0;)
                if (xs[index] != ys[index]) stack.push_back({xs[index].get(), ys[index].get()});
            continue;
        }
        std::vector<std::pair<const KesLayer *, std::size_t>> before;
        before.reserve(ys.size());
        for (std::size_t index = 0; index < ys.size(); ++index) before.push_back({ys[index].get(), index});
        std::sort(before.begin(), before.end());
        std::vector<bool> kept(ys.size(), false);
        for (const KesLayerPtr &sublayer : xs) {
            const auto found = std::lower_bound(before.begin(), before.end(), std::make_pair(sublayer.get(), std::size_t(0)));
            if (found != before.end() && found->first == sublayer.get() && !kept[found->second]) kept[found->second] = true;
            else addTree(sublayer.get(), added);
        }
        for (std::size_t index = 0; index < ys.size(); ++index)
            if (!kept[index]) addTree(ys[index].get(), removed);
    }
}

// The sorted values less the removed ones (each among them once) and with
// the added ones.
template <class T, class Less>
std::shared_ptr<const std::vector<T>> replacedValues(const std::shared_ptr<const std::vector<T>> &values, const std::vector<T> &removed,
                                                     const std::vector<T> &added, Less less)
{
    if (removed.size() == added.size() && std::equal(removed.begin(), removed.end(), added.begin(), [&](const T &x, const T &y) { return !less(x, y) && !less(y, x); }))
        return values;
    std::vector<T> kept;
    kept.reserve(values->size() - std::min(values->size(), removed.size()));
    std::set_difference(values->begin(), values->end(), removed.begin(), removed.end(), std::back_inserter(kept), less);
    auto result = std::make_shared<std::vector<T>>();
    result->reserve(kept.size() + added.size());
    std::merge(kept.begin(), kept.end(), added.begin(), added.end(), std::back_inserter(*result), less);
    return result;
}

// The scenes checked beside sound ones they share layer trees with: the
// problem (empty when none), or nothing when a layer object, identifier or
// layout may stand twice (the walk over every layer names the first) or no
// sound scenes are near enough to help.
std::optional<QString> problemBesideSoundScenes(const KesSceneArray &scenes)
{
    if (scenes.empty()) return std::nullopt;
    SoundScenesPtr sound;
    KesSceneArray soundScenes;
    std::vector<std::size_t> pairs;
    std::size_t bestScore = 0;
    for (const SoundScenesPtr &candidate : RecentSoundScenes::shared().all()) {
        std::optional<KesSceneArray> locked = lockedScenes(*candidate);
        if (!locked) continue;
        std::size_t sameObjects = 0, sameIdentities = 0;
        std::vector<std::size_t> candidatePairs = pairedScenes(scenes, *locked, sameObjects, sameIdentities);
        const std::size_t score = 2 * sameObjects + sameIdentities;
        if (score <= bestScore) continue;
        bestScore = score;
        sound = candidate;
        soundScenes = std::move(*locked);
        pairs = std::move(candidatePairs);
    }
    // The scenes of a model read from a file were found sound by its check:
    // nearer than every set found sound here, they join them with what that
    // check learnt (taken once, so a scene checked alone beside its earlier
    // version does not pay for the whole model).
    if (std::optional<KesSceneArray> kept = KesDecodedModelCheck::scenesKeepingInvariants()) {
        std::size_t sameObjects = 0, sameIdentities = 0;
        std::vector<std::size_t> keptPairs = pairedScenes(scenes, *kept, sameObjects, sameIdentities);
        const std::size_t score = 2 * sameObjects + sameIdentities;
        if (score > bestScore)
            if (std::optional<KesDecodedModelCheck::ScenesKeepingInvariants> facts = KesDecodedModelCheck::takeScenesKeepingInvariants(*kept)) {
                auto found = std::make_shared<SoundScenes>();
                for (const KesScenePtr &scene : *kept) found->scenes.push_back(scene);
                found->identifiers = std::make_shared<const std::vector<KesID>>(std::move(facts->identifiers));
                found->layouts = std::make_shared<const std::vector<LayoutPointer>>(std::move(facts->layouts));
                found->layersRead = std::move(facts->layersMayRead);
                sound = found;
                soundScenes = std::move(*kept);
                pairs = std::move(keptPairs);
                RecentSoundScenes::shared().remember(std::move(found));
            }
    }
    if (!sound) return std::nullopt;

    // Every layer of the sound scenes is in a subtree the scenes share, or
    // removed; every layer of the scenes is in such a subtree, or added.
    std::vector<const KesLayer *> added, removed;
    std::vector<std::size_t> addedEnd(scenes.size());
    std::vector<bool> soundTaken(soundScenes.size(), false);
    for (std::size_t index = 0; index < scenes.size(); ++index) {
        if (pairs[index] == kUnpaired) addTree(scenes[index]->rootLayer().get(), added);
        else {
            soundTaken[pairs[index]] = true;
            addDifferences(scenes[index]->rootLayer().get(), soundScenes[pairs[index]]->rootLayer().get(), added, removed);
        }
        addedEnd[index] = added.size();
    }
    for (std::size_t index = 0; index < soundScenes.size(); ++index)
        if (!soundTaken[index]) addTree(soundScenes[index]->rootLayer().get(), removed);

    // The sound scenes hold each identity and layout once, so the shared
    // subtrees hold theirs less the removed layers'. An added layer repeats
    // one when the added ones repeat it or the shared subtrees hold it; a
    // layer object standing twice repeats its identity.
    std::vector<KesID> addedIDs, removedIDs;
    std::vector<LayoutPointer> addedLayouts, removedLayouts;
    addedIDs.reserve(added.size());
    removedIDs.reserve(removed.size());
    for (const KesLayer *layer : added) {
        addedIDs.push_back(identifierOf(*layer));
        addLayouts(*layer, addedLayouts);
    }
    for (const KesLayer *layer : removed) {
        removedIDs.push_back(identifierOf(*layer));
        addLayouts(*layer, removedLayouts);
    }
    const std::less<LayoutPointer> layoutBefore;
    if (sortedHoldsRepeat(addedIDs, identifierBefore) || sortedHoldsRepeat(addedLayouts, layoutBefore)) return std::nullopt;
    std::sort(removedIDs.begin(), removedIDs.end(), identifierBefore);
    std::sort(removedLayouts.begin(), removedLayouts.end(), layoutBefore);
    const auto inShared = [](const auto &value, const auto &soundValues, const auto &removedValues, auto less) {
        return std::binary_search(soundValues.begin(), soundValues.end(), value, less) &&
               !std::binary_search(removedValues.begin(), removedValues.end(), value, less);
    };
    for (const KesID &identifier : addedIDs)
        if (inShared(identifier, *sound->identifiers, removedIDs, identifierBefore)) return std::nullopt;
    for (LayoutPointer layout : addedLayouts)
        if (inShared(layout, *sound->layouts, removedLayouts, layoutBefore)) return std::nullopt;

    // A scene's references are read again only when a layer or variable of
    // it reads: a scene where none does has nothing to resolve.
    auto found = std::make_shared<SoundScenes>();
    found->layersRead.assign(scenes.size(), false);
    std::size_t addedBegin = 0;
    for (std::size_t index = 0; index < scenes.size(); ++index) {
        const KesScene &scene = *scenes[index];
        const std::size_t pair = pairs[index];
        const std::size_t begin = std::exchange(addedBegin, addedEnd[index]);
        if (pair != kUnpaired && soundScenes[pair].get() == &scene) {
            found->layersRead[index] = sound->layersRead[pair];
            continue;
        }
        const bool layersMayRead = (pair != kUnpaired && sound->layersRead[pair]) ||
                                   std::any_of(added.begin() + static_cast<std::ptrdiff_t>(begin), added.begin() + static_cast<std::ptrdiff_t>(addedEnd[index]),
                                               [](const KesLayer *layer) { return SceneReferences::layerReads(*layer); });
        if (!layersMayRead && !SceneReferences::variablesRead(scene)) continue;
        const std::vector<const KesLayer *> layers = transitiveLayers(*scene.rootLayer());
        SceneReferences references(scene, layers);
        if (QString problem = references.problem(); !problem.isEmpty()) return problem;
        found->layersRead[index] = references.layersRead();
    }

    for (const KesScenePtr &scene : scenes) found->scenes.push_back(scene);
    found->identifiers = replacedValues(sound->identifiers, removedIDs, addedIDs, identifierBefore);
    found->layouts = replacedValues(sound->layouts, removedLayouts, addedLayouts, layoutBefore);
    RecentSoundScenes::shared().remember(std::move(found));
    return QString();
}

// Whether a layer object, a layer identifier or an axis layout stands twice
// among the scenes' layers. Sorted lists answer it for the whole model in a
// fraction of what tables of every layer cost; only when one does stand
// twice is the walk in order needed, to name the first. The sorted
// identifiers and layouts are handed back.
bool holdsRepeats(const std::vector<std::vector<const KesLayer *>> &layersOfScenes, std::size_t count, std::vector<KesID> &identifiers,
                  std::vector<LayoutPointer> &layouts)
{
    std::vector<const KesLayer *> layers;
    layers.reserve(count);
    identifiers.reserve(count);
    layouts.reserve(2 * count);
    for (const std::vector<const KesLayer *> &sceneLayers : layersOfScenes)
        for (const KesLayer *layer : sceneLayers) {
            layers.push_back(layer);
            identifiers.push_back(identifierOf(*layer));
            addLayouts(*layer, layouts);
        }
    return sortedHoldsRepeat(layers, std::less<const KesLayer *>()) || sortedHoldsRepeat(identifiers, identifierBefore) ||
           sortedHoldsRepeat(layouts, std::less<LayoutPointer>());
}

} // namespace

QString KesModel::evaluationProblemOfScenes(const KesSceneArray &scenes, EvaluationCheckRoad *road)
{
    if (road) *road = EvaluationCheckRoad::EveryLayer;
    if (std::optional<QString> problem = problemBesideSoundScenes(scenes)) {
        if (road) *road = EvaluationCheckRoad::BesideSoundScenes;
        return std::move(*problem);
    }
    return evaluationProblemOfScenesWalkingEveryLayer(scenes, true);
}

QString KesModel::evaluationProblemOfScenesWalkingEveryLayer(const KesSceneArray &scenes, bool rememberSound)
{
    std::vector<std::vector<const KesLayer *>> layersOfScenes;
    layersOfScenes.reserve(scenes.size());
    std::size_t count = 0;
    for (const KesScenePtr &scene : scenes) {
        layersOfScenes.push_back(transitiveLayers(*scene->rootLayer()));
        count += layersOfScenes.back().size();
    }
    auto identifiers = std::make_shared<std::vector<KesID>>();
    auto layouts = std::make_shared<std::vector<LayoutPointer>>();
    if (!holdsRepeats(layersOfScenes, count, *identifiers, *layouts)) {
        auto found = std::make_shared<SoundScenes>();
        found->layersRead.assign(scenes.size(), false);
        for (std::size_t index = 0; index < scenes.size(); ++index) {
            SceneReferences references(*scenes[index], layersOfScenes[index]);
            if (const QString problem = references.problem(); !problem.isEmpty()) return problem;
            found->layersRead[index] = references.layersRead();
        }
        if (rememberSound && !scenes.empty()) {
            for (const KesScenePtr &scene : scenes) found->scenes.push_back(scene);
            found->identifiers = std::move(identifiers);
            found->layouts = std::move(layouts);
            RecentSoundScenes::shared().remember(std::move(found));
        }
        return QString();
    }
    std::unordered_set<const KesLayer *> layers;
    std::unordered_set<const KesAxisLayout *> layoutsSeen;
    std::unordered_map<KesID, const KesLayer *, KesIDHasher, KesIDEqual> layerIDs;
    for (std::size_t index = 0; index < scenes.size(); ++index) {
        const KesScenePtr &scene = scenes[index];
        const std::vector<const KesLayer *> &sceneLayers = layersOfScenes[index];
        for (const KesLayer *layer : sceneLayers) {
            if (!layers.insert(layer).second) return KesFormat("The layer '%@' is used on multiple places in the model", layer->name());
            const auto [first, added] = layerIDs.emplace(layer->redovovID()->id(), layer);
            if (!added)
                return KesFormat("Layers '%@' and '%@' have the same identifier %@", first->second->name(), layer->name(),
                                 layer->redovovID()->stringRepresentation());
            if (const KesGeometryPtr &geometry = layer->geometry())
                for (KesAxis axis : {KesAxis_X, KesAxis_Y})
                    if (const KesAxisLayoutPtr layout = geometry->axisLayoutForAxis(axis); layout && !layoutsSeen.insert(layout.get()).second)
                        return KesFormat("The layer '%@' shares its layout with another layer", layer->name());
        }
        if (const QString problem = SceneReferences(*scene, sceneLayers).problem(); !problem.isEmpty()) return problem;
    }
    return QString();
}
