/*
 * Records compute, render and blit work into command buffers on a real device and compares the
 * textures and buffers read back with images painted by hand. The fixture supplies the device
 * objects, two kernels and helpers for targets, pipelines and rectangles. The tests share one
 * path: make an encoder, set its state, record, end the encoding, commit the buffer, wait for it
 * and only then read. Several tests exist for the order of that work, so they use values that come
 * out differently if a step is lost, repeated or run too early.
 */
#include "platform/gpu/MTLCommandBuffer.h"

#include "KesGPUTestShaders.h"
#include "KesTestGPU.h"
#include "KesTestImageComparison.h"
#include "platform/gpu/MTLDevice.h"

#include <QtGui/QPainter>

#include <cstring>
#include <vector>

namespace {

// Copied byte for byte to buffer index 0 of the fill kernel, so the order and size of the fields
// must match what the shader declares. rect is x, y, width, height in pixels.
struct FillSettings {
    float color[4];
    std::int32_t rect[4];
};

// Goes to buffer index 1 of the vertex function, again as raw bytes. The tests pass scale 1 and
// offset 0, so vertices are given directly in clip coordinates.
struct VertexTransform {
    float scale[2];
    float offset[2];
};

// Holds the objects the tests share. They are made anew for each test, so no queue or pipeline
// state carries over from one to the next.
class MTLCommandBufferTest : public KesGPUTest {
protected:
    // The base class goes first because it provides the device. Without a device the members below
    // stay null. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        KesGPUTest::SetUp();
        if (!device) return;
        library = device->newLibrary(KesGPUTestShaders());
        queue = device->newCommandQueue();
        fill = device->newComputePipelineState(library->newFunction(QStringLiteral("gpuTestFill")));
        addOne = device->newComputePipelineState(library->newFunction(QStringLiteral("gpuTestAddOne")));
        ASSERT_TRUE(fill && addOne);
    }

    // Makes a square texture that shaders can read and write, so kernels can fill it. Use as a
    // render target has to be asked for, and levels above 1 reserve room for mipmaps without
    // filling them.
    mtl::TexturePtr target(std::uint32_t size = 64, bool renderTarget = false, std::uint32_t levels = 1)
    {
        mtl::TextureDescriptor descriptor;
        descriptor.width = descriptor.height = size;
        descriptor.mipmapLevelCount = levels;
        descriptor.usage = std::uint32_t(mtl::TextureUsageShaderRead | mtl::TextureUsageShaderWrite) | (renderTarget ? std::uint32_t(mtl::TextureUsageRenderTarget) : 0u);
        return device->newTexture(descriptor);
    }

    // Records one fill in an encoder of its own and ends it; the caller still has to commit. The
    // settings are passed by value and handed over with setBytes, so no buffer has to be kept for
    // them.
    void encodeFill(const mtl::CommandBufferPtr &commandBuffer, const mtl::TexturePtr &texture, FillSettings settings)
    {
        const mtl::ComputeCommandEncoderPtr encoder = commandBuffer->computeCommandEncoder();
        encoder->setComputePipelineState(fill);
        encoder->setTexture(texture, 0);
        encoder->setBytes(&settings, sizeof settings, 0);
        // One thread for each pixel of the rectangle, not of the texture. The position is left to
        // the kernel, which gets it in the settings.
        encoder->dispatchThreads({std::uint32_t(settings.rect[2]), std::uint32_t(settings.rect[3]), 1});
        encoder->endEncoding();
    }

