/*
 * Exercises the GPU device layer end to end through the `device` that the fixture supplies: object
 * creation and its refusals, pixel upload and readback, buffers, shader functions and pipelines,
 * and the frame texture cache. Pixel tests share one path: `gpuTestTexture` fills a descriptor,
 * the device makes the texture, `replaceRegion` uploads known bytes and `getBytes` reads them back
 * for a bytewise comparison. Refusals are checked as a null result together with the code left in
 * a `KesError`.
 */
#include "platform/gpu/MTLDevice.h"

#include "KesGPUTestShaders.h"
#include "KesTestGPU.h"
#include "platform/gpu/CVMetalTextureCache.h"

#include <QtCore/QByteArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>
#include <vector>

namespace {

class MTLDeviceTest : public KesGPUTest {};

// Sample count and mipmap levels keep the descriptor's defaults; tests that need others set them
// on the returned copy.
mtl::TextureDescriptor gpuTestTexture(std::uint32_t width, std::uint32_t height, mtl::PixelFormat format = mtl::PixelFormat::BGRA8Unorm)
{
    mtl::TextureDescriptor descriptor;
    descriptor.pixelFormat = format;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.usage = mtl::TextureUsageShaderRead | mtl::TextureUsageShaderWrite;
    return descriptor;
}

} // namespace

TEST_F(MTLDeviceTest, OneSharedDeviceForEveryCaller)
{
    // Sized before the threads start, so each writes its own element without a lock and the vector
    // never reallocates under them.
    std::vector<mtl::DevicePtr> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = mtl::Device::systemDefaultDevice(); });
    // Joining first makes the threads' writes visible here; reading `seen` earlier would be a data
    // race.
    for (std::thread &thread : threads) thread.join();
    for (const mtl::DevicePtr &other : seen) EXPECT_EQ(other, device);
    EXPECT_FALSE(device->name().isEmpty());
    EXPECT_GE(device->maxTextureSize(), 4096u);
}

TEST_F(MTLDeviceTest, RefusesTexturesItCannotMake)
{
    struct Case {
        const char *name;
        std::uint32_t width, height, samples, levels;
    };
    const std::uint32_t past = device->maxTextureSize() + 1;
    // Each row breaks one limit. A 4 by 4 texture halves to 2 and then 1, which makes three
    // levels, so asking for four is one too many.
    for (const Case &c : {Case{"zero width", 0, 10, 1, 1}, Case{"zero height", 10, 0, 1, 1}, Case{"past the limit", past, 1, 1, 1},
                          Case{"three samples", 8, 8, 3, 1}, Case{"too many levels", 4, 4, 1, 4}}) {
        SCOPED_TRACE(c.name);
        mtl::TextureDescriptor descriptor = gpuTestTexture(c.width, c.height);
        descriptor.sampleCount = c.samples;
        descriptor.mipmapLevelCount = c.levels;
        // Declared inside the loop so that a code left by one case can't satisfy the next.
        KesError error;
        EXPECT_FALSE(device->newTexture(descriptor, &error));
        EXPECT_EQ(error.domain, mtl::KesGPUErrorDomain);
        EXPECT_EQ(error.code, mtl::GPUErrorInvalidArgument);
    }
    mtl::TextureDescriptor multisample = gpuTestTexture(8, 8);
    multisample.sampleCount = 4;
    multisample.usage |= mtl::TextureUsageRenderTarget;
    const mtl::TexturePtr texture = device->newTexture(multisample);
    ASSERT_TRUE(texture);
    // The descriptor never names a texture type; the multisample type has to follow from the
    // sample count.
    EXPECT_EQ(texture->textureType(), mtl::TextureType::Type2DMultisample);
    EXPECT_EQ(texture->sampleCount(), 4u);
}

