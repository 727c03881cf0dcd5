// Building and reusing the layer renderer's tree, and the lookups of a main
// layer's content and container layers.
#include "rendering/KesCALayerComposer.h"

#include "model/KesScene.h"
#include "model/KesSymbol.h"
#include "platform/core/NSScalars.h"
#include "rendering/KesLayer+CALayer.h"

#include <unordered_set>

namespace {

// A null layer counts as unmarked, so the finders can pass on a missing first or last sublayer
// without a test of their own.
bool kesComposerIsMarked(const ca::LayerRef &layer, const QString &key) { return layer && layer->boolValueForKey(key); }

// Sets the sublayers unless they are these already (a set that moves
// nothing leaves the tree and its drawing order untouched).
void kesComposerSetSublayers(ca::Layer &layer, const std::vector<ca::LayerRef> &sublayers)
{
    // Layers are compared as references and in order, so the same layers in another order are set
    // again. Emptying the list first lets the appends below give exactly the wanted order.
    if (layer.sublayers() == sublayers) return;
    layer.removeAllSublayers();
    for (const ca::LayerRef &sublayer : sublayers) layer.addSublayer(sublayer);
}

} // namespace

// ---- the roles of a main layer's layers

ca::LayerRef KesFindContentCALayerInMainCALayer(const ca::LayerRef &mainLayer)
{
    if (!mainLayer) return nullptr;
    if (kesComposerIsMarked(mainLayer, KesContentLayerKey)) return mainLayer;
    const ca::LayerRef first = mainLayer->sublayerAtIndex(0);
    return kesComposerIsMarked(first, KesContentLayerKey) ? first : nullptr;
}

ca::LayerRef KesFindContainerCALayerInMainCALayer(const ca::LayerRef &mainLayer)
{
    if (!mainLayer) return nullptr;
    if (kesComposerIsMarked(mainLayer, KesContainerLayerKey)) return mainLayer;
    // Only the last sublayer is examined, so a layer appended above a separate container hides it
    // from this lookup. The empty list is tested because back() needs an element.
    const ca::LayerRef last = mainLayer->sublayers().empty() ? nullptr : mainLayer->sublayers().back();
    return kesComposerIsMarked(last, KesContainerLayerKey) ? last : nullptr;
}

std::shared_ptr<KesShapeCALayer> KesFindShapeCALayerInMainCALayer(const ca::LayerRef &mainLayer)
{
    // A content layer of another class, such as a text layer, fails the cast, and the search falls
    // back to the main layer, which can itself be the shape.
    if (auto shape = std::dynamic_pointer_cast<KesShapeCALayer>(KesFindContentCALayerInMainCALayer(mainLayer))) return shape;
    return std::dynamic_pointer_cast<KesShapeCALayer>(mainLayer);
}

KesTextCALayerRef KesFindTextCALayerInMainCALayer(const ca::LayerRef &mainLayer)
{
    return std::dynamic_pointer_cast<KesTextCALayer>(KesFindContentCALayerInMainCALayer(mainLayer));
}

// The mark and the position change together, as the finder needs both. Passing nullptr only takes
// the current content out; passing the main layer marks it in place. The main layer must not be
// null once a content is given.
void KesSetContentCALayerForMainCALayer(const ca::LayerRef &content, const ca::LayerRef &mainLayer)
{
    const ca::LayerRef current = KesFindContentCALayerInMainCALayer(mainLayer);
    if (current == content) return;
    if (current) {
        // The mark goes first because a main layer that was its own content stays in the tree, and
        // with the mark it would still be found as the content.
        current->setNilValueForKey(KesContentLayerKey);
        if (current != mainLayer) current->removeFromSuperlayer();
    }
    if (!content) return;
    content->setValueForKey(KesContentLayerKey, ns::Number::numberWithBool(true));
    if (content != mainLayer) mainLayer->insertSublayer(content, 0);
}

void KesSetContainerCALayerForMainCALayer(const ca::LayerRef &container, const ca::LayerRef &mainLayer)
{
    const ca::LayerRef current = KesFindContainerCALayerInMainCALayer(mainLayer);
    if (current == container) return;
    if (current) {
        current->setNilValueForKey(KesContainerLayerKey);
        if (current != mainLayer) current->removeFromSuperlayer();
    }
    if (!container) return;
    container->setValueForKey(KesContainerLayerKey, ns::Number::numberWithBool(true));
    if (container != mainLayer) mainLayer->addSublayer(container);
}

