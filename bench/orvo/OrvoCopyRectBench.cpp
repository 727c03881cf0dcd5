// The renderer's per-frame costs on the machine's device (lavapipe without a
// GPU): COPY_RECT of a 1920 × 1080 region in a pass that waits, read back,
// against a memcpy of the same bytes in the same process, and the copy's pass
// alone; and an empty pass waited for, the floor of every frame.

#include "Orvo/Device/OrvoContext.h"
#include "Orvo/Device/OrvoDevice.h"
#include "Orvo/Operations/OrvoOperations.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t kOrvoBenchWidth = 1920;
constexpr std::int32_t kOrvoBenchHeight = 1080;
// The cast to size_t comes first, so the whole product is computed in that type: 1920 × 1080 × 4 =
// 8,294,400 bytes, four per pixel.
constexpr std::size_t kOrvoBenchBytes = std::size_t(kOrvoBenchWidth) * kOrvoBenchHeight * 4;

// Without a device the constructor returns early and all three pointers stay null, so a caller has
// to test renderer before it touches source or target.
struct OrvoCopyBench {
    OrvoRendererPtr renderer;
    OrvoBuffer_ColorPtr source, target;

    OrvoCopyBench()
    {
        const mtl::DevicePtr device = OrvoDevice::device();
        if (!device) return;
        renderer = OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(kOrvoBenchWidth, kOrvoBenchHeight));
        source = renderer->bufferLender()->borrowColorBufferWithSize(renderer->size(), 1, false, false, renderer);
        target = renderer->bufferLender()->borrowColorBufferWithSize(renderer->size(), 1, false, false, renderer);
        std::vector<std::uint8_t> pixels(kOrvoBenchBytes);
        // The cast keeps the low eight bits, so byte 37 gets 259 - 256 = 3; as 7 is odd, the
        // pattern runs through all 256 values before it repeats, every 64 pixels.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 7);
        // Rows are tightly packed at 1920 × 4 = 7,680 bytes, so 1,080 of them use up the vector
        // exactly.
        source->texture()->replaceRegion(mtl::Region::make2D(0, 0, kOrvoBenchWidth, kOrvoBenchHeight), 0, pixels.data(), kOrvoBenchWidth * 4);
        source->setUsedRect(source->totalRect());
    }
};

// The static is built on the first call and then shared by the GPU benchmarks, which keeps the
// upload out of their timed loops as long as they call this before the loop. The memcpy benchmark
// never calls it and so runs without a device too.
OrvoCopyBench &orvoCopyBench()
{
    static OrvoCopyBench bench;
    return bench;
}

void BM_OrvoCopyRectReadBack(benchmark::State &state)
{
    OrvoCopyBench &bench = orvoCopyBench();
    if (!bench.renderer) return state.SkipWithError("no GPU device");
    // Allocated and zero-filled once, before the timing, so the loop pays for neither.
    std::vector<std::uint8_t> back(kOrvoBenchBytes);
    const OrvoIntegralRect whole = bench.target->totalRect();
    for (auto _ : state) {
        OrvoContext::useWithRenderer(bench.renderer, OrvoMatrixIdentity(), OrvoAntialiasingJitter, 1, 0, true,
                                     [&](OrvoContext &context) { COPY_RECT(bench.target, whole, bench.source, whole, context); });
        bench.target->texture()->getBytes(back.data(), kOrvoBenchWidth * 4, mtl::Region::make2D(0, 0, kOrvoBenchWidth, kOrvoBenchHeight), 0);
        benchmark::DoNotOptimize(back.data());
    }
    // Each iteration counts the region once, although its bytes move twice (copy, then readback),
    // so the rate compares directly with the memcpy's.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(back.size()));
}
BENCHMARK(BM_OrvoCopyRectReadBack)->Unit(benchmark::kMillisecond);

// The copy's pass alone, waited for: the readback's share is the difference.
void BM_OrvoCopyRectWaited(benchmark::State &state)
{
    OrvoCopyBench &bench = orvoCopyBench();
    if (!bench.renderer) return state.SkipWithError("no GPU device");
    const OrvoIntegralRect whole = bench.target->totalRect();
    for (auto _ : state) {
        OrvoContext::useWithRenderer(bench.renderer, OrvoMatrixIdentity(), OrvoAntialiasingJitter, 1, 0, true,
                                     [&](OrvoContext &context) { COPY_RECT(bench.target, whole, bench.source, whole, context); });
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kOrvoBenchBytes));
}
BENCHMARK(BM_OrvoCopyRectWaited)->Unit(benchmark::kMillisecond);

void BM_OrvoMemcpySameBytes(benchmark::State &state)
{
    // Both constructors write every byte, so the pages are already touched when the timing starts.
    std::vector<std::uint8_t> from(kOrvoBenchBytes, 7);
    std::vector<std::uint8_t> to(kOrvoBenchBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        // Together with the escaped pointer above, this makes the compiler treat the copied bytes
        // as read; otherwise it could drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(from.size()));
}
BENCHMARK(BM_OrvoMemcpySameBytes)->Unit(benchmark::kMillisecond);

// Sets no byte count, as nothing is copied.
void BM_OrvoEmptyPassWaited(benchmark::State &state)
{
    OrvoCopyBench &bench = orvoCopyBench();
    if (!bench.renderer) return state.SkipWithError("no GPU device");
    for (auto _ : state) OrvoContext::useWithRenderer(bench.renderer, OrvoMatrixIdentity(), OrvoAntialiasingJitter, 1, 0, true, [](OrvoContext &) {});
}
BENCHMARK(BM_OrvoEmptyPassWaited)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
