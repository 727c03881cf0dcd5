// Why the shortcuts below give the same answers as the full checks.
//
// Invariants: every check of a scene's own layers (names, identifiers, one
// object per place, one layout per layer, the reference graph) depends on
// that scene alone; what joins scenes is that no layer, layout or layer
// identifier is in two of them, tested on sorted pointers and identifier
// bytes.
//
// Validation: under those invariants a whole-model walk visits each scene's
// layers once, each layer registering its name in its scene's namespace
// (names unique there) and its identifier in the one table of the walk; a
// layer's own walk (its name, identifier and the parts in its namespace)
// meets only what it holds. Such a walk made apart (over a copy of the
// layer without its sublayers, which are walked as layers of their own),
// reports everything
// the same walk inside the model would, and more where the model's walk
// skips an object met earlier. What the model's walk can add is: an
// identifier met twice (checked on all identifiers of the model), a value
// validated under a name in two layers ("Multiple names"; the validable
// attribute values of the layers must be distinct), and the references a
// symbol resolves among the model's scenes (checked by the symbols
// themselves in a walk over the scene names). Models with events take the
// full walk.

#include "model/KesDecodedModelCheck.h"

#include "model/KesDecodedModelCheck+Internals.h"

#include "animation/KesAttribute.h"
#include "animation/KesAttributeVisit.h"
#include "foundation/KesIDHasher.h"
#include "geometry/KesAxisLayout.h"
#include "geometry/KesGeometry.h"
#include "model/KesIdentityMemo.h"
#include "model/KesLayer.h"
#include "model/KesLibrary.h"
#include "model/KesSceneTransition.h"
#include "model/KesSymbol.h"
#include "platform/core/KesDynamicType.h"
#include "platform/core/NSScalars.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "values/KesValue.h"

#include <QtCore/QSet>
#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_map>

namespace {

using kes_decoded_check::CheckTable;
using kes_decoded_check::checkLayer;
using kes_decoded_check::checkLayerFrom;
using kes_decoded_check::hasDuplicate;
using kes_decoded_check::LayerCheck;
using kes_decoded_check::layerChecks;
using kes_decoded_check::sortAndDeduplicate;
using kes_decoded_check::walkRoot;

// An identifier's bytes as two words: compared and sorted as fast as pointers.
struct IDKey {
    std::uint64_t high = 0, low = 0;
    friend bool operator==(const IDKey &, const IDKey &) = default;
    friend bool operator<(const IDKey &a, const IDKey &b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }
};

struct IDKeyHash {
    // The first word holds the first bytes.
    std::size_t operator()(const IDKey &key) const { return KesIDHasher::ofWords(key.high, key.low); }
};

// The words read with the first byte highest, so that keys sort as the
// identifiers' bytes do.
std::uint64_t wordAt(const std::uint8_t *bytes)
{
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i) word = word << 8 | bytes[i];
    return word;
}

IDKey keyOf(const KesRedovovIDPtr &identifier)
{
    IDKey key;
    const KesID &id = identifier->id();
    static_assert(sizeof(id.bytes) == sizeof(key.high) + sizeof(key.low));
    key.high = wordAt(id.bytes.data());
    key.low = wordAt(id.bytes.data() + 8);
    return key;
}

