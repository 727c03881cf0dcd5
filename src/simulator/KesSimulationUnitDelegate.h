#pragma once
// What a simulation unit tells the one above it (the driver for the root
// unit, the parent unit for a symbol unit): its running scene and context
// changed, a notification it sends upward, and a request for a picture of a
// scene (the unit that asked is passed up unchanged, so the driver knows
// whether to draw the scene's background). The owner of a running state also
// supplies the base context and the absolute time the state is built at, and
// itself as the delegate of the symbol units made for the state.

#include "model/KesScene.h"

#include <QtCore/QString>
#include <memory>

class KesContext;
class KesImage;
class KesSimulationUnit;
using KesContextPtr = std::shared_ptr<const KesContext>;
using KesImagePtr = std::shared_ptr<const KesImage>;

class KesSimulationUnitDelegate {
public:
    virtual ~KesSimulationUnitDelegate() = default;
    virtual void simulationUnitDidChangeRunningScene(KesSimulationUnit &unit, const KesScenePtr &scene) = 0;
    virtual void simulationUnitDidChangeRunningContext(KesSimulationUnit &unit, const KesContextPtr &context) = 0;
    virtual KesImagePtr simulationUnitMakeSnapshotOfScene(KesSimulationUnit &unit, const KesScenePtr &scene, const KesContextPtr &context) = 0;
    virtual void simulationUnitSendingNotification(KesSimulationUnit &unit, const QString &notification) = 0;
};
using KesSimulationUnitDelegatePtr = std::shared_ptr<KesSimulationUnitDelegate>;
using KesSimulationUnitDelegateWeakPtr = std::weak_ptr<KesSimulationUnitDelegate>;

class KesSimulationUnitRunningStateOwner : public KesSimulationUnitDelegate {
public:
    virtual KesContextPtr baseContext() const = 0;
    virtual double absoluteTime() const = 0;
    // The owner as the delegate of the symbol units its states make.
    virtual KesSimulationUnitDelegatePtr delegateForSymbolUnits() = 0;
};
