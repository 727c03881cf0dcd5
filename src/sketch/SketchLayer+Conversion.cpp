// The conversion entry of every layer record and the builder of one model layer.

#include "sketch/SketchLayer.h"

#include "sketch/SketchError.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchStyle.h"

#include "model/KesAnimationGroup.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"

// Only the end of the name counts and no separator is needed, so "Icon Skip" and "noskip" are both
// left out.
bool SketchLayer::shouldBeSkipped() const { return name.toLower().endsWith(QLatin1String("skip")); }

bool SketchLayer::shouldBeRenderedBySketch(const SketchImporter &importer) const
{
    return name.toLower().endsWith(QLatin1String("flatten")) && importer.canRenderLayersBySketch();
}

// An empty array can mean a skipped layer, a record that converts to nothing, or a failure. Only
// the error tells them apart, so a caller has to look at it, as SketchPage does with a fresh error
// for each layer.
KesLayerArray SketchLayer::KesLayersMaybeRenderedBySketchWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize,
                                                                    const SketchOverrides &overrides, SketchImporter &importer, SketchErrorPtr *error) const
{
    if (shouldBeSkipped()) return {};
    // The count comes after the skip test, so skipped layers do not use it up, and before the
    // conversion, so a refusal stops the work early.
    if (!importer.countConvertedLayers(1, error)) return {};
    if (shouldBeRenderedBySketch(importer)) {
        // A local error keeps the two null results apart: null with an error ends the conversion,
        // null without one falls through to the normal conversion below.
        SketchErrorPtr renderError;
        if (KesLayerPtr flattened = KesLayerRenderedFromSketchWithOffset(offset, sceneName, overrides, importer, &renderError)) return {flattened};
        if (renderError) {
            if (error) *error = renderError;
            return {};
        }
    }
    // One layer is already counted above, so a record that returns three adds two more here, and
    // one that returns none or one adds nothing.
    KesLayerArray layers = KesLayersWithOffset(offset, sceneName, parentSize, overrides, importer, error);
    // A record drawn as a stack of model layers counts each of them.
    if (layers.size() > 1 && !importer.countConvertedLayers(long(layers.size()) - 1, error)) return {};
    return layers;
}

KesLayerPtr SketchLayer::KesLayerRenderedFromSketchWithOffset(cg::Point, const QString &, const SketchOverrides &, SketchImporter &importer,
                                                              SketchErrorPtr *error) const
{
    SketchErrorPtr renderError;
    // The renderer always answers the missing tool here, so no picture
    // layer is ever made; another failure would be handed on.
    importer.imageDataForSketchLayerWithID(objectID, &renderError);
    // Null with the error left untouched is what lets the caller go on with the normal conversion.
    if (renderError && renderError->kind() == SketchErrorKind_NoSketchTool) {
        importer.addWarning(QStringLiteral("Could not find Sketch Tool for generating images."));
        return nullptr;
    }
    if (error) *error = renderError;
    return nullptr;
}

// The error is not set, so a record class without its own conversion gives no layers but does not
// fail the import.
KesLayerArray SketchLayer::KesLayersWithOffset(cg::Point, const QString &, cg::Size, const SketchOverrides &, SketchImporter &, SketchErrorPtr *) const
{
    KesLog("Skipping %@", className());
    return {};
}

// The override wins only if its value is a string and the importer knows a style of that ID; in
// every other case the record's own style is the answer, which may be null.
SketchStylePtr SketchLayer::effectiveStyleForOverrides(const SketchOverrides &overrides, const SketchImporter &importer) const
{
    const auto found = overrides.constFind(styleOverrideName());
    if (found != overrides.constEnd())
        if (const auto *styleID = dynamic_cast<const ns::String *>(found->get()))
            if (SketchStylePtr shared = importer.styleForID(styleID->text())) return shared;
    return style;
}

// The parts arrive by value and are completed here. Whatever a caller put into the name, mask,
// visibility, lock, selection, symbol or animation fields is overwritten.
KesLayerPtr SketchLayer::KesLayerWithKind(KesLayer::Parts layer, const QString &sceneName, const SketchOverrides &overrides, SketchImporter &importer) const
{
    const SketchStylePtr effective = effectiveStyleForOverrides(overrides, importer);
    // A blend mode other than 0 only gives a warning; the layer is still made, without the mode.
    if (effective && effective->blendMode() != 0) importer.addWarning(QStringLiteral("Blend modes are not supported"));
    layer.name = importer.availableLayerNameForProposedLayerName(name, sceneName);
    layer.behavior = KesLayerBehavior_None;
    layer.selectedSublayers.clear();
    layer.editedSublayer = nullptr;
    layer.symbol = nullptr;
    layer.isMask = hasClippingMask;
    layer.isClipping = false;
    layer.isVisible = isVisible;
    layer.isLocked = isLocked;
    layer.animationGroup = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_None);
    // The parts are moved away here, so every field must be set before this call. A record without
    // a style gets opacity 1.
    return KesLayer::layerWithKind(std::move(layer), effective ? effective->opacity() : 1, ns::Dictionary::dictionary());
}
