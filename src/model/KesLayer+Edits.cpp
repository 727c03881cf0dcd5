// The layer's common edits: moving, resizing about an anchor, re-anchoring,
// flipping and moving sublayers, resizing a scroll area's content, retiming,
// the scene perspective, detaching symbols, duplicating as another kind (in
// KesLayer.cpp) and merging two scenes' layer lists for a transition. Each
// answers a new layer built through the replacing operations.

#include "model/KesLayer.h"

#include "animation/KesMagicMoveBuild.h"
#include "animation/KesTimeInterval.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_Preview.h"
#include "foundation/KesMath.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryResizable.h"
#include "geometry/KesGeometryScene.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesAnimationGroup.h"
#include "model/KesLayerContextCheck.h"
#include "model/KesLayerEvaluationContext.h"
#include "model/KesSymbol.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesDynamicType.h"
#include "platform/core/NSScalars.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesPaint.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "values/KesNumber.h"

#include <cmath>
#include <unordered_set>

namespace {

KesValueProviderPtr number(double value) { return KesNumber::numberWithValue(value); }

template <class T>
std::shared_ptr<const T> duplicateOf(const std::shared_ptr<const T> &object)
{
    // duplicate() answers a more general type, so the copy is cast back to T. A null object gives
    // null, and so would a copy that is not a T.
    return object ? std::dynamic_pointer_cast<const T>(object->duplicate()) : nullptr;
}

// Later entries win, as the edits merge their attribute dictionaries in order.
void addEntries(ns::MutableDictionary &values, const ns::DictionaryPtr &entries)
{
    // A null dictionary adds nothing, so callers can pass an absent result straight in.
    if (entries) entries->forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) { values.setObject(value, key); });
}

// ---- resizing

// A requested extent against the content's: nothing stays nothing, anything else is at least 0.1.
double clampedExtent(double requested, double content)
{
    // With content 40 wide, a request of -5 becomes 0.1, so a drag past the opposite edge cannot
    // mirror the content or shrink it to zero. With content 0 wide, a request of 50 stays 0, since
    // no scale could widen it.
    if (content == 0) return 0;
    return std::max(requested, 0.1);
}

// The retiming walks enter only the objects they rewrite.
template <class... Kinds>
KesTransitivePrune pruneAllBut()
{
    // Answers true, meaning prune, for an object that is none of the Kinds; matching a single one
    // of them is enough to answer false.
    return [](const KesObjectPtr &object) { return !(kes_isKind<Kinds>(object.get()) || ...); };
}

} // namespace

// ---- transitions

KesLayerArray KesLayer::mergeOldLayers(const KesLayerArray &oldLayers, const KesLayerArray &newLayers)
{
    // Merges by equality key, keeping the new list's order and slotting in the old layers that
    // have no new counterpart. Old A, X, B with new A, N, B, C gives A, X, N, B, C: A is placed, X
    // is kept where it stood, reaching B first brings in N, and C follows as the tail. For a
    // shared key the new layer is the one used.
    std::unordered_set<QString> newKeys, placed;
    for (const KesLayerPtr &layer : newLayers) newKeys.insert(layer->equalityKey());
    KesLayerArray result;
    result.reserve(oldLayers.size() + newLayers.size());
    std::size_t next = 0; // the first new layer not yet placed
    for (const KesLayerPtr &old : oldLayers) {
        const QString &key = old->equalityKey();
        if (newKeys.count(key)) {
            // An earlier step already swept past this key. With old B, A and new A, B, reaching B
            // places both A and B, so A is skipped here and the new order stands.
            if (placed.count(key)) continue;
            // A key that is in newKeys but not yet placed must lie at or after next, so this run
            // finds it. The new layers in front of it are placed on the way, which keeps their
            // relative order.
            while (next < newLayers.size()) {
                const KesLayerPtr &layer = newLayers[next++];
                placed.insert(layer->equalityKey());
                result.push_back(layer);
                if (layer->equalityKey() == key) break;
            }
        } else {
            // Kept once, even when the old list names it again.
            result.push_back(old);
            // Entering the key in both sets sends a repeat of this old layer into the first
            // branch, where the placed test skips it.
            newKeys.insert(key);
            placed.insert(key);
        }
    }
    // The new layers behind the last shared one. If the lists share no key, next is still 0 and
    // the whole new list follows the old one.
    result.insert(result.end(), newLayers.begin() + static_cast<std::ptrdiff_t>(next), newLayers.end());
    return result;
}

