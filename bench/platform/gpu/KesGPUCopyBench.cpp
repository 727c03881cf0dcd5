// The GPU layer's per-frame costs on the machine's device (lavapipe without
// a GPU): a 1920 × 1080 rect copied by a kernel and read back, against a
// memcpy of the same bytes in the same process, and an empty command buffer
// committed and waited for, the floor of every frame.

#include "platform/gpu/MTLDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// Measures what moving one full frame of pixels through the GPU costs, as a whole and in parts.
// The GPU benchmarks share one lazily built set of device, queue, pipeline and two textures, and
// each checks the device before touching the rest, since nothing else exists without it. The
// source is filled once during that setup; the copy helper then encodes, commits and blocks, so a
// readback that follows it sees finished pixels. The memory copy uses no GPU state and runs on a
// machine without a device.
mtl::LibrarySource KesGPUBenchShaders();

namespace {

constexpr std::uint32_t kBenchWidth = 1920;
constexpr std::uint32_t kBenchHeight = 1080;

struct GPUBench {
    // Set before the constructor body runs, so the body can test it; when it is null, the members
    // below stay null too.
    mtl::DevicePtr device = mtl::Device::systemDefaultDevice();
    mtl::CommandQueuePtr queue;
    mtl::ComputePipelineStatePtr copy;
    mtl::TexturePtr source, target;

    GPUBench()
    {
        if (!device) return;
        queue = device->newCommandQueue();
        copy = device->newComputePipelineState(device->newLibrary(KesGPUBenchShaders())->newFunction(QStringLiteral("gpuBenchCopyRect")));
        mtl::TextureDescriptor descriptor;
        descriptor.width = kBenchWidth;
        descriptor.height = kBenchHeight;
        descriptor.usage = mtl::TextureUsageShaderRead | mtl::TextureUsageShaderWrite;
        source = device->newTexture(descriptor);
        target = device->newTexture(descriptor);
        std::vector<std::uint8_t> pixels(std::size_t(kBenchWidth) * kBenchHeight * 4);
        // The byte wraps modulo 256: index 37 gives 259, stored as 3. As 7 is odd, all 256 values
        // occur before the pattern repeats.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 7);
        // The last argument is the row stride in bytes: 1920 × 4 = 7680, with no padding between
        // rows.
        source->replaceRegion(mtl::Region::make2D(0, 0, kBenchWidth, kBenchHeight), 0, pixels.data(), kBenchWidth * 4);
    }
};

GPUBench &gpuBench()
{
    // Built on the first call, which each benchmark makes before its timed loop, so setup is never
    // measured.
    static GPUBench bench;
    return bench;
}

// The copy kernel over the whole target, committed and waited for.
void copyWholeSourceAndWait(GPUBench &bench)
{
    // Two identical groups of four, both covering the full 1920 × 1080 area from the origin.
    const std::int32_t rects[8] = {0, 0, std::int32_t(kBenchWidth), std::int32_t(kBenchHeight), 0, 0, std::int32_t(kBenchWidth),
                                   std::int32_t(kBenchHeight)};
    const mtl::CommandBufferPtr commandBuffer = bench.queue->commandBuffer();
    const mtl::ComputeCommandEncoderPtr encoder = commandBuffer->computeCommandEncoder();
    encoder->setComputePipelineState(bench.copy);
    encoder->setTexture(bench.target, 0);
    encoder->setTexture(bench.source, 1);
    encoder->setBytes(rects, sizeof rects, 0);
    // One thread per pixel, 2,073,600 in all.
    encoder->dispatchThreads({kBenchWidth, kBenchHeight, 1});
    encoder->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
}

void BM_GPUCopyRectReadBack(benchmark::State &state)
{
    GPUBench &bench = gpuBench();
    if (!bench.device) return state.SkipWithError("no GPU device");
    // Allocated once outside the loop, 8,294,400 bytes, so only the transfer is timed.
    std::vector<std::uint8_t> back(std::size_t(kBenchWidth) * kBenchHeight * 4);
    for (auto _ : state) {
        copyWholeSourceAndWait(bench);
        bench.target->getBytes(back.data(), kBenchWidth * 4, mtl::Region::make2D(0, 0, kBenchWidth, kBenchHeight), 0);
        benchmark::DoNotOptimize(back.data());
    }
    // Counts the frame's bytes once per iteration, although they are copied and then read back, so
    // the rate compares directly with the memcpy one.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(back.size()));
}
BENCHMARK(BM_GPUCopyRectReadBack)->Unit(benchmark::kMillisecond);

// The two halves of the row above: the kernel alone, and the readback alone.
void BM_GPUCopyRectOnly(benchmark::State &state)
{
    GPUBench &bench = gpuBench();
    if (!bench.device) return state.SkipWithError("no GPU device");
    for (auto _ : state) {
        copyWholeSourceAndWait(bench);
    }
}
BENCHMARK(BM_GPUCopyRectOnly)->Unit(benchmark::kMillisecond);

void BM_GPUReadBackOnly(benchmark::State &state)
{
    GPUBench &bench = gpuBench();
    if (!bench.device) return state.SkipWithError("no GPU device");
    std::vector<std::uint8_t> back(std::size_t(kBenchWidth) * kBenchHeight * 4);
    for (auto _ : state) {
        // No copy is submitted here, so the call reads whatever the target already holds; only its
        // duration matters.
        bench.target->getBytes(back.data(), kBenchWidth * 4, mtl::Region::make2D(0, 0, kBenchWidth, kBenchHeight), 0);
        benchmark::DoNotOptimize(back.data());
    }
}
BENCHMARK(BM_GPUReadBackOnly)->Unit(benchmark::kMillisecond);

// The peer: the same bytes copied in memory.
void BM_MemcpyOfTheSameBytes(benchmark::State &state)
{
    // Both vectors are filled here, so their pages are already touched before timing starts.
    std::vector<std::uint8_t> from(std::size_t(kBenchWidth) * kBenchHeight * 4, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat the written bytes as observed, so the memcpy can't be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(from.size()));
}
BENCHMARK(BM_MemcpyOfTheSameBytes)->Unit(benchmark::kMillisecond);

void BM_GPUEmptyCommandBufferWaited(benchmark::State &state)
{
    GPUBench &bench = gpuBench();
    if (!bench.device) return state.SkipWithError("no GPU device");
    for (auto _ : state) {
        // A command buffer can be committed only once, so each iteration needs a new one.
        const mtl::CommandBufferPtr commandBuffer = bench.queue->commandBuffer();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
    }
}
BENCHMARK(BM_GPUEmptyCommandBufferWaited)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