// ---- the composer

ca::LayerRef KesCALayerComposer::cachedCALayerForRedovovID(const KesRedovovIDPtr &redovovID) const
{
    const auto found = m_layers.find(redovovID);
    return found == m_layers.end() ? nullptr : found->second.layer;
}

ca::LayerRef KesCALayerComposer::layerForScene(const KesScenePtr &scene, const KesContextPtr &context)
{
    if (!scene || !context) return nullptr;
    return CALayerForScene(*scene, *context);
}

ca::LayerRef KesCALayerComposer::CALayerForScene(const KesScene &scene, const KesContext &context)
{
    const KesLayerPtr &root = scene.rootLayer();
    m_updatedCount = 0;
    ca::LayerRef layer = root ? CALayerForLayer(*root, scene, context) : nullptr;
    // A hidden root shows nothing: no layer of the scene stays cached.
    removeCALayersNotUsedByCALayer(layer, scene);
    return layer;
}

ca::LayerRef KesCALayerComposer::CALayerForLayer(const KesLayer &layer, const KesScene &scene, const KesContext &context)
{
    if (!layer.isVisible()) return nullptr;
    // The entry is created on first sight. The reference stays good while the children below add
    // entries of their own, because rehashing an unordered_map does not move its elements.
    CachedLayer &cached = m_layers[layer.redovovID()];
    const KesContextCache &cache = *context.cache();
    const bool hasKeys = cache.hasLayer(&layer);
    const KesVisualIDPtr visualID = hasKeys ? cache.visualIDForObject(&layer) : nullptr;
    const KesGeometryIDPtr geometryID = hasKeys ? cache.geometryIDForLayer(&layer) : nullptr;
    // All of these must hold to skip the subtree: a layer built before, a visual key, the same
    // model object and equal keys. A copy of the model with equal values still fails on its
    // address and is updated.
    if (cached.layer && visualID && cached.model.get() == &layer && KesIsEqual(cached.visualID.get(), visualID.get())
        && KesIsEqual(cached.geometryID.get(), geometryID.get()))
        return cached.layer;
    if (!cached.layer) cached.layer = KesLayerCALayer(layer);
    // Keys are kept only for a layer the context knows; any other is updated every time.
    cached.model = visualID ? layer.weak_from_this().lock() : nullptr;
    // Without a held model the keys are dropped too, so the address test above fails next time and
    // the layer is updated again.
    cached.visualID = cached.model ? visualID : nullptr;
    cached.geometryID = cached.model ? geometryID : nullptr;
    ++m_updatedCount;
    const ca::LayerRef mainLayer = cached.layer;
    ca::TransactionRun(false, [&] {
        KesLayerUpdateCALayer(layer, mainLayer, context);
        const ca::LayerRef content = KesFindContentCALayerInMainCALayer(mainLayer);
        const ca::LayerRef container = KesFindContainerCALayerInMainCALayer(mainLayer);
        KES_ASSERT(container != nullptr, "containerCALayer != nil");
        const bool separateContent = content && content != mainLayer;
        std::vector<ca::LayerRef> sublayers, masks;
        // With a separate container the main layer holds just content and container, and children
        // go into the container. With the main layer as container a separate content must head the
        // children's list, because the set below replaces the whole list. Content C, children A
        // and B and a mask child M then give the sublayers C, A, B and a mask holding M.
        if (container != mainLayer) {
            kesComposerSetSublayers(*mainLayer, separateContent ? std::vector<ca::LayerRef>{content, container} : std::vector<ca::LayerRef>{container});
        } else if (separateContent) {
            sublayers.push_back(content);
        }
        for (const KesLayerPtr &child : layer.sublayers()) {
            ca::LayerRef childLayer = CALayerForLayer(*child, scene, context);
            if (!childLayer) continue;
            (child->isMask() ? masks : sublayers).push_back(std::move(childLayer));
        }
        // A symbol shows its scene above its own children, as the GPU renderer draws it.
        if (layer.kind() == KesLayerKind_Symbol)
            if (ca::LayerRef content = CALayerForSymbolContent(layer, context, cached)) sublayers.push_back(std::move(content));
        container->setMask(buildMaskForCALayer(*container, masks));
        kesComposerSetSublayers(*container, sublayers);
    });
    return mainLayer;
}