TEST_F(MTLDeviceTest, PixelsKeepTheirByteOrderAtTheBoundary)
{
    // Blue, green, red, alpha bytes go in and come out as they were, for a
    // whole texture and for a region of it.
    const mtl::TexturePtr texture = device->newTexture(gpuTestTexture(4, 2));
    ASSERT_TRUE(texture);
    std::array<std::uint8_t, 32> bytes{};
    // The values run from 3 to 7 × 31 + 3 = 220 without wrapping, so all 32 bytes differ and any
    // swapped channel or shifted pixel shows.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(7 * i + 3);
    texture->replaceRegion(mtl::Region::make2D(0, 0, 4, 2), 0, bytes.data(), 16);
    std::array<std::uint8_t, 32> back{};
    texture->getBytes(back.data(), 16, mtl::Region::make2D(0, 0, 4, 2), 0);
    EXPECT_EQ(back, bytes);
    std::array<std::uint8_t, 8> region{};
    texture->getBytes(region.data(), 8, mtl::Region::make2D(2, 1, 2, 1), 0);
    // The region starts at column 2 of row 1, which is byte (1 × 4 + 2) × 4 = 24, and covers the
    // last two pixels.
    EXPECT_EQ(0, std::memcmp(region.data(), bytes.data() + 24, 8));

    const mtl::TexturePtr depth = device->newTexture(gpuTestTexture(3, 1, mtl::PixelFormat::R32Float));
    ASSERT_TRUE(depth);
    // Infinity and 1e30 would not survive clamping to 0–1 or a narrower format, and `memcmp`
    // demands the same bits back.
    const float values[3] = {-INFINITY, 0.5f, 1e30f};
    depth->replaceRegion(mtl::Region::make2D(0, 0, 3, 1), 0, values, sizeof values);
    float read[3] = {};
    depth->getBytes(read, sizeof read, mtl::Region::make2D(0, 0, 3, 1), 0);
    EXPECT_EQ(0, std::memcmp(read, values, sizeof values));
}

TEST_F(MTLDeviceTest, ReadbackWritesOnlyTheRegionWhereverTheDestinationLies)
{
    // Readbacks write the caller's memory directly where the device can
    // import it and go through staging where the address or row length is
    // not a whole number of pixels; either way the region's rows come out in
    // the boundary's byte order and no byte beside them changes. An odd width
    // leaves pixels after the last group of four the swap takes at once.
    struct Case {
        mtl::PixelFormat format;
        std::size_t offset;   // of the destination in its allocation
        std::size_t padding;  // bytes per row beyond the region's
    };
    const Case cases[] = {
        {mtl::PixelFormat::BGRA8Unorm, 0, 0},  {mtl::PixelFormat::BGRA8Unorm, 4, 12}, {mtl::PixelFormat::BGRA8Unorm, 1, 0},
        {mtl::PixelFormat::BGRA8Unorm, 0, 3},  {mtl::PixelFormat::BGRA8Unorm, 4092, 4}, {mtl::PixelFormat::R32Float, 8, 4},
        {mtl::PixelFormat::R32Float, 2, 0},
    };
    constexpr std::uint32_t width = 301, height = 40;
    // Leaves three columns on the left and one column on the right, plus one row above and one
    // below, so a wrong origin or stride picks up other pixels. The width 297 is 4 × 74 + 1.
    const mtl::Region region = mtl::Region::make2D(3, 1, 297, 38);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << int(c.format) << ", offset " << c.offset << ", padding " << c.padding);
        const mtl::TexturePtr texture = device->newTexture(gpuTestTexture(width, height, c.format));
        ASSERT_TRUE(texture);
        std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
        // `i * 7` alone repeats every 256 bytes; adding `i / 251` shifts the pattern so that
        // distant stretches don't match.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 7 + i / 251);
        texture->replaceRegion(mtl::Region::make2D(0, 0, width, height), 0, pixels.data(), width * 4);

        const std::size_t rowBytes = std::size_t(region.size.width) * 4;
        const std::size_t bytesPerRow = rowBytes + c.padding;
        constexpr std::uint8_t untouched = 0xA5;
        // Covers the lead-in, the padding after each row including the last, and 64 bytes beyond
        // to catch an overrun. With offset 4 and padding 12 that is 4 + 1200 × 38 + 64 = 45668
        // bytes.
        std::vector<std::uint8_t> destination(c.offset + bytesPerRow * region.size.height + 64, untouched);
        texture->getBytes(destination.data() + c.offset, bytesPerRow, region, 0);
        // Starts as all filler and receives only the region's rows, so the comparison also checks
        // the bytes that must stay unchanged.
        std::vector<std::uint8_t> expected(destination.size(), untouched);
        for (std::uint32_t y = 0; y < region.size.height; ++y) {
            // Row 0 of the region begins at (1 × 301 + 3) × 4 = 1216 in the tightly packed upload.
            const std::size_t from = (std::size_t(region.origin.y + y) * width + region.origin.x) * 4;
            std::memcpy(expected.data() + c.offset + y * bytesPerRow, pixels.data() + from, rowBytes);
        }
        // Reports one index instead of printing two large vectors. With no difference `mismatch`
        // returns the end, so the index equals the size.
        const auto wrong = std::mismatch(destination.begin(), destination.end(), expected.begin()).first;
        const std::size_t firstWrongByte = std::size_t(wrong - destination.begin());
        EXPECT_EQ(firstWrongByte, destination.size());
    }
}