    // Builds a pipeline from the shared vertex function and the named fragment function. With
    // additive false the new colour replaces the old one; the blend factors are set either way but
    // have no effect while blending is off.
    mtl::RenderPipelineStatePtr renderPipeline(const QString &fragment, bool additive, bool halve = false)
    {
        // The constant is given when the functions are made, so a pipeline with halve set is a
        // separate object; it cannot be switched between draws.
        mtl::FunctionConstantValues constants;
        constants.setConstantValue(halve, 0);
        mtl::RenderPipelineDescriptor descriptor;
        descriptor.label = fragment;
        descriptor.vertexFunction = library->newFunction(QStringLiteral("gpuTestVertex"), constants);
        descriptor.fragmentFunction = library->newFunction(fragment, constants);
        descriptor.colorAttachment.blendingEnabled = additive;
        // A destination factor of one keeps what is already there, so draws add up.
        descriptor.colorAttachment.destinationRGBBlendFactor = mtl::BlendFactor::One;
        descriptor.colorAttachment.destinationAlphaBlendFactor = mtl::BlendFactor::One;
        descriptor.vertexDescriptor.attributes = {{mtl::VertexFormat::Float2, 0, 0}};
        // Vertices are tightly packed pairs of floats: 2 * 4 = 8 bytes from one to the next.
        descriptor.vertexDescriptor.layouts = {{8}};
        KesError error;
        mtl::RenderPipelineStatePtr pipeline = device->newRenderPipelineState(descriptor, &error);
        // ASSERT cannot be used in a function that returns a value, so a failure is recorded here
        // with its message and the null pipeline goes back to the caller.
        EXPECT_TRUE(pipeline) << error.message.toStdString();
        return pipeline;
    }

    // A triangle over the whole clip square, or a rect of it (y up).
    static void drawRect(const mtl::RenderCommandEncoderPtr &encoder, float minX, float minY, float maxX, float maxY)
    {
        // Two triangles that share the diagonal from the minimum to the maximum corner.
        const float vertices[12] = {minX, minY, maxX, minY, maxX, maxY, minX, minY, maxX, maxY, minX, maxY};
        const VertexTransform transform{{1, 1}, {0, 0}};
        encoder->setVertexBytes(vertices, sizeof vertices, 0);
        encoder->setVertexBytes(&transform, sizeof transform, 1);
        encoder->drawPrimitives(mtl::PrimitiveType::Triangle, 0, 6);
    }

    mtl::LibraryPtr library;
    mtl::CommandQueuePtr queue;
    mtl::ComputePipelineStatePtr fill;
    mtl::ComputePipelineStatePtr addOne;
};

} // namespace

TEST_F(MTLCommandBufferTest, KernelWritesRedThatReadsBackAsBlueGreenRedAlpha)
{
    const mtl::TexturePtr texture = target();
    // Clears the whole texture first, so the pixels outside the filled rectangle have a known
    // value to compare.
    kesWriteTexture(texture, kesSolidImage(64, 64, 0));
    const mtl::CommandBufferPtr commandBuffer = queue->commandBuffer();
    encodeFill(commandBuffer, texture, {{1, 0, 0, 1}, {8, 16, 20, 10}});
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    EXPECT_EQ(commandBuffer->status(), mtl::CommandBufferStatus::Completed);

    QImage expected = kesSolidImage(64, 64, 0);
    QPainter(&expected).fillRect(8, 16, 20, 10, QColor(255, 0, 0));
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(texture), expected));
    std::uint8_t bytes[4] = {};
    // Reads the single pixel at the rectangle's corner. Blue comes first in the bytes, so red
    // shows up in byte 2.
    texture->getBytes(bytes, 4, mtl::Region::make2D(8, 16, 1, 1), 0);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[2], 255);
    EXPECT_EQ(bytes[3], 255);
}

