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
#include "model/KesIdentityMemo.h"
#include "model/KesLayer.h"
#include "model/KesLibrary.h"
#include "foundation/KesIDHasher.h"
#include "platform/core/KesFormat.h"

#include <QtCore/QHash>
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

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
    SceneReferences(const KesScene &scene, const KesLayerArray &layers) : m_scene(scene), m_layers(layers) {}

    // The first problem of the scene, empty when none.
    QString problem()
    {
        for (const KesLayerPtr &layer : m_layers)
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

private:
    static constexpr std::size_t kLeaf = static_cast<std::size_t>(-1);

    // Whether a value of the layer's own is a provider that reads (no plain
    // value). Remembered per layer object: a merged model is checked while
    // it shares most of its layers with the models it came from, which were
    // checked the same way.
    static bool readsValues(const KesLayer &layer)
    {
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
            for (const KesLayerPtr &layer : m_layers) m_layersByName.insert(layer->name(), layer.get());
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
    const KesLayerArray &m_layers;
    QHash<QString, const KesLayer *> m_layersByName;
    std::unordered_map<const KesLayer *, QHash<QString, std::size_t>> m_attributeNodes;
    QHash<QString, std::size_t> m_variableNodes;
    std::vector<Node> m_nodes;
};

} // namespace

namespace {

// Whether a layer object, a layer identifier or an axis layout stands twice
// among the scenes' layers. Sorted lists answer it for the whole model in a
// fraction of what tables of every layer cost; only when one does stand
// twice is the walk in order needed, to name the first.
bool holdsRepeats(const std::vector<KesLayerArray> &layersOfScenes, std::size_t count)
{
    std::vector<const KesLayer *> layers;
    std::vector<KesID> identifiers;
    std::vector<const KesAxisLayout *> layouts;
    layers.reserve(count);
    identifiers.reserve(count);
    layouts.reserve(2 * count);
    for (const KesLayerArray &sceneLayers : layersOfScenes)
        for (const KesLayerPtr &layer : sceneLayers) {
            layers.push_back(layer.get());
            identifiers.push_back(layer->redovovID()->id());
            if (const KesGeometryPtr &geometry = layer->geometry())
                for (KesAxis axis : {KesAxis_X, KesAxis_Y})
                    if (const KesAxisLayoutPtr layout = geometry->axisLayoutForAxis(axis)) layouts.push_back(layout.get());
        }
    const auto repeats = [](auto &values, auto less) {
        std::sort(values.begin(), values.end(), less);
        return std::adjacent_find(values.begin(), values.end(), [&](const auto &x, const auto &y) { return !less(x, y); }) != values.end();
    };
    const auto bytesBefore = [](const KesID &x, const KesID &y) { return x.bytes < y.bytes; };
    return repeats(layers, std::less<const KesLayer *>()) || repeats(identifiers, bytesBefore) || repeats(layouts, std::less<const KesAxisLayout *>());
}

} // namespace

QString KesModel::evaluationProblemOfScenes(const KesSceneArray &scenes)
{
    std::vector<KesLayerArray> layersOfScenes;
    layersOfScenes.reserve(scenes.size());
    std::size_t count = 0;
    for (const KesScenePtr &scene : scenes) {
        layersOfScenes.push_back(scene->allTransitiveLayers());
        count += layersOfScenes.back().size();
    }
    if (!holdsRepeats(layersOfScenes, count)) {
        for (std::size_t index = 0; index < scenes.size(); ++index)
            if (const QString problem = SceneReferences(*scenes[index], layersOfScenes[index]).problem(); !problem.isEmpty()) return problem;
        return QString();
    }
    std::unordered_set<const KesLayer *> layers;
    std::unordered_set<const KesAxisLayout *> layouts;
    std::unordered_map<KesID, const KesLayer *, KesIDHasher, KesIDEqual> layerIDs;
    for (std::size_t index = 0; index < scenes.size(); ++index) {
        const KesScenePtr &scene = scenes[index];
        const KesLayerArray &sceneLayers = layersOfScenes[index];
        for (const KesLayerPtr &layer : sceneLayers) {
            if (!layers.insert(layer.get()).second) return KesFormat("The layer '%@' is used on multiple places in the model", layer->name());
            const auto [first, added] = layerIDs.emplace(layer->redovovID()->id(), layer.get());
            if (!added)
                return KesFormat("Layers '%@' and '%@' have the same identifier %@", first->second->name(), layer->name(),
                                 layer->redovovID()->stringRepresentation());
            if (const KesGeometryPtr &geometry = layer->geometry())
                for (KesAxis axis : {KesAxis_X, KesAxis_Y})
                    if (const KesAxisLayoutPtr layout = geometry->axisLayoutForAxis(axis); layout && !layouts.insert(layout.get()).second)
                        return KesFormat("The layer '%@' shares its layout with another layer", layer->name());
        }
        if (const QString problem = SceneReferences(*scene, sceneLayers).problem(); !problem.isEmpty()) return problem;
    }
    return QString();
}