TEST_F(MTLDeviceTest, LabelsStayWithTheirObjects)
{
    const mtl::TexturePtr texture = device->newTexture(gpuTestTexture(2, 2));
    texture->setLabel(QStringLiteral("scratch"));
    EXPECT_EQ(texture->label(), QStringLiteral("scratch"));
    const mtl::BufferPtr buffer = device->newBuffer(64, mtl::StorageMode::Shared);
    buffer->setLabel(QStringLiteral("zeros"));
    EXPECT_EQ(buffer->label(), QStringLiteral("zeros"));
    EXPECT_EQ(buffer->length(), 64u);
    ASSERT_TRUE(buffer->contents());
    // Private storage offers no CPU pointer, unlike the shared buffer above.
    EXPECT_FALSE(device->newBuffer(64, mtl::StorageMode::Private)->contents());
    KesError error;
    EXPECT_FALSE(device->newBuffer(0, mtl::StorageMode::Shared, &error));
    EXPECT_EQ(error.code, mtl::GPUErrorInvalidArgument);
}

TEST_F(MTLDeviceTest, LibraryFindsItsFunctionsByName)
{
    const mtl::LibraryPtr library = device->newLibrary(KesGPUTestShaders());
    // List equality depends on order, so the names must come back in this alphabetical order. The
    // extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(library->functionNames(), (QStringList{"gpuTestAddOne", "gpuTestColor", "gpuTestFill", "gpuTestSample", "gpuTestVertex"}));
    const mtl::FunctionPtr fill = library->newFunction(QStringLiteral("gpuTestFill"));
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->stage(), mtl::FunctionStage::Kernel);
    const mtl::ComputePipelineStatePtr pipeline = device->newComputePipelineState(fill);
    ASSERT_TRUE(pipeline);
    EXPECT_EQ(pipeline->threadExecutionWidth(), 8u);
    EXPECT_EQ(pipeline->threadgroupHeight(), 8u);

    KesError error;
    EXPECT_FALSE(library->newFunction(QStringLiteral("gpuTestMissing"), {}, &error));
    EXPECT_EQ(error.code, mtl::GPUErrorFunctionMissing);
    // A kernel is no vertex function.
    mtl::RenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = fill;
    descriptor.fragmentFunction = library->newFunction(QStringLiteral("gpuTestColor"));
    // `error` still holds the missing-function code from above, so the check below passes only if
    // this call replaces it.
    EXPECT_FALSE(device->newRenderPipelineState(descriptor, &error));
    EXPECT_EQ(error.code, mtl::GPUErrorPipeline);
}

TEST_F(MTLDeviceTest, FrameTexturesAreReusedOnlyWhenNobodyHoldsThem)
{
    const cv::MetalTextureCachePtr cache = cv::MetalTextureCache::create(device);
    ASSERT_TRUE(cache);
    // Blue comes first in memory, so 0, 0, 255, 255 is opaque red. Two pixels make a row of 8
    // bytes.
    const std::uint8_t red[16] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    const std::uint8_t blue[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    mtl::TexturePtr first = cache->textureFromImage(red, 8, 2, 2);
    ASSERT_TRUE(first);
    const mtl::TexturePtr second = cache->textureFromImage(blue, 8, 2, 2);
    EXPECT_NE(first, second);
    std::uint8_t back[16] = {};
    first->getBytes(back, 8, mtl::Region::make2D(0, 0, 2, 2), 0);
    EXPECT_EQ(0, std::memcmp(back, red, 16)); // the held frame is left alone
    // A raw pointer, because another `TexturePtr` would keep the texture held and prevent its
    // reuse. It is only compared, never dereferenced.
    const mtl::Texture *address = first.get();
    first.reset();
    // The returned pointer is a temporary that dies with this statement, so the reused texture is
    // free again by the time of the flush.
    EXPECT_EQ(cache->textureFromImage(blue, 8, 2, 2).get(), address);
    EXPECT_EQ(cache->numberOfCachedTextures(), 2u);
    cache->flush();
    EXPECT_EQ(cache->numberOfCachedTextures(), 1u); // `second` is still held
    EXPECT_FALSE(cv::MetalTextureCache::create(nullptr));
}