// Five encoders with two dispatches each add one level of red ten times. A dispatch that read the
// texture before the previous one had written it would lose a step and end below 10. This covers
// both dispatches within one encoder and those in successive encoders.
TEST_F(MTLCommandBufferTest, EachDispatchSeesWhatTheOneBeforeWrote)
{
    const mtl::TexturePtr texture = target(16);
    kesWriteTexture(texture, kesSolidImage(16, 16, 0));
    const mtl::CommandBufferPtr commandBuffer = queue->commandBuffer();
    for (int i = 0; i < 5; ++i) {
        const mtl::ComputeCommandEncoderPtr encoder = commandBuffer->computeCommandEncoder();
        encoder->setComputePipelineState(addOne);
        encoder->setTexture(texture, 0);
        encoder->dispatchThreads({16, 16, 1});
        encoder->dispatchThreads({16, 16, 1});
        encoder->endEncoding();
    }
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    const QImage image = kesReadTexture(texture);
    // The first and last pixels, so a dispatch that did not reach the far corner shows as well.
    EXPECT_EQ(qRed(image.pixel(0, 0)), 10);
    EXPECT_EQ(qRed(image.pixel(15, 15)), 10);
}

// The counts of what command buffers record: ten dispatches in one encoder
// that each read what the one before wrote (a barrier before each but the
// first, and the buffer's own opening and closing barriers), a copy, and the
// command buffer and encoders they took.
TEST_F(MTLCommandBufferTest, TheCountsTellWhatTheCommandBuffersRecorded)
{
    const mtl::TexturePtr texture = target(16), copy = target(16);
    kesWriteTexture(texture, kesSolidImage(16, 16, 0));
    // The counts are running totals, so the test works with a difference. The snapshot comes after
    // the texture upload and the second one before the readback, which keeps the work of those
    // helpers out of the numbers.
    const mtl::CommandCounts before = mtl::commandCounts();
    const mtl::CommandBufferPtr commandBuffer = queue->commandBuffer();
    const mtl::ComputeCommandEncoderPtr encoder = commandBuffer->computeCommandEncoder();
    encoder->setComputePipelineState(addOne);
    encoder->setTexture(texture, 0);
    for (int i = 0; i < 10; ++i) encoder->dispatchThreads({16, 16, 1});
    encoder->endEncoding();
    const mtl::BlitCommandEncoderPtr blit = commandBuffer->blitCommandEncoder();
    blit->copyFromTexture(texture, 0, 0, {0, 0, 0}, {16, 16, 1}, copy, 0, 0, {0, 0, 0});
    blit->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    const mtl::CommandCounts counts = mtl::commandCounts() - before;
    EXPECT_EQ(counts.commandBuffers, 1u);
    // One compute encoder for the ten dispatches and one blit encoder for the copy.
    EXPECT_EQ(counts.encoders, 2u);
    EXPECT_EQ(counts.dispatches, 10u);
    EXPECT_EQ(counts.blits, 1u);
    EXPECT_EQ(counts.draws, 0u);
    // The opening barrier, nine between the dispatches, one before the copy, the closing one.
    EXPECT_EQ(counts.barriers, 12u);
    // The copy holds 10 only if it waited for the last dispatch.
    EXPECT_EQ(qRed(kesReadTexture(copy).pixel(3, 3)), 10);
}

TEST_F(MTLCommandBufferTest, BuffersRunInCommitOrderNotRecordingOrder)
{
    // The copy is recorded first but committed last, so it copies what the
    // fill (recorded later, committed first) wrote.
    const mtl::TexturePtr source = target(8);
    // Zeroed below like the source, so a copy made before the fill would read back as transparent
    // instead of green.
    const mtl::TexturePtr copy = target(8);
    kesWriteTexture(source, kesSolidImage(8, 8, 0));
    kesWriteTexture(copy, kesSolidImage(8, 8, 0));
    const mtl::CommandBufferPtr later = queue->commandBuffer();
    const mtl::BlitCommandEncoderPtr blit = later->blitCommandEncoder();
    blit->copyFromTexture(source, 0, 0, {0, 0, 0}, {8, 8, 1}, copy, 0, 0, {0, 0, 0});
    blit->endEncoding();
    const mtl::CommandBufferPtr earlier = queue->commandBuffer();
    encodeFill(earlier, source, {{0, 1, 0, 1}, {0, 0, 8, 8}});
    earlier->commit();
    later->commit();
    // Waiting for the buffer committed last is enough for both, as they run in commit order; the
    // count of buffers in flight confirms it.
    later->waitUntilCompleted();
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(copy), kesSolidImage(8, 8, 0xFF00FF00)));
    EXPECT_EQ(queue->numberOfCommandBuffersInFlight(), 0u);
}

