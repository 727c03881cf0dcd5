// The render identities of the scenes a build refreshes: a layer keeps its
// visual, path and geometry identities wherever it, and what it draws from,
// did not change, so the renderer's caches survive small edits.

#include "editor/KesContextCacheBuild.h"

#include <typeinfo>

namespace {

const KesValueProvider *providerOf(const KesAttribute &attribute) { return dynamic_cast<const KesValueProvider *>(attribute.value().get()); }

} // namespace

// Works from the leaves up and returns the layer's identity, so a new identity below gives each
// ancestor on the way up a new one too. With a group holding A and B, a change in B renews B and
// the group, while A keeps its old identity.
KesVisualIDPtr KesContextCacheBuild::addTransitiveVisualIDs(SceneIDs &ids, const KesLayer &layer)
{
    bool childChanged = false;
    for (const KesLayerPtr &sublayer : layer.sublayers()) {
        // The walk goes on after a change is found, because each sublayer needs its own entry in
        // ids.
        const KesVisualIDPtr id = addTransitiveVisualIDs(ids, *sublayer);
        const KesVisualIDPtr oldID = O.visualIDForObject(sublayer.get());
        if (id != oldID && (!oldID || !oldID->isEqual(id.get()))) childChanged = true;
    }
    const bool changed = isLayerChanged(layer);
    const KesVisualIDPtr oldID = O.visualIDForObject(&layer);
    const KesObject *key = &layer;
    if (changed || childChanged || !oldID) {
        ids.visual[key] = KesVisualID::random();
    } else {
        ids.visual[key] = oldID;
        // The path identity is carried over only together with the visual one. addPathIDs skips
        // layers that already have an entry, so this walk has to come before it; a changed layer
        // gets no entry here and is compared there.
        if (KesPathIDPtr path = O.pathIDForLayer(&layer)) ids.path[key] = std::move(path);
    }
    return ids.visual[key];
}

// Layers are looked up by address, so one rebuilt with equal content counts as changed. Membership
// is tested first because the later tests read the old cache for this same object, and value
// look-ups there fail for what it does not hold.
bool KesContextCacheBuild::isLayerChanged(const KesLayer &layer)
{
    // 1. Not a layer of the previous model.
    if (!O.hasLayer(&layer)) return true;
    // 2. Its text started or stopped being edited.
    if (C.isEditingTextOfLayer(&layer) != X.isEditingTextOfLayer(&layer)) return true;
    // 3. What a symbol shows.
    if (const KesSymbolPtr &symbol = layer.symbol()) {
        const KesScene *holder = N.sceneForLayer(&layer);
        // The time compared is that of the scene holding the layer, not of the scene the symbol
        // shows.
        if (symbol->shouldPlayAnimations() && X.settings()->allowsSymbolAnimations()
            && !KesEqual(C.settings()->timeForSceneName(holder->name()), X.settings()->timeForSceneName(holder->name())))
            return true;
        if (X.symbolProvider() != C.symbolProvider()) return true;
        const std::optional<QString> name = symbol->sceneName();
        const KesScenePtr shown = name ? N.symbolSceneForName(*name) : nullptr;
        const KesScenePtr wasShown = name ? O.symbolSceneForName(*name) : nullptr;
        if (shown != wasShown) return true;
        // The same scene object may still have been refreshed by this build, so equal pointers
        // alone do not settle it.
        if (shown && N.m_refreshedScenes && N.m_refreshedScenes->count(shown.get())) return true;
    }
    // 4. A video that plays by itself.
    if (layer.hasAutomaticVideoPaint()) return true;
    // 5. Values.
    for (const KesValueProvider *value : attributeList(N, &layer).providers) {
        // The layer is the same object as before, and so are its plain values; when they stand for
        // themselves, both look-ups would give the same answer.
        if (!value || (m_plainValuesAreThemselves && value->isKesValue())) continue;
        if (!kes_context_cache::sameOrEqualForAnimation(N.valueForProvider(value), O.valueForProvider(value))) return true;
    }
    // 6. What the parent offers.
    return !KesSize2DEqual(oldParentSize(&layer), newParentSize(&layer));
}

