// Where a layer is and how large it is: size and scale, the anchor, a
// scene's vanishing point, scrolling, rotation, preparing layers for 3D
// groups, resizing pins and scrolling kinds. The canvas calls these during
// drags with inputs measured against the model at the drag's start, so each
// result depends only on its inputs and the current layer.

#include "navigators/KesLayerNavigator.h"

#include "foundation/KesMath.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryTransformable.h"
#include "navigators/KesSceneNavigator.h"
#include "paths/KesPath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Each operation derives a changed layer from the current one and answers a new root object
// through replaceWith; those on a selection hand a function for one layer to
// replaceSelectedSublayersByMapping. Offsets arrive in layer units and are divided by a size where
// the layer stores a fraction, as for anchors and the vanishing point. The anchor methods build on
// each other: setting an anchor becomes an offset, the offset moves the anchor, and the layer is
// then repositioned in the resulting model. The helpers here pack named values into attribute
// changes, check and limit sizes, and map points back into a layer.
ns::DictionaryPtr numbers(std::initializer_list<std::pair<QString, double>> values)
{
    auto changes = ns::MutableDictionary::dictionary();
    for (const auto &[name, value] : values) changes->setObject(KesNumber::numberWithValue(value), name);
    return changes;
}

void assertRealSize(KesSize2D size)
{
    KES_ASSERT_TEXT(KesIsReal(size.width), "KesIsReal(newSize.width)", "");
    KES_ASSERT_TEXT(KesIsReal(size.height), "KesIsReal(newSize.height)", "");
}

// A requested dimension against the selection's: 0 stays 0, else at least 0.1.
double minimumRule(double requested, double reference)
{
    // A selection that is flat along an axis has nothing to scale there, so the request is
    // ignored: 50 against 0 gives 0. A drag past the opposite edge, say -5 against 80, stops at
    // 0.1 and never flips the selection.
    if (reference == 0) return 0;
    return std::max(requested, 0.1);
}

// Takes a point in the parent's coordinates to the layer's own. The point goes in at depth 0 and
// the resulting depth is dropped, which is only exact for a layer lying in its parent's plane.
KesPoint2D throughInverse(KesPoint2D point, const ca::Transform3D &transform)
{
    return KesPoint2DFromPoint3D(KesPoint3DApplyTransform(KesPoint3DFromPoint2D(point), transform.inverted()));
}

} // namespace

// ---- size and scale

KesObjectPtr KesLayerNavigator::adjustSize(KesSize2D size, KesScale2D relativeAnchor, const KesNavigatorContext &context, double flatness) const
{
    assertContext(context);
    assertRealSize(size);
    return replaceWith(m_layer->adjustingPosition(m_layer->positionInContext(context), size, relativeAnchor, m_layer->transformInContext(context), context,
                                                  flatness));
}

// Reaches the size by changing the scale attribute and leaves the layer's own dimensions alone.
// The anchor argument is not used.
KesObjectPtr KesLayerNavigator::adjustScaleToFitSize(KesSize2D size, KesScale2D, const KesNavigatorContext &context, double flatness) const
{
    assertContext(context);
    assertRealSize(size);
    const cg::Rect bounds = m_layer->contentBoundsInContext(context, flatness);
    // The smaller ratio wins, so the content fits in both directions. Bounds of 200 by 100 asked
    // to fit 300 by 120 give 1.5 and 1.2; 1.2 is taken, and a layer at scale 2 goes to 2.4. The
    // floor of 0.1 keeps flat content from dividing by 0.
    const double ratio = std::min(std::max(size.width, 0.1) / std::max(bounds.size.width, 0.1), std::max(size.height, 0.1) / std::max(bounds.size.height, 0.1));
    const double scale = ratio * m_layer->scaleInContext(context).x;
    return replaceWith(m_layer->replacingGeometry(m_layer->geometry()->adjustingAttributes(numbers({{QStringLiteral("scale"), scale}}), context.layoutContext())));
}

