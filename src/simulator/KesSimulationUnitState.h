#pragma once
// The common base of a simulation unit's two pictures of the screen: the
// running state (what is shown, immutable) and the dirty state (the changes
// gathered since). It holds nothing itself.

class KesSimulationUnitState {
public:
    virtual ~KesSimulationUnitState() = default;
};