// ---- plain geometry edits

KesLayerPtr KesLayer::adjustingPosition(KesPoint3D position, KesRotation3D rotation, double scale, const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    const KesLayoutContext &layout = context.layoutContext();
    const KesGeometry *geometry = m_parts.geometry.get();
    // The overload taking rotation and scale is reached through these two classes, so the
    // geometry's dynamic type decides which call is made. Resizable is tried first and wins for a
    // geometry that is both.
    if (const auto *resizable = dynamic_cast<const KesGeometryResizable *>(geometry))
        return replacingGeometry(resizable->adjustingPosition(position, rotation, scale, layout));
    if (const auto *movable = dynamic_cast<const KesGeometryMovable *>(geometry))
        return replacingGeometry(movable->adjustingPosition(position, rotation, scale, layout));
    // A scene is neither rotated nor scaled.
    return replacingGeometry(geometry->adjustingPosition(position, layout));
}

KesLayerPtr KesLayer::adjustingAnchor(KesScale2D anchor, const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return replacingGeometry(m_parts.geometry->adjustingAnchor(anchor, context.layoutContext()));
}

KesLayerPtr KesLayer::replacingPerspective(const KesPerspectivePtr &perspective) const
{
    const auto scene = kes_cast<KesGeometryScene>(m_parts.geometry);
    KES_ASSERT(scene != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesGeometryScene"), m_parts.geometry->className(),
               QStringLiteral("Only scenes have a perspective."));
    // Compares pointers, not contents: passing the perspective already in place answers this same
    // layer, while an equal but separate object still builds a new one.
    if (perspective.get() == scene->perspective().get()) return me();
    return replacingGeometry(scene->replacingPerspective(perspective));
}

KesLayerPtr KesLayer::adjustingVanishingPoint(KesScale2D vanishingPoint, const KesLayerEvaluationContext &context) const
{
    // Goes through the named attributes instead of replacingPerspective, so these two strings must
    // stay equal to the names the scene's attributes use.
    const auto values = ns::MutableDictionary::dictionary();
    values->setObject(KesNumber::numberWithValue(vanishingPoint.x), QStringLiteral("vanishingPointX"));
    values->setObject(KesNumber::numberWithValue(vanishingPoint.y), QStringLiteral("vanishingPointY"));
    return adjustingAttributes(values, context);
}

KesLayerPtr KesLayer::movingSublayersBy(KesVector3D offset, const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    return replacingSublayersByMapping(
        [&](const KesLayerPtr &sublayer, const KesLayerPtr &) {
            // Starts from the position evaluated in this context, so an animated position is read
            // at the context's moment before the offset is added.
            return sublayer->adjustingPosition(KesPoint3DAddVector(sublayer->positionInContext(context), offset), context);
        },
        false);
}

// ---- resizing

KesLayerPtr KesLayer::adjustingPosition(KesPoint3D position, KesSize2D size, const KesLayerEvaluationContext &context, double flatness) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    // Resizes about the layer's own anchor. The identity transform leaves the position correction
    // as computed, with no parent space to carry it into.
    return adjustingPosition(position, size, anchorInContext(context), ca::Transform3D::identity(), context, flatness);
}

