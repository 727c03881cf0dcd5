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

// The bottom of the walks made apart: a root that is no model, so that a
// symbol's reference to the root namespace is recorded apart from the rest.
class WalkRoot final : public KesObject {
public:
    QString className() const override { return QStringLiteral("KesDecodedModelCheckRoot"); }
};

const KesObjectPtr &walkRoot()
{
    thread_local const KesObjectPtr root = std::make_shared<const WalkRoot>();
    return root;
}

struct LayerCheck {
    // The layer's own walk reported nothing and recorded no reference but
    // its symbol's.
    bool walkClean = false;
    // Judged without a validator (plainCheckOfLayer): what it found depends
    // on the classes of the values and their names, not on which objects
    // they are.
    bool judgedPlain = false;
    // No attribute value is a provider other than a plain value, so the
    // layer adds nothing to its scene's reference graph.
    bool plainValues = true;
    const KesAxisLayout *layouts[2] = {nullptr, nullptr};
    // The validable values the walk validates under a name, sorted.
    std::vector<const KesObject *> namedValidables;
    const KesObject *symbol = nullptr;
    // The providers of the layer's attributes in the order its visit hands
    // them (nil for a field without one), recorded by a plain check whose
    // visit listed no descriptor: the context's first build asks for them
    // instead of visiting the layer again.
    bool providersRecorded = false;
    std::vector<const KesValueProvider *> providers;
};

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

// Checks by object, remembered while the object lives.
template <class Check>
using CheckTable = KesIdentityTable<Check>;

