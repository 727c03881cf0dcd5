#pragma once
// Real events for tests of the layers below the interaction library (their
// binaries link it): a click on a scene's background (its root layer, so the
// cause resolves in every scene), with a jump, a magic move or a beep as its
// effect.

#include "interaction/KesCausePointer.h"
#include "interaction/KesEffectDebug.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "interaction/KesEvent.h"
#include "model/KesScene.h"

namespace kes_test {

inline KesEventPtr clickEvent(const QString &sceneName, const KesEffectPtr &effect)
{
    return KesEvent::eventWithSceneName(sceneName, KesCausePointerClick::causeWithLayerName(KesSceneRootLayerName), effect);
}

inline KesEventPtr beepEvent(const QString &sceneName) { return clickEvent(sceneName, KesEffectDebugBeep::effect()); }

inline KesEventPtr jumpEvent(const QString &from, const QString &to)
{
    return clickEvent(from, KesEffectTransition_Instant::transitionFromSceneNamed(from, to));
}

inline KesEventPtr magicMoveEvent(const QString &from, const QString &to)
{
    return clickEvent(from, KesEffectTransition_MagicMove::transitionFromSceneNamed(from, to));
}

} // namespace kes_test