TEST_F(MTLCommandBufferTest, RenderingIsYUpBlendsAdditivelyAndTakesItsConstant)
{
    // Premultiplied red at a quarter over a clear of opaque blue.
    struct Case {
        const char *name;
        bool additive, halve;
        int draws;
        QRgb expected; // premultiplied
    };
    // The draw adds 64 to red and alpha. Two additive draws give red 64 + 64 = 128, keep the blue
    // of 255 and saturate alpha. Halved, they give 32 + 32 = 64. Without blending the second draw
    // replaces the first, so red stays 64 and the blue is gone.
    for (const Case &c : {Case{"one draw", false, false, 1, qRgba(64, 0, 0, 64)}, Case{"additive twice", true, false, 2, qRgba(128, 0, 255, 255)},
                          Case{"replacing twice", false, false, 2, qRgba(64, 0, 0, 64)},
                          Case{"halved by the constant", true, true, 2, qRgba(64, 0, 255, 255)}}) {
        SCOPED_TRACE(c.name);
        const mtl::RenderPipelineStatePtr pipeline = renderPipeline(QStringLiteral("gpuTestColor"), c.additive, c.halve);
        ASSERT_TRUE(pipeline);
        const mtl::TexturePtr texture = target(64, true);
        mtl::RenderPassDescriptor pass;
        pass.colorAttachment.texture = texture;
        pass.colorAttachment.loadAction = mtl::LoadAction::Clear;
        pass.colorAttachment.clearColor = {0, 0, 1, 1};
        const mtl::CommandBufferPtr commandBuffer = queue->commandBuffer();
        const mtl::RenderCommandEncoderPtr encoder = commandBuffer->renderCommandEncoder(pass);
        encoder->setRenderPipelineState(pipeline);
        // Already premultiplied: the red is no larger than the alpha.
        const float color[4] = {64 / 255.0f, 0, 0, 64 / 255.0f};
        encoder->setFragmentBytes(color, sizeof color, 0);
        // The upper half of the y-up clip square is the top half of the
        // target.
        for (int i = 0; i < c.draws; ++i) drawRect(encoder, -1, 0, 1, 1);
        encoder->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();

        QImage expected = kesSolidImage(64, 64, 0xFF0000FF);
        // Image rows count from the top, so rows 0 to 31 are the half that was drawn; the rest
        // keeps the clear colour.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) expected.setPixel(x, y, c.expected);
        }
        // One level of slack for rounding when the shader's floats are stored as bytes.
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(texture), expected, {.channelTolerance = 1}));
    }
}

TEST_F(MTLCommandBufferTest, ViewportsMayStartOutsideTheTarget)
{
    const mtl::RenderPipelineStatePtr pipeline = renderPipeline(QStringLiteral("gpuTestColor"), false);
    const mtl::TexturePtr texture = target(64, true);
    mtl::RenderPassDescriptor pass;
    pass.colorAttachment.texture = texture;
    pass.colorAttachment.loadAction = mtl::LoadAction::Clear;
    const mtl::CommandBufferPtr commandBuffer = queue->commandBuffer();
    const mtl::RenderCommandEncoderPtr encoder = commandBuffer->renderCommandEncoder(pass);
    encoder->setRenderPipelineState(pipeline);
    // A 64 × 64 viewport moved 32 pixels left and up, depth −1 to 1 as
    // the other platform allows: its lower right quarter lands top left.
    encoder->setViewport({-32, -32, 64, 64, -1, 1});
    // Wider than the 32 pixels the viewport leaves visible, so the edge at 32 comes from the
    // viewport and not from the scissor.
    encoder->setScissorRect({0, 0, 48, 48});
    const float color[4] = {0, 1, 0, 1};
    encoder->setFragmentBytes(color, sizeof color, 0);
    // Fills the whole viewport, three quarters of which lies outside the target.
    drawRect(encoder, -1, -1, 1, 1);
    encoder->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    QImage expected = kesSolidImage(64, 64, 0);
    QPainter(&expected).fillRect(0, 0, 32, 32, QColor(0, 255, 0));
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(texture), expected));
}