// Resizes the selection as one block around a fixed point. The block's growth is turned into a
// factor per axis, and each layer applies it to its own size.
KesObjectPtr KesLayerNavigator::adjustSizeOfSelection(KesSize2D size, KesScale2D relativeAnchor, const KesNavigatorContext &context, double flatness) const
{
    assertContext(context);
    if (m_layer->selectedSublayers().empty()) return replaceWith(m_layer);
    const cg::Rect block = m_layer->selectedSublayerBoundsInContext(context, flatness);
    double width = minimumRule(size.width, block.size.width);
    double height = minimumRule(size.height, block.size.height);
    if (m_layer->selectedSublayersRequireUniformResizingInContext(context)) {
        // The aspect ratio is kept when a selected layer demands it. For a block of 200 by 100 the
        // ratio is 2: dragging a side to a width of 300 gives a height of 150, and dragging the
        // bottom to a height of 50 gives a width of 100.
        const double ratio = block.size.width / block.size.height;
        // A side or corner handle fixes x at an edge and leads with the width.
        if (KesEqual(relativeAnchor.x, 0) || KesEqual(relativeAnchor.x, 1)) height = width / ratio;
        else width = height * ratio;
    }
    // The point that stays put, in this layer's coordinates. Anchor (1, 0) on a block at (10, 20)
    // that is 200 wide gives (210, 20), the corner opposite the dragged one.
    const KesPoint2D pivot = {block.origin.x + relativeAnchor.x * block.size.width, block.origin.y + relativeAnchor.y * block.size.height};
    // An unchanged dimension gets exactly 1. This also covers the flat selection, where both
    // values are 0 and the division would give NaN.
    const KesScale2D factor = {width == block.size.width ? 1 : width / block.size.width, height == block.size.height ? 1 : height / block.size.height};
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &) -> KesLayerPtr {
        KES_ASSERT_TEXT(layer->isCoplanarWithParentInContext(context, true), "[layer isCoplanarWithParentInContext: context allowTransitiveCheck: YES]",
                        "Don\u2019t resize 3D content, it\u2019s not well-defined");
        const cg::Rect own = layer->contentBoundsInContext(context, flatness);
        const KesSize2D newSize = {own.size.width * factor.x, own.size.height * factor.y};
        const ca::Transform3D toParent = layer->transformInContext(context);
        // The shared fixed point as a fraction of this layer's bounds. It may well lie outside 0
        // to 1: for a layer 50 wide with the point 100 to the left of its edge, x is -2. This is
        // how layers away from the fixed point move as well as grow.
        const KesPoint2D local = KesPoint2DNormalizedInRect(throughInverse(pivot, toParent), own);
        return layer->adjustingPosition(layer->positionInContext(context), newSize, KesScale2D{local.x, local.y}, toParent, context, flatness);
    });
}

// ---- the anchor

KesObjectPtr KesLayerNavigator::moveUniversalAnchorBy(KesVector3D offset, const KesNavigatorContext &context, double) const
{
    assertContext(context);
    switch (m_layer->kind()) {
    // A group's anchor is the origin its sublayers are placed around, so moving it means moving
    // them the other way. This is the one case that uses the offset's depth.
    case KesLayerKind_Group:
        return replaceWith(m_layer->movingSublayersBy({-offset.x, -offset.y, -offset.z}, context));
    case KesLayerKind_Bezier: {
        const auto *bezier = dynamic_cast<const KesGeometryBezier *>(m_layer->geometry().get());
        KES_ASSERT(bezier != nullptr, "A bezier layer has a bezier geometry");
        const auto *path = dynamic_cast<const KesPath *>(bezier->path().get());
        KES_ASSERT(path != nullptr, "A bezier layer's anchor moves with its own path");
        // A path likewise moves against the offset, which shifts the anchor relative to the
        // outline while the layer's position stays the same.
        return replaceWith(m_layer->replacingGeometry(bezier->replacingPath(path->movingByOffset({-offset.x, -offset.y}))));
    }
    default: {
        const KesSize2D size = m_layer->sizeInContext(context);
        const KesScale2D anchor = m_layer->anchorInContext(context);
        // Other layers store the anchor as a fraction of their size: an offset of 20 on a width of
        // 200 takes 0.5 to 0.6.
        return replaceWith(m_layer->adjustingAnchor({anchor.x + offset.x / size.width, anchor.y + offset.y / size.height}, context));
    }
    }
}

KesObjectPtr KesLayerNavigator::setUniversalAnchorWhileKeepingPositionTo(KesScale2D anchor, const KesNavigatorContext &context, double flatness) const
{
    // Turns the distance between two fractional anchors into layer units, since the methods below
    // work with offsets. Going from 0.5 to 1 on content 200 wide is an offset of 100.
    const cg::Rect content = m_layer->contentBoundsInContext(context, flatness);
    const KesScale2D current = m_layer->anchorInContext(context);
    return moveUniversalAnchorWhileKeepingPositionBy({(anchor.x - current.x) * content.size.width, (anchor.y - current.y) * content.size.height, 0}, context,
                                                     flatness);
}