ca::LayerRef KesCALayerComposer::CALayerForSymbolContent(const KesLayer &layer, const KesContext &context, CachedLayer &cached)
{
    const cg::Rect bounds = layer.contentBoundsInContext(context, 1.0);
    KesScenePtr scene;
    KesContextPtr symbolContext;
    if (!context.getSymbolScene(&scene, &symbolContext, layer, KesSize2D{bounds.size.width, bounds.size.height}) || !scene) return nullptr;
    // By logical identity, as a new version of a scene on the path still shows itself.
    for (const KesScenePtr &used : *m_usedSymbols)
        if (used.get() == scene.get() || KesIsEqual(used->redovovID().get(), scene->redovovID().get())) return nullptr;
    if (!cached.symbolComposer) cached.symbolComposer = std::make_shared<KesCALayerComposer>();
    // The list is handed over at each composition, so nested symbols check the same chain of
    // scenes.
    cached.symbolComposer->m_usedSymbols = m_usedSymbols;
    // The scene is on the list only while its own layers are composed: symbols inside it see it, a
    // sibling symbol showing the same scene does not.
    m_usedSymbols->push_back(scene);
    const ca::LayerRef root = cached.symbolComposer->CALayerForScene(*scene, symbolContext ? *symbolContext : context);
    m_usedSymbols->pop_back();
    if (!root) return nullptr;

    // The scene's root moved to the symbol's origin, then fitted as the
    // content mode asks (a resized scene has the symbol's size already).
    const cg::Rect rootFrame = root->frame();
    ca::Transform3D placement = ca::Transform3D::makeTranslation(-rootFrame.origin.x, -rootFrame.origin.y, 0);
    const cg::Size sceneSize = scene->frameWithoutContext().size;
    if (layer.symbol()->contentMode() != KesSymbolContentMode_Resize && sceneSize.width > 0) {
        const cg::Rect rect = KesSymbolContentModeGetRenderingRect(layer.symbol()->contentMode(), sceneSize, bounds);
        // One factor serves both axes. A scene of 200 by 100 placed in a rect of 100 by 50 that
        // lies 25 above the bounds' origin gets k = 0.5, so its far corner (200, 100) goes to
        // (100, 50), then to (100, 75). The translation comes last, so it is not scaled.
        const double k = rect.size.width / sceneSize.width;
        placement = placement.concatenating(ca::Transform3D::makeScale(k, k, 1))
                        .concatenating(ca::Transform3D::makeTranslation(rect.origin.x - bounds.origin.x, rect.origin.y - bounds.origin.y, 0));
    }
    // A holder without extent, so that its transform is not taken about a
    // point of its bounds.
    const ca::LayerRef holder = ca::Layer::make();
    holder->setAnchorPoint(cg::Point(0, 0));
    holder->setBounds(cg::Rect::zero());
    holder->setPosition(cg::Point(0, 0));
    holder->setTransform(placement);
    holder->addSublayer(root);
    return holder;
}

ca::LayerRef KesCALayerComposer::buildMaskForCALayer(ca::Layer &container, const std::vector<ca::LayerRef> &maskLayers)
{
    if (maskLayers.empty()) return nullptr;
    ca::LayerRef mask = container.mask() ? container.mask() : ca::Layer::make();
    kesComposerSetSublayers(*mask, maskLayers);
    return mask;
}

void KesCALayerComposer::removeCALayersNotUsedByCALayer(const ca::LayerRef &layer, const KesScene &)
{
    std::unordered_set<const ca::Layer *> used;
    used.reserve(m_layers.size() * 2);
    std::vector<const ca::Layer *> stack;
    if (layer) stack.push_back(layer.get());
    // An explicit stack walks the tree. The mask layer itself is no cached layer, so its
    // sublayers, the mask children's main layers, are pushed in its place.
    while (!stack.empty()) {
        const ca::Layer *next = stack.back();
        stack.pop_back();
        used.insert(next);
        for (const ca::LayerRef &sublayer : next->sublayers()) stack.push_back(sublayer.get());
        if (next->mask())
            for (const ca::LayerRef &sublayer : next->mask()->sublayers()) stack.push_back(sublayer.get());
    }
    // An entry takes its held model and its symbol's composer with it. With a null layer nothing
    // was marked as used, and every entry goes.
    std::erase_if(m_layers, [&](const auto &entry) { return !used.contains(entry.second.layer.get()); });
}