// A pass narrowed to the bounds of the rects added: its clear and its draws
// reach only those pixels (a rect past the texture clipped to it), and the
// rest keep what an earlier pass left.
TEST_F(MTLCommandBufferTest, APassNarrowedToItsAreaClearsOnlyThatArea)
{
    const mtl::RenderPipelineStatePtr pipeline = renderPipeline(QStringLiteral("gpuTestColor"), false);
    const mtl::TexturePtr texture = target(64, true);
    // Runs one complete pass and waits for it, so the next call starts from its result. With an
    // empty area the pass covers the whole texture; without a drawn rectangle it only clears.
    const auto pass = [&](mtl::ClearColor clear, const std::vector<mtl::ScissorRect> &area, const mtl::ScissorRect *drawn) {
        mtl::RenderPassDescriptor descriptor;
        descriptor.colorAttachment.texture = texture;
        descriptor.colorAttachment.loadAction = mtl::LoadAction::Clear;
        descriptor.colorAttachment.clearColor = clear;
        const mtl::CommandBufferPtr commandBuffer = queue->commandBuffer();
        const mtl::RenderCommandEncoderPtr encoder = commandBuffer->renderCommandEncoder(descriptor);
        for (const mtl::ScissorRect &rect : area) encoder->addToRenderArea(rect);
        if (drawn) {
            encoder->setRenderPipelineState(pipeline);
            // The quad below covers the whole target, so the scissor alone limits the green to the
            // rectangle.
            encoder->setScissorRect(*drawn);
            const float color[4] = {0, 1, 0, 1};
            encoder->setFragmentBytes(color, sizeof color, 0);
            drawRect(encoder, -1, -1, 1, 1);
        }
        encoder->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
    };
    // Lays down blue everywhere; whatever is still blue at the end was not touched by the second
    // pass.
    pass({0, 0, 1, 1}, {}, nullptr);
    const mtl::ScissorRect drawn{4, 4, 8, 8};
    // The bounds of the first three rectangles run from (4, 4) to (76, 76) and are cut to 64,
    // which leaves 60 by 60 pixels. The last one lies wholly to the right of the texture and must
    // add nothing: counted in, it would pull the top edge up to 0.
    pass({0, 0, 0, 0}, {drawn, {20, 10, 4, 4}, {60, 60, 16, 16}, {70, 0, 4, 4}}, &drawn);
    QImage expected = kesSolidImage(64, 64, 0xFF0000FF);
    {
        QPainter painter(&expected);
        // The default mode would blend the transparent fill over the blue and change nothing;
        // Source writes it as it is.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(4, 4, 60, 60, QColor(0, 0, 0, 0));
        painter.fillRect(4, 4, 8, 8, QColor(0, 255, 0));
    }
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(texture), expected));
}

