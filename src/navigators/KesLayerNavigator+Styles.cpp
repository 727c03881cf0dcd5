// Styles put on the selected sublayers (a pasted style, the stroke box's
// strokes), a layer's movie switched to manual playback for a driver, and
// the selected shapes turned into bezier layers: their outlines, their
// strokes' outlines, or their projections onto the front-most one's plane.
// Styles are duplicated per layer, and their pictures and movies share the
// document's equal ones, so a style pasted on many layers stores each
// picture once.

#include "navigators/KesLayerNavigator.h"

#include "foundation/KesResourceContainer.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesPathOperations.h"
#include "paths/KesPath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "values/KesNumber.h"
#include "values/KesPaintFitMode.h"

#include <algorithm>

namespace {

// The resources of the navigator's document (content-equal ones once), to
// which the styles put on layers add theirs.
ns::MutableSetPtr documentResources(const KesModelNavigatorPtr &model)
{
    // Without a parent model nothing from a document is added, and sharing then happens only among
    // the styles put on layers in the same edit.
    const ns::MutableSetPtr resources = KesResourceSetForMode(KesResourceSetMode_Animation);
    if (model && model->model()) KesAddTransitiveResources(*resources, model->model().get(), KesResourceSetMode_Animation);
    return resources;
}

// A duplicate of the style sharing equal resources with the set, whose
// resources then join it.
template <typename Style>
std::shared_ptr<const Style> sharedDuplicate(const std::shared_ptr<const Style> &style, ns::MutableSet &resources)
{
    // A null style stays null, which lets the callers use it to take a style away.
    if (!style) return nullptr;
    const auto copy = std::static_pointer_cast<const Style>(style->duplicate());
    // The lookup has to come before the adding: the copy first takes equal resources already in
    // the set, then brings in its own new ones. With one new picture pasted on three layers, the
    // first copy adds it and the other two reuse it.
    const auto shared = std::static_pointer_cast<const Style>(copy->objectReusingTransitiveResources(resources));
    KesAddTransitiveResources(resources, shared.get(), KesResourceSetMode_Animation);
    return shared;
}

// A missing stroke and a hidden one count the same.
bool hasVisibleStroke(const KesLayer &layer) { return layer.stroke() && layer.stroke()->isVisible(); }

bool hasOutlineForConversion(const KesLayer &layer)
{
    // Bezier layers are accepted by name, whatever the first test says of them, because they
    // already have an outline to work from.
    return KesLayerKindIsConvertibleToBezier(layer.kind()) || layer.kind() == KesLayerKind_Bezier;
}

// Wraps a single attribute change for changingAttributes. The dictionary takes the value first and
// the name second.
ns::DictionaryPtr oneChange(const QString &name, const KesObjectPtr &value)
{
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(value, name);
    return changes;
}

KesPaintPtr manualVideoPaint(const KesPaintPtr &paint, const QString &prefix)
{
    // Only an automatic video paint can be converted; any other paint, or none, fails the
    // assertion.
    const auto automatic = kes_cast<KesPaintVideoAutomatic>(paint);
    KES_ASSERT(automatic != nullptr, "");
    // Only the video is carried over. The fit mode becomes aspect fit and the number starts at 0,
    // whatever the automatic paint had. The prefix must be that of the style which will own the
    // paint, fill or stroke.
    return KesPaintVideoManual::paintVideoWithVideo(automatic->video(), KesPaintFitMode_AspectFit, KesNumber::numberWithValue(0), prefix);
}

} // namespace

// ---- styles on the selection

KesObjectPtr KesLayerNavigator::applyFillOnSelectedSublayers(const KesFillPtr &fill) const
{
    // One set serves the whole mapping, so what the first layer's fill adds is there for the next
    // layer to reuse. Making it inside the lambda would lose that sharing and walk the model once
    // per layer.
    const ns::MutableSetPtr resources = documentResources(navigatorToParentModel());
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &) {
        const KesFillPtr own = sharedDuplicate(fill, *resources);
        // Kinds without fill support keep their layer object untouched. On the others a null fill
        // is passed on as null.
        return KesLayerKindSupportsFill(layer->kind()) ? layer->replacingFill(own) : layer;
    });
}