KesID identifierOfKey(const IDKey &key)
{
    KesID id;
    for (int i = 0; i < 8; ++i) {
        id.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(key.high >> (56 - 8 * i));
        id.bytes[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(key.low >> (56 - 8 * i));
    }
    return id;
}

struct SceneCheck {
    // The scene alone keeps the invariants.
    bool soundAlone = true;
    // Every layer's own walk is clean, and the scene adds no identifier or
    // named value twice.
    bool walkClean = true;
    std::vector<const KesObject *> objects; // its layers and their layouts, sorted
    // Its layers' and its own, sorted; shared with the checks made from it.
    std::shared_ptr<const std::vector<IDKey>> identifiers;
    std::vector<const KesObject *> namedValidables;
    std::vector<const KesObject *> symbols;
    // No layer's value adds to the reference graph, nor does the library.
    bool plainValues = true;
    // When made from the check of an earlier scene by swapping layers: that
    // scene, and the objects and named values the swap put in (sorted). Its
    // identifiers are the earlier scene's.
    std::weak_ptr<const KesObject> madeFrom;
    std::vector<const KesObject *> addedObjects, addedValues;
};

// Whether sorted arrays, each without duplicates, share no member.
template <class T, class Values>
bool disjoint(const std::vector<const SceneCheck *> &checks, Values valuesOf)
{
    thread_local std::vector<T> merged, next;
    merged.clear();
    for (const SceneCheck *check : checks) {
        const std::vector<T> &values = valuesOf(*check);
        if (values.empty()) continue;
        next.resize(merged.size() + values.size());
        std::merge(merged.begin(), merged.end(), values.begin(), values.end(), next.begin());
        std::swap(merged, next);
    }
    return !hasDuplicate(merged);
}

bool libraryAddsReferenceNodes(const KesScene &scene)
{
    if (!scene.library()) return false;
    for (const KesVariablePtr &variable : scene.library()->variables())
        if (variable->valueProvider() && !variable->valueProvider()->isKesValue()) return true;
    return false;
}

SceneCheck checkScene(const KesScenePtr &scene)
{
    SceneCheck check;
    const KesLayerArray layers = scene->allTransitiveLayers();
    check.objects.reserve(layers.size() * 3);
    std::vector<IDKey> identifiers;
    identifiers.reserve(layers.size() + 1);
    QSet<QString> names;
    names.reserve(static_cast<qsizetype>(layers.size()));
    bool plainValues = true;
    for (const KesLayerPtr &layer : layers) {
        const QString name = layer->name();
        if (name.isEmpty() || names.contains(name)) check.soundAlone = false;
        else names.insert(name);
        check.objects.push_back(layer.get());
        identifiers.push_back(keyOf(layer->redovovID()));
        const LayerCheck &own = layerChecks().findOrStore(*layer, [&] { return checkLayer(*layer); });
        for (const KesAxisLayout *layout : own.layouts)
            if (layout) check.objects.push_back(layout);
        plainValues = plainValues && own.plainValues;
        check.walkClean = check.walkClean && own.walkClean;
        check.namedValidables.insert(check.namedValidables.end(), own.namedValidables.begin(), own.namedValidables.end());
        if (own.symbol) check.symbols.push_back(own.symbol);
    }
    std::sort(check.objects.begin(), check.objects.end());
    std::sort(identifiers.begin(), identifiers.end());
    if (hasDuplicate(check.objects) || hasDuplicate(identifiers)) check.soundAlone = false;
    // The reference graph has nodes only for providers that are not plain values.
    check.plainValues = plainValues && !libraryAddsReferenceNodes(*scene);
    if (check.soundAlone && !check.plainValues) check.soundAlone = KesModel::evaluationProblemOfScenes(KesSceneArray{scene}).isEmpty();

    // The walk registers the scene's identifier beside its layers'.
    const IDKey own = keyOf(scene->redovovID());
    const auto at = std::lower_bound(identifiers.begin(), identifiers.end(), own);
    if (at != identifiers.end() && *at == own) check.walkClean = false;
    identifiers.insert(at, own);
    check.identifiers = std::make_shared<const std::vector<IDKey>>(std::move(identifiers));
    std::sort(check.namedValidables.begin(), check.namedValidables.end());
    if (hasDuplicate(check.namedValidables)) check.walkClean = false;
    return check;
}

CheckTable<SceneCheck> &sceneChecks()
{
    thread_local CheckTable<SceneCheck> table;
    return table;
}

// The sorted values less one of each removed value, with the added ones;
// nothing when a removed value is not there or the result holds a value
// twice. An edit swaps a few values of many: each is found by bisection and
// the runs between them are copied whole.
template <class T>
std::optional<std::vector<T>> swapped(const std::vector<T> &sorted, std::vector<T> removed, std::vector<T> added)
{
    if (removed.size() > sorted.size()) return std::nullopt;
    std::sort(removed.begin(), removed.end());
    std::sort(added.begin(), added.end());
    if (hasDuplicate(removed) || hasDuplicate(added)) return std::nullopt;
    const auto holds = [](const std::vector<T> &values, const T &value) { return std::binary_search(values.begin(), values.end(), value); };
    for (const T &value : removed)
        if (!holds(sorted, value)) return std::nullopt;
    for (const T &value : added)
        if (holds(sorted, value) && !holds(removed, value)) return std::nullopt;
    std::vector<T> result;
    result.reserve(sorted.size() - removed.size() + added.size());
    auto from = sorted.begin();
    for (const T &value : removed) {
        const auto at = std::lower_bound(from, sorted.end(), value);
        result.insert(result.end(), from, at);
        from = at + 1;
    }
    result.insert(result.end(), from, sorted.end());
    for (const T &value : added) result.insert(std::lower_bound(result.begin(), result.end(), value), value);
    return result;
}

// The check of a scene made from an earlier checked one by replacing layers:
// where a layer is the same object its whole subtree is, so only the places
// whose objects differ are visited. When every replaced layer keeps its
// name, identifier and number of sublayers and is clean on its own, the
// scene keeps the earlier one's names and identifiers, and its check is the
// earlier one with those layers' objects, layouts, named values and symbols
// swapped. Anything else (a renamed or moved layer, a value that adds to
// the reference graph, a duplicate) is not vouched for: the whole check runs.
std::optional<SceneCheck> checkSceneFrom(const KesScene &scene, const KesScene &earlier, const SceneCheck &earlierCheck)
{
    if (!earlierCheck.soundAlone || !earlierCheck.walkClean || !earlierCheck.plainValues) return std::nullopt;
    if (!KesIDIsEqual(scene.redovovID()->id(), earlier.redovovID()->id())) return std::nullopt;
    if (libraryAddsReferenceNodes(scene)) return std::nullopt;
    std::vector<const KesObject *> removedObjects, addedObjects, removedValues, addedValues, removedSymbols, addedSymbols;
    std::vector<std::pair<const KesLayer *, const KesLayer *>> places{{earlier.rootLayer().get(), scene.rootLayer().get()}};
    while (!places.empty()) {
        const auto [old, now] = places.back();
        places.pop_back();
        if (old->sublayers().size() != now->sublayers().size() || old->name() != now->name() ||
            !KesIDIsEqual(old->redovovID()->id(), now->redovovID()->id()))
            return std::nullopt;
        const LayerCheck *oldCheck = layerChecks().find(*old);
        if (!oldCheck) return std::nullopt;
        const LayerCheck &nowCheck =
            layerChecks().findOrStore(*now, [layer = now, earlierLayer = old, oldCheck] { return checkLayerFrom(*layer, *earlierLayer, *oldCheck); });
        if (!nowCheck.walkClean || !nowCheck.plainValues) return std::nullopt;
        removedObjects.push_back(old);
        addedObjects.push_back(now);
        for (const KesAxisLayout *layout : oldCheck->layouts)
            if (layout) removedObjects.push_back(layout);
        for (const KesAxisLayout *layout : nowCheck.layouts)
            if (layout) addedObjects.push_back(layout);
        removedValues.insert(removedValues.end(), oldCheck->namedValidables.begin(), oldCheck->namedValidables.end());
        addedValues.insert(addedValues.end(), nowCheck.namedValidables.begin(), nowCheck.namedValidables.end());
        if (oldCheck->symbol) removedSymbols.push_back(oldCheck->symbol);
        if (nowCheck.symbol) addedSymbols.push_back(nowCheck.symbol);
        for (std::size_t i = 0; i < now->sublayers().size(); ++i)
            if (old->sublayers()[i] != now->sublayers()[i]) places.emplace_back(old->sublayers()[i].get(), now->sublayers()[i].get());
    }
    SceneCheck check;
    std::sort(addedObjects.begin(), addedObjects.end());
    std::sort(addedValues.begin(), addedValues.end());
    check.addedObjects = addedObjects;
    check.addedValues = addedValues;
    auto objects = swapped(earlierCheck.objects, std::move(removedObjects), std::move(addedObjects));
    auto values = swapped(earlierCheck.namedValidables, std::move(removedValues), std::move(addedValues));
    if (!objects || !values) return std::nullopt;
    check.madeFrom = earlier.weak_from_this();
    check.objects = std::move(*objects);
    check.namedValidables = std::move(*values);
    check.identifiers = earlierCheck.identifiers;
    // Symbols are only resolved, never compared: their order does not count.
    check.symbols = earlierCheck.symbols;
    for (const KesObject *symbol : removedSymbols) {
        const auto at = std::find(check.symbols.begin(), check.symbols.end(), symbol);
        if (at == check.symbols.end()) return std::nullopt;
        check.symbols.erase(at);
    }
    check.symbols.insert(check.symbols.end(), addedSymbols.begin(), addedSymbols.end());
    return check;
}

// The last scene met for each scene identifier: the one a later version of
// the scene is most likely made from.
std::unordered_map<IDKey, std::weak_ptr<const KesObject>, IDKeyHash> &latestScenes()
{
    thread_local std::unordered_map<IDKey, std::weak_ptr<const KesObject>, IDKeyHash> latest;
    return latest;
}

SceneCheck checkOfScene(const KesScenePtr &scene, std::weak_ptr<const KesObject> &latest)
{
    std::optional<SceneCheck> check;
    if (const KesObjectPtr earlier = latest.lock())
        if (const SceneCheck *earlierCheck = sceneChecks().find(*earlier))
            check = checkSceneFrom(*scene, static_cast<const KesScene &>(*earlier), *earlierCheck);
    return check ? std::move(*check) : checkScene(scene);
}

std::vector<const SceneCheck *> checksOfScenes(const KesSceneArray &scenes)
{
    std::vector<const SceneCheck *> checks;
    checks.reserve(scenes.size());
    for (const KesScenePtr &scene : scenes) {
        std::weak_ptr<const KesObject> &latest = latestScenes()[keyOf(scene->redovovID())];
        checks.push_back(&sceneChecks().findOrStore(*scene, [&] { return checkOfScene(scene, latest); }));
        latest = scene;
    }
    return checks;
}

// What was learnt of the last model whose scenes' tables were merged: its
// scenes, and whether their objects, identifiers and named values were
// found apart (nothing where that was not asked).
struct MergedTables {
    std::vector<std::weak_ptr<const KesObject>> scenes;
    std::optional<bool> objectsApart, identifiersApart, valuesApart;
};

MergedTables &lastMerged()
{
    thread_local MergedTables last;
    return last;
}

// The scenes of the last model found keeping every invariant, until taken.
std::vector<std::weak_ptr<const KesObject>> &scenesKept()
{
    thread_local std::vector<std::weak_ptr<const KesObject>> kept;
    return kept;
}

// The one place where the scenes differ from the last merged model's, when
// the scene there was made from that model's scene by swapping layers and
// every other scene is the same object. Then the others are as apart as
// they were, and the swapped scene meets another only through what the swap
// put in.
std::optional<std::size_t> followedScene(const KesSceneArray &scenes, const std::vector<const SceneCheck *> &checks)
{
    const MergedTables &last = lastMerged();
    if (last.scenes.size() != scenes.size()) return std::nullopt;
    std::optional<std::size_t> changed;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const KesObjectPtr before = last.scenes[i].lock();
        if (before.get() == scenes[i].get()) continue;
        if (changed || !before || checks[i]->madeFrom.lock() != before) return std::nullopt;
        changed = i;
    }
    return changed;
}