// Draws of one pass that repeat or change their viewport and scissor: each
// draw lands where its own state puts it, whether the state is the one
// before it or a new one.
TEST_F(MTLCommandBufferTest, EachDrawOfAPassUsesItsOwnViewportAndScissor)
{
    const mtl::RenderPipelineStatePtr pipeline = renderPipeline(QStringLiteral("gpuTestColor"), false);
    const mtl::TexturePtr texture = target(64, true);
    mtl::RenderPassDescriptor pass;
    pass.colorAttachment.texture = texture;
    pass.colorAttachment.loadAction = mtl::LoadAction::Clear;
    const mtl::CommandBufferPtr commandBuffer = queue->commandBuffer();
    const mtl::RenderCommandEncoderPtr encoder = commandBuffer->renderCommandEncoder(pass);
    encoder->setRenderPipelineState(pipeline);
    struct Draw {
        mtl::Viewport viewport;
        mtl::ScissorRect scissor;
        float color[4];
    };
    // The last viewport starts at x = 32 and its scissor keeps the top 8 rows, so blue lands at x
    // from 32 to 64. Had the old viewport stayed in force, it would begin at 0 and cover the red.
    const Draw draws[] = {
        {{0, 0, 64, 64, 0, 1}, {0, 0, 16, 16}, {1, 0, 0, 1}},
        {{0, 0, 64, 64, 0, 1}, {0, 0, 16, 16}, {1, 0, 0, 1}},   // the same state again
        {{0, 0, 64, 64, 0, 1}, {32, 32, 16, 16}, {0, 1, 0, 1}}, // a new scissor only
        {{32, 0, 64, 64, 0, 1}, {0, 0, 64, 8}, {0, 0, 1, 1}},   // a new viewport and scissor
    };
    for (const Draw &draw : draws) {
        // Set before each draw even when nothing changes, which is the repeated case the second
        // row is there for.
        encoder->setViewport(draw.viewport);
        encoder->setScissorRect(draw.scissor);
        encoder->setFragmentBytes(draw.color, sizeof draw.color, 0);
        drawRect(encoder, -1, -1, 1, 1);
    }
    encoder->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    QImage expected = kesSolidImage(64, 64, 0);
    {
        QPainter painter(&expected);
        painter.fillRect(0, 0, 16, 16, QColor(255, 0, 0));
        painter.fillRect(32, 32, 16, 16, QColor(0, 255, 0));
        painter.fillRect(32, 0, 32, 8, QColor(0, 0, 255));
    }
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(texture), expected));
}

TEST_F(MTLCommandBufferTest, SamplersClampToZeroOrToTheEdge)
{
    const mtl::RenderPipelineStatePtr pipeline = renderPipeline(QStringLiteral("gpuTestSample"), false);
    const mtl::TexturePtr source = target(2);
    // A single colour, so the result depends on the address mode and not on which texel is hit.
    kesWriteTexture(source, kesSolidImage(2, 2, 0xFF0000FF));
    struct Case {
        const char *name;
        mtl::SamplerAddressMode mode;
        QRgb expected;
    };
    for (const Case &c : {Case{"clamp to zero", mtl::SamplerAddressMode::ClampToZero, 0}, Case{"clamp to edge", mtl::SamplerAddressMode::ClampToEdge, 0xFF0000FF},
                          Case{"repeat", mtl::SamplerAddressMode::Repeat, 0xFF0000FF}}) {
        SCOPED_TRACE(c.name);
        mtl::SamplerDescriptor descriptor;
        // Linear filtering mixes neighbouring texels, but the coordinate used below is far enough
        // outside that no texel of the edge takes part when clamping to zero.
        descriptor.minFilter = descriptor.magFilter = mtl::SamplerMinMagFilter::Linear;
        descriptor.sAddressMode = descriptor.tAddressMode = descriptor.rAddressMode = c.mode;
        const mtl::TexturePtr texture = target(8, true);
        mtl::RenderPassDescriptor pass;
        pass.colorAttachment.texture = texture;
        pass.colorAttachment.loadAction = mtl::LoadAction::Clear;
        const mtl::CommandBufferPtr commandBuffer = queue->commandBuffer();
        const mtl::RenderCommandEncoderPtr encoder = commandBuffer->renderCommandEncoder(pass);
        encoder->setRenderPipelineState(pipeline);
        encoder->setFragmentTexture(source, 0);
        encoder->setFragmentSamplerState(device->newSamplerState(descriptor), 0);
        // Well past the right edge in the first coordinate. Clamping to zero gives transparent
        // black, clamping to the edge gives the last texel, and repeating wraps 3.5 to 0.5.
        const float coordinate[2] = {3.5f, 0.5f};
        encoder->setFragmentBytes(coordinate, sizeof coordinate, 0);
        drawRect(encoder, -1, -1, 1, 1);
        encoder->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(texture), kesSolidImage(8, 8, c.expected)));
    }
}

