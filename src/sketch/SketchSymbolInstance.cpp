/*
 * Expands an instance into one rectangle layer whose sublayers are converted from the master's
 * visible layers. The conversion settles which master applies and whether it may be entered,
 * builds the override map for the children, converts them, and then wraps them in the instance's
 * frame. The importer holds the expansion state that nested instances share, so begin and end
 * calls must stay paired on every way out. An empty result without an error means there is nothing
 * to show; failures travel through the error pointer.
 */
#include "sketch/SketchSymbolInstance.h"

#include "sketch/SketchColor.h"
#include "sketch/SketchError.h"
#include "sketch/SketchFlow.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchOverrideProperty.h"
#include "sketch/SketchOverrideValue.h"
#include "sketch/SketchRecordReader.h"
#include "sketch/SketchRect.h"
#include "sketch/SketchSymbolMaster.h"

#include "foundation/KesMath.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "values/KesNumber.h"

bool SketchSymbolInstance::initWithJSON(SketchRecordReader &r)
{
    if (!SketchLayer::initWithJSON(r)) return false;
    r.readString(QStringLiteral("symbolID"), &symbolID);
    r.readOptionalRecord(QStringLiteral("flow"), &flow);
    r.readDouble(QStringLiteral("horizontalSpacing"), &horizontalSpacing);
    r.readRecords(QStringLiteral("overrideValues"), &overrideValues);
    r.readDouble(QStringLiteral("scale"), &scale);
    r.readDouble(QStringLiteral("verticalSpacing"), &verticalSpacing);
    return r.ok();
}

KesLayerArray SketchSymbolInstance::KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                                        SketchImporter &importer, SketchErrorPtr *error) const
{
    if (!isVisible) return {};
    QString masterID = symbolID;
    // A missing entry gives a null pointer, which the cast passes on as null, so the instance's
    // own symbolID stands; a value that is not a string is passed over likewise.
    if (const auto *swapped = dynamic_cast<const ns::String *>(overrides.value(symbolOverrideName()).get())) masterID = swapped->text();
    const SketchSymbolMasterPtr master = importer.symbolForID(masterID);
    if (!master) return {};
    // This leaves the error unset, so siblings of the omitted instance still convert; the depth
    // limit below fails the import instead.
    if (importer.isExpandingSymbol(master.get())) {
        importer.addWarning(KesFormat("Symbol “%@” contains itself; the inner instance is left out.", master->name));
        return {};
    }
    // Tested before this instance is entered, so a depth equal to the limit means this one would
    // exceed it.
    if (importer.symbolExpansionDepth() >= SketchImporter::kMaxNestedInstances) {
        if (error)
            *error = SketchError::errorWithKind(SketchErrorKind_Format,
                                                KesFormat("Symbol instances are nested more than %ld deep.", long(SketchImporter::kMaxNestedInstances)));
        return {};
    }

    QSet<QString> locked;
    // Names that the master lists no property for stay open to overrides.
    for (const auto &property : master->overrideProperties)
        if (!property->canOverride) locked.insert(property->overrideName);
    SketchOverrides handedDown;
    for (const auto &overrideValue : overrideValues) {
        if (locked.contains(overrideValue->overrideName)) continue;
        const auto outer = overrides.constFind(overrideValue->overrideName);
        // An outer entry wins over the instance's own value: with "Buy" here and "Sell" outside,
        // "Sell" goes down. If the outer value is null, the name is not handed down at all.
        const KesObjectPtr value = outer != overrides.constEnd() ? *outer : overrideValue->value;
        if (value) handedDown.insert(overrideValue->overrideName, value);
    }

    cg::Rect f = frame ? frame->CGRect() : cg::Rect::zero();
    // A rotated layer is placed by its centre: origin (10, 20) with size 100 by 40 becomes (60,
    // 40).
    if (!KesEqual(rotation, 0)) f.origin = cg::Point(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2);
    const cg::Size masterSize = master->frame ? master->frame->CGRect().size : cg::Size(0, 0);

    KesLayerArray sublayers;
    importer.beginExpandingSymbol(master.get());
    for (const SketchLayerPtr &child : master->layers) {
        if (!child->isVisible) continue;
        SketchErrorPtr childError;
        // Children are laid out in the master's own space, with no offset and the master's size as
        // parent; the instance's offset is added once, on the wrapping rectangle.
        KesLayerArray converted = child->KesLayersMaybeRenderedBySketchWithOffset(cg::Point(0, 0), sceneName, masterSize, handedDown, importer, &childError);
        if (childError) {
            // The expansion is closed before the error is passed on, or the importer would still
            // count this master as being expanded.
            importer.endExpandingSymbol();
            if (error) *error = childError;
            return {};
        }
        for (auto &layer : converted) sublayers.push_back(std::move(layer));
    }
    importer.endExpandingSymbol();
    if (sublayers.empty()) return {};

    const auto n = [](double v) { return KesNumber::numberWithValue(v); };
    KesLayer::Parts parts;
    parts.kind = KesLayerKind_Rectangle;
    parts.sublayers = std::move(sublayers);
    parts.geometry = geometryForGeometry(KesGeometryFactories::geometryRoundRect(n(offset.x + f.origin.x), n(offset.y + f.origin.y), n(f.size.width),
                                                                                 n(f.size.height), n(0), KesRoundedCorners_All, KesCornerKind_Continuous),
                                         parentSize, resizingConstraint, rotation);
    if (master->includeBackgroundColorInInstance && master->hasBackgroundColor)
        parts.fill = KesFill::fillWithPaint(master->backgroundColor->KesPaintColorWithAttributePrefix(QStringLiteral("fill_")), true, QStringLiteral("fill_"));
    else parts.fill = KesFill::emptyFill();
    parts.stroke = KesStroke::emptyStroke();
    parts.outerShadow = KesShadowContainer::defaultOuterShadow();
    parts.innerShadow = KesShadowContainer::defaultInnerShadow();
    return {KesLayerWithKind(std::move(parts), sceneName, handedDown, importer)};
}
