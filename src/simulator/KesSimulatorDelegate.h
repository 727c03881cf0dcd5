#pragma once
// What the prototype player's view learns from its simulator: the root
// unit's running scene changed.

#include "model/KesScene.h"

#include <memory>

class KesSimulator;

class KesSimulatorDelegate {
public:
    virtual ~KesSimulatorDelegate() = default;
    virtual void simulatorDidChangeScene(KesSimulator &simulator, const KesScenePtr &scene) = 0;
};
using KesSimulatorDelegatePtr = std::shared_ptr<KesSimulatorDelegate>;
using KesSimulatorDelegateWeakPtr = std::weak_ptr<KesSimulatorDelegate>;
