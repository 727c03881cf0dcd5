#pragma once
// The edit step the document benchmarks time, shared so every program times
// the same step: command 54 with a number sets the opacity of the last layer
// of the first scene (KesBenchOpacityCommand), a document environment that
// drops usage events and names the user, and the timed loop that alternates
// two opacities so each step is a real change and checks that each one added
// a version; and the landed step itself (BM_DocumentEditStep), one layer's
// opacity in S scenes of 100 layers, so every program that compares against
// it times the same document.

#include "document/KesDocument.h"
#include "editor/KesAction.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesUsageEventSink.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/NSScalars.h"

#include "KesBenchOpeningHistory.h"

#include <benchmark/benchmark.h>

#include <cstddef>

inline constexpr long KesBenchOpacityCommandNumber = 54;

// Command 54 with a number: the last layer of the first scene takes it as its opacity.
class KesBenchOpacityCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("BenchOpacityCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
    {
        return stream->currentEvent()->isCommand<ns::Number>(KesBenchOpacityCommandNumber);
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

// Usage events would go to the analytics queue (a settings write each).
class KesBenchDroppedUsageEvents final : public KesUsageEventSink {
public:
    void sendUsageEvent(const QString &, const ns::DictionaryPtr &) override {}
};

inline KesDocumentEnvironment KesBenchDocumentEnvironment(KesActionClassList actionClasses)
{
    static const KesInstalled<KesUsageEventSink>::Override dropped(std::make_shared<KesBenchDroppedUsageEvents>());
    KesDocumentEnvironment environment;
    environment.actionClasses = std::move(actionClasses);
    environment.prepareRepository = [](KesRepository &repository) {
        repository.setUsageEventSink([](const QString &) {});
        repository.setUserNameSource([] { return QStringLiteral("bench"); });
    };
    return environment;
}

// Times one step per iteration after `warmSteps` untimed ones; a step that
// added no version skips the benchmark with an error.
inline void KesBenchTimeEditSteps(benchmark::State &state, KesDocument &document, long command, int warmSteps = 0)
{
    const KesSystemEventStreamPtr streams[] = {
        KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, ns::Number::numberWithDouble(0.5))),
        KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, ns::Number::numberWithDouble(0.25))),
    };
    std::size_t step = 0;
    for (int warm = 0; warm < warmSteps; ++warm) document.processEventStream(streams[step++ % 2]);
    const std::size_t versionsBefore = document.repository()->allVersions().size(), stepsBefore = step;
    for (auto _ : state) document.processEventStream(streams[step++ % 2]);
    if (document.repository()->allVersions().size() != versionsBefore + step - stepsBefore) state.SkipWithError("an edit added no version");
    state.counters["versions"] = static_cast<double>(document.repository()->allVersions().size());
}

// The landed edit step: a document of S scenes of 100 layers (state.range(0)
// scenes) on the classes given, one opacity step per iteration.
inline void KesBenchDocumentEditStep(benchmark::State &state, KesActionClassList actionClasses)
{
    const int scenes = static_cast<int>(state.range(0));
    const KesDocumentPtr document = KesDocument::documentWithContext(KesContext::emptyContext()->replacingModel(KesBenchDocumentModel(scenes, 100)),
                                                                     KesBenchDocumentEnvironment(std::move(actionClasses)));
    KesBenchTimeEditSteps(state, *document, KesBenchOpacityCommandNumber);
    state.counters["layers"] = static_cast<double>(scenes * 100);
}

// Times opening the file through the document, as the application opens it,
// once per iteration; the previous document and its models are freed outside
// the measure. A file that does not open skips the benchmark with an error.
inline void KesBenchTimeOpeningDocument(benchmark::State &state, const QUrl &url, const KesDocumentEnvironment &environment)
{
    std::size_t versions = 0;
    KesDocumentPtr document;
    for (auto _ : state) {
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
        KesPlatformErrorPtr error;
        document = KesDocument::documentForURL(url, KesDocument::documentType(), &error, environment);
        if (!document) {
            state.SkipWithError("the file did not open");
            break;
        }
        versions = document->repository()->allVersions().size();
        benchmark::DoNotOptimize(document->documentContext().get());
    }
    state.counters["versions"] = static_cast<double>(versions);
}
