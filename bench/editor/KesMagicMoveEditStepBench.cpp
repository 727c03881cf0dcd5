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

#include "KesBenchOpeningHistory.h"

#include <benchmark/benchmark.h>

namespace {

constexpr long opacityCommand = 55;
constexpr int kScenes = 100, kLayers = 100;

// Command 55 with a number: the last layer of the first scene takes it as its opacity.
class MagicMoveBenchOpacityCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("MagicMoveBenchOpacityCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
    {
        return stream->currentEvent()->isCommand<ns::Number>(opacityCommand);
    }
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
    {
        const double opacity = kes_cast<ns::Number>(stream->currentEvent()->commandData())->doubleValue();
        const KesModelPtr &model = context->model();
        delegate.setModel(KesBenchWithOpacity(model, model->scenes().front()->rootLayer()->sublayers().size() - 1, opacity));
        delegate.registerUndoWithName(QStringLiteral("Opacity"));
        return nullptr;
    }
};

class DroppedUsageEvents final : public KesUsageEventSink {
public:
    void sendUsageEvent(const QString &, const ns::DictionaryPtr &) override {}
};

KesDocumentEnvironment benchEnvironment()
{
    static const KesInstalled<KesUsageEventSink>::Override dropped(std::make_shared<DroppedUsageEvents>());
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{&KesActionClassOf<MagicMoveBenchOpacityCommand>()};
    environment.prepareRepository = [](KesRepository &repository) {
        repository.setUsageEventSink([](const QString &) {});
        repository.setUserNameSource([] { return QStringLiteral("bench"); });
    };
    return environment;
}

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
    const KesDocumentPtr document = KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(model), benchEnvironment());
    const KesSystemEventStreamPtr streams[] = {
        KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(opacityCommand, ns::Number::numberWithDouble(0.5))),
        KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(opacityCommand, ns::Number::numberWithDouble(0.25))),
    };
    std::size_t step = 0;
    const std::size_t versionsBefore = document->repository()->allVersions().size();
    for (auto _ : state) document->processEventStream(streams[step++ % 2]);
    if (document->repository()->allVersions().size() != versionsBefore + step) state.SkipWithError("an edit added no version");
    state.counters["events"] = static_cast<double>(document->documentContext()->model()->events().size());
    state.counters["layers"] = static_cast<double>(kScenes * kLayers);
}
BENCHMARK(BM_EditStepWithMagicMoves)->ArgName("magicMoves")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
