#include "model/KesLayerDiff.h"

#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "model/KesAvailableName.h"
#include "model/KesIdentityMemo.h"
#include "model/KesLayer+Fields.h"
#include "model/KesParameter.h"
#include "platform/core/KesDynamicType.h"

#include "foundation/KesIDHasher.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <vector>

namespace {

ns::DictionaryPtr copied(const ns::DictionaryPtr &ids) { return ids ? ids->copy() : nullptr; }

} // namespace

std::shared_ptr<const KesLayerDiff> KesLayerDiff::diffFromOldLayers(const KesLayerArray &oldLayers, const KesLayerArray &newLayers)
{
    return diffFromOldArray<KesLayerDiff>(arrayOf(oldLayers), arrayOf(newLayers));
}

std::shared_ptr<const KesLayerDiff> KesLayerDiff::diffFromOldLayers(const KesLayerArray &oldLayers, const KesLayerArray &newLayers,
                                                                    const ReferenceIDs &referenceIDs)
{
    auto diff = std::const_pointer_cast<KesLayerDiff>(diffFromOldLayers(oldLayers, newLayers));
    diff->setLayerAttributeReferenceIDs(referenceIDs.layerAttributeReferenceIDs);
    diff->setCauseReferenceIDs(referenceIDs.causeReferenceIDs);
    diff->setEffectReferenceIDs(referenceIDs.effectReferenceIDs);
    return diff;
}

std::optional<QString> KesLayerDiff::nameOfObject(const KesObjectPtr &object) const
{
    const auto *layer = dynamic_cast<const KesLayer *>(object.get());
    return layer ? std::optional<QString>(layer->name()) : std::nullopt;
}

KesObjectPtr KesLayerDiff::objectByRenamingTo(const KesObjectPtr &object, const QString &name) const
{
    const auto layer = kes_cast<KesLayer>(object);
    return layer ? KesObjectPtr(layer->replacingName(name)) : object;
}

KesObjectPtr KesLayerDiff::IDOfObject(const KesObjectPtr &object) const
{
    const auto *layer = dynamic_cast<const KesLayer *>(object.get());
    return layer ? layer->redovovID() : nullptr;
}

bool KesLayerDiff::didChangeStructurallyFromOldObject(const KesObjectPtr &oldObject, const KesObjectPtr &newObject) const
{
    const auto *oldLayer = dynamic_cast<const KesLayer *>(oldObject.get());
    const auto *newLayer = dynamic_cast<const KesLayer *>(newObject.get());
    return !(oldLayer && newLayer && oldLayer->isStructurallyEquivalentTo(*newLayer));
}

// ---- tables of identifiers

ns::DictionaryPtr KesLayerDiff::layerAttributeReferenceIDs() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_referenceIDs.layerAttributeReferenceIDs;
}
ns::DictionaryPtr KesLayerDiff::causeReferenceIDs() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_referenceIDs.causeReferenceIDs;
}
ns::DictionaryPtr KesLayerDiff::effectReferenceIDs() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_referenceIDs.effectReferenceIDs;
}
void KesLayerDiff::setLayerAttributeReferenceIDs(const ns::DictionaryPtr &ids)
{
    ns::DictionaryPtr copy = copied(ids);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_referenceIDs.layerAttributeReferenceIDs = std::move(copy);
}
void KesLayerDiff::setCauseReferenceIDs(const ns::DictionaryPtr &ids)
{
    ns::DictionaryPtr copy = copied(ids);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_referenceIDs.causeReferenceIDs = std::move(copy);
}
void KesLayerDiff::setEffectReferenceIDs(const ns::DictionaryPtr &ids)
{
    ns::DictionaryPtr copy = copied(ids);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_referenceIDs.effectReferenceIDs = std::move(copy);
}

// ---- selection

KesLayerArray KesLayerDiff::updateSelectedLayers(const KesLayerArray &selected) const
{
    if (selected.empty()) return {};
    const ns::SetPtr set = ns::Set::setWithObjects(std::vector<KesObjectPtr>(selected.begin(), selected.end()));
    KesLayerArray result;
    for (const KesObjectPtr &object : updateSelectedSet(*set)->allObjects())
        if (auto layer = kes_cast<KesLayer>(object)) result.push_back(std::move(layer));
    return result;
}

KesLayerPtr KesLayerDiff::updateEditedLayer(const KesLayerPtr &edited) const { return kes_cast<KesLayer>(updateEditedObject(edited)); }

// ---- references by layer name