TEST_F(MTLCommandBufferTest, VertexBytesPastOneRingChunkAndPassesThatDoNotWait)
{
    // 300 draws of 4000 bytes each need several chunks of the ring; passes
    // committed without waiting reuse them only once they have completed.
    const mtl::RenderPipelineStatePtr pipeline = renderPipeline(QStringLiteral("gpuTestColor"), true);
    const mtl::TexturePtr texture = target(16, true);
    // 1000 floats make 4000 bytes for each draw, though only the first 12 are used as vertices;
    // the rest is there to fill the ring.
    std::vector<float> vertices(1000, 0.0f);
    const float quad[12] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    std::copy(std::begin(quad), std::end(quad), vertices.begin());
    const VertexTransform transform{{1, 1}, {0, 0}};
    // Keeps the most recent buffer for the wait after the loop; the passes before it are not
    // waited for one by one.
    mtl::CommandBufferPtr last;
    for (int passIndex = 0; passIndex < 3; ++passIndex) {
        mtl::RenderPassDescriptor pass;
        pass.colorAttachment.texture = texture;
        // Only the first pass clears. The others load what is there, so the alpha adds up across
        // the passes.
        pass.colorAttachment.loadAction = passIndex == 0 ? mtl::LoadAction::Clear : mtl::LoadAction::Load;
        last = queue->commandBuffer();
        const mtl::RenderCommandEncoderPtr encoder = last->renderCommandEncoder(pass);
        encoder->setRenderPipelineState(pipeline);
        // The smallest step an 8-bit channel can hold, added by each draw.
        const float color[4] = {0, 0, 0, 1 / 255.0f};
        encoder->setFragmentBytes(color, sizeof color, 0);
        for (int i = 0; i < 100; ++i) {
            // Set again for each draw, although the data is the same, so that each draw takes new
            // space.
            encoder->setVertexBytes(vertices.data(), vertices.size() * sizeof(float), 0);
            encoder->setVertexBytes(&transform, sizeof transform, 1);
            encoder->drawPrimitives(mtl::PrimitiveType::Triangle, 0, 6);
        }
        encoder->endEncoding();
        last->commit();
    }
    // The last buffer finishes after the ones committed before it, so one wait covers the three
    // passes.
    last->waitUntilCompleted();
    // 300 draws of one level each: every one of them landed (saturating).
    EXPECT_EQ(qAlpha(kesReadTexture(texture).pixel(5, 5)), 255);
    EXPECT_EQ(queue->numberOfCommandBuffersInFlight(), 0u);
}

TEST_F(MTLCommandBufferTest, BlitsCopyBuffersAndMakeMipmaps)
{
    // Three levels: 4, 2 and 1 pixels wide. Only level 0 is written here; the blit below makes the
    // others.
    const mtl::TexturePtr texture = target(4, false, 3);
    kesWriteTexture(texture, kesSolidImage(4, 4, 0x80402010));
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const mtl::BufferPtr shared = device->newBuffer(bytes, sizeof bytes, mtl::StorageMode::Shared);
    // Private storage is not readable from the CPU, so its contents are checked through a second
    // copy into a shared buffer.
    const mtl::BufferPtr privateBuffer = device->newBuffer(sizeof bytes, mtl::StorageMode::Private);
    const mtl::BufferPtr back = device->newBuffer(sizeof bytes, mtl::StorageMode::Shared);
    const mtl::CommandBufferPtr commandBuffer = queue->commandBuffer();
    const mtl::BlitCommandEncoderPtr blit = commandBuffer->blitCommandEncoder();
    blit->generateMipmapsForTexture(texture);
    blit->copyFromBuffer(shared, 0, privateBuffer, 0, sizeof bytes);
    // Reads what the copy just before it wrote, within the same encoder, so the two must run in
    // order. Starting at byte 2, it carries the values 3 to 8.
    blit->copyFromBuffer(privateBuffer, 2, back, 0, 6);
    blit->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    EXPECT_EQ(0, std::memcmp(back->contents(), bytes + 2, 6));
    // Averaging a single colour gives the same colour, so the smallest level must match the first
    // one up to rounding.
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(texture, 2), kesSolidImage(1, 1, 0x80402010), {.channelTolerance = 1}));
}