KesLayerPtr KesLayer::adjustingPosition(KesPoint3D position, KesSize2D size, KesScale2D relativeAnchor, const ca::Transform3D &transformationToParent,
                                        const KesLayerEvaluationContext &context, double flatness) const
{
    // Resizes so that the point at relativeAnchor, a fraction of the content bounds, stays where
    // it is. The sizes are clamped and made uniform if required, the position is corrected for the
    // growth, and then the geometry takes both. A group has no size of its own to set, so it moves
    // itself and calls this method again on each sublayer.
    KES_ASSERT_LAYER_CONTEXT(context);
    const KesLayoutContext &layout = context.layoutContext();
    // For a group these bounds come from the sublayers' outlines, so the old size is measured, not
    // stored.
    const cg::Rect bounds = contentBoundsInContext(context, flatness);
    const KesSize2D old = {bounds.size.width, bounds.size.height};
    KesSize2D resized = {clampedExtent(size.width, old.width), clampedExtent(size.height, old.height)};
    // Without an extent on one axis the content has no aspect ratio to keep
    // (0 / 0 would make both sizes NaN), so the clamped sizes stand.
    if (requiresUniformResizingInContext(context) && old.width != 0 && old.height != 0) {
        const double ratio = old.width / old.height;
        // The height decides unless it is unchanged. From 100 x 50, a request of 200 x 50 becomes
        // 200 x 100, while 200 x 80 becomes 160 x 80 and the requested width is dropped.
        if (KesEqual(resized.height, old.height))
            resized.height = resized.width / ratio;
        else
            resized.width = resized.height * ratio;
    }
    const KesPoint2D normalized = normalizedPositionInLayerSpaceInContext(context, flatness);
    // How far the position must shift as the content grows. If the position sits at the centre
    // (0.5) and the left edge (0) is held, widening from 100 to 200 gives 0.5 * 100 = 50, so the
    // centre moves right and the left edge stays. When both fractions are equal the shift is zero.
    const KesPoint3D offset = {(normalized.x - relativeAnchor.x) * (resized.width - old.width),
                               (normalized.y - relativeAnchor.y) * (resized.height - old.height), 0};
    const KesPoint3D carried = KesPoint3DApplyTransform(offset, transformationToParent);
    // The shift is a direction, not a point, so the image of the origin is subtracted to remove
    // the transform's translation. With a pure translation by 30, a shift of 50 is carried to 80,
    // and 80 - 30 gives 50 again.
    const KesPoint3D origin = KesPoint3DApplyTransform({0, 0, 0}, transformationToParent);
    const KesPoint3D newPosition = {position.x + carried.x - origin.x, position.y + carried.y - origin.y, position.z + carried.z - origin.z};
    if (m_parts.kind != KesLayerKind_Group) return replacingGeometry(m_parts.geometry->adjustingPositionAndSize(newPosition, resized, layout));

    // A group resizes its sublayers about the same point of the content.
    const KesPoint2D pivot = {bounds.origin.x + relativeAnchor.x * old.width, bounds.origin.y + relativeAnchor.y * old.height};
    // The new bounds around the fixed pivot. Bounds starting at 10 and 100 wide, held at 0.5, have
    // their pivot at 60; at 200 wide they start at 60 - 100 = -40.
    const cg::Rect target(pivot.x - relativeAnchor.x * resized.width, pivot.y - relativeAnchor.y * resized.height, resized.width, resized.height);
    // An axis without extent was clamped to 0 and so counts as equal, which gives a scale of 1 and
    // avoids dividing 0 by 0.
    const KesScale2D scale = {KesEqual(target.size.width, old.width) ? 1 : target.size.width / old.width,
                              KesEqual(target.size.height, old.height) ? 1 : target.size.height / old.height};
    // Only the group's position changes here. The sublayers still have their old positions, and
    // the mapping below makes up for the move.
    const KesLayerPtr moved = adjustingPosition(newPosition, context);
    return moved->replacingSublayersByMapping(
        [&](const KesLayerPtr &, const KesLayerPtr &sublayer) -> KesLayerPtr {
            KES_ASSERT_TEXT(sublayer->isCoplanarWithParentInContext(context, true),
                            "[sublayer isCoplanarWithParentInContext: context allowTransitiveCheck: YES]",
                            "Don\u2019t resize 3D content, it\u2019s not well-defined");
            const cg::Rect own = sublayer->contentBoundsInContext(context, flatness);
            const KesSize2D newSize = {own.size.width * scale.x, own.size.height * scale.y};
            // Measured against this group, not the moved one, because the pivot and the bounds
            // were taken in its coordinates.
            const ca::Transform3D toGroup = sublayer->transformFromLayerToParent(*this, context);
            const KesPoint3D local = KesPoint3DApplyTransform({pivot.x, pivot.y, 0}, toGroup.inverted());
            // The pivot as a fraction of the sublayer's own bounds, which may lie far outside 0 to
            // 1. For a pivot at 0 and a sublayer from 80 to 100 it is -4. At scale 2, with the
            // sublayer positioned by its centre and no group shift, the recursive call moves it by
            // (0.5 + 4) * 20 = 90, from 90 to 180, which is twice its distance from the pivot.
            const KesPoint2D anchor = KesPoint2DNormalizedInRect({local.x, local.y}, own);
            const KesPoint3D current = sublayer->positionInContext(context);
            // The group itself has moved by the offset, so its sublayers step back by the same
            // amount; otherwise the shift would count twice.
            const KesPoint3D shifted = {current.x - offset.x, current.y - offset.y, current.z - offset.z};
            // A nested group takes the same path with toGroup as its transform, so the correction
            // found in the sublayer's space is turned into this group's space.
            return sublayer->adjustingPosition(shifted, newSize, KesScale2D{anchor.x, anchor.y}, toGroup, context, flatness);
        },
        false);
}

