/*
 * Turns a styled shape into the stack of model layers that draws it. A subclass works out the kind
 * and the geometry, with bezierGeometryWithOffset at hand for paths, and passes them to the long
 * KesLayersWithOffset. That method collects the visible fills, strokes and shadows of the
 * effective style, puts placeholders into empty lists, spreads the entries over four parallel
 * lists and makes one layer per index. The order of its steps matters: the mask rule replaces what
 * earlier steps collected, and the loops rely on lists that are not empty.
 */
#include "sketch/SketchShapeLayer.h"

#include "sketch/SketchCurvePoint.h"
#include "sketch/SketchImporter.h"
#include "sketch/SketchRecordReader.h"
#include "sketch/SketchRect.h"
#include "sketch/SketchStyle.h"

#include "foundation/KesMath.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"
#include "paths/KesPath.h"
#include "values/KesNumber.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesAssert.h"
#include "styles/KesText.h"

#include <set>

bool SketchShapeLayer::initWithJSON(SketchRecordReader &r)
{
    if (!SketchLayer::initWithJSON(r)) return false;
    r.readOptionalBool(QStringLiteral("isClosed"), &isClosed);
    r.readOptionalIgnored(QStringLiteral("edited"));
    r.readOptionalInteger(QStringLiteral("pointRadiusBehaviour"), &pointRadiusBehaviour);
    r.readOptionalIgnored(QStringLiteral("path"));
    r.readOptionalRecords(QStringLiteral("points"), &points);
    return r.ok();
}

// The number is stored before its range is tested, so value can hold a rejected count when this
// returns false; go by the result.
bool SketchShapeLayer::readNumberOfPoints(SketchRecordReader &r, std::int64_t *value)
{
    if (!r.readInteger(QStringLiteral("numberOfPoints"), value)) return false;
    if (*value >= 0 && std::uint64_t(*value) <= KesGeometryPolygonMaximumNumberOfSides) return true;
    return r.failWithInfo(KesFormat("Expecting from 0 to %lu for key: numberOfPoints, got: %ld in: %@", KesGeometryPolygonMaximumNumberOfSides, long(*value),
                                    r.className()));
}

KesFillPtr SketchShapeLayer::additionalFillWithImporter(SketchImporter &) const { return nullptr; }

KesFillPtr SketchShapeLayer::fallbackFillForOverrides(const SketchOverrides &, SketchImporter &) const { return nullptr; }

cg::Rect SketchShapeLayer::frameRect() const { return frame ? frame->CGRect() : cg::Rect::zero(); }

KesWindingRule SketchShapeLayer::effectiveWindingRule(const SketchOverrides &overrides, const SketchImporter &importer) const
{
    const SketchStylePtr style = effectiveStyleForOverrides(overrides, importer);
    return style ? style->KesWindingRule() : SketchStyle().KesWindingRule();
}

KesGeometryPtr SketchShapeLayer::bezierGeometryWithOffset(cg::Point offset, bool closed, const SketchOverrides &overrides,
                                                          const SketchImporter &importer) const
{
    const cg::Rect f = frameRect();
    const bool turned = !KesEqual(rotation, 0);
    // Shifting by half the size puts the frame's centre at the path's origin: a 100 by 40 frame
    // gives (-50, -20). This has to stay in step with positionWithOffset, which makes the same
    // rotation test and moves the position by the opposite amount.
    const cg::Point pathOffset = turned ? cg::Point(-f.size.width / 2, -f.size.height / 2) : cg::Point(0, 0);
    const KesPathPtr path = SketchPoint::KesPathFromPoints(points, f, pathOffset, closed, isFlippedHorizontal, isFlippedVertical, rotation);
    const cg::Point p = positionWithOffset(offset);
    return KesGeometryFactories::geometryBezier(KesNumber::numberWithValue(p.x), KesNumber::numberWithValue(p.y), path,
                                                effectiveWindingRule(overrides, importer));
}

// With a frame at (10, 20) of 100 by 40 and offset (5, 5) this gives (15, 25), or (65, 45) when
// rotated.
cg::Point SketchShapeLayer::positionWithOffset(cg::Point offset) const
{
    const cg::Rect f = frameRect();
    const cg::Point origin = KesEqual(rotation, 0) ? f.origin : cg::Point(f.midX(), f.midY());
    return {origin.x + offset.x, origin.y + offset.y};
}

namespace {

template <class T>
std::vector<std::shared_ptr<const T>> visibleOnly(std::vector<std::shared_ptr<const T>> list)
{
    std::erase_if(list, [](const auto &entry) { return !entry || !entry->isVisible(); });
    return list;
}

template <class T>
std::shared_ptr<const T> duplicateOf(const std::shared_ptr<const T> &object)
{
    return object ? std::static_pointer_cast<const T>(object->duplicate()) : nullptr;
}

// Compares addresses, not contents: two equal objects pass, one object listed twice does not.
template <class T>
bool allDistinct(const std::vector<std::shared_ptr<const T>> &list)
{
    std::set<const T *> seen;
    for (const auto &entry : list) seen.insert(entry.get());
    return seen.size() == list.size();
}

} // namespace