// Moves the anchor and then shifts the layer's position by the matching amount, so that the
// content stays where it was on the canvas.
KesObjectPtr KesLayerNavigator::moveUniversalAnchorWhileKeepingPositionBy(KesVector3D offset, const KesNavigatorContext &context, double flatness) const
{
    // Asked of the layer as it was, before the anchor moves.
    const KesVector3D layerOffset = m_layer->offsetOfLayerForAnchorOffset(offset);
    const KesObjectPtr moved = moveUniversalAnchorBy(offset, context, flatness);
    const auto again = std::dynamic_pointer_cast<const KesLayerNavigator>(equivalentNavigatorWithNewRootObject(moved));
    KES_ASSERT(again != nullptr, "A layer whose anchor moved is found again");
    const std::shared_ptr<const KesNavigatorContext> replaced = contextReplacingModel(context, moved);
    // From here on everything is measured in the moved model. The old context serves only when it
    // cannot be given another one.
    const KesNavigatorContext &after = replaced ? *replaced : context;

    const KesLayer &layer = *again->layer();
    const KesSize2D size = layer.sizeInContext(after);
    const KesPoint3D position = layer.positionInContext(after);
    const ca::Transform3D toParent = layer.transformInContext(after);
    const KesScale2D anchor = layer.anchorInContext(after);
    const KesPoint3D p = {anchor.x * size.width, anchor.y * size.height, 0};
    // The offset is in the layer's coordinates, the position in the parent's. Mapping two points
    // and taking their difference applies rotation and scale but cancels the translation: on an
    // unrotated layer at scale 2, an offset of (10, 0) moves the position by 20.
    const KesPoint3D from = KesPoint3DApplyTransform(p, toParent);
    const KesPoint3D to = KesPoint3DApplyTransform({p.x + layerOffset.x, p.y + layerOffset.y, p.z + layerOffset.z}, toParent);
    const KesPoint3D kept = {position.x + to.x - from.x, position.y + to.y - from.y, position.z + to.z - from.z};
    return again->replaceWith(layer.adjustingPosition(kept, after));
}

KesObjectPtr KesLayerNavigator::moveVanishingPointBy(KesVector3D offset, const KesNavigatorContext &context) const
{
    assertContext(context);
    KES_ASSERT(m_layer->kind() == KesLayerKind_Root && dynamic_cast<const KesSceneNavigator *>(parent().get()) != nullptr,
               "Only a scene's root layer has a vanishing point");
    const KesSize2D size = m_layer->sizeInContext(context);
    KES_ASSERT(size.width != 0 && size.height != 0 && KesIsReal(size.width) && KesIsReal(size.height),
               "Scene dimensions are invalid (zero or NaN). Cannot be used as denominators.");
    const KesScale2D vanishing = m_layer->vanishingPointInContext(context);
    // The vanishing point is a fraction of the scene's size, hence the check for 0 above. An
    // offset of 40 on a width of 400 takes 0.5 to 0.6.
    return replaceWith(m_layer->adjustingVanishingPoint({vanishing.x + offset.x / size.width, vanishing.y + offset.y / size.height}, context));
}

// ---- scrolling

KesObjectPtr KesLayerNavigator::adjustScrollContentWithResizingRectPoint(KesRectPoint rectPoint, KesVector2D offset, const KesNavigatorContext &context) const
{
    assertContext(context);
    KES_ASSERT(m_layer->kind() == KesLayerKind_Scroll, "Only a scroll layer has scroll content");
    return replaceWith(m_layer->adjustingScrollContentWithResizingRectPoint(rectPoint, offset, context));
}

KesObjectPtr KesLayerNavigator::adjustScrollOffsetBy(KesVector2D offset, const KesNavigatorContext &context) const
{
    // Adds to the current scroll offset and keeps the result within the content.
    assertContext(context);
    KES_ASSERT(m_layer->kind() == KesLayerKind_Scroll, "Only a scroll layer scrolls");
    const KesSize2D frame = m_layer->sizeInContext(context);
    const KesSize2D content = m_layer->scrollSizeInContext(context);
    const KesPoint2D current = m_layer->scrollOffsetInContext(context);
    // Content smaller than its frame has nowhere to scroll: the range shrinks to 0.
    const double x = std::clamp(current.x + offset.x, 0.0, std::max(0.0, content.width - frame.width));
    // Content 900 high in a frame of 300 can scroll from 0 to 600, so 550 plus 100 stops at 600.
    const double y = std::clamp(current.y + offset.y, 0.0, std::max(0.0, content.height - frame.height));
    // Paging on either axis stores page numbers for both, counted from 1 and rounded to the
    // nearest page. An offset of 700 in a frame 320 wide gives 3.1875 and so page 3.
    if (m_layer->isPagingX() || m_layer->isPagingY())
        return replaceWith(m_layer->adjustingAttributes(
            numbers({{QStringLiteral("scrollPageX"), KesRound(x / frame.width + 1)}, {QStringLiteral("scrollPageY"), KesRound(y / frame.height + 1)}}), context));
    return replaceWith(m_layer->adjustingAttributes(numbers({{QStringLiteral("scrollOffsetX"), x}, {QStringLiteral("scrollOffsetY"), y}}), context));
}

