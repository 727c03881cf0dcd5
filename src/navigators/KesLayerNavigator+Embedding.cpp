// Putting the selection into a new container layer and lifting the insides
// of selected containers into the navigated layer. Both lay the moved layers
// out again in the new model to the frames they had in the old one, so
// nothing moves on the canvas.

#include "navigators/KesLayerNavigator.h"

#include "foundation/KesLinePath.h"
#include "foundation/KesTransformHelpers.h"
#include "geometry/KesAxisAttribute.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryResizable.h"
#include "geometry/KesGeometryScrollRect.h"
#include "model/KesLayerKindTraits.h"
#include "model/KesModel.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <algorithm>
#include <unordered_map>

// Embedding and unembedding first build a changed layer tree, with the moved layers under their
// new parent, then correct the geometry of those layers in a second pass. Between the passes the
// navigator is looked up again under the new root, since the one at hand still holds the old
// layer. The second pass, layoutSublayers, reads frames from the old layers in the old context and
// writes them in the context for the new model. contextReplacingModel supplies that context, or
// null when the context cannot take another model or the root is no model; callers then keep the
// context they had.
std::shared_ptr<const KesNavigatorContext> KesLayerNavigator::contextReplacingModel(const KesNavigatorContext &context, const KesObjectPtr &root)
{
    const auto *replacing = dynamic_cast<const KesModelReplacingContext *>(&context);
    const KesModelPtr model = kes_cast<KesModel>(root);
    if (!replacing || !model) return nullptr;
    return replacing->navigatorContextReplacingModel(model);
}

KesObjectPtr KesLayerNavigator::embedSelectionInNewLayerOfKind(KesLayerKind kind, const KesNavigatorContext &context, double flatness) const
{
    assertContext(context);
    KES_ASSERT(kind != KesLayerKind_Symbol, "Symbol has a specialized method for this.");
    const KesLayerArray selected = m_layer->orderedSelectedSublayers();
    // With nothing selected the layer is put back as it is, so the caller still gets a root
    // object.
    if (selected.empty()) return replaceWith(m_layer);

    const QString name = freeLayerName(KesLayerKindGetDefaultName(kind));
    cg::Rect frame = m_layer->selectedSublayerBoundsInContext(context, flatness);
    frame.size.width = std::max(frame.size.width, 1.0);
    frame.size.height = std::max(frame.size.height, 1.0);

    auto attributes = ns::MutableDictionary::dictionary();
    attributes->setObject(KesNumber::numberWithValue(frame.origin.x), QStringLiteral("left"));
    attributes->setObject(KesNumber::numberWithValue(frame.origin.y), QStringLiteral("top"));
    KesLayerArray contents;
    if (kind == KesLayerKind_Group) {
        // A group keeps its sublayers in 3D; its size is that of what it holds.
        for (const KesLayerPtr &layer : selected) contents.push_back(layerByMakingSuitableFor3DGroups(layer, context));
    } else {
        contents = selected;
        // Only the other kinds get an explicit size. A scroll layer also gets a content height, a
        // multiple of its frame height.
        attributes->setObject(KesNumber::numberWithValue(frame.size.width), QStringLiteral("width"));
        attributes->setObject(KesNumber::numberWithValue(frame.size.height), QStringLiteral("height"));
        if (kind == KesLayerKind_Scroll)
            attributes->setObject(KesNumber::numberWithValue(frame.size.height * KesGeometryScrollRect::defaultContentSizeMultiplierForNewLayers()),
                                  QStringLiteral("scrollHeight"));
    }
    const KesLayerPtr container = KesLayer::layerForKind(kind, name, contents, attributes);

    // The container takes the back-most selected layer's place.
    KesLayerArray sublayers;
    // The first selected sublayer met is swapped for the container and the later ones are dropped.
    // With B and D selected, A B C D becomes A, container, C.
    bool placed = false;
    for (const KesLayerPtr &sublayer : m_layer->sublayers()) {
        if (!m_layer->isSelected(sublayer.get())) {
            sublayers.push_back(sublayer);
        } else if (!placed) {
            sublayers.push_back(container);
            placed = true;
        }
    }
    const KesObjectPtr embedded = replaceWith(m_layer->replacingSublayers(sublayers)->replacingSelectedSublayers({container}, nullptr));

    const std::shared_ptr<const KesNavigatorContext> replaced = contextReplacingModel(context, embedded);
    const KesNavigatorContext &after = replaced ? *replaced : context;
    const auto again = std::dynamic_pointer_cast<const KesLayerNavigator>(equivalentNavigatorWithNewRootObject(embedded));
    KES_ASSERT(again != nullptr, "The layer that embedded its selection is found again");
    // The container is found by its identity in the new tree, because the layout pass has to run
    // on a navigator whose own layer is the container.
    const KesLayerNavigatorPtr containerNavigator = again->navigatorToSublayerWithRedovovID(container->redovovID());
    KES_ASSERT(containerNavigator != nullptr, "The new container is found in the new model");
    // These are the contents in the order they were handed over, which is the order of the
    // selection. layoutSublayers pairs the two lists by index and relies on that.
    const KesLayerArray &moved = containerNavigator->layer()->sublayers();
    // Subtracting the frame's origin turns positions in this layer into positions in the
    // container. With the frame at (40, 30), a layer whose leading edges were at 55 and 42 ends up
    // at 15 and 12.
    return containerNavigator->layoutSublayers(moved, after, selected, [frame](const KesLayer &) { return KesVector2D{-frame.origin.x, -frame.origin.y}; },
                                               context);
}