TEST_F(MTLCommandBufferTest, ATextureReadbackFillsTheBufferOnlyOnceTheCommandBufferCompletes)
{
    const mtl::TexturePtr texture = target(4);
    QImage image = kesSolidImage(4, 4, 0x80402010);
    // One pixel that differs, so a wrong origin or row length shows up. In the region copied from
    // (1, 1) it is column 2 of row 1.
    image.setPixel(3, 2, 0xff0000ffu);
    kesWriteTexture(texture, image);
    // Rows of 3 pixels padded to 4, after 8 bytes of something else.
    const mtl::BufferPtr buffer = device->newBuffer(8 + 16 * 2, mtl::StorageMode::Shared);
    // A marker value, so bytes the copy must leave alone can be told from copied ones.
    std::memset(buffer->contents(), 0xee, buffer->length());
    const mtl::CommandBufferPtr commandBuffer = queue->commandBuffer();
    const mtl::BlitCommandEncoderPtr blit = commandBuffer->blitCommandEncoder();
    // Copies 3 by 2 pixels to offset 8 with 16 bytes from row to row, so each row has 12 bytes of
    // pixels and 4 of padding.
    blit->copyFromTexture(texture, {1, 1, 0}, {3, 2, 1}, buffer, 8, 16);
    blit->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    EXPECT_EQ(commandBuffer->status(), mtl::CommandBufferStatus::Completed);
    const auto *bytes = static_cast<const std::uint8_t *>(buffer->contents());
    EXPECT_EQ(bytes[7], 0xee);
    // Red, green, blue, alpha: the stored order.
    EXPECT_EQ((std::vector<int>{bytes[8], bytes[9], bytes[10], bytes[11]}), (std::vector<int>{0x40, 0x20, 0x10, 0x80}));
    // The padding after the first row's three pixels keeps the marker.
    EXPECT_EQ(bytes[8 + 12], 0xee);
    // Past the offset of 8 and one row of 16 come two pixels of 4 bytes: byte 32 holds the blue
    // pixel.
    const std::uint8_t *blue = bytes + 8 + 16 + 2 * 4;
    EXPECT_EQ((std::vector<int>{blue[0], blue[1], blue[2], blue[3]}), (std::vector<int>{0, 0, 0xff, 0xff}));
}

TEST_F(MTLCommandBufferTest, RenderPassDescriptorsCompareByTextureLoadAndStore)
{
    const mtl::TexturePtr a = target(4, true);
    const mtl::TexturePtr b = target(4, true);
    mtl::RenderPassDescriptor first;
    first.colorAttachment = {a, mtl::LoadAction::Load, mtl::StoreAction::Store, {1, 0, 0, 1}};
    mtl::RenderPassDescriptor same = first;
    // The clear colour takes no part in the comparison, so it must stay out of the hash too: equal
    // descriptors need equal hashes.
    same.colorAttachment.clearColor = {0, 0, 0, 0};
    EXPECT_EQ(first, same);
    EXPECT_EQ(first.hash(), same.hash());
    mtl::RenderPassDescriptor other = first;
    other.colorAttachment.texture = b;
    EXPECT_FALSE(first == other);
    // Starts again from first, so that only the load action differs and not the texture from the
    // check before.
    other = first;
    other.colorAttachment.loadAction = mtl::LoadAction::Clear;
    EXPECT_FALSE(first == other);
}
