// 1,000 events among 40 scenes brought up to date after one scene is
// renamed: clicks on a button, 750 of them holding a transition of their
// own, 250 sharing 50 snapshots in fives. Measured twice: the events alone through one scene
// diff (each shared transition updated once), and the whole replacing
// pipeline of the model. Shared transitions must come out shared.

#include "interaction/KesCausePointer.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEvent.h"
#include "model/KesModel.h"
#include "model/KesSceneDiff.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kScenes = 40;
constexpr int kEvents = 1000;
constexpr int kSharing = 5;

QString sceneName(int s) { return QStringLiteral("Scene %1").arg(s); }

struct Document {
    KesSceneArray scenes;
    KesModelEventSourceArray events;
};

Document document()
{
    Document d;
    for (int s = 0; s < kScenes; ++s)
        d.scenes.push_back(KesScene::sceneWithName(sceneName(s), cg::Rect(s * 400.0, 0, 320, 480),
                                                   {KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Button"))}));
    // Every event is a click on the scene's button, each with a cause of its own.
    const auto cause = [] { return KesCausePointerClick::causeWithLayerName(QStringLiteral("Button")); };
    // Own transitions: instant jumps over distinct scene pairs (s → s + k).
    const int own = kEvents - kEvents / 4;
    for (int i = 0; i < own; ++i) {
        const int s = i % kScenes;
        const int t = (s + 1 + i / kScenes) % kScenes;
        d.events.push_back(KesEvent::eventWithSceneName(sceneName(s), cause(), KesEffectTransition_Instant::transitionFromSceneNamed(sceneName(s), sceneName(t))));
    }
    // Shared transitions: one snapshot per pair, held by five events of its scene.
    for (int g = 0; g < kEvents / 4 / kSharing; ++g) {
        const int s = g % kScenes;
        const int t = (s + 1 + g / kScenes) % kScenes;
        const auto shared = KesEffectTransition_Snapshot::transitionFromSceneNamed(sceneName(s), sceneName(t), KesTransitionSnapshotStyle_PushLeft);
        for (int e = 0; e < kSharing; ++e) d.events.push_back(KesEvent::eventWithSceneName(sceneName(s), cause(), shared));
    }
    return d;
}

// Events 750 … 999 share in fives.
bool stillShared(const KesModelEventSourceArray &events)
{
    if (events.size() != static_cast<std::size_t>(kEvents)) return false;
    for (int i = kEvents - kEvents / 4; i < kEvents; i += kSharing)
        for (int e = 1; e < kSharing; ++e)
            if (events[i]->effect() != events[i + e]->effect()) return false;
    return true;
}

KesSceneArray renamedFirstScene(const KesSceneArray &scenes)
{
    KesSceneArray renamed = scenes;
    renamed[0] = renamed[0]->replacingName(QStringLiteral("Start"));
    return renamed;
}

void BM_EventsFollowASceneRename(benchmark::State &state)
{
    const Document d = document();
    const KesSceneDiffPtr diff = KesSceneDiff::diffFromOldScenes(d.scenes, renamedFirstScene(d.scenes));
    for (auto _ : state) {
        KesSharedUpdatedEffects shared;
        KesModelEventSourceArray updated;
        updated.reserve(d.events.size());
        for (const KesModelEventSourcePtr &event : d.events)
            if (KesModelEventSourcePtr e = event->updatingForSceneDiff(*diff, shared)) updated.push_back(std::move(e));
        benchmark::DoNotOptimize(updated);
        if (!stillShared(updated)) state.SkipWithError("shared transitions were split");
    }
}
BENCHMARK(BM_EventsFollowASceneRename)->Unit(benchmark::kMicrosecond);

void BM_ModelReplacingScenesWithASceneRenamed(benchmark::State &state)
{
    const Document d = document();
    const KesModelPtr model = KesModel::modelWithScenes(d.scenes, d.events);
    const KesSceneArray renamed = renamedFirstScene(model->scenes());
    for (auto _ : state) {
        const KesModelPtr result = model->replacingScenes(renamed);
        benchmark::DoNotOptimize(result);
        if (!stillShared(result->events()) || result->events()[0]->sceneName() != QStringLiteral("Start"))
            state.SkipWithError("events were not brought up to date");
    }
}
BENCHMARK(BM_ModelReplacingScenesWithASceneRenamed)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
