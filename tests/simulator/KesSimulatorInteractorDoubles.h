/*
 * Lets a test drive one KesSimulationInteractor, or a tree of them, with the test itself in the
 * simulator's place. The interactor calls back through the delegate overrides, which either append
 * to public lists for the test to read or hand the message to the interactor of a parent or child
 * double. Children are keyed by layer name, and that key is the address for commands and named
 * system events. A test builds units with make, links them with adopt and calls tick on the
 * topmost one.
 */
#pragma once
// A unit double for interactor tests: owns one interactor, routes commands,
// notifications and broadcast events to the doubles of its nested symbols
// as a unit does, records what the interactor asks of it, and plays a magic
// drag by giving the interactor a scene of its own with the layer placed
// where the test says it stands at the transition's start and end.

#include "KesSimulatorTestSupport.h"

#include "interaction/KesEffectTransition.h"
#include "interaction/KesEffectTransition_MagicMove.h"

#include <map>

namespace kes_simulator_test {

// The player's tick.
inline constexpr double kTick = 1.0 / 60;

class FakeUnit final : public KesSimulationInteractorDelegate, public std::enable_shared_from_this<FakeUnit> {
public:
    static std::shared_ptr<FakeUnit> make(const KesModelPtr &model, const char *sceneName, const char *layerName = nullptr)
    {
        auto unit = std::make_shared<FakeUnit>();
        unit->model = model;
        unit->layerName = layerName ? QString::fromUtf8(layerName) : QString();
        // The interactor takes the unit as its delegate, so the unit must already be held by a
        // shared_ptr here. The model and the interactor must both be set before show, which uses
        // them.
        unit->interactor = std::make_shared<KesSimulationInteractor>(unit);
        unit->show(QString::fromUtf8(sceneName));
        return unit;
    }
    // Gives the interactor the model's scene of that name and its events.
    void show(const QString &sceneName, const KesScenePtr &replacement = nullptr)
    {
        // A replacement wins and the name is then ignored. Otherwise the model must have a scene
        // of that name, because the event filter below reads scene->name().
        const KesScenePtr scene = replacement ? replacement : model->sceneWithName(sceneName);
        KesEventArray events;
        for (const auto &source : model->events())
            if (auto event = std::dynamic_pointer_cast<const KesEvent>(source); event && event->sceneName() == scene->name()) events.push_back(event);
        shown = scene;
        // The context's model holds this scene alone, so a lookup through the context cannot reach
        // the model's other scenes.
        interactor->updateScene(scene, events, KesContext::emptyContext()->replacingModel(KesModel::modelWithScenes({scene}, {})));
    }
    // The parent shares ownership of the child and the child points back with a raw pointer, so
    // there is no ownership cycle, but the parent must outlive the child's use of it. The child's
    // layerName must be set first, as it becomes the key.
    void adopt(const std::shared_ptr<FakeUnit> &child)
    {
        children[child->layerName] = child;
        child->parent = this;
    }
    // One tick's messages over the tree: all dispatch, then all interpret.
    void dispatchAll()
    {
        interactor->dispatchSentCommandsAndNotifications();
        for (auto &[name, child] : children) child->dispatchAll();
    }
    void interpretAll()
    {
        interactor->interpretReceivedCommandsAndNotifications();
        for (auto &[name, child] : children) child->interpretAll();
    }
    void tick()
    {
        dispatchAll();
        interpretAll();
    }

