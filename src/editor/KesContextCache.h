#pragma once
// Everything a context derives from its model, settings and override: the
// layers of each scene, each layer's parent, scene and attribute descriptors,
// the layer owning each axis layout, the value of every value provider and
// what it waits for, the layers by logical identity and by name, the scenes
// by name, by transition group and by symbol use, and the render identities
// (visual, path and geometry IDs) of scenes and layers.
//
// A cache is filled once, while its context is made, incrementally from the
// previous context's cache (KesContextCache+Build.cpp and its two parts): a scene that did not
// change is carried over by reference, every other one is indexed afresh and
// its providers are evaluated in dependency order. Each scene's entries are
// tables of their own, so carrying a scene over shares them whole, and the
// document-wide indexes are persistent maps that a new cache changes only
// for the scenes it rebuilt: the build costs what changed, not the
// document. Afterwards it is only
// read, so contexts may share it and read it from any thread. Model objects
// and providers are keys by identity; the cache keeps the scenes and layer
// lists alive, so the objects its keys point to live as long as it does.

#include "editor/KesNaiveDictionary.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesUniversalID.h"
#include "model/KesLayerArray.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class KesAttribute;
class KesAxisLayout;
class KesContext;
class KesLayer;
class KesScene;
class KesValue;
class KesValueProvider;
class KesContextCache;
namespace kes_context_cache {
struct SceneTables;
struct State;
}
using KesAttributePtr = std::shared_ptr<const KesAttribute>;
using KesContextCachePtr = std::shared_ptr<const KesContextCache>;
using KesLayerPtr = std::shared_ptr<const KesLayer>;
using KesScenePtr = std::shared_ptr<const KesScene>;

// The key the cache files a scene under in its index of scenes by name: the
// scene's own name. It keeps no state and only reads the scene.
QString KesContextCacheSceneNameFunction(const KesScenePtr &scene);

class KesContextCache final : public KesObject {
public:
    using Attributes = std::shared_ptr<const std::vector<KesAttributePtr>>;
    using Layers = std::shared_ptr<const KesLayerArray>;
    using SceneSet = std::unordered_set<const KesScene *>;
    using SceneSets = std::unordered_map<const KesScene *, SceneSet>;
    using LayersByName = std::shared_ptr<const QHash<QString, const KesLayer *>>;
    using ProvidersByName = std::shared_ptr<const QHash<QString, const KesValueProvider *>>;

    // The empty context's cache: built, knowing nothing.
    static KesContextCachePtr emptyCache();
    KesContextCache();
    ~KesContextCache() override;

    // ---- the build (KesContextCache+Build.cpp, +FreshScenes.cpp, +RenderIdentities.cpp)
    // Builds the cache of the new context from this one (which is only read)
    // and hands it to the setter before filling it, so that what is
    // evaluated during the build already reaches it through the new context.
    using Setter = std::function<void(const KesContextCachePtr &)>;
    void updateFromContext(const KesContext &oldContext, const KesContext &newContext, const Setter &setter) const;
    // Whether the two attribute lists differ in a value of an attribute the
    // filter passes (values of providers as each cache recorded them).
    static bool areValuesDifferent(const std::vector<KesAttributePtr> &oldAttributes, const KesContextCache &oldCache,
                                   const std::vector<KesAttributePtr> &newAttributes, const KesContextCache &newCache,
                                   const std::function<bool(const KesAttribute &)> &passing);

    // ---- lookups
    // YES for anything while building.
    bool hasScene(const KesObject *scene) const;
    bool hasLayer(const KesObject *layer) const;
    bool hasAxisLayout(const KesAxisLayout *layout) const;
    bool isBuildingCaches() const { return m_building; }
    // The context being built for; only during the build.
    const KesContext &context() const;

    // Each asserts that the cache has the object.
    const KesLayerArray &layersForScene(const KesObject *scene) const;
    // Nil for a scene's root layer.
    KesLayerPtr parentLayerForLayer(const KesObject *layer) const;
    const KesScene *sceneForLayer(const KesObject *layer) const;
    const std::vector<KesAttributePtr> &attributesForLayer(const KesObject *layer) const;
    // The parent layer's size for sublayers along the layout's axis; 0 under
    // a scene.
    double parentDimensionForAxisLayout(const KesAxisLayout *layout, const KesContext &context) const;
    // The scene's transition group (itself included); empty when none is recorded.
    const SceneSet &scenesTransitivelyConnectedWithScene(const KesObject *scene) const;
    // Every scene whose look depends on the scene through a chain of symbol layers.
    const SceneSet &scenesTransitivelyAffectedByScene(const KesObject *scene) const;
    // Every scene on whose look the scene depends.
    SceneSet scenesTransitivelyAffectingScene(const KesObject *scene) const;

