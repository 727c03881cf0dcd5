/*
 * Turns a snapshot transition into a one-scene model. transitionModelFromScene renders both scenes
 * to pictures, lets transitionLayersFromSceneImage pick the builder for the style, and puts the
 * two resulting layers in place of the source scene's sublayers. The builders start from still
 * layers made by createLayerForSnapshot and then replace opacity, left or top with a keyframed
 * provider from keyframeFrom. Pushes and slide-ins share movingLayers and differ only in whether
 * the outgoing picture moves. The outgoing layer comes first in each result, and nothing is kept
 * between calls.
 */
#include "interaction/KesTransitionModelMixer+Snapshots.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "model/KesModelContextRoles.h"
#include "model/KesSceneRasterizer.h"
#include "model/KesSceneTransition.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "styles/KesFill.h"
#include "styles/KesPaintImage.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesNumber.h"

#include <cmath>

namespace {
const QString kOutgoing = QStringLiteral("Outgoing");
const QString kIncoming = QStringLiteral("Incoming");
// The paint's fit mode that stretches the picture over the layer.
constexpr long kStretch = 1;

cg::Rect sceneRect(KesSize2D size) { return cg::Rect(cg::Point(0, 0), cg::Size(size.width, size.height)); }

// The changed layer is the return value, so callers must assign it back. For left and top the
// keyframed value takes the place of the still one that createLayerForSnapshot set under the same
// name.
KesLayerPtr withAttribute(const KesLayerPtr &layer, const QString &name, const KesObjectPtr &value)
{
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(value, name);
    return layer->changingAttributes(changes);
}

// The push and the slide-in: the incoming picture arrives from the side
// opposite to the motion; in a push the outgoing picture leaves with it.
KesLayerArray movingLayers(double duration, KesDirection direction, KesSize2D sceneSize, const KesImagePtr &fromImage,
                           const KesImagePtr &toImage, bool outgoingMoves)
{
    // For a 400 by 300 scene moving left, a is the frame to the right (x = 400) and b the one to
    // the left (x = -400). The incoming picture then runs from 400 to 0 and, in a push, the
    // outgoing one from 0 to -400. Moving up, the same happens in y with 300 and -300.
    const cg::Rect r = sceneRect(sceneSize);
    const cg::Rect a = KesTransitionModelMixerSnapshots::neighbouringRect(r, KesDirectionGetOpposite(direction));
    const cg::Rect b = KesTransitionModelMixerSnapshots::neighbouringRect(r, direction);
    KesLayerPtr outgoing = KesTransitionModelMixerSnapshots::createLayerForSnapshot(fromImage, r, kOutgoing);
    KesLayerPtr incoming = KesTransitionModelMixerSnapshots::createLayerForSnapshot(toImage, a, kIncoming);
    const bool horizontal = KesDirectionIsHorizontal(direction);
    // Only the coordinate along the motion is keyframed; the other keeps the still value from the
    // layer's frame, which is the same in a, b and r.
    const QString attribute = horizontal ? QStringLiteral("left") : QStringLiteral("top");
    const auto coordinate = [horizontal](cg::Rect rect) { return KesNumber::numberWithValue(horizontal ? rect.origin.x : rect.origin.y); };
    const KesTimeInterval interval{0, duration};
    const KesTimingFunctionPtr natural = KesTimingFunction_Natural::timingFunction();
    // Both pictures use the same interval and timing function, so in a push they stay exactly one
    // scene width or height apart and no gap opens between them.
    incoming = withAttribute(incoming, attribute, KesTransitionModelMixerSnapshots::keyframeFrom(coordinate(a), coordinate(r), interval, natural));
    // In a slide-in the outgoing picture keeps its place and is gradually covered.
    if (outgoingMoves)
        outgoing = withAttribute(outgoing, attribute, KesTransitionModelMixerSnapshots::keyframeFrom(coordinate(r), coordinate(b), interval, natural));
    return {outgoing, incoming};
}
} // namespace