template <class T>
bool hasDuplicate(const std::vector<T> &sorted)
{
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

template <class T>
void sortAndDeduplicate(std::vector<T> &values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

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

bool isValidable(const KesObject *object) { return dynamic_cast<const KesValidable *>(object) != nullptr; }

// What the layer checks ask of an attribute value's class, and what
// KesValidator::validateChild(value, name) does with it: a number is passed
// over before anything else is asked; a plain value (exempt and not
// validable) is entered under its name; anything else is walked or reported.
struct ValueKinds {
    bool provider = false;
    bool validable = false;
    enum class Walk : std::uint8_t { PassedOver, Named, Other } walk = Walk::Other;
};

ValueKinds findValueKinds(const KesObject &value)
{
    ValueKinds kinds{kes_isKind<KesValueProvider>(&value), isValidable(&value)};
    if (kes_isKind<ns::Number>(&value)) kinds.walk = ValueKinds::Walk::PassedOver;
    else if (!kinds.validable && kes_isKind<KesNoValidation>(&value)) kinds.walk = ValueKinds::Walk::Named;
    return kinds;
}

ValueKinds kindsOfValue(const KesObject &value) { return KesClassFacts<ValueKinds, findValueKinds>(value); }

// Whether the selected and the edited sublayer are among the sublayers.
bool selectionsAreSublayers(const KesLayer &layer)
{
    if (layer.selectedSublayers().empty() && !layer.editedSublayer()) return true;
    std::vector<const KesLayer *> members;
    for (const KesLayerPtr &sublayer : layer.sublayers()) members.push_back(sublayer.get());
    std::sort(members.begin(), members.end());
    const auto isMember = [&](const KesLayerPtr &sublayer) { return std::binary_search(members.begin(), members.end(), sublayer.get()); };
    return std::all_of(layer.selectedSublayers().begin(), layer.selectedSublayers().end(), isMember) &&
           (!layer.editedSublayer() || isMember(layer.editedSublayer()));
}

// The text of a name as one stream of UTF-16 units, hashed: equal names
// hash equally, whichever way a view holds them.
struct NameHash {
    std::uint64_t value = 0xcbf29ce484222325ULL;
    qsizetype length = 0;
    void add(QStringView text)
    {
        for (const QChar unit : text) value = (value ^ unit.unicode()) * 0x100000001b3ULL;
        length += text.size();
    }
    void add(QLatin1String text)
    {
        for (const char unit : text) value = (value ^ static_cast<unsigned char>(unit)) * 0x100000001b3ULL;
        length += text.size();
    }
};

NameHash hashOfName(const KesAttributeView &attribute)
{
    NameHash hash;
    if (const QString *whole = attribute.wholeName()) {
        hash.add(*whole);
        return hash;
    }
    if (const QString *prefix = attribute.prefix()) hash.add(*prefix);
    if (const QString *field = attribute.fieldText()) hash.add(*field);
    else hash.add(QLatin1String(attribute.field()));
    return hash;
}

// The layer's own walk judged without a validator, for the layers it can
// vouch for: no symbol, and every value its parts and its opacity hand the
// validator passed over or plain, under names that differ. Such a walk
// (KesLayer::validateUsingValidator: its name and identifier in a fresh
// validator, then each part, whose step is its attributes, and the opacity
// in the layer's namespace) enters each plain value once under a name of
// its own and walks nothing else: it reports nothing and records no
// reference. Nothing when it cannot say; the validator's walk then judges.
std::optional<LayerCheck> plainCheckOfLayer(const KesLayer &layer)
{
    const KesLayer::Parts &parts = layer.parts();
    // A member added to KesLayer::Parts may be a part the walk meets (see sameOwnPartsButShadowsAndOpacity).
    static_assert(sizeof(KesLayer::Parts) == 296);
    if (parts.symbol) return std::nullopt;
    LayerCheck check;
    thread_local std::vector<std::uint64_t> names;
    names.clear();
    bool plain = true;
    // Most values are of one class: the last one's kinds are kept at hand.
    const std::type_info *lastType = nullptr;
    ValueKinds lastKinds;
    const auto meet = [&](const KesObject *value, const NameHash &name) {
        if (!value || !plain) return;
        const std::type_info *type = &typeid(*value);
        if (type != lastType) {
            lastType = type;
            lastKinds = kindsOfValue(*value);
        }
        if (lastKinds.provider && !static_cast<const KesValueProvider *>(value)->isKesValue()) check.plainValues = false;
        if (lastKinds.walk == ValueKinds::Walk::Other) plain = false;
        else if (lastKinds.walk == ValueKinds::Walk::Named && name.length != 0) names.push_back(name.value);
    };
    // The providers as the layer's own visit hands them, for the context.
    std::vector<const KesValueProvider *> &providers = check.providers;
    providers.reserve(32);
    bool recordable = true;
    // The layer's visit meets the walk's parts in the walk's order (each
    // part's step is its attributes), then the layer's own fields: scalars,
    // which hold no object, and the opacity, named as the walk names it.
    layer.visitAttributes([&](const KesAttributeView &attribute) {
        const KesValueProviderPtr *field = attribute.providerField();
        providers.push_back(field ? field->get() : nullptr);
        // A listed descriptor's value is no provider field: the context's own visit casts it.
        if (attribute.wholeName()) recordable = false;
        if (const KesObject *value = attribute.object()) meet(value, hashOfName(attribute));
    });
    if (!plain) return std::nullopt;
    // A value met twice is entered under its first name only; names that
    // all differ cannot clash whichever of them are entered.
    std::sort(names.begin(), names.end());
    if (hasDuplicate(names)) return std::nullopt;
    // The attribute values are those met here: the layer's own fields but
    // its opacity are scalars. None is validable, so none is named apart.
    // Every layer has a geometry.
    check.layouts[0] = parts.geometry->axisLayoutForAxis(KesAxis_X).get();
    check.layouts[1] = parts.geometry->axisLayoutForAxis(KesAxis_Y).get();
    check.walkClean = selectionsAreSublayers(layer);
    check.judgedPlain = true;
    check.providersRecorded = recordable;
    if (!recordable) check.providers = {};
    return check;
}

LayerCheck wholeCheckOfLayer(const KesLayer &layer)
{
    LayerCheck check;
    // Every value validated under a name is an attribute value of the layer
    // (its geometry's, its styles' and its own, opacity among them).
    // A scalar field holds no object: its number is neither a provider nor validable.
    layer.visitAttributes([&](const KesAttributeView &attribute) {
        const KesObject *value = attribute.object();
        if (!value) return;
        const ValueKinds kinds = kindsOfValue(*value);
        // KesObject is a plain (non-virtual) base of every provider: with the class known, the cast can be static.
        if (kinds.provider && !static_cast<const KesValueProvider *>(value)->isKesValue()) check.plainValues = false;
        if (kinds.validable) check.namedValidables.push_back(value);
    });
    if (isValidable(layer.opacity().get())) check.namedValidables.push_back(layer.opacity().get());
    sortAndDeduplicate(check.namedValidables);
    if (const KesGeometryPtr &geometry = layer.geometry()) {
        check.layouts[0] = geometry->axisLayoutForAxis(KesAxis_X).get();
        check.layouts[1] = geometry->axisLayoutForAxis(KesAxis_Y).get();
    }
    check.symbol = layer.symbol().get();

    // The walk is the layer's own: its sublayers are walked as layers of
    // their own, so a layer that has some is walked as a copy without them.
    // Their meeting in the model's walk reports only a selected or edited
    // sublayer that is not one of them, which is tested here instead.
    KesObjectPtr walked = layer.self();
    const bool selectionsHeld = selectionsAreSublayers(layer);
    if (!layer.sublayers().empty() || !layer.selectedSublayers().empty() || layer.editedSublayer()) {
        KesLayer::Parts parts = layer.parts();
        parts.sublayers.clear();
        parts.selectedSublayers.clear();
        parts.editedSublayer = nullptr;
        walked = KesLayer::layerWithParts(std::move(parts));
    }
    KesValidator validator;
    validator.pushObjectOnStack(walkRoot(), [&] { validator.validateChild(walked); });
    const bool quietWalk = selectionsHeld && validator.isValid();
    // Each recorded reference is now reported as missing: there must be
    // exactly the symbol's, which the model's own scenes resolve.
    validator.finishValidation();
    check.walkClean = quietWalk && validator.errorMessages().size() == (check.symbol ? 1 : 0);
    return check;
}

LayerCheck checkLayer(const KesLayer &layer)
{
    if (std::optional<LayerCheck> check = plainCheckOfLayer(layer)) return std::move(*check);
    return wholeCheckOfLayer(layer);
}

CheckTable<LayerCheck> &layerChecks()
{
    thread_local CheckTable<LayerCheck> table;
    return table;
}

// Whether two layers hold the same parts but for their sublayers and the
// selection among them, their animation groups (which neither the walk nor
// the visit meets), their shadows and their opacities (compared apart): the
// same objects, the same values, an identifier of the same bytes. Such
// layers' own walks meet the same things.
bool sameOwnPartsButShadowsAndOpacity(const KesLayer::Parts &a, const KesLayer::Parts &b)
{
    // A member added to KesLayer::Parts must be compared here too.
    static_assert(sizeof(KesLayer::Parts) == 296);
    return a.redovovID && b.redovovID && KesIDIsEqual(a.redovovID->id(), b.redovovID->id()) && a.kind == b.kind && a.name == b.name &&
           a.name.isNull() == b.name.isNull() &&
           a.behavior == b.behavior && a.geometry == b.geometry && a.fill == b.fill && a.stroke == b.stroke && a.text == b.text &&
           a.blur == b.blur && a.symbol == b.symbol && a.isMask == b.isMask && a.isClipping == b.isClipping && a.isVisible == b.isVisible &&
           a.isLocked == b.isLocked;
}

// Puts the provider a changed part hands into an earlier plain check, for
// the one at the same place: the plain check asks a value only for its class
// and whether it is a plain value, so one of the old one's class and as
// plain leaves the rest of the check as it was. The recorded providers take
// it where the old one was, which must be the one place the old one is
// found. False when that cannot be said.
bool replaceProvider(LayerCheck &check, const KesValueProvider *old, const KesValueProvider *now)
{
    if (old == now) return true;
    if (!old || !now) return false;
    const KesObject &oldValue = *old, &newValue = *now;
    if (typeid(oldValue) != typeid(newValue) || old->isKesValue() != now->isKesValue()) return false;
    if (!check.providersRecorded) return true;
    const auto at = std::find(check.providers.begin(), check.providers.end(), old);
    if (at == check.providers.end() || std::find(at + 1, check.providers.end(), old) != check.providers.end()) return false;
    *at = now;
    return true;
}

// The same for a shadow container read anew (a default one is duplicated
// for each layer read): one of the same prefix and visibility hands the
// same names and scalars, and its shadow in the old one's place.
bool replaceShadow(LayerCheck &check, const KesShadowContainer *old, const KesShadowContainer *now)
{
    if (old == now) return true;
    if (!old || !now || old->attributePrefix() != now->attributePrefix() || old->isVisible() != now->isVisible()) return false;
    return replaceProvider(check, old->shadow().get(), now->shadow().get());
}

// The check of a layer made from one checked before with other sublayers
// (a group or root whose member was edited), or with other shadows or
// opacity of their kinds (an edited layer, whose default shadows are read
// anew; a root, whose default opacity is): a clean earlier walk is the
// layer's own walk too, so only its selection is tested again.
LayerCheck checkLayerFrom(const KesLayer &layer, const KesLayer &earlier, const LayerCheck &earlierCheck)
{
    const KesLayer::Parts &now = layer.parts(), &old = earlier.parts();
    if (!earlierCheck.walkClean || !sameOwnPartsButShadowsAndOpacity(now, old)) return checkLayer(layer);
    LayerCheck check = earlierCheck;
    const bool same = now.outerShadow == old.outerShadow && now.innerShadow == old.innerShadow && now.opacity == old.opacity;
    if (!same && (!earlierCheck.judgedPlain || !replaceShadow(check, old.outerShadow.get(), now.outerShadow.get()) ||
                  !replaceShadow(check, old.innerShadow.get(), now.innerShadow.get()) ||
                  !replaceProvider(check, old.opacity.get(), now.opacity.get())))
        return checkLayer(layer);
    check.walkClean = selectionsAreSublayers(layer);
    return check;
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
