#pragma once
// The prototype engine's test documents and doubles: a unit delegate that
// records what a unit tells it, system events of a type at a scene point,
// and the fixture that runs a test on the manual clock with the manual input
// state and the widget application (the engine's widget is made, never shown).

#include "KesBeepCounter.h"
#include "KesEditorTestSupport.h"
#include "KesEventFixtures.h"
#include "KesTransitionFixtures.h"
#include "KesTestWidgetApplication.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "interaction/KesEffectDrag.h"
#include "simulator/KesSimulationInteractor.h"
#include "simulator/KesSimulationUnit.h"
#include "simulator/KesSimulationUnitDirtyState.h"
#include "simulator/KesSimulationUnitRunningState.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"

namespace kes_simulator_test {

using namespace kes_navigators;

// Records the unit's messages; snapshots are pictures of one texture token
// each (8 bytes, as the rasterizer's), counted.
class RecordingUnitDelegate final : public KesSimulationUnitDelegate {
public:
    void simulationUnitDidChangeRunningScene(KesSimulationUnit &, const KesScenePtr &scene) override { sceneChanges.push_back(scene); }
    void simulationUnitDidChangeRunningContext(KesSimulationUnit &, const KesContextPtr &context) override { contexts.push_back(context); }
    KesImagePtr simulationUnitMakeSnapshotOfScene(KesSimulationUnit &, const KesScenePtr &scene, const KesContextPtr &) override
    {
        snapshots.push_back(scene);
        const QByteArray token = QByteArray::number(qulonglong(snapshots.size())).rightJustified(8, '0');
        return KesImage::imageWithResource(KesImageResource::imageResourceWithUTI(KesUTI_MetalTexture, token, 1.0));
    }
    void simulationUnitSendingNotification(KesSimulationUnit &, const QString &notification) override { notifications << notification; }

    std::vector<KesScenePtr> sceneChanges;
    std::vector<KesContextPtr> contexts;
    std::vector<KesScenePtr> snapshots;
    QStringList notifications;
};

// A system event of the type at the scene point.
inline KesSystemEventPtr pointerEvent(std::uint64_t type, double x = 0, double y = 0, std::uint64_t pressCount = 0, long phase = 0)
{
    const KesMutableSystemEventPtr event = KesSystemEvent::eventWithType(type, nullptr, nullptr);
    event->setPointerPosition({x, y, 0});
    event->setPointerPressCount(pressCount);
    event->setGesturePhase(phase);
    return event;
}

inline KesContextPtr contextOf(const KesModelPtr &model) { return KesContext::emptyContext()->replacingModel(model); }

// An event whose effect is a beep.
inline KesEventPtr beepOn(const char *sceneName, const KesCausePtr &cause) { return event(sceneName, cause, KesEffectDebugBeep::effect()); }

template <class Cause>
KesCausePtr on(const char *layerName)
{
    return Cause::causeWithLayerName(QString::fromUtf8(layerName));
}

class KesSimulatorTest : public KesEventTest {
protected:
    void SetUp() override
    {
        KesTestWidgetApplication();
        KesEventTest::SetUp();
    }
    // A root unit playing the model from the scene, at the test's start.
    KesSimulationUnitPtr playing(const KesModelPtr &model, const char *sceneName)
    {
        KesSimulationUnitPtr unit = KesSimulationUnit::unitWithDelegate(delegate, clock->now(), nullptr);
        unit->updateBaseContext(contextOf(model), QString::fromUtf8(sceneName));
        unit->runningState();
        return unit;
    }
    // Moves the clock and the unit's time on.
    void advance(const KesSimulationUnitPtr &unit, double seconds)
    {
        clock->advance(seconds);
        unit->updateAbsoluteTime(clock->now());
    }

    std::shared_ptr<RecordingUnitDelegate> delegate = std::make_shared<RecordingUnitDelegate>();
};

} // namespace kes_simulator_test