std::optional<QString> KesLayerDiff::resolve(const ns::DictionaryPtr &ids, const KesObjectPtr &reference, const std::optional<QString> &layerName) const
{
    if (!ids) return layerName ? updateNameReference(*layerName) : std::nullopt;
    std::vector<KesObjectPtr> candidates;
    const KesObjectPtr entry = reference ? ids->objectForKey(reference.get()) : nullptr;
    if (const auto *array = dynamic_cast<const ns::Array *>(entry.get()))
        candidates = array->objects();
    else if (const auto *set = dynamic_cast<const ns::Set *>(entry.get()))
        candidates = set->allObjects();
    for (const KesObjectPtr &identifier : candidates)
        if (const auto layer = kes_cast<KesLayer>(newObjectForID(identifier))) return layer->name();
    return std::nullopt;
}

std::optional<QString> KesLayerDiff::nameOfLayerForReference(const KesValueProvider_LayerAttributeReferencePtr &reference) const
{
    return resolve(layerAttributeReferenceIDs(), reference, reference ? reference->layerName() : std::nullopt);
}

std::optional<QString> KesLayerDiff::updateLayerNameForCauseWithLayerReference(const KesObjectPtr &cause) const
{
    const auto *referring = dynamic_cast<const KesLayerNameReferring *>(cause.get());
    return resolve(causeReferenceIDs(), cause, referring ? referring->layerName() : std::nullopt);
}

std::optional<QString> KesLayerDiff::updateLayerNameForEffectWithLayerReference(const KesObjectPtr &effect) const
{
    const auto *referring = dynamic_cast<const KesLayerNameReferring *>(effect.get());
    return resolve(effectReferenceIDs(), effect, referring ? referring->layerName() : std::nullopt);
}

KesValueProvider_LayerAttributeReferencePtr
KesLayerDiff::updateLayerAttributeReference(const KesValueProvider_LayerAttributeReferencePtr &reference) const
{
    const std::optional<QString> name = nameOfLayerForReference(reference);
    if (!name) return nullptr;
    const auto layer = kes_cast<KesLayer>(newObjectForNewName(*name));
    if (!layer || !reference->attributeName() || !layer->attributeForName(*reference->attributeName())) return nullptr;
    if (reference->layerName() == layer->name()) return reference;
    return KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(layer->name(), reference->attributeName());
}