KesLayerPtr KesLayer::adjustingScrollContentWithResizingRectPoint(KesRectPoint rectPoint, KesVector2D offset,
                                                                 const KesLayerEvaluationContext &context) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    KES_ASSERT_TEXT(m_parts.kind == KesLayerKind_Scroll, "self.kind == KesLayerKind_Scroll", "");
    // Each coordinate must be -1, 0 or 1, naming the lower edge, the middle or the upper edge on
    // that axis. (-1, 0), for instance, is the middle of the side with the smallest x.
    KES_ASSERT_TEXT(KesEqual(rectPoint.x, 0) || KesEqual(std::abs(rectPoint.x), 1), "KesEqual(rectPoint.x, 0) || KesEqual(ABS(rectPoint.x), 1)", "");
    KES_ASSERT_TEXT(KesEqual(rectPoint.y, 0) || KesEqual(std::abs(rectPoint.y), 1), "KesEqual(rectPoint.y, 0) || KesEqual(ABS(rectPoint.y), 1)", "");
    const KesLayoutContext &layout = context.layoutContext();
    const KesSize2D size = sizeInContext(context);
    const auto scroll = kes_cast<KesGeometryScrollRect>(m_parts.geometry);
    // Both axes add to one dictionary, so the layer is rebuilt once with the two changes together.
    // An axis without a scroll layout adds nothing.
    const auto values = ns::MutableDictionary::dictionary();
    const auto add = [&](const KesAttributeDictionaryPtr &entries) { addEntries(*values, entries); };
    // Only a negative coordinate counts as moving the min edge; 0 and 1 are both passed as false,
    // and the offset is handed over in either case.
    if (scroll && scroll->scrollX()) add(scroll->scrollX()->attributeAdjustmentDictionaryForMovingMinEdge(rectPoint.x < 0, size, offset.x, layout));
    if (scroll && scroll->scrollY()) add(scroll->scrollY()->attributeAdjustmentDictionaryForMovingMinEdge(rectPoint.y < 0, size, offset.y, layout));
    return adjustingAttributes(values, context);
}

// ---- flipping

