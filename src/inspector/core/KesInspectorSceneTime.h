#pragma once
// What the scene timeline and transition boxes show, without a view:
// whether the edited scene has an animation to show (its end later than 0
// by the time tolerance), the interval its slider spans (0 to 5 seconds for
// an empty or instant animation), and the selected transition's effect with
// its duration and whether that duration can change.

#include "animation/KesTimeInterval.h"
#include "model/KesModel.h"

#include <memory>

class KesContext;
#include "interaction/KesInteractionForward.h"

class KesInspectorSceneTime {
public:
    static bool hasAnimation(const KesModel &model);
    static KesTimeInterval shownInterval(KesTimeInterval interval);
    // The playhead time of the edited scene, 0 without one.
    static double time(const KesContext &context);

    // The effect of the selected transition, when one is selected.
    static KesEffectPtr selectedTransitionEffect(const KesModelPtr &model);
    static double duration(const KesEffect *effect);
    static bool canChangeDuration(const KesEffect *effect);
};