// Whether the tables stay apart when the scene at `changed` put in `added`:
// none of those is in another scene's table.
bool addedApart(const std::vector<const SceneCheck *> &checks, std::size_t changed, const std::vector<const KesObject *> &added,
                std::vector<const KesObject *> SceneCheck::*member)
{
    for (std::size_t j = 0; j < checks.size(); ++j) {
        if (j == changed) continue;
        const std::vector<const KesObject *> &values = checks[j]->*member;
        for (const KesObject *value : added)
            if (std::binary_search(values.begin(), values.end(), value)) return false;
    }
    return true;
}

// The symbols' references, resolved by the symbols themselves among the
// scene names, as the model's walk resolves them.
bool symbolsResolve(const KesSceneArray &scenes, const std::vector<const SceneCheck *> &checks)
{
    const bool any = std::any_of(checks.begin(), checks.end(), [](const SceneCheck *check) { return !check->symbols.empty(); });
    if (!any) return true;
    KesValidator validator;
    validator.pushObjectOnStack(walkRoot(), [&] {
        validator.defineNamespace([&] {
            for (const KesScenePtr &scene : scenes) validator.pushObjectOnStack(scene, [&] { validator.registerName(scene->name()); });
        });
        for (const SceneCheck *check : checks)
            for (const KesObject *symbol : check->symbols)
                if (const auto *validable = dynamic_cast<const KesValidable *>(symbol))
                    validator.pushObjectOnStack(symbol->self(), [&] { validable->validateUsingValidator(validator); });
    });
    validator.finishValidation();
    return validator.isValid();
}

} // namespace

