// One edit step on a document whose scenes are joined by magic moves, beside
// the same document without transitions in the same run: 100 scenes of 100
// layers (the layers of every scene share their names, so each magic move
// pairs all of them), and 200 magic moves, two from each scene (to the next
// scene and the one after), each on a tap of a layer of its own scene and
// carrying the builds its first update gave it. The step is the document's
// own (KesDocumentBench.cpp): a command switches the opacity of the last
// layer of the first scene, the repository adds the version, the processor
// publishes the new context; every magic move naming that scene is updated
// for the change on the way.
//
// Goal: the step with the magic moves within 1.5× of the step without.

#include "document/KesDocument.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesUsageEventSink.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "interaction/KesEvent.h"
#include "model/KesSceneDiff.h"
#include "navigators/KesMagicMoveUpdater.h"
#include "platform/core/NSScalars.h"

#include "KesBenchEditSteps.h"
#include "KesBenchOpeningHistory.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kScenes = 100, kLayers = 100;

// The document's model: the scenes, and with `transitions` the magic moves,
// each with the builds an update over its unchanged scenes gives it.
KesModelPtr benchModel(bool transitions)
{
    const KesModelPtr plain = KesBenchDocumentModel(kScenes, kLayers);
    if (!transitions) return plain;
    KesInstallMagicMoveUpdater();
    const KesSceneArray &scenes = plain->scenes();
    const KesSceneDiffPtr unchanged = KesSceneDiff::diffFromOldScenes(scenes, scenes);
    KesModelEventSourceArray events;
    for (int s = 0; s < kScenes; ++s)
        for (int step = 1; step <= 2; ++step) {
            const KesScenePtr &source = scenes[static_cast<std::size_t>(s)], &target = scenes[static_cast<std::size_t>((s + step) % kScenes)];
            const KesEffectTransition_MagicMovePtr fresh = KesEffectTransition_MagicMove::transitionFromSceneNamed(source->name(), target->name());
            const KesEffectTransition_MagicMovePtr built = KesMagicMoveUpdater::updatedMagicMove(fresh, *unchanged);
            events.push_back(KesEvent::eventWithSceneName(source->name(), KesCausePointerClick::causeWithLayerName(QStringLiteral("Layer %1").arg(step)),
                                                          built ? built : fresh));
        }
    return KesModel::modelWithScenes(scenes, events);
}

void BM_EditStepWithMagicMoves(benchmark::State &state)
{
    const bool transitions = state.range(0) != 0;
    const KesModelPtr model = benchModel(transitions);
    const KesDocumentPtr document = KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(model),
                                                                     KesBenchDocumentEnvironment({&KesActionClassOf<KesBenchOpacityCommand>()}));
    KesBenchTimeEditSteps(state, *document, KesBenchOpacityCommandNumber);
    state.counters["events"] = static_cast<double>(document->documentContext()->model()->events().size());
    state.counters["layers"] = static_cast<double>(kScenes * kLayers);
}
BENCHMARK(BM_EditStepWithMagicMoves)->ArgName("magicMoves")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
