// Making new layers, putting them into the navigated layer, taking
// sublayers out and changing the stacking order (index 0 is the back-most).

#include "navigators/KesLayerNavigator.h"

#include "geometry/KesGeometryScrollRect.h"
#include "model/KesLayerKindTraits.h"
#include "model/KesModel.h"
#include "model/KesSymbol.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "paths/KesPath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintImage.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"

#include <algorithm>

namespace {

// Image fills cover the layer, cropping what does not fit.
constexpr long kImageFitModeAspectFill = 3;
// Symbols of resizable scenes follow the layer's size; others keep their aspect.
constexpr std::int64_t kSymbolContentModeResize = 4;
constexpr std::int64_t kSymbolContentModeAspectFit = 2;

// Layers are compared by pointer, so callers must pass the objects that the navigated layer holds
// now and not ones from an earlier root.
bool holds(const KesLayerArray &layers, const KesLayer *layer)
{
    return std::any_of(layers.begin(), layers.end(), [layer](const KesLayerPtr &each) { return each.get() == layer; });
}

// All numbers go into one dictionary and are applied in one change, so a single new layer is made
// however many attributes are set.
KesLayerPtr withNumbers(const KesLayerPtr &layer, std::initializer_list<std::pair<QString, double>> numbers)
{
    auto changes = ns::MutableDictionary::dictionary();
    for (const auto &[name, value] : numbers) changes->setObject(KesNumber::numberWithValue(value), name);
    return layer->changingAttributes(changes);
}

// Replaces the layer's path with one begun for drawing from the given handle; its other attributes
// are not named in the change.
KesLayerPtr withPath(const KesLayerPtr &layer, KesVector2D handle)
{
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(KesPath::pathForDrawingWithHandle(handle), QStringLiteral("path"));
    return layer->changingAttributes(changes);
}

} // namespace

// ---- making layers

KesLayerPtr KesLayerNavigator::newSublayerWithProposedName(const QString &proposedName, KesLayerKind kind, unsigned long defaultColorIndex) const
{
    KES_ASSERT_TEXT(defaultColorIndex < 6, "colorIndex < 6", "");
    // The fill stays null for kinds outside the four below, and the other overload then leaves the
    // fill that layerForKind gave.
    KesFillPtr fill;
    if (kind == KesLayerKind_Rectangle || kind == KesLayerKind_Oval || kind == KesLayerKind_Star || kind == KesLayerKind_Polygon) {
        const KesColorPtr base = KesFill::defaultColor();
        // Hue, saturation and alpha stay those of the default colour and only the third component
        // varies: index 0 gives 0.2, index 2 gives 0.5 and index 5 gives 0.95. An index of 6 would
        // give 1.1, past the full value, hence the limit asserted above.
        const KesColorPtr shade = base->replacingHue(base->hue(), base->saturation(), 0.2 + 0.15 * static_cast<double>(defaultColorIndex), base->alpha());
        fill = KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(shade, KesAttributeFillPrefix), true, KesAttributeFillPrefix);
    }
    return newSublayerWithProposedName(proposedName, kind, fill);
}

KesLayerPtr KesLayerNavigator::newSublayerWithProposedName(const QString &proposedName, KesLayerKind kind, const KesFillPtr &fill) const
{
    // Bezier layers need a starting path, which this method has no handle for.
    KES_ASSERT(kind != KesLayerKind_Bezier, "Use addNewBezierSublayerWithProposedName:x:y:handle: instead");
    // An empty proposal falls back to the kind's default name, and either name then goes through
    // freeLayerName.
    KesLayerPtr layer = withNumbers(KesLayer::layerForKind(kind, freeLayerName(proposedName.isEmpty() ? KesLayerKindGetDefaultName(kind) : proposedName)),
                                    {{QStringLiteral("cornerRadius"), 0}});
    if (fill) layer = layer->replacingFill(fill);
    return layer;
}