KesModelPtr KesTransitionModelMixerSnapshots::transitionModelFromScene(const KesScenePtr &sourceScene, const KesScenePtr &targetScene,
                                                                       const KesEffectTransition_Snapshot &snapshotTransition, double scale,
                                                                       const KesModelEvaluationContext &context, KesError *error)
{
    // The source scene alone sets the size, for the rasterizer, the layer frames and the distance
    // the pictures travel.
    const cg::Size size = sourceScene->sizeWithoutContext();
    const auto rasterizer = KesSceneRasterizer::rasterizerForSceneSize(size.width, size.height, scale);
    // An installed factory may still return nothing, which is reported as an error; having no
    // factory at all is caught earlier by the assertion in rasterizerForSceneSize.
    if (!rasterizer) {
        KesSetError(error, KesSnapshotTransitionErrorDomain, KesSnapshotTransitionErrorNoRasterizer,
                    QStringLiteral("The transition's pictures cannot be made: no renderer is available."));
        return nullptr;
    }
    const cg::ImagePtr sourcePicture = rasterizer->imageOfScene(sourceScene, context);
    const cg::ImagePtr targetPicture = rasterizer->imageOfScene(targetScene, context);
    // A picture that makes no image resource (none, or one that cannot be
    // encoded) shows as an empty image rather than a missing one.
    const auto imageOf = [](const cg::ImagePtr &picture) {
        const KesImageResourcePtr resource = picture ? KesImageResource::imageResourceFromCGImage(picture, 1.0) : nullptr;
        return resource ? KesImage::imageWithResource(resource) : KesImage::zero();
    };
    // The layers are laid out in unscaled scene units; the scale affects only the rendering of the
    // pictures.
    const KesLayerArray layers = transitionLayersFromSceneImage(imageOf(sourcePicture), imageOf(targetPicture), snapshotTransition.style(),
                                                                KesSize2D{size.width, size.height}, snapshotTransition.duration());
    // Building on the source scene keeps its remaining settings and those of its root layer. Only
    // the sublayers and the name change, so the target scene contributes nothing but its picture.
    const KesScenePtr scene =
        sourceScene->replacingRootLayer(sourceScene->rootLayer()->replacingSublayers(layers))->replacingName(KesSceneTransition::visibleName());
    return modelShowingScene(scene);
}

// The same pointer fills all three places, so the selected and edited scene is the very one the
// model lists.
KesModelPtr KesTransitionModelMixerSnapshots::modelShowingScene(const KesScenePtr &scene)
{
    KesModel::Parts parts;
    parts.scenes = {scene};
    parts.selectedScenes = {scene};
    parts.editedScene = scene;
    return KesModel::modelWithScenes(std::move(parts));
}

KesLayerArray KesTransitionModelMixerSnapshots::transitionLayersFromSceneImage(const KesImagePtr &sourceImage, const KesImagePtr &targetImage,
                                                                               KesTransitionSnapshotStyle snapshotStyle, KesSize2D sceneSize,
                                                                               double duration)
{
    // There is no default label, so a compiler can warn when a new style is left out; a value
    // outside the enumeration falls through to the failure below.
    switch (snapshotStyle) {
    case KesTransitionSnapshotStyle_CrossFade: return transitionLayersForCrossFadeWithDuration(duration, sceneSize, sourceImage, targetImage);
    case KesTransitionSnapshotStyle_PushUp:
        return transitionLayersForPushWithDuration(duration, KesDirection_Up, sceneSize, sourceImage, targetImage);
    case KesTransitionSnapshotStyle_PushDown:
        return transitionLayersForPushWithDuration(duration, KesDirection_Down, sceneSize, sourceImage, targetImage);
    case KesTransitionSnapshotStyle_PushLeft:
        return transitionLayersForPushWithDuration(duration, KesDirection_Left, sceneSize, sourceImage, targetImage);
    case KesTransitionSnapshotStyle_PushRight:
        return transitionLayersForPushWithDuration(duration, KesDirection_Right, sceneSize, sourceImage, targetImage);
    // A slide-in style names the side the picture comes from, while the builder takes the
    // direction it moves in, so the two are opposite: from the top means moving down. The push
    // styles already name the motion.
    case KesTransitionSnapshotStyle_SlideFromTop:
        return transitionLayersForSlideInWithDuration(duration, KesDirection_Down, sceneSize, sourceImage, targetImage);
    case KesTransitionSnapshotStyle_SlideFromBottom:
        return transitionLayersForSlideInWithDuration(duration, KesDirection_Up, sceneSize, sourceImage, targetImage);
    case KesTransitionSnapshotStyle_SlideFromLeft:
        return transitionLayersForSlideInWithDuration(duration, KesDirection_Right, sceneSize, sourceImage, targetImage);
    case KesTransitionSnapshotStyle_SlideFromRight:
        return transitionLayersForSlideInWithDuration(duration, KesDirection_Left, sceneSize, sourceImage, targetImage);
    }
    KES_FAIL("%@: Unexpected enum %@ value of %ld. %@", QStringLiteral("snapshotStyle"), QStringLiteral("KesTransitionSnapshotStyle"),
             static_cast<long>(snapshotStyle), QStringLiteral("Not yet impleemented."));
}

