// Bounds and boxes in a context of a group holding 1,000 layers: each
// sublayer's transform into the group, its outline flattened for that
// transform and the union of the outlines' boxes, computed afresh per call.
// Rectangles give four-point outlines; ovals are flattened curves; the box
// takes two outlines per sublayer (the second turned a quarter about Y).

#include "geometry/KesLayoutContext.h"
#include "model/KesLayer.h"
#include "platform/core/NSCollections.h"
#include "values/KesEvaluationContext.h"
#include "values/KesNumber.h"

#include <benchmark/benchmark.h>

namespace {

// Valid for every layer, at scene time 0, without overrides.
class BenchContext final : public KesLayerEvaluationContext, public KesLayoutContext, public KesEvaluationContext {
public:
    bool isValidForLayer(const KesLanguageLayer &) const override { return true; }
    const KesEvaluationContext *evaluationContext() const override { return this; }
    const KesLayoutContext &layoutContext() const override { return *this; }
    bool isValidForAxisLayout(const KesAxisLayout *) const override { return true; }
    double parentDimensionForAxisLayout(const KesAxisLayout *) const override { return 1000; }
    std::shared_ptr<const KesValue> valueForProvider(const KesValueProvider *) const override { return nullptr; }
    KesRecordingMode recordingMode() const override { return KesRecordingMode_Basic; }
    long timelineMode() const override { return 0; }
    double timeForClient(const KesValueProvider *) const override { return 0; }
};

// 1,000 layers on a 40 × 25 grid, every third one turned 30° about Z.
KesLayerPtr groupOf1000(KesLayerKind kind)
{
    KesLayerArray sublayers;
    for (int i = 0; i < 1000; ++i) {
        auto attributes = ns::MutableDictionary::dictionary();
        attributes->setObject(KesNumber::numberWithValue(double(i % 40) * 30), QStringLiteral("left"));
        attributes->setObject(KesNumber::numberWithValue(double(i / 40) * 30), QStringLiteral("top"));
        attributes->setObject(KesNumber::numberWithValue(20), QStringLiteral("width"));
        attributes->setObject(KesNumber::numberWithValue(20), QStringLiteral("height"));
        if (i % 3 == 0) attributes->setObject(KesNumber::numberWithValue(30), QStringLiteral("rotationZ"));
        sublayers.push_back(KesLayer::layerForKind(kind, QStringLiteral("L%1").arg(i), {}, attributes));
    }
    return KesLayer::layerForKind(KesLayerKind_Group, QStringLiteral("Group"), sublayers, nullptr);
}

void BM_ContentBoundsOfGroupOf1000(benchmark::State &state)
{
    const KesLayerPtr group = groupOf1000(static_cast<KesLayerKind>(state.range(0)));
    const BenchContext context;
    for (auto _ : state) {
        const cg::Rect bounds = group->contentBoundsInContext(context, 1.0);
        benchmark::DoNotOptimize(bounds);
        if (bounds.isNull()) state.SkipWithError("no bounds");
    }
}
BENCHMARK(BM_ContentBoundsOfGroupOf1000)->Arg(KesLayerKind_Rectangle)->Arg(KesLayerKind_Oval)->Unit(benchmark::kMicrosecond);

void BM_ContentBoxOfGroupOf1000(benchmark::State &state)
{
    const KesLayerPtr group = groupOf1000(static_cast<KesLayerKind>(state.range(0)));
    const BenchContext context;
    for (auto _ : state) {
        const KesBox box = group->contentBoxInContext(context, 1.0);
        benchmark::DoNotOptimize(box);
    }
}
BENCHMARK(BM_ContentBoxOfGroupOf1000)->Arg(KesLayerKind_Rectangle)->Arg(KesLayerKind_Oval)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