// Replaces each selected layer by its own sublayers at the same place in the order, and selects
// what was lifted. Only one level is lifted: containers inside a container stay whole. A selected
// layer without sublayers leaves nothing in its place.
KesObjectPtr KesLayerNavigator::unembedSelectionInContext(const KesNavigatorContext &context) const
{
    assertContext(context);
    if (m_layer->selectedSublayers().empty()) return replaceWith(m_layer);

    KesLayerArray sublayers, oldLayers, newLayers;
    std::unordered_map<const KesLayer *, KesVector2D> offsets;
    for (const KesLayerPtr &sublayer : m_layer->sublayers()) {
        if (!m_layer->isSelected(sublayer.get())) {
            sublayers.push_back(sublayer);
            continue;
        }
        const ca::Transform3D toHere = sublayer->transformInContext(context);
        // The lifted layers keep their leading positions inside the
        // container plus the container's own origin in this layer. The
        // origin of its outline's box would be the same only for a container
        // whose content starts at its origin (as embedding makes them); a
        // group built otherwise would move its content by the difference.
        const KesPoint3D origin = KesPoint3DApplyTransform(KesPoint3D{0, 0, 0}, sublayer->transformFromLayerToParent(*m_layer, context));
        for (const KesLayerPtr &inner : sublayer->sublayers()) {
            // The inner layer's transform comes first and the container's second, so the result
            // leads from the inner layer straight to this one. Its rotation and scale are what the
            // lifted layer needs to look the same without the container: scales of 1.5 inside 2
            // give 3.
            const ca::Transform3D combined = inner->transformFromLayerToParent(*sublayer, context).concatenating(toHere);
            const KesPoint3D position = KesPoint3DApplyTransform(inner->positionInContext(context), toHere);
            KesRotation3D rotation;
            double scale = 1;
            KesCATransform3DDecompose(combined, &rotation, &scale);
            const KesLayerPtr lifted = inner->adjustingPosition(position, rotation, scale, context);
            sublayers.push_back(lifted);
            // The lists grow in step, so that index k names the same layer before and after
            // lifting. newLayers also keeps the lifted layers alive while the map uses their bare
            // addresses as keys.
            newLayers.push_back(lifted);
            oldLayers.push_back(inner);
            offsets[lifted.get()] = {origin.x, origin.y};
        }
    }
    const KesObjectPtr lifted = replaceWith(m_layer->replacingSublayers(sublayers)->replacingSelectedSublayers(newLayers, nullptr));

    const std::shared_ptr<const KesNavigatorContext> replaced = contextReplacingModel(context, lifted);
    const KesNavigatorContext &after = replaced ? *replaced : context;
    const auto again = std::dynamic_pointer_cast<const KesLayerNavigator>(equivalentNavigatorWithNewRootObject(lifted));
    KES_ASSERT(again != nullptr, "The layer that lifted its selection's insides is found again");
    return again->layoutSublayers(newLayers, after, oldLayers,
                                  [&offsets](const KesLayer &layer) {
                                      const auto found = offsets.find(&layer);
                                      return found == offsets.end() ? KesVector2D{0, 0} : found->second;
                                  },
                                  context);
}

