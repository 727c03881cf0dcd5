// Paint edits of the layer and of its selection: a dropped picture or movie
// becomes the fill's content (or a new fill of its own), the gradient
// handles move the gradient's points, radius and stops, blur is switched on
// and off, and symbol instances return to their scene's default arguments.
// Values are written by attribute name in the context, so an animated value
// moves all its keyframes, or gets one at the current time while recording.

#include "navigators/KesLayerNavigator.h"

#include "foundation/KesMath.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "model/KesSymbol.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesStroke.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"
#include "values/KesPaintFitMode.h"

#include <cmath>

namespace {

// Turns each paint edit into a new layer and hands that to replaceWith, whose result is the new
// object the caller gets; the layer at hand is not changed. Most edits collect values in a
// dictionary keyed by attribute prefix plus name, so the same method serves the fill and the
// stroke, and adjustingAttributes applies them together in the given context. Edits that bring a
// new paint replace the whole fill instead. The last two methods map over the selected sublayers,
// and a layer they have no change for is returned as it came.
void setNumber(ns::MutableDictionary &changes, const QString &name, double value)
{
    // A NaN or infinite coordinate gets no entry, so one bad axis does not stop the other from
    // being written.
    if (std::isfinite(value)) changes.setObject(KesNumber::numberWithValue(value), name);
}

// The X and Y attributes of one of a gradient's points ("gradientStartPoint", ...).
void setGradientPoint(ns::MutableDictionary &changes, const QString &attributePrefix, const QString &point, KesRelativePoint value)
{
    // The names are put together from three parts: the prefix, the point and the axis, as in
    // prefix + "gradientStartPoint" + "X".
    setNumber(changes, attributePrefix + point + QStringLiteral("X"), value.x);
    setNumber(changes, attributePrefix + point + QStringLiteral("Y"), value.y);
}

} // namespace

// ---- pictures and movies

KesObjectPtr KesLayerNavigator::adjustFillImage(const KesValueProviderPtr &image, const KesNavigatorContext &context) const
{
    const KesFillPtr &fill = m_layer->fill();
    // An image fill keeps its other settings, such as its fit mode, since only the image value is
    // written. Any other paint, or no fill, leads to a new fill below.
    if (fill && fill->paint()->paintKind() == KesPaintKind_Image) {
        auto changes = ns::MutableDictionary::dictionary();
        changes->setObject(image, KesAttributeFillPrefix + QStringLiteral("image"));
        return replaceWith(m_layer->adjustingAttributes(changes, context));
    }
    const KesFillPtr added = KesFill::fillWithPaint(KesPaintImage::paintImageWithImage(image, KesPaintFitMode_AspectFill, KesAttributeFillPrefix), true,
                                                    KesAttributeFillPrefix);
    // Inside a model the fill goes through the model navigator, which is given the layer to apply
    // it to. A layer navigated without a model has only itself to replace.
    if (const KesModelNavigatorPtr model = navigatorToParentModel()) return model->applyFills({added}, {m_layer});
    return replaceWith(m_layer->replacingFill(added));
}

KesObjectPtr KesLayerNavigator::adjustFillVideo(const KesValueProviderPtr &video, const KesNavigatorContext &context) const
{
    const KesFillPtr &fill = m_layer->fill();
    // As with pictures, a fill that already shows a movie only has its movie exchanged, so its
    // volume, speed and trimming stay as they are.
    if (fill && fill->paint()->paintKind() == KesPaintKind_Video) {
        auto changes = ns::MutableDictionary::dictionary();
        changes->setObject(video, KesAttributeFillPrefix + QStringLiteral("video"));
        return replaceWith(m_layer->adjustingAttributes(changes, context));
    }
    // A new movie fill starts silent, at normal speed, untrimmed and without looping. It is fitted
    // inside the layer, where a dropped picture fills it.
    const KesPaintPtr paint = KesPaintVideoAutomatic::paintVideoWithVideo(
        video, KesPaintFitMode_AspectFit,
        {.volume = KesNumber::numberWithValue(0), .speed = 1, .delay = 0, .trimStart = 0, .trimEnd = 0, .isLooping = false}, KesAttributeFillPrefix);
    const KesFillPtr added = KesFill::fillWithPaint(paint, true, KesAttributeFillPrefix);
    // Takes the same two ways as a new picture fill: through the model if there is one, else
    // straight onto this layer.
    if (const KesModelNavigatorPtr model = navigatorToParentModel()) return model->applyFills({added}, {m_layer});
    return replaceWith(m_layer->replacingFill(added));
}

// ---- gradients

KesObjectPtr KesLayerNavigator::adjustGradient(const KesValueProviderPtr &gradient, const QString &attributePrefix, const KesNavigatorContext &context) const
{
    assertContext(context);
    auto changes = ns::MutableDictionary::dictionary();
    // The whole gradient is one attribute value, so its colors and stops are replaced together;
    // the points and the radius have attributes of their own and stay.
    changes->setObject(gradient, attributePrefix + QStringLiteral("gradient"));
    return replaceWith(m_layer->adjustingAttributes(changes, context));
}