KesObjectPtr KesLayerNavigator::applyStrokeOnSelectedSublayers(const KesStrokePtr &stroke) const
{
    // As with fills, the set lives outside the lambda so that the pasted strokes share their
    // resources with each other as well as with the document.
    const ns::MutableSetPtr resources = documentResources(navigatorToParentModel());
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &) {
        const KesStrokePtr own = sharedDuplicate(stroke, *resources);
        return KesLayerKindSupportsStroke(layer->kind()) ? layer->replacingStroke(own) : layer;
    });
}

KesObjectPtr KesLayerNavigator::applyOuterShadowOnSelectedSublayers(const KesShadowContainerPtr &outerShadow) const
{
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &) {
        if (!KesLayerKindSupportsOuterShadow(layer->kind())) return layer;
        // Every layer gets its own duplicate, so no two layers hold the same shadow object. A null
        // shadow is passed on as null.
        return layer->replacingOuterShadow(outerShadow ? std::static_pointer_cast<const KesShadowContainer>(outerShadow->duplicate()) : nullptr);
    });
}

KesObjectPtr KesLayerNavigator::applyBlurOnSelectedSublayers(const KesBlurPtr &blur) const
{
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &) {
        // Selected layers whose kind takes no blur are left alone, so a mixed selection can be
        // handled in one edit.
        if (!KesLayerKindSupportsBlur(layer->kind())) return layer;
        return layer->replacingBlur(blur ? std::static_pointer_cast<const KesBlur>(blur->duplicate()) : nullptr);
    });
}

KesObjectPtr KesLayerNavigator::applyTextStyleOnSelectedSublayers(const KesTextPtr &text) const
{
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &) {
        // Unlike the other styles, a null text changes nothing here: a text layer is not stripped
        // of its text by pasting.
        if (!text || !KesLayerKindSupportsText(layer->kind()) || !layer->text()) return layer;
        const auto copy = std::static_pointer_cast<const KesText>(text->duplicate());
        // The layer's own string is written over the one in the duplicate, so only the styling is
        // taken: the style of "Hi" put on a layer reading "Hello" still reads "Hello".
        return layer->replacingText(copy->changingAttributes(*oneChange(QStringLiteral("string"), layer->text()->string())));
    });
}

KesObjectPtr KesLayerNavigator::applyStrokesOnSelectedLayers(const std::vector<KesStrokePtr> &strokes) const
{
    // The strokes are matched by position with the selected sublayers in stacking order, so the
    // caller must list them in that order and not in the order of selecting.
    const KesLayerArray ordered = m_layer->orderedSelectedSublayers();
    KES_ASSERT(strokes.size() == ordered.size(), "Changed strokes (%lu) for different count of selected layers (%lu)",
               static_cast<unsigned long>(strokes.size()), static_cast<unsigned long>(ordered.size()));
    const ns::MutableSetPtr resources = documentResources(navigatorToParentModel());
    std::vector<KesStrokePtr> shared;
    shared.reserve(strokes.size());
    for (const KesStrokePtr &stroke : strokes) {
        // These strokes are already one per layer and are not duplicated, only made to share
        // resources. A null entry keeps its place so that the later ones still meet their layers.
        shared.push_back(stroke ? stroke->reusingTransitiveResources(*resources) : nullptr);
        KesAddTransitiveResources(*resources, shared.back().get(), KesResourceSetMode_Animation);
    }
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &original) {
        // The original is looked up because the ordered array holds the layers from before the
        // mapping. With A, B and C ordered, C is found at 2 and takes the third stroke.
        const auto found = std::find(ordered.begin(), ordered.end(), original);
        return found == ordered.end() ? layer : layer->replacingStroke(shared[static_cast<std::size_t>(found - ordered.begin())]);
    });
}