// Gives the listed sublayers of this layer the frames their old counterparts had, shifted by an
// offset per layer. The list must follow the order of this layer's sublayers, as the old layers
// are consumed in that order; the assertion compares only the counts.
KesObjectPtr KesLayerNavigator::layoutSublayers(const KesLayerArray &sublayersToLayout, const KesNavigatorContext &context, const KesLayerArray &oldSublayers,
                                                const std::function<KesVector2D(const KesLayer &layer)> &offsetProvider,
                                                const KesNavigatorContext &oldContext) const
{
    KES_ASSERT_TEXT(sublayersToLayout.size() == oldSublayers.size(), "sublayersToLayout.count == oldSublayers.count", "");
    const KesLayoutContext &layout = context.layoutContext();
    const KesLayoutContext &oldLayout = oldContext.layoutContext();
    KesLayerArray sublayers;
    std::size_t k = 0;
    for (const KesLayerPtr &sublayer : m_layer->sublayers()) {
        // Membership goes by object, not by logical identity, so the list must hold the very
        // objects found in the current tree.
        const bool inSet = std::any_of(sublayersToLayout.begin(), sublayersToLayout.end(), [&](const KesLayerPtr &each) { return each.get() == sublayer.get(); });
        if (!inSet) {
            sublayers.push_back(sublayer);
            continue;
        }
        // The index advances before anything can skip the layer. A layer left alone below for want
        // of an axis layout therefore does not shift the pairing of those after it.
        const KesLayer &old = *oldSublayers[k++];
        const KesVector2D offset = offsetProvider(*sublayer);
        const KesGeometryPtr &geometry = sublayer->geometry();
        const KesAxisLayoutPtr oldX = old.geometry()->axisLayoutForAxis(KesAxis_X);
        const KesAxisLayoutPtr oldY = old.geometry()->axisLayoutForAxis(KesAxis_Y);
        const KesAxisLayoutPtr x = geometry->axisLayoutForAxis(KesAxis_X);
        const KesAxisLayoutPtr y = geometry->axisLayoutForAxis(KesAxis_Y);
        if (!x || !y || !oldX || !oldY) {
            sublayers.push_back(sublayer);
            continue;
        }
        // The old values are asked for in the old layout context, since a position can depend on
        // the parent the layer had then. The new context is used only for writing.
        const double left = oldX->valueForAxisAttribute(KesAxisAttribute_LeadingPosition, oldLayout) + offset.x;
        const double top = oldY->valueForAxisAttribute(KesAxisAttribute_LeadingPosition, oldLayout) + offset.y;
        KesAxisLayoutPtr newX, newY;
        const auto *sizableX = dynamic_cast<const KesAxisSizableLayout *>(x.get());
        const auto *sizableY = dynamic_cast<const KesAxisSizableLayout *>(y.get());
        // A resizable geometry gets its position and its old dimension together, so a new parent
        // of another size does not stretch it. In the other case only the leading position is set,
        // and the size is left to the geometry.
        if (dynamic_cast<const KesGeometryResizable *>(geometry.get()) && sizableX && sizableY) {
            newX = sizableX->adjustingLeadingPosition(left, oldX->valueForAxisAttribute(KesAxisAttribute_Dimension, oldLayout), layout);
            newY = sizableY->adjustingLeadingPosition(top, oldY->valueForAxisAttribute(KesAxisAttribute_Dimension, oldLayout), layout);
        } else {
            newX = x->adjustingAxisAttribute(KesAxisAttribute_LeadingPosition, left, layout);
            newY = y->adjustingAxisAttribute(KesAxisAttribute_LeadingPosition, top, layout);
        }
        sublayers.push_back(sublayer->replacingGeometry(geometry->replacingAxisLayoutX(newX, newY)));
    }
    return replaceWith(m_layer->replacingSublayers(sublayers));
}