// Any prefix other than the fill's is taken to mean the stroke. The kind is the visible one, so a
// paint that does not show as a gradient answers false even if a gradient object is still stored.
bool KesLayerNavigator::hasRadialGradientForAttributePrefix(const QString &attributePrefix) const
{
    KesPaintKind kind = KesPaintKind_None;
    const KesPaint *paint = nullptr;
    if (attributePrefix == KesAttributeFillPrefix) {
        // The raw pointer is borrowed from the layer's own fill or stroke, which outlives this
        // call. With neither present it stays null, the cast gives null and the answer is false.
        if (const KesFillPtr &fill = m_layer->fill()) kind = fill->visiblePaintKind(), paint = fill->paint().get();
    } else if (const KesStrokePtr &stroke = m_layer->stroke()) {
        kind = stroke->visiblePaintKind(), paint = stroke->paint().get();
    }
    const auto *gradient = dynamic_cast<const KesPaintGradient *>(paint);
    return kind == KesPaintKind_Gradient && gradient && gradient->gradientKind() == KesGradientKind_Radial;
}

// Both points go into one dictionary, so that a radial gradient never passes through a state in
// which its start and end differ because of this edit.
KesObjectPtr KesLayerNavigator::adjustGradientStartPoint(KesRelativePoint point, const QString &attributePrefix, const KesNavigatorContext &context) const
{
    assertContext(context);
    auto changes = ns::MutableDictionary::dictionary();
    setGradientPoint(*changes, attributePrefix, QStringLiteral("gradientStartPoint"), point);
    // A radial gradient's start and end point move together.
    if (hasRadialGradientForAttributePrefix(attributePrefix)) setGradientPoint(*changes, attributePrefix, QStringLiteral("gradientEndPoint"), point);
    return replaceWith(m_layer->adjustingAttributes(changes, context));
}

KesObjectPtr KesLayerNavigator::adjustGradientEndPoint(KesRelativePoint point, const QString &attributePrefix, const KesNavigatorContext &context) const
{
    assertContext(context);
    auto changes = ns::MutableDictionary::dictionary();
    setGradientPoint(*changes, attributePrefix, QStringLiteral("gradientEndPoint"), point);
    // The mirror of adjustGradientStartPoint: whichever of the two handles is dragged, a radial
    // gradient gets the same value for both points.
    if (hasRadialGradientForAttributePrefix(attributePrefix)) setGradientPoint(*changes, attributePrefix, QStringLiteral("gradientStartPoint"), point);
    return replaceWith(m_layer->adjustingAttributes(changes, context));
}

KesObjectPtr KesLayerNavigator::adjustGradientCenterPoint(KesRelativePoint point, const QString &attributePrefix, const KesNavigatorContext &context) const
{
    assertContext(context);
    auto changes = ns::MutableDictionary::dictionary();
    setGradientPoint(*changes, attributePrefix, QStringLiteral("gradientCenterPoint"), point);
    return replaceWith(m_layer->adjustingAttributes(changes, context));
}

KesObjectPtr KesLayerNavigator::adjustGradientRadius(double radius, const QString &attributePrefix, const KesNavigatorContext &context) const
{
    assertContext(context);
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(KesNumber::numberWithValue(radius), attributePrefix + QStringLiteral("gradientRadius"));
    return replaceWith(m_layer->adjustingAttributes(changes, context));
}

KesObjectPtr KesLayerNavigator::deleteGradientColorStop(std::size_t index, const QString &attributePrefix, const KesNavigatorContext &context) const
{
    assertContext(context);
    const QString name = attributePrefix + QStringLiteral("gradient");
    const auto gradient = kes_cast<KesGradient>(m_layer->valueForAttribute(name, context));
    // A gradient keeps at least two stops. With two stops nothing is removed; with three, index 2
    // is removed and index 3 is out of range. In the refused cases, and when the attribute holds
    // no gradient, the unchanged layer still goes through replaceWith, so the caller gets an
    // object of the usual kind.
    if (!gradient || gradient->count() <= 2 || index >= gradient->count()) return replaceWith(m_layer);
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(gradient->removingColorAtIndex(index), name);
    return replaceWith(m_layer->adjustingAttributes(changes, context));
}

// ---- blur and symbols

KesObjectPtr KesLayerNavigator::toggleBlurOfSelectedSublayersTo(bool blur) const
{
    return replaceSelectedSublayersByMapping([blur](const KesLayerPtr &layer, const KesLayerPtr &) {
        // Layers already in the wanted state come back as they are, so a blur that has been set up
        // is not overwritten by the default one.
        if (layer->hasBlur() == blur) return layer;
        // Each layer gets its own duplicate, so that no two layers share the default blur object.
        // Switching off drops the blur, and its settings with it.
        return layer->replacingBlur(blur ? std::static_pointer_cast<const KesBlur>(KesBlur::defaultBlur()->duplicate()) : nullptr);
    });
}

KesObjectPtr KesLayerNavigator::resetSymbolsOfSelectedSublayersInContext(const KesNavigatorContext &context) const
{
    const KesModelNavigatorPtr modelNavigator = navigatorToParentModel();
    // Looked up once for the whole selection. Without a model no scene can be found, and the
    // mapping below returns each layer unchanged.
    const KesModelPtr model = modelNavigator ? modelNavigator->model() : nullptr;
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &) {
        if (layer->kind() != KesLayerKind_Symbol || !layer->symbol() || !model) return layer;
        const std::optional<QString> sceneName = layer->symbol()->sceneName();
        const KesScenePtr scene = sceneName ? model->sceneWithName(*sceneName) : nullptr;
        // A symbol whose scene is gone has no defaults to return to.
        if (!scene) return layer;
        // The defaults are computed for each symbol from its own scene, since selected symbols may
        // show different scenes.
        const std::vector<KesAttributePtr> defaults = scene->defaultArgumentsInContext(context.evaluationContext());
        return layer->replacingSymbol(layer->symbol()->replacingArguments(defaults, defaults));
    });
}
