/*
 * Answers timeline and transition questions from the model and context, keeping no state of its
 * own. A missing model, scene, event or effect ends in 0, false or nullptr, so the results of
 * selectedTransitionEffect can be passed straight on to duration and canChangeDuration.
 */
#include "inspector/core/KesInspectorSceneTime.h"

#include "editor/KesContext.h"
#include "interaction/KesEffect.h"
#include "interaction/KesEffectTransition.h"
#include "model/KesScene.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesModelNavigator.h"

bool KesInspectorSceneTime::hasAnimation(const KesModel &model)
{
    const KesScenePtr &scene = model.editedScene();
    // The end counts, not the length: an interval from 2 to 2 passes here, though shownInterval
    // still replaces it.
    return scene && KesTimeMore(scene->animationTimeInterval().max, 0);
}

KesTimeInterval KesInspectorSceneTime::shownInterval(KesTimeInterval interval)
{
    // An interval from 2 to 2 becomes 0 to 5, so the slider has a length to span; 0 to 3 is
    // returned as it is.
    if (KesTimeIntervalIsEmpty(interval) || KesTimeEqual(KesTimeIntervalDuration(interval), 0)) return KesTimeIntervalMake(0, 5);
    return interval;
}

double KesInspectorSceneTime::time(const KesContext &context)
{
    const KesScenePtr &scene = context.model() ? context.model()->editedScene() : nullptr;
    return scene ? context.timeForClient(scene.get()) : 0;
}

KesEffectPtr KesInspectorSceneTime::selectedTransitionEffect(const KesModelPtr &model)
{
    if (!model) return nullptr;
    const KesEventNavigatorPtr event = KesModelNavigator::navigatorWithModel(model)->navigatorToSelectedTransition();
    const KesEffectNavigatorPtr effect = event ? event->navigatorToEffect() : nullptr;
    return effect ? effect->effect() : nullptr;
}

// This is the end of the effect's interval, not its length: an effect from 1 to 3 gives 3.
double KesInspectorSceneTime::duration(const KesEffect *effect) { return effect ? effect->calculateTimeInterval().max : 0; }

bool KesInspectorSceneTime::canChangeDuration(const KesEffect *effect)
{
    // The cast yields null both for no effect and for an effect of another type, so both answer
    // false.
    const auto *transition = dynamic_cast<const KesEffectTransition *>(effect);
    return transition && transition->canChangeDuration();
}