namespace {

KesIdentityMemo<bool> &hookMemo()
{
    static KesIdentityMemo<bool> known;
    return known;
}

// The layer's own parts under a layer without sublayers (nor selection):
// the same walk over it visits the same own parts, without offering the
// pruning test every sublayer and copying the sublayer list twice.
KesLayerPtr ownPartsAlone(const KesLayer &layer) { return KesLayer::layerWithParts(kes_layer::ownParts(layer.parts())); }

// Whether a driven (hooked) keyframed value lies in the layer's own parts
// (its sublayers aside), through the same walk the driver updates take.
bool ownPartsHoldHook(const KesLayer &layer)
{
    const KesLayerArray &sublayers = layer.sublayers();
    // A long list (a scene's root) costs more to sort and offer than one
    // layer costs to make: its own parts are walked alone.
    constexpr std::size_t longList = 32;
    if (sublayers.size() > longList) {
        bool holds = false;
        const KesTransitiveMapping look = [&holds](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
            if (const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(mapped.get()); keyframed && keyframed->isHooked()) holds = true;
            return mapped;
        };
        (void)ownPartsAlone(layer)->replacingObjectsByTransitiveMapping(look, [&holds](const KesObjectPtr &) { return holds; });
        return holds;
    }
    std::vector<const KesObject *> below;
    below.reserve(sublayers.size());
    for (const KesLayerPtr &sublayer : sublayers) below.push_back(sublayer.get());
    std::sort(below.begin(), below.end());
    bool holds = false;
    const KesTransitiveMapping look = [&holds](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
        if (const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(mapped.get()); keyframed && keyframed->isHooked()) holds = true;
        return mapped;
    };
    const KesTransitivePrune ownPartsOnly = [&below, &holds](const KesObjectPtr &object) {
        return holds || std::binary_search(below.begin(), below.end(), object.get());
    };
    (void)layer.replacingObjectsByTransitiveMapping(look, ownPartsOnly);
    return holds;
}

// Whether a driven (hooked) keyframed value lies anywhere in the layer or
// below it; worked out once per layer object, from its own parts and its
// sublayers' answers, so an edit asks only the new layers on its path.
bool holdsHookInSubtree(const KesLayer &layer)
{
    if (!KesValueProvider_Keyframed::anyHookedAlive()) return false;
    if (const std::optional<bool> answer = hookMemo().find(layer)) return *answer;
    const KesLayerArray &sublayers = layer.sublayers();
    const bool holds = std::any_of(sublayers.begin(), sublayers.end(), [](const KesLayerPtr &sublayer) { return holdsHookInSubtree(*sublayer); })
                       || ownPartsHoldHook(layer);
    hookMemo().store(layer, holds);
    return holds;
}

// Whether two layers hold the same parts, their sublayer lists aside.
// (Every field of KesLayer::Parts but the three sublayer fields.)
bool sameOwnParts(const KesLayer::Parts &a, const KesLayer::Parts &b)
{
    return a.redovovID == b.redovovID && a.kind == b.kind && a.name == b.name && a.name.isNull() == b.name.isNull() && a.behavior == b.behavior
           && a.geometry == b.geometry && a.fill == b.fill && a.stroke == b.stroke && a.text == b.text && a.outerShadow == b.outerShadow
           && a.innerShadow == b.innerShadow && a.blur == b.blur && a.symbol == b.symbol && a.isMask == b.isMask && a.isClipping == b.isClipping
           && a.opacity == b.opacity && a.isVisible == b.isVisible && a.isLocked == b.isLocked && a.animationGroup == b.animationGroup;
}

// The hook answer of a layer that replaces `old` in place, where `old`
// holds none (so neither does anything below it): the layers kept below
// hold none, and a replaced layer with the old one's own parts holds one
// only below.
bool replacedHoldsHook(const KesLayer &old, const KesLayer &layer)
{
    if (&old == &layer) return false;
    if (const std::optional<bool> answer = hookMemo().find(layer)) return *answer;
    bool holds = !sameOwnParts(old.parts(), layer.parts()) && ownPartsHoldHook(layer);
    const KesLayerArray &before = old.sublayers(), &after = layer.sublayers();
    for (std::size_t i = 0; !holds && i < after.size(); ++i) holds = replacedHoldsHook(*before[i], *after[i]);
    hookMemo().store(layer, holds);
    return holds;
}

// Identity and name as the diff reads them.
bool sameIdentityAndName(const KesLayer::Parts &a, const KesLayer::Parts &b)
{
    return a.redovovID && b.redovovID && KesIDEqual{}(a.redovovID->id(), b.redovovID->id()) && a.name == b.name;
}

bool pairsInPlace(const KesLayer &old, const KesLayer &layer)
{
    if (&old == &layer) return true;
    const KesLayer::Parts &a = old.parts(), &b = layer.parts();
    if (!sameIdentityAndName(a, b) || a.sublayers.size() != b.sublayers.size()) return false;
    for (std::size_t i = 0; i < a.sublayers.size(); ++i)
        if (!a.sublayers[i] || !b.sublayers[i] || !pairsInPlace(*a.sublayers[i], *b.sublayers[i])) return false;
    return true;
}

// Per root layer: whether the tree's layers bear distinct identities and
// distinct non-empty names, which are the checks a diff of its layers makes.
KesIdentityMemo<bool> &distinctTrees()
{
    static KesIdentityMemo<bool> known;
    return known;
}

bool hasDistinctTree(const KesLayer &root)
{
    if (const std::optional<bool> answer = distinctTrees().find(root)) return *answer;
    std::unordered_set<KesID, KesIDHasher, KesIDEqual> ids;
    QSet<QString> names;
    bool distinct = true;
    for (const KesLayerPtr &layer : root.allTransitiveLayers()) {
        const KesLayer::Parts &parts = layer->parts();
        if (!parts.redovovID || !ids.insert(parts.redovovID->id()).second) {
            distinct = false;
            break;
        }
        if (parts.name.isEmpty()) continue;
        const qsizetype before = names.size();
        names.insert(parts.name);
        if (names.size() == before) {
            distinct = false;
            break;
        }
    }
    distinctTrees().store(root, distinct);
    return distinct;
}

} // namespace

