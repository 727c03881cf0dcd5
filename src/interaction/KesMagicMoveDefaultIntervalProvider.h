#pragma once
// Proposes the time interval of a new magic-move build from the builds that
// exist: the span of the builds of its kind, else the span of all builds,
// else the transition's default. Made fresh whenever one is needed; never stored.

#include "animation/KesTimeInterval.h"
#include "platform/core/NSCollections.h"

class KesMagicMoveLayerKey;

class KesMagicMoveDefaultIntervalProvider {
public:
    // The four intervals unchanged.
    KesMagicMoveDefaultIntervalProvider(KesTimeInterval transitionInterval, KesTimeInterval buildInInterval, KesTimeInterval buildOutInterval,
                                        KesTimeInterval rebuildInterval);
    // From a transition's builds (layer key → attribute name → build) and its default interval.
    KesMagicMoveDefaultIntervalProvider(const ns::Dictionary &magicBuilds, KesTimeInterval defaultInterval);

    KesTimeInterval transitionTimeInterval() const { return m_transition; }
    KesTimeInterval buildInTimeInterval() const { return m_buildIn; }
    KesTimeInterval buildOutTimeInterval() const { return m_buildOut; }
    KesTimeInterval rebuildTimeInterval() const { return m_rebuild; }

    KesTimeInterval defaultTimeIntervalForMagicMoveKey(const KesMagicMoveLayerKey &key) const;

private:
    KesTimeInterval m_transition;
    KesTimeInterval m_buildIn = KesTimeIntervalEmptySeed;
    KesTimeInterval m_buildOut = KesTimeIntervalEmptySeed;
    KesTimeInterval m_rebuild = KesTimeIntervalEmptySeed;
};