KesLayerArray KesLayer::sublayersByFlippingOnlySelected(bool onlySelected, KesAxis axis, const KesPlane3D &plane, const KesLayerEvaluationContext &context,
                                                        double flatnessScale) const
{
    KES_ASSERT_LAYER_CONTEXT(context);
    const KesLayoutContext &layout = context.layoutContext();
    const KesEvaluationContext *evaluation = context.evaluationContext();
    KesLayerArray result;
    result.reserve(m_parts.sublayers.size());
    for (const KesLayerPtr &sublayer : m_parts.sublayers) {
        // With onlySelected set, an unselected sublayer is passed through as the same object, so
        // the result keeps the length and order of the original list.
        if (onlySelected && !isSelected(sublayer.get())) {
            result.push_back(sublayer);
            continue;
        }
        const cg::Rect box = sublayer->boundsPathInContext(context, flatnessScale)->boundingBox();
        const KesPoint3D centre = {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2, 0};
        // The children flip about a plane through the centre of the sublayer's box, not about the
        // caller's plane. Flipping about X uses a normal along Y: a box at (10, 20) sized 100 x 40
        // has its centre at (60, 40), so the children mirror across y = 40.
        const KesPlane3D own = KesPlane3DMake(centre, axis == KesAxis_X ? KesVector3D{0, 1, 0} : KesVector3D{1, 0, 0});
        // The selection matters only at the top level: once a sublayer flips, its whole subtree
        // flips with it.
        const KesLayerArray children = sublayer->sublayersByFlippingOnlySelected(false, axis, own, context, flatnessScale);
        const auto values = ns::MutableDictionary::dictionary();
        const auto add = [&](const ns::DictionaryPtr &entries) { addEntries(*values, entries); };
        // The geometry alone needs the plane, as its place changes; the paints and shadows are
        // given just the axis. The entries share one dictionary in this order, so on an equal key
        // a later part replaces an earlier one.
        add(sublayer->geometry()->attributesForFlippingAboutAxis(axis, plane, layout));
        if (sublayer->fill() && sublayer->fill()->paint()) add(sublayer->fill()->paint()->attributesForFlippingAboutAxis(axis, evaluation));
        if (sublayer->stroke() && sublayer->stroke()->paint()) add(sublayer->stroke()->paint()->attributesForFlippingAboutAxis(axis, evaluation));
        if (sublayer->outerShadow()) add(sublayer->outerShadow()->attributesForFlippingAboutAxis(axis, evaluation));
        if (sublayer->innerShadow()) add(sublayer->innerShadow()->attributesForFlippingAboutAxis(axis, evaluation));
        // The children were worked out from the sublayer before its attributes changed, and are
        // put in place last.
        result.push_back(sublayer->adjustingAttributes(values, context)->replacingSublayers(children));
    }
    return result;
}

KesLayerPtr KesLayer::flippingOnlySelected(bool onlySelected, KesAxis axis, const KesPlane3D &plane, const KesLayerEvaluationContext &context,
                                           double flatnessScale) const
{
    return replacingSublayers(sublayersByFlippingOnlySelected(onlySelected, axis, plane, context, flatnessScale));
}

// ---- retiming

KesLayerPtr KesLayer::retimingPropertiesFromOldInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval) const
{
    // Rewrites the value providers that carry times, wherever the walk reaches them, and answers
    // everything else as it came.
    return replacingObjectsByTransitiveMapping(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
            if (const auto keyframed = kes_cast<KesValueProvider_Keyframed>(mapped)) return keyframed->retimingOldTimeInterval(oldInterval, newInterval);
            if (const auto preview = kes_cast<KesValueProvider_Preview>(mapped)) return preview->retimingOldTimeInterval(oldInterval, newInterval);
            return mapped;
        },
        pruneAllBut<KesValueProvider_Keyframed, KesValueProvider_Preview>());
}