    // Only the target's name is recorded; the unit stays on its scene.
    void interactorPerformTransitionEffect(KesSimulationInteractor &, const KesEffectTransition &effect) override { transitions << effect.targetSceneName(); }
    void interactorUpdateScrollOffsetOfLayerNamed(KesSimulationInteractor &, const QString &name, KesAxis axis, double value) override
    {
        scrollUpdates.push_back({name, axis, value});
    }
    void interactorUpdateDragPositionOfLayerNamed(KesSimulationInteractor &, const QString &name, KesAxis axis, double value) override
    {
        dragUpdates.push_back({name, axis, value});
    }
    // Any time other than exactly 0 counts as the end: 0 gives travelStart, 0.5 gives travelEnd.
    // The layer asked about makes no difference.
    KesPoint2D interactorPositionInSceneForLayer(KesSimulationInteractor &, const KesLayerPtr &, double sceneTime) override
    {
        return sceneTime == 0 ? travelStart : travelEnd;
    }
    QString interactorWillBeginMagicDragFromLayerNamed(KesSimulationInteractor &, const QString &name, const KesEffectTransition_MagicMove &) override
    {
        magicDragBegins << name;
        // The scene is swapped before the name is returned, so the interactor already has the
        // transition's scene when it learns what the layer is called there.
        if (transitionScene) show(QString(), transitionScene);
        return renamedTo.value_or(name);
    }
    void interactorUpdateMagicDragTimeTo(KesSimulationInteractor &, double time) override { magicDragTimes.push_back(time); }
    void interactorFinishMagicDragInSceneNamed(KesSimulationInteractor &, const QString &sceneName, double sceneTime, bool inDestination) override
    {
        finishes.push_back({sceneName, sceneTime, inDestination});
        show(sceneName);
    }
    QString loggingIdentifier() const override { return layerName.isEmpty() ? QStringLiteral("Root") : layerName; }
    bool isRoot() const override { return parent == nullptr; }
    bool interactorPropagateSystemEventToAllChildren(KesSimulationInteractor &, const KesSystemEventPtr &event) override
    {
        bool result = false;
        // The |= does not short-circuit, so each child gets the event even after an earlier one
        // has reported true.
        for (auto &[name, child] : children) result |= child->interactor->interpretSystemEvent(event);
        return result;
    }
    bool interactorPropagateSystemEventToChildForLayerName(KesSimulationInteractor &, const KesSystemEventPtr &event, const QString &name) override
    {
        const auto found = children.find(name);
        return found != children.end() && found->second->interactor->interpretSystemEvent(event);
    }
    bool interactorPropagatePointerPositionToAllChildren(KesSimulationInteractor &, KesPoint3D) override { return false; }
    void interactorDispatchNotificationToParent(KesSimulationInteractor &, const QString &notification) override
    {
        // The child reports under its own layerName, the key adopt stored it by. A unit without a
        // parent drops the notification.
        if (parent) parent->interactor->receiveNotificationFromChildNamed(notification, layerName);
    }
    void interactorDispatchCommandToChildNamed(KesSimulationInteractor &, const QString &command, const QString &name) override
    {
        if (const auto found = children.find(name); found != children.end()) found->second->interactor->receiveCommandFromParent(command);
    }

    struct Update {
        QString layerName;
        KesAxis axis;
        double value;
    };
    struct Finish {
        QString sceneName;
        double sceneTime;
        bool inDestination;
    };

    KesModelPtr model;
    QString layerName;
    KesSimulationInteractorPtr interactor;
    KesScenePtr shown;
    FakeUnit *parent = nullptr;
    std::map<QString, std::shared_ptr<FakeUnit>> children;
    QStringList transitions;
    std::vector<Update> scrollUpdates, dragUpdates;
    // The magic drag's scene, the name the layer carries there, and where it stands.
    KesScenePtr transitionScene;
    std::optional<QString> renamedTo;
    KesPoint2D travelStart{0, 0}, travelEnd{0, 0};
    QStringList magicDragBegins;
    std::vector<double> magicDragTimes;
    std::vector<Finish> finishes;
};
using FakeUnitPtr = std::shared_ptr<FakeUnit>;

// Which effects ran, by the notifications they queue.
inline KesEffectPtr note(const char *what) { return KesEffectNotification::effectWithNotification(qs(what)); }

inline QStringList sentNotifications(const KesSimulationInteractor &interactor)
{
    QStringList names;
    // A notification without a name is listed as an empty string, so positions in the list still
    // match the order of sending.
    for (const auto &notification : interactor.notificationsSent()) names << notification->notification().value_or(QString());
    return names;
}

} // namespace kes_simulator_test