const std::vector<const KesValueProvider *> *KesDecodedModelCheck::recordedProvidersOfLayer(const KesLayer &layer, bool *allPlainValues)
{
    const LayerCheck *check = layerChecks().find(layer);
    if (!check || !check->providersRecorded) return nullptr;
    if (allPlainValues) *allPlainValues = check->plainValues;
    return &check->providers;
}

std::optional<bool> KesDecodedModelCheck::knownPlainValuesOfLayer(const KesLayer &layer)
{
    const LayerCheck *check = layerChecks().find(layer);
    return check ? std::optional<bool>(check->plainValues) : std::nullopt;
}

std::optional<KesSceneArray> KesDecodedModelCheck::scenesKeepingInvariants()
{
    std::vector<std::weak_ptr<const KesObject>> &kept = scenesKept();
    if (kept.empty()) return std::nullopt;
    KesSceneArray scenes;
    scenes.reserve(kept.size());
    for (const std::weak_ptr<const KesObject> &weak : kept) {
        KesObjectPtr scene = weak.lock();
        if (!scene) {
            kept.clear();
            return std::nullopt;
        }
        scenes.push_back(std::static_pointer_cast<const KesScene>(std::move(scene)));
    }
    return scenes;
}

std::optional<KesDecodedModelCheck::ScenesKeepingInvariants> KesDecodedModelCheck::takeScenesKeepingInvariants(const KesSceneArray &scenes)
{
    std::vector<std::weak_ptr<const KesObject>> kept = std::move(scenesKept());
    scenesKept().clear();
    if (kept.size() != scenes.size()) return std::nullopt;
    std::vector<const SceneCheck *> checks;
    checks.reserve(scenes.size());
    for (std::size_t index = 0; index < scenes.size(); ++index) {
        if (kept[index].lock().get() != scenes[index].get()) return std::nullopt;
        const SceneCheck *check = sceneChecks().find(*scenes[index]);
        if (!check || !check->soundAlone) return std::nullopt;
        checks.push_back(check);
    }
    ScenesKeepingInvariants facts;
    // A scene's identifiers hold its own beside its layers'.
    std::vector<IDKey> keys, next;
    for (std::size_t index = 0; index < scenes.size(); ++index) {
        std::vector<IDKey> layers = *checks[index]->identifiers;
        const IDKey own = keyOf(scenes[index]->redovovID());
        const auto at = std::lower_bound(layers.begin(), layers.end(), own);
        if (at == layers.end() || !(*at == own)) return std::nullopt;
        layers.erase(at);
        next.resize(keys.size() + layers.size());
        std::merge(keys.begin(), keys.end(), layers.begin(), layers.end(), next.begin());
        std::swap(keys, next);
    }
    if (hasDuplicate(keys)) return std::nullopt;
    facts.identifiers.reserve(keys.size());
    for (const IDKey &key : keys) facts.identifiers.push_back(identifierOfKey(key));
    // A scene's objects are its layers and their layouts; a layer is of one class.
    const std::type_info &layerClass = typeid(KesLayer);
    std::vector<const KesAxisLayout *> layouts, merged;
    for (const SceneCheck *check : checks) {
        layouts.clear();
        for (const KesObject *object : check->objects)
            if (KesDynamicType(object) != layerClass && kes_isKind<KesAxisLayout>(object)) layouts.push_back(static_cast<const KesAxisLayout *>(object));
        if (!std::is_sorted(layouts.begin(), layouts.end())) std::sort(layouts.begin(), layouts.end());
        merged.resize(facts.layouts.size() + layouts.size());
        std::merge(facts.layouts.begin(), facts.layouts.end(), layouts.begin(), layouts.end(), merged.begin());
        std::swap(facts.layouts, merged);
    }
    if (hasDuplicate(facts.layouts)) return std::nullopt;
    for (const SceneCheck *check : checks) facts.layersMayRead.push_back(!check->plainValues);
    return facts;
}