KesLayerPtr KesLayer::retimingTransitionsFromOldInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval, bool) const
{
    // Only the builds are retimed here. Previews are exempt from pruning too, so they are not cut
    // off from the walk, but the mapping hands them back without retiming their own interval.
    return replacingObjectsByTransitiveMapping(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
            if (const auto build = kes_cast<KesMagicMoveBuild>(mapped)) return build->retimingOldInterval(oldInterval, newInterval);
            return mapped;
        },
        pruneAllBut<KesValueProvider_Preview, KesMagicMoveBuild>());
}

// ---- symbols

KesLayerPtr KesLayer::detachedRectangleLayerFromSymbolLayer() const
{
    KES_ASSERT_TEXT(m_parts.kind == KesLayerKind_Symbol, "self.kind == KesLayerKind_Symbol", "");
    const auto symbol = kes_cast<KesGeometryResizable>(m_parts.geometry);
    KES_ASSERT(symbol != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesGeometryResizable"), m_parts.geometry->className(),
               QString());
    // Takes over the symbol's layout, depth, rotation and scale as duplicates, so the rectangle
    // gets its own providers where the symbol had them; an absent one stays null.
    const auto geometry = std::make_shared<const KesGeometryRoundRect>(
        duplicateOf(symbol->layoutX()), duplicateOf(symbol->layoutY()), duplicateOf(symbol->z()), duplicateOf(symbol->rotationX()),
        duplicateOf(symbol->rotationY()), duplicateOf(symbol->rotationZ()), duplicateOf(symbol->scale()), number(0), KesRoundedCorners_All,
        KesCornerKind_Continuous);
    // Everything but the kind and the geometry is left to duplicateAsKind.
    return duplicateAsKind(KesLayerKind_Rectangle, geometry);
}

KesLayerPtr KesLayer::symbolContentLayerWithName(const QString &name, KesSymbolContentMode mode, KesSize2D sceneSize, KesSize2D layerSize)
{
    // Callers must handle null: in this mode there is no content layer to make.
    if (mode == KesSymbolContentMode_Resize) return nullptr;
    const cg::Rect rect = KesSymbolContentModeGetRenderingRect(mode, cg::Size(sceneSize.width, sceneSize.height),
                                                               cg::Rect(0, 0, layerSize.width, layerSize.height));
    // The layer keeps the scene's size and reaches the rendering size by scaling. A scene 200 wide
    // drawn into a rectangle 400 wide gets scale 2. Only the widths are compared, so one factor
    // serves both axes.
    const double ratio = rect.size.width / sceneSize.width;
    // A scene of zero width makes the ratio infinite or NaN, and the scale then falls back to 1.
    const double scale = std::isfinite(ratio) ? ratio : 1;
    const auto layout = [](KesAxis axis, double dimension) -> KesAxisSizableLayoutPtr {
        return std::make_shared<const KesAxisSizableLayout_FloatingPosition>(axis, number(0.5), number(0.5), number(dimension));
    };
    Parts parts;
    parts.kind = KesLayerKind_Rectangle;
    parts.name = name;
    parts.behavior = KesLayerBehavior_None;
    parts.geometry = std::make_shared<const KesGeometryRoundRect>(layout(KesAxis_X, sceneSize.width), layout(KesAxis_Y, sceneSize.height), number(0),
                                                                  number(0), number(0), number(0), number(scale), number(0), KesRoundedCorners_All,
                                                                  KesCornerKind_Continuous);
    // An empty fill takes the place of the default one that layerForKind would give a rectangle.
    // Text, symbol, isMask and isLocked are not set here and keep what Parts starts with.
    parts.fill = KesFill::emptyFill();
    parts.stroke = KesStroke::defaultStroke();
    parts.outerShadow = KesShadowContainer::defaultOuterShadow();
    parts.innerShadow = KesShadowContainer::defaultInnerShadow();
    parts.blur = KesBlur::emptyBlur();
    parts.isClipping = true;
    parts.isVisible = true;
    parts.animationGroup = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_None);
    return layerWithKind(std::move(parts), 1.0, nullptr);
}