// Finds the earlier layer by its ID rather than its address, so an edited layer, which is a new
// object, keeps its path identity when the edit left its path attributes and its parent's size
// alone.
void KesContextCacheBuild::addPathIDs(SceneIDs &ids, const KesLayerArray &layers)
{
    for (const KesLayerPtr &layer : layers) {
        const KesObject *key = layer.get();
        if (ids.path.count(key)) continue;
        const KesLayer *const *old = OS.layerIDs.empty() ? nullptr : OS.layerIDs.find(layer->parts().redovovID->id());
        const KesLayer *oldLayer = old ? *old : nullptr;
        KesPathIDPtr id = oldLayer ? O.pathIDForLayer(oldLayer) : nullptr;
        // A missing identity is tested first, so the costlier comparison runs only when there is
        // something to keep.
        if (!id || didChangePath(*layer, oldLayer)) id = KesPathID::random();
        ids.path[key] = std::move(id);
    }
}

bool KesContextCacheBuild::didChangePath(const KesLayer &layer, const KesLayer *oldLayer)
{
    if (!oldLayer) return true;
    // Only attributes whose effect has the path bit are compared.
    if (listsDiffer(oldLayer, layer, [](unsigned long effect) { return (effect & KesAttributeEffect_Path) != 0; })) return true;
    return !KesSize2DEqual(oldParentSize(oldLayer), newParentSize(&layer));
}

// Unlike addPathIDs, this skips no layer: one with an unchanged visual identity is compared as
// well.
void KesContextCacheBuild::addGeometryIDs(SceneIDs &ids, const KesLayerArray &layers)
{
    for (const KesLayerPtr &layer : layers) {
        const KesLayer *const *old = OS.layerIDs.empty() ? nullptr : OS.layerIDs.find(layer->parts().redovovID->id());
        const KesLayer *oldLayer = old ? *old : nullptr;
        KesGeometryIDPtr id = oldLayer ? O.geometryIDForLayer(oldLayer) : nullptr;
        if (!id || didChangeGeometry(*layer, oldLayer)) id = KesGeometryID::random();
        ids.geometry[static_cast<const KesObject *>(layer.get())] = std::move(id);
    }
}

bool KesContextCacheBuild::didChangeGeometry(const KesLayer &layer, const KesLayer *oldLayer) const
{
    if (!oldLayer || !oldLayer->geometry() || !layer.geometry()) return true;
    const KesGeometry &oldGeometry = *oldLayer->geometry();
    const KesGeometry &newGeometry = *layer.geometry();
    if (typeid(oldGeometry) != typeid(newGeometry)) return true;
    // Apart from a KesGeometryScene, the geometry must be the very same object. A scene geometry
    // may be a new one and is then judged by its attributes below.
    if (!dynamic_cast<const KesGeometryScene *>(&oldGeometry) && &oldGeometry != layer.geometry().get()) return true;
    if (listsDiffer(oldLayer, layer, [](unsigned long effect) { return (effect & KesAttributeEffect_Geometry) != 0; })) return true;
    if (layer.kind() == KesLayerKind_Symbol && oldLayer->kind() == KesLayerKind_Symbol && layer.symbol() && oldLayer->symbol()
        && layer.symbol()->contentMode() != oldLayer->symbol()->contentMode())
        return true;
    return false;
}

// Runs the shared comparison over plain descriptor lists: Reader gives it the access it needs, and
// passing picks the attributes that count.
bool KesContextCache::areValuesDifferent(const std::vector<KesAttributePtr> &oldAttributes, const KesContextCache &oldCache,
                                         const std::vector<KesAttributePtr> &newAttributes, const KesContextCache &newCache,
                                         const std::function<bool(const KesAttribute &)> &passing)
{
    using List = std::vector<KesAttributePtr>;
    struct Reader {
        const std::function<bool(const KesAttribute &)> &passing;
        static std::size_t size(const List &list) { return list.size(); }
        static const KesValueProvider *provider(const List &list, std::size_t i) { return providerOf(*list[i]); }
        bool passes(const List &list, std::size_t i) const { return passing(*list[i]); }
        // Takes one index for each list, so an attribute can be matched at different positions.
        static bool sameName(const List &a, std::size_t i, const List &b, std::size_t j) { return a[i]->name() == b[j]->name(); }
        static KesObjectPtr value(const List &list, std::size_t i) { return list[i]->value(); }
    };
    return kes_context_cache::valuesDiffer(oldAttributes, oldCache, newAttributes, newCache, Reader{passing}, false);
}
