#pragma once
// What a context derives from its model: which layers each scene has, each
// layer's parent and scene, the layer bearing each logical identity, the
// layer owning each axis layout, the scene each value provider belongs to and
// the scenes by name. Filled once while its context is made and read-only
// afterwards, so contexts that share it may read it from any thread. The
// values of providers are not kept yet: providers evaluate themselves.

#include "model/KesModelSettings+Model.h"

#include <QtCore/QHash>

#include <functional>
#include <unordered_map>
#include <vector>

class KesAxisLayout;
class KesContext;
class KesValueProvider;
class KesValue;
class KesContextCache;
using KesContextCachePtr = std::shared_ptr<const KesContextCache>;
using KesLayerPtr = std::shared_ptr<const KesLayer>;

class KesContextCache final : public KesObject {
public:
    // The empty context's cache: built, knowing nothing.
    static KesContextCachePtr emptyCache();
    KesContextCache() = default;

    // Builds the cache of the new context from this one (which is only read)
    // and hands it to the setter before filling it, so that what is
    // evaluated during the build already reaches it through the new context.
    using Setter = std::function<void(const KesContextCachePtr &)>;
    void updateFromContext(const KesContext &oldContext, const KesContext &newContext, const Setter &setter) const;

    // YES for anything while building.
    bool hasScene(const KesObject *scene) const;
    bool hasLayer(const KesObject *layer) const;
    bool hasAxisLayout(const KesAxisLayout *layout) const;
    bool isBuildingCaches() const { return m_building; }

    // Each asserts that the cache has the object.
    const std::vector<KesLayerPtr> &layersForScene(const KesObject *scene) const;
    // Nil for a scene's root layer.
    KesLayerPtr parentLayerForLayer(const KesObject *layer) const;
    const KesObject *sceneForLayer(const KesObject *layer) const;
    // The parent layer's size for sublayers along the layout's axis; 0 under
    // a scene.
    double parentDimensionForAxisLayout(const KesAxisLayout *layout, const KesContext &context) const;
    const KesObject *sceneForProvider(const KesValueProvider *provider) const;
    bool hasSceneForProvider(const KesValueProvider *provider) const;
    // Nil: the provider evaluates itself.
    std::shared_ptr<const KesValue> valueForProvider(const KesValueProvider *provider) const;
    KesLayerPtr layerForRedovovID(const KesRedovovID &layerID) const;
    // The scene of that name, nil when none.
    const KesSettingsScene *sceneForName(const QString &name) const;
    // That scene when it can be used as a symbol, else nil.
    const KesSettingsScene *symbolSceneForName(const QString &name) const;
    // The entry of a scene of the model, nil when the cache lacks it.
    const KesSettingsScene *sceneEntry(const KesObject *scene) const;
    // The model's scenes in model order.
    const std::vector<KesSettingsScene> &scenes() const { return m_scenes; }
    // Every scene whose look depends on the scene through a chain of symbol
    // layers, in model order; asserts that the cache has the scene.
    std::vector<KesObjectPtr> scenesTransitivelyAffectedByScene(const KesObject *scene) const;
    // The scenes of the scene's transition group, itself included.
    std::vector<KesObjectPtr> scenesTransitivelyConnectedWithScene(const KesObject *scene) const;

    QString className() const override { return QStringLiteral("KesContextCache"); }

private:
    void addScene(const KesSettingsScene &scene);
    void addSymbolDependencies();
    void addLayer(const KesLayerPtr &layer, const KesObjectPtr &parent, const KesObject *scene, std::vector<KesLayerPtr> &sceneLayers);

    struct LayerEntry {
        KesObjectPtr parent;
        const KesObject *scene = nullptr;
    };
    std::vector<KesSettingsScene> m_scenes;
    std::unordered_map<const KesObject *, std::size_t> m_sceneIndexes;
    QHash<QString, std::size_t> m_scenesForNames;
    std::unordered_map<const KesObject *, std::vector<KesLayerPtr>> m_layersForScenes;
    std::unordered_map<const KesObject *, LayerEntry> m_layers;
    std::unordered_map<const KesAxisLayout *, const KesLayer *> m_layersForAxisLayouts;
    std::unordered_map<const KesValueProvider *, const KesObject *> m_scenesForProviders;
    QHash<QString, KesLayerPtr> m_layersByRedovovID;
    // Scene → scenes holding a symbol layer that shows it, and the closure.
    std::unordered_map<const KesObject *, std::vector<std::size_t>> m_scenesDirectlyAffected;
    std::unordered_map<const KesObject *, std::vector<std::size_t>> m_scenesTransitivelyAffected;
    bool m_building = false;
};