KesLayerPtr KesLayerNavigator::newSymbolSublayerForSceneName(const std::optional<QString> &sceneName, bool resizable, const KesNavigatorContext &) const
{
    KesLayerPtr layer = KesLayer::layerForKind(KesLayerKind_Symbol, freeLayerName(QStringLiteral("Symbol 1")));
    // Without a scene name the symbol layer is answered as made, with no scene reference put on
    // it.
    if (!sceneName) return layer;
    return layer->replacingSymbol(KesSymbol::symbolWithSceneReference(KesSymbolSceneReference::symbolSceneReferenceWithSceneName(sceneName),
                                                                      resizable ? kSymbolContentModeResize : kSymbolContentModeAspectFit, {}, {}));
}

KesLayerPtr KesLayerNavigator::newBezierSublayerWithProposedName(const QString &, double x, double y, KesVector2D handle) const
{
    // Drawn paths are named alike whatever the caller proposes.
    const KesLayerPtr layer = KesLayer::layerForKind(KesLayerKind_Bezier, freeLayerName(QStringLiteral("Bezier 1")));
    // Only the position and the path are set here, no width or height.
    return withPath(withNumbers(layer, {{QStringLiteral("left"), x}, {QStringLiteral("top"), y}}), handle);
}

KesLayerPtr KesLayerNavigator::newImageSublayerWithImage(const KesValueProviderPtr &image, const QString &proposedName, KesPoint3D) const
{
    const KesFillPtr fill = KesFill::fillWithPaint(KesPaintImage::paintImageWithImage(image, kImageFitModeAspectFill, KesAttributeFillPrefix), true,
                                                   KesAttributeFillPrefix);
    // The ready fill selects the overload that takes one, so the image is used and no default
    // colour is mixed. An empty name becomes "Image" instead of the rectangle's default.
    return newSublayerWithProposedName(proposedName.isEmpty() ? QStringLiteral("Image") : proposedName, KesLayerKind_Rectangle, fill);
}

QString KesLayerNavigator::freeLayerName(const QString &proposedName) const
{
    const KesModelNavigatorPtr modelNavigator = navigatorToParentModel();
    const KesSceneNavigatorPtr sceneNavigator = navigatorToParentScene();
    // A layer outside any model has no names to avoid.
    if (!modelNavigator || !sceneNavigator) return proposedName;
    // The name is checked by the model for the scene this layer is in. The new layer is not in the
    // tree yet, so two layers made before either is added can be offered the same name.
    return modelNavigator->model()->availableLayerNameForProposedName(proposedName, sceneNavigator->scene(), true);
}

// ---- inserting and removing

KesObjectPtr KesLayerNavigator::addNewSublayer(const KesLayerPtr &layer, cg::Rect frame) const
{
    // Sizes are kept at 1 or more, so a click without a drag, with a 0 by 0 frame, still gives a 1
    // by 1 layer. The height is held in a variable because the scroll height is derived from the
    // limited value and not from the frame's.
    const double height = std::max(1.0, frame.size.height);
    return addNewSublayer(withNumbers(layer, {{QStringLiteral("left"), frame.origin.x},
                                              {QStringLiteral("top"), frame.origin.y},
                                              {QStringLiteral("width"), std::max(1.0, frame.size.width)},
                                              {QStringLiteral("height"), height},
                                              {QStringLiteral("scrollHeight"), height * KesGeometryScrollRect::defaultContentSizeMultiplierForNewLayers()}}));
}

KesObjectPtr KesLayerNavigator::addNewSublayer(const KesLayerPtr &layer) const
{
    // Adding at the end makes the new layer the front-most.
    KesLayerArray sublayers = m_layer->sublayers();
    sublayers.push_back(layer);
    // The sublayers are replaced first because the layer can be selected only once it is among
    // them. The new layer becomes the whole selection, and no sublayer is edited.
    return replaceWith(m_layer->replacingSublayers(sublayers)->replacingSelectedSublayers({layer}, nullptr));
}

KesObjectPtr KesLayerNavigator::addNewBezierSublayer(const KesLayerPtr &layer, KesVector2D handle) const
{
    KES_ASSERT_TEXT(layer && layer->kind() == KesLayerKind_Bezier, "layer.kind == KesLayerKind_Bezier", "");
    // Setting the path makes a new layer object, and that object must be the one added, selected
    // and edited. Selecting the layer passed in would name one that is not among the sublayers.
    const KesLayerPtr drawn = withPath(layer, handle);
    KesLayerArray sublayers = m_layer->sublayers();
    sublayers.push_back(drawn);
    return replaceWith(m_layer->replacingSublayers(sublayers)->replacingSelectedSublayers({drawn}, drawn));
}

