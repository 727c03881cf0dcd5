// One frame of 10,000 (and 100,000) animated number attributes: each has four
// keyframes joined by ease-in-out segments, evaluated at the frame's time in a
// context that holds no cached value for them. The peer is a loop over plain
// arrays doing the same mathematics (segment search, the curve solve, the
// interpolation), in the same program so that each ratio comes from one run.

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "values/KesEvaluationContext.h"
#include "values/KesNumber.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// One context serves a whole run: the loops write the frame's time into it, and every provider
// that asks gets that same time. The null from valueForProvider is what makes each evaluation
// compute afresh.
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
        // Four values need four times and three timing functions, one per segment. The second time
        // runs from 0.5 (i % 7 = 0) to 1.1 (i % 7 = 6), so it stays below 1.5 and the times keep
        // rising.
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
    const int count = static_cast<int>(state.range(0));
    // Built before the timed loop, so creating the keyframes is not measured.
    const auto attributes = makeAttributes(count);
    FrameContext context;
    int frame = 0;
    double sink = 0;
    for (auto _ : state) {
        context.time = (frame++ % 150) / 60.0; // sweep 2.5 s at 60 frames a second
        for (const auto &attribute : attributes) {
            const KesValuePtr value = attribute->valueInContext(&context);
            // The unchecked cast relies on the attributes being made with KesTypeNumber and on
            // valueInContext returning a value.
            sink += static_cast<const KesNumber *>(value.get())->doubleValue();
        }
    }
    // Using the sum keeps the compiler from dropping the evaluations as dead work.
    benchmark::DoNotOptimize(sink);
    state.counters["attributes"] = count;
}
BENCHMARK(BM_KeyframedFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The renderer's way: the double of each attribute.
void BM_KeyframedFrameDoubles(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const auto attributes = makeAttributes(count);
    FrameContext context;
    int frame = 0;
    double sink = 0;
    for (auto _ : state) {
        context.time = (frame++ % 150) / 60.0;
        // A plain double comes back, so the loop handles no value object and needs no cast; the
        // times and attributes match BM_KeyframedFrame.
        for (const auto &attribute : attributes) sink += KesValueProviderDoubleValueInContext(attribute.get(), &context);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["attributes"] = count;
}
BENCHMARK(BM_KeyframedFrameDoubles)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The peer: the same keyframes in plain arrays.
struct PlainAttribute {
    double times[4];
    double values[4];
};

// One coordinate of a cubic curve from 0 to 1 with control coordinates a and b; the start point's
// term is zero and left out.
double bezier(double a, double b, double s)
{
    const double r = 1 - s;
    return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
}

// Newton's method finds the s whose x coordinate is the given x, then the y there is returned. For
// x = 0.25 the first guess s = 0.25 gives 0.274375, and the step moves s to about 0.2248.
double easeInEaseOut(double x)
{
    constexpr double p1x = 0.42, p1y = 0, p2x = 0.58, p2y = 1;
    double s = x;
    for (int step = 0; step < 13; ++step) {
        const double residual = bezier(p1x, p2x, s) - x;
        if (residual == 0) break;
        const double r = 1 - s;
        // The divisor is the slope of x over s. It is at least 0.87 (at s = 0.5) between 0 and 1,
        // so it cannot be zero there.
        const double next = s - residual / (3 * r * r * p1x + 6 * r * s * (p2x - p1x) + 3 * s * s * (1 - p2x));
        const bool converged = next == s || std::fabs(residual) <= 1e-12;
        s = next;
        if (converged) break;
    }
    return bezier(p1y, p2y, s);
}

void BM_PlainArrayFrame(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<PlainAttribute> attributes(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double base = i % 97;
        // These formulas must stay equal to those in makeAttributes, or the ratio compares
        // different work.
        attributes[static_cast<std::size_t>(i)] = {{0, 0.5 + (i % 7) * 0.1, 1.5, 2.5}, {base, base + 40, base - 10, base + 5}};
    }
    int frame = 0;
    double sink = 0;
    for (auto _ : state) {
        const double t = (frame++ % 150) / 60.0;
        for (const PlainAttribute &a : attributes) {
            // The last value stands when no later key is found, so times at or past the end hold
            // it.
            double value = a.values[3];
            if (t <= a.times[0]) value = a.values[0];
            else
                for (int k = 1; k < 4; ++k)
                    if (t < a.times[k]) {
                        // The first key later than t closes the segment. For i = 0 and t = 0.25,
                        // the phase is 0.5 and the value 0 + 40 * 0.5 = 20. A time equal to an
                        // inner key starts the next segment at phase 0.
                        const double phase = easeInEaseOut((t - a.times[k - 1]) / (a.times[k] - a.times[k - 1]));
                        value = a.values[k - 1] + (a.values[k] - a.values[k - 1]) * phase;
                        break;
                    }
            sink += value;
        }
    }
    benchmark::DoNotOptimize(sink);
    state.counters["attributes"] = count;
}
BENCHMARK(BM_PlainArrayFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