KesLayerArray SketchShapeLayer::KesLayersWithOffset(cg::Point, const QString &sceneName, KesLayerKind kind, KesGeometryPtr geometry, KesTextPtr text,
                                                    cg::Size parentSize, const SketchOverrides &overrides, SketchImporter &importer, SketchErrorPtr *) const
{
    const SketchStylePtr style = effectiveStyleForOverrides(overrides, importer);
    if (style && (style->startMarkerType != 0 || style->endMarkerType != 0)) importer.addWarning(QStringLiteral("Line Start and End markers are not supported."));
    KES_ASSERT_TEXT(kind != KesLayerKind_Text || text, "layerKind != KesLayerKind_Text || text != nil");
    const KesBlurPtr blur = style ? style->KesBlurWithImporter(importer) : nullptr;
    // Hidden entries go before anything is counted, so they add no layers and are not taken for
    // the first or last entry.
    std::vector<KesFillPtr> fills = style ? visibleOnly(style->KesFillsWithImporter(importer)) : std::vector<KesFillPtr>{};
    std::vector<KesStrokePtr> strokes = style ? visibleOnly(style->KesStrokesWithImporter(importer)) : std::vector<KesStrokePtr>{};
    std::vector<KesShadowContainerPtr> shadows = style ? visibleOnly(style->outerKesShadowContainersWithImporter(importer)) : std::vector<KesShadowContainerPtr>{};

    // Done once, before any copies are made, so that the whole stack shares the same adjusted
    // geometry.
    geometry = geometryForGeometry(geometry, parentSize, resizingConstraint, rotation);
    KES_ASSERT_TEXT(geometry, "geometry != nil");

    if (KesFillPtr additional = additionalFillWithImporter(importer)) fills.insert(fills.begin(), std::move(additional));
    if (fills.empty() && hasClippingMask) fills.push_back(KesFill::defaultFill());
    if (fills.empty()) {
        KesFillPtr fallback = fallbackFillForOverrides(overrides, importer);
        fills.push_back(fallback ? std::move(fallback) : KesFill::emptyFill());
    }
    // Comes after the fill steps so that it overrides them, the additional fill included; the
    // shadows are kept.
    if (clippingMaskMode == 0 && hasClippingMask) {
        strokes = {KesStroke::emptyStroke()};
        fills = {KesFill::defaultFill()};
    }
    if (shouldBreakMaskChain) importer.addWarning(QStringLiteral("Breaking mask chain is not supported"));
    // After these two lines fills, strokes and shadows each have at least one entry, which front()
    // and back() below depend on.
    if (strokes.empty()) strokes.push_back(KesStroke::emptyStroke());
    if (shadows.empty()) shadows.push_back(KesShadowContainer::defaultOuterShadow());

    std::vector<KesFillPtr> effectiveFills;
    std::vector<KesStrokePtr> effectiveStrokes;
    std::vector<KesShadowContainerPtr> effectiveOuterShadows;
    std::vector<KesBlurPtr> effectiveBlurs;
    const bool layerBlur = blur && blur->kind() == 0;
    // Gives each layer its own copy of a layer blur; for a background blur (kind 1) it gives null,
    // as that blur has an entry to itself.
    const auto blurCopy = [&] { return layerBlur ? duplicateOf(blur) : KesBlurPtr(); };
    const auto add = [&](KesFillPtr fill, KesStrokePtr stroke, KesShadowContainerPtr shadow, KesBlurPtr entryBlur) {
        effectiveFills.push_back(std::move(fill));
        effectiveStrokes.push_back(std::move(stroke));
        effectiveOuterShadows.push_back(std::move(shadow));
        effectiveBlurs.push_back(std::move(entryBlur));
    };
    if (blur && blur->kind() == 1) add(KesFill::defaultFill(), KesStroke::emptyStroke(), KesShadowContainer::defaultOuterShadow(), blur);
    // With shadows S0 to S2, fills F0 and F1 and strokes K0 and K1, hidden copies of F0 carry S0
    // and S1, F0 carries S2, F1 goes with K0 and an empty fill with K1: five layers, bottom first.
    for (std::size_t i = 0; i + 1 < shadows.size(); ++i) add(duplicateOf(fills.front())->replacingIsVisible(false), KesStroke::emptyStroke(), shadows[i], blurCopy());
    for (std::size_t i = 0; i + 1 < fills.size(); ++i) add(fills[i], KesStroke::emptyStroke(), i == 0 ? shadows.back() : KesShadowContainer::defaultOuterShadow(), blurCopy());
    const bool fillEntries = fills.size() > 1;
    // With a single fill the loop above adds nothing, so the first stroke's entry has to carry the
    // last shadow. With more fills that shadow is already placed, and using it again would fail
    // the distinctness check below.
    for (std::size_t i = 0; i < strokes.size(); ++i)
        add(i == 0 ? fills.back() : KesFill::emptyFill(), strokes[i], i == 0 && !fillEntries ? shadows.back() : KesShadowContainer::defaultOuterShadow(),
            blurCopy());
    KES_ASSERT_TEXT(allDistinct(effectiveFills), "effectiveFills.set.count == effectiveFills.count");
    KES_ASSERT_TEXT(allDistinct(effectiveOuterShadows), "effectiveOuterShadows.set.count == effectiveOuterShadows.count");
    KES_ASSERT_TEXT(allDistinct(effectiveStrokes), "effectiveStrokes.set.count == effectiveStrokes.count");

    KesLayerArray layers;
    layers.reserve(effectiveFills.size());
    for (std::size_t i = 0; i < effectiveFills.size(); ++i) {
        KesLayer::Parts parts;
        parts.kind = kind;
        parts.geometry = geometry;
        parts.fill = effectiveFills[i];
        parts.stroke = effectiveStrokes[i];
        parts.text = text;
        parts.outerShadow = effectiveOuterShadows[i];
        parts.innerShadow = KesShadowContainer::defaultInnerShadow();
        parts.blur = effectiveBlurs[i];
        layers.push_back(KesLayerWithKind(std::move(parts), sceneName, overrides, importer));
        // The copies are for the next layer, so none are made after the last one; a null text
        // stays null.
        if (i + 1 < effectiveFills.size()) {
            geometry = duplicateOf(geometry);
            text = duplicateOf(text);
        }
    }
    return layers;
}