KesObjectPtr KesLayerNavigator::removeSublayers(const KesLayerArray &sublayers) const
{
    // All layers are checked before anything is built, so one foreign layer stops the whole
    // removal.
    for (const KesLayerPtr &sublayer : sublayers)
        KES_ASSERT(holds(m_layer->sublayers(), sublayer.get()), "The specified sublayers to remove are not sublayers of this layer");
    KesLayerArray remaining;
    // The rest keep their order, and an empty list removes nothing.
    for (const KesLayerPtr &sublayer : m_layer->sublayers())
        if (!holds(sublayers, sublayer.get())) remaining.push_back(sublayer);
    return replaceWith(m_layer->replacingSublayers(remaining));
}

// ---- stacking order

KesObjectPtr KesLayerNavigator::rearrangeSublayers(const KesLayerArray &layers, long index) const
{
    const KesLayerArray &sublayers = m_layer->sublayers();
    for (const KesLayerPtr &layer : layers)
        KES_ASSERT(holds(sublayers, layer.get()), "The specified layers to rearrange are not sublayers of this layer");
    // The index names a gap in the order before the move, from 0 below the back-most to the count
    // above the front-most; values beyond either end are brought to it.
    const long clamped = std::clamp<long>(index, 0, static_cast<long>(sublayers.size()));
    KesLayerArray remaining;
    long before = 0;
    for (std::size_t i = 0; i < sublayers.size(); ++i) {
        if (!holds(layers, sublayers[i].get())) remaining.push_back(sublayers[i]);
        else if (static_cast<long>(i) < clamped) ++before;
    }
    // Moving B to index 3 in A, B, C, D leaves A, C, D with one moved layer below the gap, so B
    // goes in at 2 and gives A, C, B, D. Moved layers end up side by side in the order they were
    // passed.
    remaining.insert(remaining.begin() + (clamped - before), layers.begin(), layers.end());
    return replaceWith(m_layer->replacingSublayers(remaining));
}

KesObjectPtr KesLayerNavigator::bringSelectionForward() const
{
    const KesLayerArray selected = m_layer->orderedSelectedSublayers();
    if (selected.empty()) return replaceWith(m_layer);
    const long front = static_cast<long>(indexOfSublayer(selected.back().get()));
    // The gap at front + 1 is where the front-most selected layer already ends, so passing one
    // neighbour takes front + 2. With B selected in A, B, C, D the front is 1 and the index 3,
    // giving A, C, B, D. With A and C selected the index is 4, and both are gathered at the top as
    // B, D, A, C.
    return rearrangeSublayers(selected, std::min(front + 2, sublayerCount()));
}

KesObjectPtr KesLayerNavigator::bringSelectionToFront() const
{
    const KesLayerArray selected = m_layer->orderedSelectedSublayers();
    if (selected.empty()) return replaceWith(m_layer);
    // The count is the gap above the last sublayer. The ordered array is passed, so the selected
    // layers keep their order among themselves.
    return rearrangeSublayers(selected, sublayerCount());
}

KesObjectPtr KesLayerNavigator::sendSelectionBackward() const
{
    const KesLayerArray selected = m_layer->orderedSelectedSublayers();
    // An empty selection has no first layer to read below, so the unchanged layer is put back to
    // answer a root.
    if (selected.empty()) return replaceWith(m_layer);
    const long back = static_cast<long>(indexOfSublayer(selected.front().get()));
    // One step down is the gap under the neighbour below: with C selected in A, B, C, D the back
    // is 2 and the index 1, giving A, C, B, D. A layer already at the back stays at 0.
    return rearrangeSublayers(selected, std::max(back - 1, 0L));
}

KesObjectPtr KesLayerNavigator::sendSelectionToBack() const
{
    const KesLayerArray selected = m_layer->orderedSelectedSublayers();
    if (selected.empty()) return replaceWith(m_layer);
    // No moved layer can lie below gap 0, so the selection goes in at the very start, ahead of all
    // the remaining layers.
    return rearrangeSublayers(selected, 0);
}