// A stroke cannot be without paint here (strokes are mapped, coded and drawn
// through their paint, and a missing one ends the program at the next
// rebuild), so a removed stroke keeps its record and paint and stops
// showing, as a removed fill does.
KesObjectPtr KesLayerNavigator::removeStrokesOnSelectedLayers() const
{
    return replaceSelectedSublayersByMapping([](const KesLayerPtr &layer, const KesLayerPtr &) {
        if (!layer->stroke()) return layer;
        // Just the visibility attribute is changed, under its name with the stroke prefix; all
        // else in the stroke goes through as it was.
        return layer->replacingStroke(
            layer->stroke()->changingAttributes(*oneChange(KesAttributeStrokePrefix + QStringLiteral("isVisible"), ns::Number::numberWithBool(false))));
    });
}

// ---- video paints

KesObjectPtr KesLayerNavigator::convertFillFromAutomaticToManualVideoPaint() const
{
    // This acts on the navigated layer itself and not on its selection. The layer must have a
    // fill, and the fill's paint must be an automatic video.
    KES_ASSERT(m_layer->fill() != nullptr, "");
    return replaceWith(m_layer->replacingFill(m_layer->fill()->replacingPaint(manualVideoPaint(m_layer->fill()->paint(), KesAttributeFillPrefix))));
}

KesObjectPtr KesLayerNavigator::convertStrokeFromAutomaticToManualVideoPaint() const
{
    KES_ASSERT(m_layer->stroke() != nullptr, "");
    // The stroke prefix goes to the new paint here, where the fill's conversion gives the fill
    // prefix.
    return replaceWith(
        m_layer->replacingStroke(m_layer->stroke()->replacingPaint(manualVideoPaint(m_layer->stroke()->paint(), KesAttributeStrokePrefix))));
}

// ---- conversions

bool KesLayerNavigator::canConvertSelectionToBezier() const
{
    const KesLayerArray &selection = m_layer->selectedSublayers();
    // One convertible layer is enough, since the conversion itself passes over the selected layers
    // that cannot be converted.
    return std::any_of(selection.begin(), selection.end(), [](const KesLayerPtr &layer) { return KesLayerKindIsConvertibleToBezier(layer->kind()); });
}

KesObjectPtr KesLayerNavigator::convertSelectionToBezierInContext(const KesNavigatorContext &context) const
{
    assertContext(context);
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &) {
        if (!KesLayerKindIsConvertibleToBezier(layer->kind())) return layer;
        // The context is needed because the outline is worked out for the state it describes.
        // Without an outline the layer stays as it is, so one such layer does not stop the others.
        const cg::PathRef outline = layer->pathForConversionApplyingAnchor(true, context);
        if (!outline) return layer;
        return layer->convertingToBezierWithPath(KesPath::pathFromCGPath(outline), context);
    });
}