KesLayerArray KesTransitionModelMixerSnapshots::transitionLayersForCrossFadeWithDuration(double duration, KesSize2D sceneSize,
                                                                                         const KesImagePtr &fromImage, const KesImagePtr &toImage)
{
    const cg::Rect r = sceneRect(sceneSize);
    const KesLayerPtr outgoing = createLayerForSnapshot(fromImage, r, kOutgoing);
    KesLayerPtr incoming = createLayerForSnapshot(toImage, r, kIncoming);
    // Only the incoming picture fades. If the outgoing one faded as well, both at half opacity
    // would cover just 0.75 of what lies behind, and the background would shine through midway.
    incoming = withAttribute(incoming, QStringLiteral("opacity"),
                             keyframeFrom(KesNumber::numberWithValue(0), KesNumber::numberWithValue(1), KesTimeInterval{0, duration},
                                          KesTimingFunction_EaseInEaseOut::timingFunction()));
    return {outgoing, incoming};
}

KesLayerArray KesTransitionModelMixerSnapshots::transitionLayersForPushWithDuration(double duration, KesDirection direction, KesSize2D sceneSize,
                                                                                    const KesImagePtr &fromImage, const KesImagePtr &toImage)
{
    return movingLayers(duration, direction, sceneSize, fromImage, toImage, true);
}

// fromDirection is the direction in which the incoming picture moves, not the side it enters from;
// SlideFromTop passes KesDirection_Down.
KesLayerArray KesTransitionModelMixerSnapshots::transitionLayersForSlideInWithDuration(double duration, KesDirection fromDirection,
                                                                                       KesSize2D sceneSize, const KesImagePtr &fromImage,
                                                                                       const KesImagePtr &toImage)
{
    return movingLayers(duration, fromDirection, sceneSize, fromImage, toImage, false);
}

// The frame is written as plain numbers, which makes the layer complete for a picture that stands
// still; the builders overwrite only what has to move or fade.
KesLayerPtr KesTransitionModelMixerSnapshots::createLayerForSnapshot(const KesImagePtr &image, cg::Rect frame, const QString &name)
{
    const KesLayerPtr layer = KesLayer::layerForKind(KesLayerKind_Rectangle, name);
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(KesNumber::numberWithValue(frame.origin.x), QStringLiteral("left"));
    changes->setObject(KesNumber::numberWithValue(frame.origin.y), QStringLiteral("top"));
    changes->setObject(KesNumber::numberWithValue(frame.size.width), QStringLiteral("width"));
    changes->setObject(KesNumber::numberWithValue(frame.size.height), QStringLiteral("height"));
    changes->setObject(KesNumber::numberWithValue(0), QStringLiteral("cornerRadius"));
    const QString prefix = QStringLiteral("fill_");
    // Stretching ties the picture to the frame instead of to its pixel size, so one rendered at
    // scale 2 still covers exactly the scene's area.
    const KesFillPtr fill = KesFill::fillWithPaint(KesPaintImage::paintImageWithImage(image, kStretch, prefix), true, prefix);
    return layer->changingAttributes(changes)->replacingFill(fill);
}

// The result shares an edge with the given rectangle. y grows downwards, so up subtracts the
// height: a 400 by 300 rectangle at (0, 0) goes to (0, -300) for up and to (400, 0) for right.
cg::Rect KesTransitionModelMixerSnapshots::neighbouringRect(cg::Rect rect, long direction)
{
    const double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    switch (direction) {
    case KesDirection_Up: return cg::Rect(cg::Point(x, y - h), rect.size);
    case KesDirection_Down: return cg::Rect(cg::Point(x, y + h), rect.size);
    case KesDirection_Left: return cg::Rect(cg::Point(x - w, y), rect.size);
    case KesDirection_Right: return cg::Rect(cg::Point(x + w, y), rect.size);
    default: return rect;
    }
}

KesValueProvider_KeyframedPtr KesTransitionModelMixerSnapshots::keyframeFrom(const KesValueProviderPtr &startValue, const KesValueProviderPtr &endValue,
                                                                             KesTimeInterval interval, const KesTimingFunctionPtr &timingFunction)
{
    // Duplicates keep the keyframed provider from sharing value objects with the caller or between
    // its own keyframes; a null value stays null.
    const auto copyOfProvider = [](const KesValueProviderPtr &value) {
        return value ? kes_cast<KesValueProvider>(value->duplicate()) : nullptr;
    };
    // A timing function belongs to the gap between two keyframes, so two keyframes take one
    // function and a single keyframe takes none. The function is used only in the first case and
    // must not be null there.
    const double duration = interval.max - interval.min;
    // A NaN duration is "not 0": two keyframes.
    if (duration != 0)
        return KesValueProvider_Keyframed::keyframeProviderWithValueProviders({copyOfProvider(startValue), copyOfProvider(endValue)},
                                                                            {interval.min, interval.max}, {timingFunction->velocityAdaptingFunction()});
    return KesValueProvider_Keyframed::keyframeProviderWithValueProviders({copyOfProvider(startValue)}, {interval.min}, {});
}