KesLayerPtr KesLayerDiff::updateReferencesInLayerTree(const KesLayerPtr &rootLayer) const
{
    const KesTransitiveMapping mapping = [&](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
        const auto keyframed = kes_cast<KesValueProvider_Keyframed>(mapped);
        if (!keyframed || !keyframed->isHooked()) return mapped;
        if (const auto reference = updateLayerAttributeReference(keyframed->timeProvider())) return keyframed->replacingTimeProvider(reference);
        // The driver is gone: the driven attribute keeps the value of its first keyframe.
        return keyframed->values().front();
    };
    // Only driven values change; a subtree without one comes back as it is,
    // which the walk through all its parts would answer too.
    if (!holdsHookInSubtree(*rootLayer)) return rootLayer;
    return rootLayer->replacingObjectsByTransitiveMapping(mapping, [](const KesObjectPtr &object) {
        const auto *layer = dynamic_cast<const KesLayer *>(object.get());
        return layer && !holdsHookInSubtree(*layer);
    });
}

// ---- trees edited in place

bool KesLayerDiff::isTreeEditedInPlace(const KesLayer &oldRoot, const KesLayer &newRoot)
{
    if (!pairsInPlace(oldRoot, newRoot) || !hasDistinctTree(oldRoot)) return false;
    // The same identities and names stand in the new tree.
    if (&oldRoot != &newRoot) distinctTrees().store(newRoot, true);
    return true;
}

bool KesLayerDiff::subtreeHoldsHooks(const KesLayer &layer) { return holdsHookInSubtree(layer); }

bool KesLayerDiff::treeHoldsHooks(const KesLayer &oldRoot, const KesLayer &newRoot)
{
    // No hooked value alive, none in any tree (the first edit of an opened
    // file would walk it whole for nothing).
    if (!KesValueProvider_Keyframed::anyHookedAlive()) return false;
    // The old tree's answer is worked out (and remembered) when unknown: a
    // tree read from a file is replaced again and again (each undo to its
    // version personalises it anew), and with its answer known the new
    // tree's follows from the replaced layers alone.
    const std::optional<bool> before = hookMemo().find(oldRoot);
    if ((before && *before) || !pairsInPlace(oldRoot, newRoot)) return holdsHookInSubtree(newRoot);
    if (!before && holdsHookInSubtree(oldRoot)) return holdsHookInSubtree(newRoot);
    return replacedHoldsHook(oldRoot, newRoot);
}

// ---- parameters of a symbol scene

std::vector<KesParameterPtr> KesLayerDiff::updateParametersFrom(const std::vector<KesParameterPtr> &,
                                                               const std::vector<KesParameterPtr> &newParameters) const
{
    std::vector<KesParameterPtr> result = newParameters;
    const auto removeAll = [&](const KesParameterPtr &parameter) {
        std::erase_if(result, [&](const KesParameterPtr &p) { return KesIsEqual(p.get(), parameter.get()); });
    };
    for (const KesParameterPtr &parameter : newParameters) {
        const std::optional<QString> layerName = parameter->layerName() ? updateNameReference(*parameter->layerName()) : std::nullopt;
        if (!layerName) {
            removeAll(parameter);
            continue;
        }
        KesParameterPtr updated = parameter->replacingLayerName(*layerName);
        const auto layer = kes_cast<KesLayer>(newObjectForNewName(*layerName));
        if (!layer || !parameter->attributeName() || !layer->attributeForName(*parameter->attributeName())) {
            removeAll(parameter);
            continue;
        }
        if (updated->name().value_or(QString()).isEmpty()) updated = updated->replacingName(QStringLiteral("Parameter"));
        for (KesParameterPtr &p : result)
            if (KesIsEqual(p.get(), parameter.get())) p = updated;
    }

    // The first text layer of a scene exposes its text, unless a parameter already does.
    KesLayerPtr textLayer;
    std::size_t textLayers = 0;
    if (const ns::ArrayPtr layers = newArray())
        for (const KesObjectPtr &object : *layers)
            if (const auto layer = kes_cast<KesLayer>(object); layer && layer->kind() == KesLayerKind_Text) {
                textLayer = layer;
                ++textLayers;
            }
    const QString text = QStringLiteral("string");
    const bool exposesText = std::any_of(result.begin(), result.end(), [&](const KesParameterPtr &p) { return p->attributeName() == text; });
    if (textLayers == 1 && !exposesText && addedSet()->containsObject(textLayer.get())) {
        QSet<QString> taken;
        for (const KesParameterPtr &p : result)
            if (p->name()) taken.insert(*p->name());
        result.push_back(KesParameter::parameterWithLayerName(textLayer->name(), text, firstAvailableNameForName(QStringLiteral("Text"), taken)));
    }
    return result;
}

QString KesLayerDiff::firstAvailableNameForName(const QString &name, const QSet<QString> &takenNames)
{
    return KesAvailableNameForProposedName(name, takenNames);
}