    // The recorded value; a plain value without one is its own value; nil
    // for one not evaluated yet while building; otherwise an assertion.
    std::shared_ptr<const KesValue> valueForProvider(const KesValueProvider *provider) const;
    // The value (a provider or a plain value) of the layer's first attribute of the name.
    const KesValueProvider *providerForAttributeName(const QString &attribute, const QString &layer, const QString &scene) const;
    const KesValueProvider *providerForVariableName(const QString &variable, const QString &scene) const;
    std::shared_ptr<const KesValue> valueForAttributeName(const QString &attribute, const QString &layer, const QString &scene) const;
    std::shared_ptr<const KesValue> valueForVariableName(const QString &variable, const QString &scene) const;
    // YES when the second provider is reachable from the first (itself included).
    bool isValueProviderDependentOnValueProvider(const KesValueProvider *provider, const KesValueProvider *dependency) const;
    const KesScene *sceneForProvider(const KesValueProvider *provider) const;
    bool hasSceneForProvider(const KesValueProvider *provider) const;
    // The provider-to-scene pairs in the order they were given (made on first request).
    const KesNaiveDictionary *scenesForProviders() const;
    KesLayerPtr layerForRedovovID(const KesRedovovID &layerID) const;
    // The scene of that name, nil when none.
    KesScenePtr sceneForName(const QString &name) const;
    // That scene when it can be used as a symbol, else nil.
    KesScenePtr symbolSceneForName(const QString &name) const;
    KesVisualIDPtr visualIDForObject(const KesObject *object) const;
    bool hasVisualIDForObject(const KesObject *object) const { return visualIDForObject(object) != nullptr; }
    KesPathIDPtr pathIDForLayer(const KesObject *layer) const;
    KesGeometryIDPtr geometryIDForLayer(const KesObject *layer) const;
    // The render identities of the scene holding the layer, as this cache
    // holds them (nil for a layer of no scene). Two answers, from this cache
    // and another, hand a layer both know the same identities when they
    // read them from the same shared tables and neither holds identities of
    // its own for the layer (a patched scene's replaced layers).
    std::shared_ptr<const void> renderKeysOfSceneOfLayer(const KesObject *layer) const;
    static bool renderKeysAreTheSame(const void *earlier, const void *current, const KesObject *layer);
    // Scenes holding a symbol layer whose scene stopped being usable as a symbol.
    const SceneSet &scenesDirectlyAffectedByUnavailableScenes() const { return m_unavailable; }
    // The scenes whose visual IDs the last build computed afresh; nil when
    // the build changed symbol provider.
    const std::optional<SceneSet> &refreshedScenes() const { return m_refreshedScenes; }

    // Runs the asserting lookups over everything of the context's model.
    void validateInContext(const KesContext *context) const;

    QString className() const override { return QStringLiteral("KesContextCache"); }

private:
    friend class KesContextCacheBuild;

    // The scene tables holding the provider (for a plain value, the first
    // scene given it); nil when none.
    const kes_context_cache::SceneTables *firstTablesForProvider(const KesValueProvider *provider) const;
    const kes_context_cache::SceneTables *tablesForSceneName(const QString &name) const;

    // The tables of every scene and the document-wide indexes
    // (KesContextCacheTables.h).
    std::unique_ptr<kes_context_cache::State> m_state;
    bool m_building = false;
    // Never given to another cache: what a thread last found in this cache
    // is kept under it (KesContextCache.cpp).
    std::uint64_t m_serial;
    const KesContext *m_context = nullptr;
    std::shared_ptr<const SceneSets> m_scenesDirectlyAffectedByScenes;
    std::shared_ptr<const SceneSets> m_scenesTransitivelyAffectedByScenes;
    SceneSet m_unavailable;
    std::optional<SceneSet> m_refreshedScenes;
};
