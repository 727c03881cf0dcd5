#pragma once
// What re-derives a magic move's builds when its scenes change. The
// navigators implement it (KesMagicMoveUpdater pairs the layers as the mixed
// transition model does) and install it through
// KesInstalled<KesMagicMoveSceneDiffUpdater>; without one the magic move's
// scene names follow the scenes as for the other transitions.

#include "platform/core/KesInstalled.h"

#include <memory>

class KesEffectTransition_MagicMove;
class KesSceneDiff;

class KesMagicMoveSceneDiffUpdater {
public:
    virtual ~KesMagicMoveSceneDiffUpdater() = default;
    // The magic move updated for the diff; nil drops the transition.
    virtual std::shared_ptr<const KesEffectTransition_MagicMove> updatingForSceneDiff(
        const std::shared_ptr<const KesEffectTransition_MagicMove> &magicMove, const KesSceneDiff &diff) const = 0;
};