KesObjectPtr KesLayerNavigator::convertSelectionStrokeToBezierInContext(const KesNavigatorContext &context) const
{
    assertContext(context);
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &) -> KesLayerPtr {
        // A stroke that is missing or hidden has no outline to convert, and this test also guards
        // the uses of stroke() below.
        if (!hasVisibleStroke(*layer) || !hasOutlineForConversion(*layer)) return layer;
        const cg::PathRef outline = layer->pathForConversionApplyingAnchor(true, context);
        if (!outline) return layer;
        const cg::PathRef band = layer->stroke()->strokePathFromPath(outline, context.evaluationContext());
        const KesStrokePlacement placement = layer->effectiveStrokePlacement();
        // The layer's own winding rule decides which parts of its outline count as inside. The
        // band is always read with the non-zero rule.
        const auto rule = layer->geometry()->windingRule() == KesWindingRule_EvenOdd ? cg::FillRule::EvenOdd : cg::FillRule::Winding;
        cg::PathRef result = band;
        // Inside keeps the part of the band that lies within the shape, and Outside the part
        // beyond it. For any other placement the whole band is the result.
        if (placement == KesStrokePlacement_Inside) result = KesPathOperations::intersection(band, cg::FillRule::Winding, outline, rule);
        else if (placement == KesStrokePlacement_Outside) result = KesPathOperations::difference(band, cg::FillRule::Winding, outline, rule);
        // The package could not combine the outlines: the layer stays as it was.
        if (!result) return layer;
        KesLayerPtr converted = layer->convertingToBezierWithPath(KesPath::pathFromCGPath(result), context);
        // The paint is read from the layer before conversion, so it does not depend on what the
        // conversion does with the stroke. Its attribute prefix changes because the paint now
        // belongs to a fill.
        const KesPaintPtr paint = layer->stroke()->paint()->replacingAttributePrefix(KesAttributeFillPrefix);
        converted = converted->replacingFill(KesFill::fillWithPaint(paint, true, KesAttributeFillPrefix));
        // The band is now drawn by the fill, and a visible stroke would add a second line around
        // it. A hidden default stroke is used because a stroke record is still wanted.
        const KesStrokePtr hidden = KesStroke::defaultBezierStroke()->changingAttributes(
            *oneChange(KesAttributeStrokePrefix + QStringLiteral("isVisible"), ns::Number::numberWithBool(false)));
        converted = converted->replacingStroke(hidden);
        // An uncut band or an Inside one is filled by the non-zero rule, whatever rule the shape
        // had. An Outside result keeps the rule that the conversion gave it.
        if (placement != KesStrokePlacement_Outside)
            converted = converted->changingAttributes(oneChange(QStringLiteral("windingRule"), ns::Number::numberWithInteger(KesWindingRule_NonZero)));
        return converted;
    });
}

KesObjectPtr KesLayerNavigator::projectSelectionToCommonPlaneInContext(const KesNavigatorContext &context) const
{
    assertContext(context);
    const KesLayerArray ordered = m_layer->orderedSelectedSublayers();
    // With fewer than two layers there is no other plane to project onto, but the caller still
    // gets a root object, made with the layer unchanged.
    if (ordered.size() < 2) return replaceWith(m_layer);
    // Index 0 is the back-most, so the last of the ordered layers is the front-most; it sets the
    // plane and is not converted itself.
    const KesLayerPtr &target = ordered.back();
    const KesPoint3D position = target->positionInContext(context);
    const KesRotation3D rotation = target->rotationInContext(context);
    // The new geometry takes one scale for all axes, and the target's x scale is used for it.
    const double scale = target->scaleInContext(context).x;
    KesLayerArray sublayers = m_layer->sublayers();
    // The loop replaces entries of a copied array in place, so the count and the stacking order
    // stay the same, and layers that are skipped keep their object.
    for (KesLayerPtr &sublayer : sublayers) {
        if (sublayer == target || std::find(ordered.begin(), ordered.end(), sublayer) == ordered.end()) continue;
        // Only shapes have an outline to project; other layers keep their place.
        if (!hasOutlineForConversion(*sublayer)) continue;
        const cg::PathRef projection = sublayer->projectionOnSiblingLayer(*target, context);
        if (!projection) continue;
        const KesLayerPtr converted = sublayer->convertingToBezierWithPath(KesPath::pathFromCGPath(projection), context);
        const auto bezier = kes_cast<KesGeometryBezier>(converted->geometry());
        KES_ASSERT(bezier != nullptr, "A converted layer has a bezier geometry");
        // The projected outline is already expressed for the target's plane, so it is combined
        // with the target's position, rotation and scale in place of the sublayer's own. The path
        // and winding rule come from the converted geometry, which is why the conversion goes
        // first.
        sublayer = converted->replacingGeometry(KesGeometryFactories::geometryBezier(position, rotation, scale, bezier->path(), bezier->windingRule()));
    }
    return replaceWith(m_layer->replacingSublayers(sublayers));
}
