#pragma once
// The routing of transition cables: which cables a model shows, which side
// of each scene a cable leaves and enters, at which slot of that side, which
// cables run side by side as one bundle, in which direction each runs and
// in which order they stand. All transitions between the same two scenes,
// either way, form one connection with one port on one side of each scene;
// its events become a bundle between those two ports. Sides follow how the
// two frames lie (side by side: Right of the left scene to Left of the right
// one; one above the other: Bottom of the upper to Top of the lower), ports
// spread evenly along each side, and ports pair so that cables leave a side
// in the order their partners lie. While a new event's target is chosen the
// settings carry an imaginary event: one more cable without an event, to an
// imaginary 1 × 1 target at the pointer or to the target scene.
//
// Geometry is model space, each scene's constant frame (no context: the
// routing ignores animation and drivers). The answer is the cable handles
// themselves (KesGizmo_SceneTransition), with stubs of 13 at both ends.

#include "handles/KesCablePort.h"
#include "handles/KesGizmo_SceneTransition.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesEventNavigator.h"

#include <QtCore/QString>

#include <cstddef>
#include <vector>

// One routed scene pair, normalised so that the same pair seen from either
// scene compares equal: the smaller index first, the side that of the first
// index's scene (mirrored when the indexes came the other way round, or are
// equal).
class KesArcPathConnection {
public:
    KesArcPathConnection(std::size_t index1, std::size_t index2, KesCablePortSide side);
    static KesArcPathConnection arcPathConnectionWithSceneIndex1(std::size_t index1, std::size_t index2, KesCablePortSide side)
    {
        return KesArcPathConnection(index1, index2, side);
    }
    std::size_t sceneIndex1() const { return m_sceneIndex1; }
    std::size_t sceneIndex2() const { return m_sceneIndex2; }
    KesCablePortSide startSide() const { return m_startSide; }
    // The same pair made again with the side (mirrored when the indexes are equal).
    KesArcPathConnection connectionByChangingSide(KesCablePortSide side) const;
    bool connectsIndex(std::size_t index) const { return index == m_sceneIndex1 || index == m_sceneIndex2; }
    friend bool operator==(const KesArcPathConnection &, const KesArcPathConnection &) = default;
    // The two indexes combined (the side takes no part).
    KesHashValue hash() const;
    // "%lu (side: %lu) -> %lu".
    QString description() const;

private:
    std::size_t m_sceneIndex1;
    std::size_t m_sceneIndex2;
    KesCablePortSide m_startSide;
};

// The event key of an unordered scene pair: "%lu - %lu", the smaller index first.
QString KesArcPathEventKey(std::size_t index1, std::size_t index2);

// The cables of the model: horizontal ones before vertical ones, within an
// orientation by the first-side ports (Right ports from the top down, Top
// ports from left to right), within a pair by the events' order with the
// imaginary cable last. No scenes: none. An event whose scene or target
// names no scene of the model gets no cable.
std::vector<KesGizmo_SceneTransitionPtr> KesArcPathGizmosForModel(const KesModelPtr &model, const KesModelSettingsPtr &settings);

// Removes every connection that joins both indexes.
void KesArcPathRemoveConnectionsBetween(std::size_t index1, std::size_t index2, std::vector<KesArcPathConnection> &connections);
