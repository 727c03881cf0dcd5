#pragma once
// Snapshot transitions as an ordinary model: a cross fade, push or slide-in
// between two flat pictures of the source and target scenes becomes one scene
// whose two picture layers ("Outgoing", "Incoming") carry keyframed
// attributes, so the transition exports like any animated scene. Also the
// two-keyframe maker the simulator's transition scenes use. These are class
// operations of the transition model mixer (KesTransitionModelMixer derives
// from this class); no state.

#include "animation/KesTimeInterval.h"
#include "animation/KesTimingFunction.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "foundation/KesGeometry2D.h"
#include "interaction/KesDirection.h"
#include "interaction/KesEffectTransition.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "platform/core/KesError.h"
#include "platform/geometry/CGGeometry.h"

class KesModelEvaluationContext;
class KesImage;
using KesImagePtr = std::shared_ptr<const KesImage>;

inline const QString KesSnapshotTransitionErrorDomain = QStringLiteral("KesSnapshotTransitionErrorDomain");
// The installed rasterizer factory made no rasterizer (no GPU device).
constexpr long KesSnapshotTransitionErrorNoRasterizer = 1;

class KesTransitionModelMixerSnapshots {
public:
    KesTransitionModelMixerSnapshots() = delete;

    // Both scenes rendered at the source scene's size and the scale; the
    // model's one scene is the source scene named "Transition" whose root
    // layer holds the outgoing and the incoming picture layer. Nil, with
    // the error filled, when no rasterizer can be made to take the pictures.
    static KesModelPtr transitionModelFromScene(const KesScenePtr &sourceScene, const KesScenePtr &targetScene,
                                                const KesEffectTransition_Snapshot &snapshotTransition, double scale,
                                                const KesModelEvaluationContext &context, KesError *error = nullptr);
    // (outgoing, incoming) for the style; a style outside the nine is a programming error.
    static KesLayerArray transitionLayersFromSceneImage(const KesImagePtr &sourceImage, const KesImagePtr &targetImage,
                                                        KesTransitionSnapshotStyle snapshotStyle, KesSize2D sceneSize, double duration);
    static KesLayerArray transitionLayersForCrossFadeWithDuration(double duration, KesSize2D sceneSize, const KesImagePtr &fromImage,
                                                                  const KesImagePtr &toImage);
    static KesLayerArray transitionLayersForPushWithDuration(double duration, KesDirection direction, KesSize2D sceneSize,
                                                             const KesImagePtr &fromImage, const KesImagePtr &toImage);
    static KesLayerArray transitionLayersForSlideInWithDuration(double duration, KesDirection fromDirection, KesSize2D sceneSize,
                                                                const KesImagePtr &fromImage, const KesImagePtr &toImage);
    // A rectangle layer at the frame, corner radius 0, filled by the picture stretched.
    static KesLayerPtr createLayerForSnapshot(const KesImagePtr &image, cg::Rect frame, const QString &name);
    // The rectangle moved by its own width or height in the direction; any
    // other direction gives it back unchanged.
    static cg::Rect neighbouringRect(cg::Rect rect, long direction);
    // Two keyframes (copies of both values) at the interval's ends, shaped by
    // the function's velocity-adapting form; one keyframe of the start value
    // for an interval of no duration. The values may be providers (the
    // simulator's magic move keyframes parametrized values).
    static KesValueProvider_KeyframedPtr keyframeFrom(const KesValueProviderPtr &startValue, const KesValueProviderPtr &endValue,
                                                      KesTimeInterval interval, const KesTimingFunctionPtr &timingFunction);
    // A model of the one scene, selected and edited: what a mixed transition
    // is shown as.
    static KesModelPtr modelShowingScene(const KesScenePtr &scene);
};
