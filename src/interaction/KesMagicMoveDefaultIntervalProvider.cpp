/*
 * Condenses a transition's builds into one span for each build kind and one over all kinds, then
 * answers a layer key with the narrowest of these that is not empty. The spans are computed once,
 * in the constructor, and do not follow later changes to the builds.
 */
#include "interaction/KesMagicMoveDefaultIntervalProvider.h"

#include "animation/KesMagicMoveBuild.h"
#include "interaction/KesMagicMoveLayerKey.h"

KesMagicMoveDefaultIntervalProvider::KesMagicMoveDefaultIntervalProvider(KesTimeInterval transitionInterval, KesTimeInterval buildInInterval,
                                                                         KesTimeInterval buildOutInterval, KesTimeInterval rebuildInterval)
    : m_transition(transitionInterval), m_buildIn(buildInInterval), m_buildOut(buildOutInterval), m_rebuild(rebuildInterval)
{
}

KesMagicMoveDefaultIntervalProvider::KesMagicMoveDefaultIntervalProvider(const ns::Dictionary &magicBuilds, KesTimeInterval defaultInterval)
{
    magicBuilds.forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
        const auto *key = dynamic_cast<const KesMagicMoveLayerKey *>(k.get());
        const auto *attributes = dynamic_cast<const ns::Dictionary *>(v.get());
        // Entries of unexpected classes are passed over; the return leaves only this entry's
        // callback.
        if (!key || !attributes) return;
        KesTimeInterval span = KesTimeIntervalEmptySeed;
        attributes->forEach([&](const KesObjectPtr &, const KesObjectPtr &b) {
            if (const auto *build = dynamic_cast<const KesMagicMoveBuild *>(b.get())) span = KesTimeIntervalUnion(span, build->timeInterval());
        });
        // A layer without usable builds must not touch its kind's span.
        if (KesTimeIntervalIsEmpty(span)) return;
        switch (key->buildKind()) {
        case KesBuildKind_BuildIn: m_buildIn = KesTimeIntervalUnion(m_buildIn, span); break;
        case KesBuildKind_BuildOut: m_buildOut = KesTimeIntervalUnion(m_buildOut, span); break;
        case KesBuildKind_Rebuild: m_rebuild = KesTimeIntervalUnion(m_rebuild, span); break;
        default: break;
        }
    });
    // Builds under keys of any other kind were not counted, so a dictionary holding only those
    // also ends with the default interval.
    if (KesTimeIntervalIsEmpty(m_buildIn) && KesTimeIntervalIsEmpty(m_buildOut) && KesTimeIntervalIsEmpty(m_rebuild)) {
        m_transition = defaultInterval;
        return;
    }
    m_transition = KesTimeIntervalEmptySeed;
    // Build-ins from 0 to 0.5 and build-outs from 0.4 to 1 give a transition from 0 to 1.
    for (KesTimeInterval i : {m_buildIn, m_buildOut, m_rebuild})
        if (!KesTimeIntervalIsEmpty(i)) m_transition = KesTimeIntervalUnion(m_transition, i);
}

KesTimeInterval KesMagicMoveDefaultIntervalProvider::defaultTimeIntervalForMagicMoveKey(const KesMagicMoveLayerKey &key) const
{
    const KesTimeInterval *own = nullptr;
    switch (key.buildKind()) {
    case KesBuildKind_BuildIn: own = &m_buildIn; break;
    case KesBuildKind_BuildOut: own = &m_buildOut; break;
    case KesBuildKind_Rebuild: own = &m_rebuild; break;
    default: break;
    }
    if (own && !KesTimeIntervalIsEmpty(*own)) return *own;
    if (!KesTimeIntervalIsEmpty(m_transition)) return m_transition;
    // Reached only when the transition's own interval is empty too, so the caller still gets a
    // usable one.
    return {0, 0.3};
}
