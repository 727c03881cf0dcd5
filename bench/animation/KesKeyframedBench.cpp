// One frame of 10,000 animated number attributes: each has four keyframes
// joined by ease-in-out segments, evaluated at the frame's time in a context
// that holds no cached value for them.

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "values/KesEvaluationContext.h"
#include "values/KesNumber.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct FrameContext : KesEvaluationContext {
    double time = 0;
    KesValuePtr valueForProvider(const KesValueProvider *) const override { return nullptr; }
    KesRecordingMode recordingMode() const override { return KesRecordingMode_Basic; }
    long timelineMode() const override { return 0; }
    double timeForClient(const KesValueProvider *) const override { return time; }
};

std::vector<KesValueProvider_KeyframedPtr> makeAttributes(int count)
{
    std::vector<KesValueProvider_KeyframedPtr> attributes;
    attributes.reserve(count);
    const auto ease = KesTimingFunction_EaseInEaseOut::timingFunction();
    for (int i = 0; i < count; ++i) {
        const double base = i % 97;
        attributes.push_back(KesValueProvider_Keyframed::keyFrameValueProviderWithType(
            KesTypeNumber, nullptr,
            {KesNumber::numberWithValue(base), KesNumber::numberWithValue(base + 40), KesNumber::numberWithValue(base - 10),
             KesNumber::numberWithValue(base + 5)},
            {0, 0.5 + (i % 7) * 0.1, 1.5, 2.5}, {ease, ease, ease}, nullptr, nullptr));
    }
    return attributes;
}

void BM_KeyframedFrame(benchmark::State &state)
{
    const auto attributes = makeAttributes(10000);
    FrameContext context;
    int frame = 0;
    double sink = 0;
    for (auto _ : state) {
        context.time = (frame++ % 150) / 60.0; // sweep 2.5 s at 60 frames a second
        for (const auto &attribute : attributes) {
            const KesValuePtr value = attribute->valueInContext(&context);
            sink += static_cast<const KesNumber *>(value.get())->doubleValue();
        }
    }
    benchmark::DoNotOptimize(sink);
    state.counters["attributes"] = 10000;
}
BENCHMARK(BM_KeyframedFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
