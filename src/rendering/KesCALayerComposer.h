#pragma once
// The layer renderer's composer: mirrors a scene's layer tree as a tree of
// layers that the layer tree draws. Every visible model layer gets one main
// layer (the one that stands for it among its parent's sublayers: name,
// opacity, clipping, geometry, shadow), and by its kind a content layer that
// draws its shape or text and a container layer that holds its children's
// layers (its mask those of its mask children). Main layers are kept by the
// model layer's logical identity and reused from one composition to the
// next, so an update only sets properties of layers that exist; those that
// a composition no longer reaches are dropped. The canvas and the
// transition editor each own one (as their KesCanvasLayerComposer).
//
// The content layer is the main layer's first sublayer, marked by the key
// "KesContentLayer", or the main layer itself when it carries that mark; the
// container is its last sublayer marked "KesContainerLayer", or the main
// layer itself when that carries the mark.
//
// A composition leaves a whole subtree alone when its model layer is the
// object last composed and the context's render keys (the transitive visual
// identity and the geometry identity) are those it was composed with: the
// keys change with every value the update reads (evaluated attributes, the
// parent's size, the edited text, a symbol's scene), and a context whose
// cache was built afresh has new ones, so an unchanged key means unchanged
// layers.

#include "editor/KesCanvasLayerComposer.h"
#include "editor/KesContext.h"
#include "foundation/KesIDHasher.h"
#include "foundation/KesUniversalID.h"
#include "model/KesLayer.h"
#include "platform/layers/CALayer.h"
#include "rendering/KesShapeCALayer.h"
#include "rendering/KesTextCALayer.h"

#include <QtCore/QString>

#include <memory>
#include <unordered_map>
#include <vector>

inline const QString KesContentLayerKey = QStringLiteral("KesContentLayer");
inline const QString KesContainerLayerKey = QStringLiteral("KesContainerLayer");

class KesCALayerComposer final : public KesCanvasLayerComposer {
public:
    KesCALayerComposer() = default;
    static std::shared_ptr<KesCALayerComposer> composer() { return std::make_shared<KesCALayerComposer>(); }

    // The scene's root layer, built or updated from the scene's root layer;
    // the cache then keeps only the layers this tree holds. A scene whose
    // root is hidden has no layer, and the cache is emptied.
    ca::LayerRef CALayerForScene(const KesScene &scene, const KesContext &context);
    ca::LayerRef layerForScene(const KesScenePtr &scene, const KesContextPtr &context) override;
    // The layer's main layer, nullptr for an invisible layer (whose cached
    // layer stays until the next clean-up).
    ca::LayerRef CALayerForLayer(const KesLayer &layer, const KesScene &scene, const KesContext &context);
    // The container's mask holding the layers, nullptr for none: the
    // container's own mask when it has one, else a new plain layer.
    static ca::LayerRef buildMaskForCALayer(ca::Layer &container, const std::vector<ca::LayerRef> &maskLayers);
    // Drops every cached layer the tree below the layer (sublayers and masks) does not hold.
    void removeCALayersNotUsedByCALayer(const ca::LayerRef &layer, const KesScene &scene);

    // The cache: a layer's logical identity to the main layer last built for it.
    std::size_t numberOfCachedCALayers() const { return m_layers.size(); }
    ca::LayerRef cachedCALayerForRedovovID(const KesRedovovIDPtr &redovovID) const;
    // How many main layers the last composition updated (the others were left as they were).
    std::size_t numberOfCALayersUpdatedInLastComposition() const { return m_updatedCount; }

private:
    struct CachedLayer {
        ca::LayerRef layer;
        // What the layer was last updated from: the model layer (held, so its
        // address cannot come back as another layer's) and its render keys.
        std::shared_ptr<const KesObject> model;
        KesVisualIDPtr visualID;
        KesGeometryIDPtr geometryID;
        // A symbol layer's scene has a composer of its own: its layers'
        // identities repeat in every symbol showing that scene and in the
        // scene itself.
        std::shared_ptr<KesCALayerComposer> symbolComposer;
    };

    // The layer holding a symbol layer's scene, placed in the symbol's bounds
    // as its content mode asks; nullptr without a scene to show, or for a
    // scene that would show itself.
    ca::LayerRef CALayerForSymbolContent(const KesLayer &layer, const KesContext &context, CachedLayer &cached);
    // Identifiers come from documents, so they hash with the process's seed.
    std::unordered_map<KesRedovovIDPtr, CachedLayer, KesUniversalIDHasher, KesUniversalIDEqual> m_layers;
    std::size_t m_updatedCount = 0;
    // The symbol scenes being composed, outermost first, shared with the
    // symbols' composers: a scene showing itself through a symbol stops there.
    std::shared_ptr<std::vector<KesScenePtr>> m_usedSymbols = std::make_shared<std::vector<KesScenePtr>>();
};

// ---- Finding and setting the roles of a main layer's layers

// The main layer when it is marked as its content, else its first sublayer when that is, else nullptr.
ca::LayerRef KesFindContentCALayerInMainCALayer(const ca::LayerRef &mainLayer);
// The main layer when it is marked as its container, else its last sublayer when that is, else nullptr.
ca::LayerRef KesFindContainerCALayerInMainCALayer(const ca::LayerRef &mainLayer);
// The content layer when it is a shape layer, else the main layer when it is one.
std::shared_ptr<KesShapeCALayer> KesFindShapeCALayerInMainCALayer(const ca::LayerRef &mainLayer);
// The content layer when it is a text layer.
KesTextCALayerRef KesFindTextCALayerInMainCALayer(const ca::LayerRef &mainLayer);
// Replaces the content layer: a different current one is unmarked and,
// unless it is the main layer, removed; a new one is marked and, unless it
// is the main layer, inserted as the main layer's first sublayer.
void KesSetContentCALayerForMainCALayer(const ca::LayerRef &content, const ca::LayerRef &mainLayer);
// The same for the container, which is appended as the last sublayer.
void KesSetContainerCALayerForMainCALayer(const ca::LayerRef &container, const ca::LayerRef &mainLayer);
