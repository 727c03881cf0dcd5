/*
 * Reads a group with its children and converts it into one model layer or none. The children are
 * converted first, into a flat list in the group's own coordinates, and only then is the choice
 * made between a sized rectangle container and a plain group, because the children's constraints
 * decide it. The constraints compared are those left by tirratizeResizingConstraints, so that pass
 * has to run over the tree before conversion.
 */
#include "sketch/SketchGroup.h"

#include "sketch/SketchImporter.h"
#include "sketch/SketchRecordReader.h"
#include "sketch/SketchRect.h"
#include "sketch/SketchStyle.h"

#include "foundation/KesMath.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesAnimationGroup.h"
#include "values/KesNumber.h"

bool SketchGroup::initWithJSON(SketchRecordReader &r)
{
    if (!SketchLayer::initWithJSON(r)) return false;
    r.readIgnored(QStringLiteral("hasClickThrough"));
    const ns::Array *children = nullptr;
    if (r.readArray(QStringLiteral("layers"), &children))
        r.parseEach(*children, &layers, [&r](const KesObjectPtr &json) { return SketchLayer::newWithJSON(json, r.importer(), r.error()); });
    r.readOptionalIgnored(QStringLiteral("sharedObjectID"));
    return r.ok();
}

void SketchGroup::tirratizeResizingConstraints()
{
    normalizeOwnResizingConstraint();
    // A virtual call, so nested groups carry the pass down to their own children.
    for (const auto &layer : layers) layer->tirratizeResizingConstraints();
}

KesLayerArray SketchGroup::KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                               SketchImporter &importer, SketchErrorPtr *error) const
{
    const SketchStylePtr style = effectiveStyleForOverrides(overrides, importer);
    cg::Rect f = frame ? frame->CGRect() : cg::Rect::zero();
    cg::Point childOffset(0, 0);
    if (!KesEqual(rotation, 0)) {
        // A rotated group is placed by its centre, and its children are shifted back by half its
        // size to match: a frame at (10, 20) of 100 by 40 gives the origin (60, 40) and the child
        // offset (-50, -20).
        f.origin = cg::Point(f.midX(), f.midY());
        childOffset = cg::Point(-f.size.width / 2, -f.size.height / 2);
    }
    bool needsContainer = false;
    KesLayerArray sublayers;
    for (const SketchLayerPtr &child : layers) {
        // Looked at before conversion, so a child that yields no layer, such as a slice, still
        // forces the container.
        if (child->resizingConstraint != 9) needsContainer = true;
        // A separate error for each child, because the caller's pointer may be null and an empty
        // result alone is no failure.
        SketchErrorPtr childError;
        KesLayerArray converted = child->KesLayersMaybeRenderedBySketchWithOffset(childOffset, sceneName, f.size, overrides, importer, &childError);
        if (childError) {
            if (error) *error = childError;
            return {};
        }
        for (auto &layer : converted) sublayers.push_back(std::move(layer));
    }
    // Comes before the mask and shadow warnings, so a group that leaves no layer does not give
    // them.
    if (sublayers.empty()) return {};
    const auto n = [](double v) { return KesNumber::numberWithValue(v); };
    const cg::Point position(offset.x + f.origin.x, offset.y + f.origin.y);
    if (needsContainer) {
        if (clippingMaskMode == 0 && hasClippingMask) importer.addWarning(QStringLiteral("Group outline masks are not supported."));
        if (shouldBreakMaskChain) importer.addWarning(QStringLiteral("Breaking mask chain for groups is not supported."));
        const KesGeometryPtr geometry = geometryForGeometry(
            KesGeometryFactories::geometryRoundRect(n(position.x), n(position.y), n(f.size.width), n(f.size.height), n(0), KesRoundedCorners_All,
                                                    KesCornerKind_Continuous),
            parentSize, resizingConstraint, rotation);
        KesLayer::Parts parts;
        parts.kind = KesLayerKind_Rectangle;
        parts.sublayers = std::move(sublayers);
        parts.geometry = geometry;
        parts.fill = KesFill::emptyFill();
        parts.stroke = KesStroke::emptyStroke();
        parts.outerShadow = KesShadowContainer::defaultOuterShadow();
        parts.innerShadow = KesShadowContainer::defaultInnerShadow();
        return {KesLayerWithKind(std::move(parts), sceneName, overrides, importer)};
    }
    if (hasClippingMask) importer.addWarning(QStringLiteral("Masks for groups are not supported."));
    if (style && !style->shadows.empty()) importer.addWarning(QStringLiteral("Group outer shadows are not supported."));
    if (style && !style->innerShadows.empty()) importer.addWarning(QStringLiteral("Group inner shadows are not supported."));
    KesLayer::Parts parts;
    parts.kind = KesLayerKind_Group;
    parts.name = importer.availableLayerNameForProposedLayerName(name, sceneName);
    parts.behavior = KesLayerBehavior_None;
    parts.geometry = geometryForGeometry(KesGeometryFactories::geometry3DTransform(n(position.x), n(position.y)), parentSize, resizingConstraint, rotation);
    // Edits the list in place before it is moved into the parts; the loop goes by reference, since
    // replacingIsMask gives back a layer that has to take the old one's slot.
    for (KesLayerPtr &sublayer : sublayers)
        if (sublayer->isMask()) {
            importer.addWarning(QStringLiteral("Masks in groups are not supported."));
            sublayer = sublayer->replacingIsMask(false);
        }
    parts.sublayers = std::move(sublayers);
    parts.isMask = false;
    parts.isClipping = true;
    parts.isVisible = isVisible;
    parts.isLocked = isLocked;
    parts.animationGroup = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_None);
    return {KesLayer::layerWithKind(std::move(parts), 1, ns::Dictionary::dictionary())};
}
