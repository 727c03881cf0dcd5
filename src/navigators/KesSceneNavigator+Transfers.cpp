// Moving layers from one parent layer to another inside the scene, keeping
// them where they are on the canvas while carrying them into the
// destination's coordinate space.

#include "foundation/KesTransformHelpers.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesNavigatorChains.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"

#include <algorithm>
#include <cmath>

namespace {

// The invertible steps from a layer of a chain up to the layer at its root:
// each layer's step into its parent layer, the layer's own step applied first.
ca::Transform3D invertableTransformToRootOfChain(const KesNavigatorPtr &navigator, const KesNavigatorContext &context)
{
    ca::Transform3D transform = ca::Transform3D::identity();
    for (KesNavigatorPtr level = navigator; level && level->parent(); level = level->parent()) {
        const auto layer = kes_cast<KesLayer>(level->navigatedObject());
        const auto parentLayer = kes_cast<KesLayer>(level->parent()->navigatedObject());
        KES_ASSERT(layer && parentLayer, "Layers are transferred between layers");
        transform = transform.concatenating(layer->invertableTransformFromLayerToParent(*parentLayer, context));
    }
    return transform;
}

bool holds(const KesLayerArray &layers, const KesLayer *layer)
{
    return std::any_of(layers.begin(), layers.end(), [layer](const KesLayerPtr &each) { return each.get() == layer; });
}

bool holdsRedovovID(const KesLayerArray &layers, const KesLayerPtr &layer)
{
    return std::any_of(layers.begin(), layers.end(), [&layer](const KesLayerPtr &each) { return KesIsEqual(each->redovovID(), layer->redovovID()); });
}

// The sublayers without the given ones, the given ones inserted in their
// order at the index counted in the order before the move.
KesLayerArray rearrangedSublayers(const KesLayer &parent, const KesLayerArray &layers, long index)
{
    const KesLayerArray &sublayers = parent.sublayers();
    const long clamped = std::clamp<long>(index, 0, static_cast<long>(sublayers.size()));
    KesLayerArray remaining;
    long before = 0;
    for (std::size_t i = 0; i < sublayers.size(); ++i) {
        if (holds(layers, sublayers[i].get())) {
            if (static_cast<long>(i) < clamped) ++before;
        } else {
            remaining.push_back(sublayers[i]);
        }
    }
    remaining.insert(remaining.begin() + (clamped - before), layers.begin(), layers.end());
    return remaining;
}

} // namespace

KesObjectPtr KesSceneNavigator::transferLayers(const KesLayerArray &layers, const KesLayerPtr &destination, long index,
                                               const KesNavigatorContext &context) const
{
    assertContext(context);
    if (layers.empty()) return replaceWith(m_scene);
    const KesLayerNavigatorPtr destinationNavigator = navigatorToLayerWithName(destination->name());
    const KesLayerNavigatorPtr firstNavigator = navigatorToLayerWithName(layers.front()->name());
    KES_ASSERT(destinationNavigator && firstNavigator, "Transferred layers and their destination must be in scene %@", m_scene->name());
    const KesLayerNavigatorPtr sourceNavigator = firstNavigator->navigatorToParentLayer();
    KES_ASSERT(sourceNavigator != nullptr, "The root layer cannot be transferred");

    if (sourceNavigator->layer() == destination) {
        for (const KesLayerPtr &layer : layers)
            KES_ASSERT(holds(destination->sublayers(), layer.get()), "Transferred layers must share one parent");
        return destinationNavigator->replaceWith(destination->replacingSublayers(rearrangedSublayers(*destination, layers, index)));
    }

    // Root parent space becomes the space of the deepest common ancestor.
    const KesNavigatorPtr common = KesDeepestCommonAncestorOfNavigators(destinationNavigator, sourceNavigator);
    KES_ASSERT(common != nullptr, "Both parents are in one scene");
    const KesNavigatorPtr source = KesEquivalentNavigatorTrimmedWithAncestor(sourceNavigator, common->navigatedObject());
    const KesNavigatorPtr target = KesEquivalentNavigatorTrimmedWithAncestor(destinationNavigator, common->navigatedObject());
    const KesLayoutContext &layout = context.layoutContext();
    const ca::Transform3D S = invertableTransformToRootOfChain(source, context).concatenating(sourceNavigator->layer()->subgeometryTransformInContext(layout));
    const ca::Transform3D D = invertableTransformToRootOfChain(target, context).concatenating(destination->subgeometryTransformInContext(layout));
    // A parent flattened to nothing (a zero scale on its way) has no inverse:
    // no place in the destination keeps the layers where they are, and out of
    // such a source their rotation would come out undefined. Nothing moves.
    const auto invertible = [](const ca::Transform3D &t) {
        const double determinant = t.determinant();
        return std::isfinite(determinant) && determinant != 0;
    };
    if (!invertible(D) || !invertible(S)) return replaceWith(m_scene);
    const ca::Transform3D X = S.concatenating(D.inverted());

    const KesLayer *sourceParent = sourceNavigator->layer().get();
    const KesLayer *firstLayer = layers.front().get();
    return replaceSublayersByTransitiveMapping([&](const KesLayerPtr &rebuilt, const KesLayerPtr &old) -> KesLayerPtr {
        KesLayerPtr result = rebuilt;
        if (holds(old->sublayers(), firstLayer)) {
            KES_ASSERT(old.get() == sourceParent, "Transferred layers must share one parent");
            for (const KesLayerPtr &layer : layers) KES_ASSERT(holds(old->sublayers(), layer.get()), "Transferred layers must share one parent");
            KesLayerArray kept;
            for (const KesLayerPtr &sublayer : result->sublayers())
                if (!holdsRedovovID(layers, sublayer)) kept.push_back(sublayer);
            result = result->replacingSublayers(kept);
        }
        if (old == destination) {
            KesLayerArray sublayers = result->sublayers();
            const std::size_t at = std::min(static_cast<std::size_t>(index), sublayers.size());
            for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
                const KesLayerPtr &layer = *it;
                const KesPoint3D position = KesPoint3DApplyTransform(layer->positionInContext(context), X);
                KesRotation3D rotation{0, 0, 0};
                double scale = 1;
                KesCATransform3DDecompose(X.concatenating(layer->transformInContext(context)), &rotation, &scale);
                sublayers.insert(sublayers.begin() + static_cast<std::ptrdiff_t>(at), layer->adjustingPosition(position, rotation, scale, context));
            }
            result = result->replacingSublayers(sublayers);
        }
        return result;
    });
}