KesDecodedModelCheck::Verdict KesDecodedModelCheck::verdictForParts(const KesModel::Parts &parts)
{
    Verdict verdict;
    QSet<QString> names;
    for (const KesScenePtr &scene : parts.scenes) {
        if (names.contains(scene->name())) return verdict;
        names.insert(scene->name());
    }
    const std::vector<const SceneCheck *> checks = checksOfScenes(parts.scenes);
    for (const SceneCheck *check : checks)
        if (!check->soundAlone) return verdict;

    // The merged tables follow the last merged model where one scene was
    // swapped from its own; elsewhere they are merged whole.
    const std::optional<std::size_t> followed = followedScene(parts.scenes, checks);
    const MergedTables before = followed ? std::move(lastMerged()) : MergedTables{};
    MergedTables &merged = lastMerged();
    merged = MergedTables{};
    for (const KesScenePtr &scene : parts.scenes) merged.scenes.push_back(scene);
    merged.objectsApart = before.objectsApart == true ? addedApart(checks, *followed, checks[*followed]->addedObjects, &SceneCheck::objects)
                                                      : disjoint<const KesObject *>(checks, [](const SceneCheck &c) -> auto & { return c.objects; });
    if (!*merged.objectsApart) return verdict;
    merged.identifiersApart =
        before.identifiersApart == true || disjoint<IDKey>(checks, [](const SceneCheck &c) -> auto & { return *c.identifiers; });
    if (!*merged.identifiersApart) return verdict;
    verdict.keepsInvariants = true;
    scenesKept().assign(parts.scenes.begin(), parts.scenes.end());

    // The events' walk reads the scenes' namespaces: it is not split.
    if (!parts.events.empty() || !parts.selectedEvents.empty() || parts.editedEvent) return verdict;
    if (parts.scenes.size() == 1 && kes_isKind<KesSceneTransition>(parts.scenes.front().get()) && parts.editedScene != parts.scenes.front())
        return verdict;
    for (const SceneCheck *check : checks) {
        if (!check->walkClean) return verdict;
        if (parts.redovovID && std::binary_search(check->identifiers->begin(), check->identifiers->end(), keyOf(parts.redovovID))) return verdict;
    }
    merged.valuesApart = before.valuesApart == true ? addedApart(checks, *followed, checks[*followed]->addedValues, &SceneCheck::namedValidables)
                                                    : disjoint<const KesObject *>(checks, [](const SceneCheck &c) -> auto & { return c.namedValidables; });
    verdict.passesValidation = *merged.valuesApart && symbolsResolve(parts.scenes, checks);
    return verdict;
}