// ---- rotation

KesObjectPtr KesLayerNavigator::adjustRotationZ(double degrees, const KesNavigatorContext &context) const
{
    assertContext(context);
    // The angle replaces the old one, whereas rotateSelectionBy adds to it.
    return replaceWith(m_layer->adjustingAttributes(numbers({{QStringLiteral("rotationZ"), degrees}}), context));
}

// Turns the selected layers together around one point, given in the same coordinates as their
// positions. Each layer travels around the point and also turns by the same angle itself.
KesObjectPtr KesLayerNavigator::rotateSelectionBy(double degrees, KesPoint2D anchor, const KesNavigatorContext &context) const
{
    assertContext(context);
    // Radians are for the sine and cosine only; the layer's own rotation stays in degrees.
    const double theta = degrees / 180 * std::numbers::pi;
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &) -> KesLayerPtr {
        const KesPoint3D position = layer->positionInContext(context);
        const KesVector2D v = {anchor.x - position.x, anchor.y - position.y};
        // The vector from the layer to the anchor is turned and then taken back from the anchor.
        // With the anchor at (100, 100), a layer at (200, 100) and 90 degrees, (-100, 0) becomes
        // (0, -100) and the layer lands at (100, 200).
        const KesVector2D turned = {v.x * std::cos(theta) - v.y * std::sin(theta), v.y * std::cos(theta) + v.x * std::sin(theta)};
        KesRotation3D rotation = layer->rotationInContext(context);
        rotation.z += degrees;
        return layer->adjustingPosition({anchor.x - turned.x, anchor.y - turned.y, position.z}, rotation,
                                        layer->geometry()->scaleInContext(context.layoutContext()).x, context);
    });
}

// ---- 3D groups

KesLayerPtr KesLayerNavigator::layerByMakingSuitableFor3DGroups(const KesLayerPtr &layer, const KesNavigatorContext &context) const
{
    // Embedding into a group uses this too. Besides resetting the axis layouts, it clears the mask
    // flag, so a layer that was a mask stops being one.
    return layer->replacingGeometry(layer->geometry()->convertAxisLayoutsToDefaultInContext(context.layoutContext()))->replacingIsMask(false);
}

KesObjectPtr KesLayerNavigator::makeSelectedLayersSuitableFor3DGroupsInContext(const KesNavigatorContext &context) const
{
    assertContext(context);
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &) { return layerByMakingSuitableFor3DGroups(layer, context); });
}

// Does the same one level further down: the selected containers stay as they are and their direct
// sublayers are converted. Deeper layers are not visited here.
KesObjectPtr KesLayerNavigator::makeSublayersOfSelectedLayersSuitableFor3DGroupsInContext(const KesNavigatorContext &context) const
{
    assertContext(context);
    if (m_layer->selectedSublayers().empty()) return replaceWith(m_layer);
    KesLayerArray sublayers;
    for (const KesLayerPtr &sublayer : m_layer->sublayers()) {
        if (!m_layer->isSelected(sublayer.get())) {
            sublayers.push_back(sublayer);
            continue;
        }
        KesLayerArray inner;
        for (const KesLayerPtr &each : sublayer->sublayers()) inner.push_back(layerByMakingSuitableFor3DGroups(each, context));
        sublayers.push_back(sublayer->replacingSublayers(inner));
    }
    return replaceWith(m_layer->replacingSublayers(sublayers));
}

// ---- resizing pins and scrolling kinds

KesObjectPtr KesLayerNavigator::makeResizingOfSelectedLayers(KesResizingToggle toggle, bool flexible, const KesNavigatorContext &context) const
{
    assertContext(context);
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &) {
        // The caller decides the state once, and it is applied to the whole selection, so layers
        // that differed before end up alike for this toggle.
        return layer->replacingGeometry(layer->geometry()->togglingAxisLayout(toggle, flexible, context.layoutContext()));
    });
}

KesObjectPtr KesLayerNavigator::convertSelectedLayersToScrollingKind(long scrollingKind, const KesNavigatorContext &context) const
{
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &) -> KesLayerPtr {
        // Other kinds pass through unchanged, so a mixed selection is fine.
        if (layer->kind() != KesLayerKind_Scroll) return layer;
        const auto *scroll = dynamic_cast<const KesGeometryScrollRect *>(layer->geometry().get());
        KES_ASSERT(scroll != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesGeometryScrollRect"),
                   layer->geometry() ? layer->geometry()->className() : QStringLiteral("nil"), QString());
        // The number is cast as it comes, so callers must pass the value of a KesScrollingKind.
        return layer->replacingGeometry(scroll->convertingToScrollingKind(static_cast<KesScrollingKind>(scrollingKind), context.layoutContext()));
    });
}
