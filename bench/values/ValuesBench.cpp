// Colour conversion between spaces and gradient sampling.

#include "platform/color/CGColorSpace.h"
#include "values/KesGradient.h"
#include "values/WDMRGB.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ConvertColour(benchmark::State &state, WDMRGBSpace from, WDMRGBSpace to)
{
    // Done ahead of the loop so that this one-time cost stays out of the timing.
    WDMRGBConvertToSpace(to, {from, 0.5, 0.5, 0.5}); // builds and caches the transform
    double r = 0.1;
    for (auto _ : state) {
        const WDMRGB out = WDMRGBConvertToSpace(to, {from, r, 0.4, 0.7});
        benchmark::DoNotOptimize(out);
        // Red climbs from 0.1 to about 0.9 and starts over, some 800 different inputs, so the loop
        // does not convert one constant colour.
        r = r < 0.9 ? r + 0.001 : 0.1;
    }
    state.counters["conversions/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_ConvertColour, sRGB_to_DisplayP3, WDMRGBSpace_SRGB, WDMRGBSpace_DisplayP3);
BENCHMARK_CAPTURE(BM_ConvertColour, DisplayP3_to_sRGB, WDMRGBSpace_DisplayP3, WDMRGBSpace_SRGB);
BENCHMARK_CAPTURE(BM_ConvertColour, sRGB_to_LinearSRGB, WDMRGBSpace_SRGB, WDMRGBSpace_LinearSRGB);
// Source and target are equal here, which shows what a call costs when the space does not change.
BENCHMARK_CAPTURE(BM_ConvertColour, sRGB_to_sRGB_same_space, WDMRGBSpace_SRGB, WDMRGBSpace_SRGB);

void BM_ConvertPixels(benchmark::State &state)
{
    std::vector<float> pixels(size_t(state.range(0)) * 4, 0.5f);
    const cg::ColorSpace *srgb = cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB);
    const cg::ColorSpace *p3 = cg::ColorSpaceGetNamed(cg::ColorSpaceName::DisplayP3);
    for (auto _ : state) {
        // The buffer is not refilled between iterations, so each call starts from what the last
        // one left in it.
        cg::ColorConvertRGBAPixels(srgb, p3, pixels.data(), size_t(state.range(0)));
        benchmark::ClobberMemory();
    }
    // Counted per pixel, not per call: with Arg(1024), each iteration adds 1024, which makes the
    // rate comparable with the single-colour benchmarks.
    state.counters["conversions/s"] = benchmark::Counter(double(state.iterations() * state.range(0)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertPixels)->Arg(1024);

void BM_HSBToRGB(benchmark::State &state)
{
    double h = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(WDMRGBFromHSB({WDMRGBSpace_SRGB, h, 0.8, 0.9}));
        h += 0.001;
    }
    state.counters["conversions/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HSBToRGB);

// Spreads the hues evenly from 0 and stops short of 1, where the hue circle would meet its start
// again: 4 stops get 0, 0.25, 0.5 and 0.75.
KesGradientPtr gradientOf(std::size_t stops)
{
    KesColorArray colors;
    for (std::size_t i = 0; i < stops; ++i) colors.push_back(KesColor::colorWithHue(double(i) / double(stops), 1, 1, 1));
    return KesGradient::gradientWithColors(colors);
}

void BM_GradientSample(benchmark::State &state)
{
    const KesGradientPtr g = gradientOf(std::size_t(state.range(0)));
    double x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g->interpolatedColorAtLocation(x));
        // A sweep takes 1430 samples; the last lies just past the end, at about 1.0003, before x
        // returns to 0.
        x = x < 1 ? x + 0.0007 : 0;
    }
    state.counters["samples/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GradientSample)->Arg(2)->Arg(8)->Arg(32);

void BM_GradientSmooth(benchmark::State &state)
{
    const KesGradientPtr g = gradientOf(std::size_t(state.range(0)));
    KesColorArray colors;
    std::vector<double> locations;
    for (auto _ : state) {
        g->getSmoothGradientColors(&colors, &locations);
        benchmark::DoNotOptimize(colors.data());
    }
}
BENCHMARK(BM_GradientSmooth)->Arg(2)->Arg(8);

void BM_GradientInterpolateDifferentCounts(benchmark::State &state)
{
    // Three stops against five, so the two lists cannot be paired one to one.
    const KesGradientPtr a = gradientOf(3), b = gradientOf(5);
    for (auto _ : state) benchmark::DoNotOptimize(a->interpolateToValue(b, 0.4));
}
BENCHMARK(BM_GradientInterpolateDifferentCounts);

} // namespace

// No Qt application exists in this program, so code measured here must not need one.
BENCHMARK_MAIN();
