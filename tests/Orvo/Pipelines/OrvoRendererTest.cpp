/*
 * Checks what a renderer owns and how it hands it out: pipeline states looked up by name,
 * samplers, the buffer lender, the zero buffers and the image cache. The fixture gives each test a
 * fresh 64 × 64 renderer, and its pass helper waits for the GPU, so state and pixels can be read
 * straight after it. The buffer tests depend on order: a pass comes first so that the zero buffers
 * exist, then buffers are returned or the size is changed, and a later pass shows that the
 * renderer still works.
 */
#include "Orvo/Device/OrvoDevice.h"
#include "Orvo/Pipelines/OrvoRenderer.h"

#include "KesTestImageComparison.h"
#include "KesTestSupport.h"
#include "OrvoRendererTestSupport.h"

TEST_F(OrvoRendererTest, MakesEveryKernelAndPipelineByNameAndNoMultisampledOnes)
{
    // The count is pinned so that an empty or shortened list can't pass by giving the loop nothing
    // to check; adding a kernel means changing this number.
    ASSERT_EQ(OrvoRenderer::computeKernelNames().size(), 25);
    for (const QString &name : OrvoRenderer::computeKernelNames()) {
        const mtl::ComputePipelineStatePtr pipeline = renderer->computePipelineStateForOperation(name);
        ASSERT_NE(pipeline, nullptr) << name.toStdString();
        // Width times height must come to 64 threads for each kernel, for instance 8 × 8 or 32 ×
        // 2.
        EXPECT_EQ(pipeline->threadExecutionWidth() * pipeline->threadgroupHeight(), 64u) << name.toStdString();
    }
    ASSERT_EQ(OrvoRenderer::renderPipelineNames().size(), 13);
    for (const QString &name : OrvoRenderer::renderPipelineNames()) {
        const mtl::RenderPipelineStatePtr pipeline = renderer->renderPipelineStateForOperation(name);
        ASSERT_NE(pipeline, nullptr) << name.toStdString();
        EXPECT_EQ(pipeline->label(), name);
    }
    // A name outside the list being asked yields null rather than an assertion, and the two
    // lookups don't fall back on each other.
    EXPECT_EQ(renderer->renderPipelineStateForOperation(QStringLiteral("operationRenderColorMultisample4x")), nullptr);
    EXPECT_EQ(renderer->computePipelineStateForOperation(QStringLiteral("operationRenderColor")), nullptr);
    EXPECT_TRUE(renderer->shouldCopyWithComputeShadersInsteadOfBlitting());
}

TEST_F(OrvoRendererTest, SamplersFilterLinearlyWithTheirAddressModes)
{
    // Each sampler is paired with the one address mode it must use on all three axes; the filters
    // are the same for all four.
    const std::pair<mtl::SamplerStatePtr, mtl::SamplerAddressMode> samplers[] = {
        {renderer->samplerStateForMotionBlur(), mtl::SamplerAddressMode::MirrorRepeat},
        {renderer->samplerStateForGradient(), mtl::SamplerAddressMode::ClampToEdge},
        {renderer->samplerStateForImage(), mtl::SamplerAddressMode::ClampToZero},
        {renderer->samplerStateForStretchCopy(), mtl::SamplerAddressMode::ClampToEdge},
    };
    for (const auto &[sampler, mode] : samplers) {
        const mtl::SamplerDescriptor &descriptor = sampler->descriptor();
        EXPECT_EQ(descriptor.sAddressMode, mode);
        EXPECT_EQ(descriptor.tAddressMode, mode);
        EXPECT_EQ(descriptor.rAddressMode, mode);
        EXPECT_EQ(descriptor.minFilter, mtl::SamplerMinMagFilter::Linear);
        EXPECT_EQ(descriptor.magFilter, mtl::SamplerMinMagFilter::Linear);
        EXPECT_EQ(descriptor.mipFilter, mtl::SamplerMipFilter::Linear);
    }
}

TEST_F(OrvoRendererTest, TwoRenderersShareTheDeviceButNotTheirQueuesOrLenders)
{
    // The second renderer is built from OrvoDevice::device() and the fixture's from its own device
    // member, so equal devices below mean both are the same object.
    const OrvoRendererPtr other = OrvoRenderer::rendererWithDevice(OrvoDevice::device(), OrvoSizeMake(10, 10));
    EXPECT_EQ(other->device(), renderer->device());
    EXPECT_NE(other->commandQueue(), renderer->commandQueue());
    EXPECT_NE(other->bufferLender(), renderer->bufferLender());
    EXPECT_EQ(other->atlas()->maxBufferCount(), 10u);
    EXPECT_EQ(other->cache()->maxBufferCount(), 5u);
}

// Resizing replaces the lender; while a buffer is out it fails, and once the
// buffer is back it goes through with the zero buffers returned.
TEST_F(OrvoRendererTest, SetSizeReplacesTheLenderOnlyWhenEveryBufferIsBack)
{
    // After this empty pass the renderer holds its zero buffers; without them the null checks
    // after the resize would prove nothing.
    pass([](OrvoContext &) {});
    ASSERT_NE(renderer->zeroColorBuffer(), nullptr);
    // Kept in a local because the renderer hands out another lender after the resize, while the
    // borrowed buffer must go back to this one.
    const OrvoBufferLenderPtr oldLender = renderer->bufferLender();
    const OrvoBufferPtr out = oldLender->borrowColorBufferWithSize(renderer->size(), 1, false, false, renderer);
    EXPECT_KES_ASSERTION(renderer->setSize(OrvoSizeMake(32, 16)),
                         "Cannot change renderer size while rendering is in progress and some buffers were not yet returned to bufferLender");
    oldLender->returnBuffer(out, renderer);
    renderer->setSize(OrvoSizeMake(32, 16));
    EXPECT_EQ(renderer->zeroColorBuffer(), nullptr);
    EXPECT_EQ(renderer->zeroDepthBuffer(), nullptr);
    EXPECT_NE(renderer->bufferLender(), oldLender);
    // The new lender starts empty, so no buffer of the old 64 × 64 size can be lent at 32 × 16.
    EXPECT_EQ(renderer->bufferLender()->numberOfAllocatedBuffers(), 0u);
    EXPECT_EQ(renderer->size().width, 32);
    // A pass after the resize must build its scratch buffer at the new size, hence height 16 and
    // not 64.
    pass([](OrvoContext &context) { EXPECT_EQ(context.colorScratchBuffer()->size().height, 16); });
}

// The zero buffers hold nothing but zeros: handed back, they go back clean,
// so a later pass borrowing them clears nothing, and they still hold zeros
// and clear what is copied from them.
TEST_F(OrvoRendererTest, ZeroBuffersGoBackCleanAndStillClear)
{
    pass([](OrvoContext &) {});
    // These locals keep hold of the buffers, whose used rects are read after the renderer has
    // given them back.
    const OrvoBuffer_ColorPtr zero = renderer->zeroColorBuffer();
    const OrvoBuffer_DepthPtr zeroDepth = renderer->zeroDepthBuffer();
    ASSERT_NE(zero, nullptr);
    ASSERT_NE(zeroDepth, nullptr);
    renderer->returnPersistentBuffers();
    EXPECT_TRUE(OrvoIntegralRectIsNull(zero->usedRect()));
    EXPECT_TRUE(OrvoIntegralRectIsNull(zeroDepth->usedRect()));
    const OrvoBuffer_ColorPtr painted = colorBufferHolding(picture({{QRect(0, 0, 64, 64), qRgba(255, 0, 0, 255)}}));
    pass([&](OrvoContext &context) {
        ASSERT_NE(renderer->zeroColorBuffer(), nullptr);
        // In use, a zero buffer counts as used all over, the opposite of the null rect it has once
        // returned.
        EXPECT_TRUE(OrvoIntegralRectEqual(renderer->zeroColorBuffer()->usedRect(), renderer->zeroColorBuffer()->totalRect()));
        // The rect is given by its corners, not by a size: it clears columns 8 to 39 and rows 8 to
        // 23, an area of 32 × 16 pixels.
        FILL_RECT(painted, OrvoIntegralRectMake(8, 8, 40, 24), OrvoFloat4Make(0, 0, 0, 0), context);
    });
    const QImage zeros = kesReadTexture(renderer->zeroColorBuffer()->texture());
    const QImage cleared = kesReadTexture(painted->texture());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(zeros.pixel(x, y), 0u) << x << "," << y;
            const bool inside = x >= 8 && x < 40 && y >= 8 && y < 24;
            // Alpha 255 outside the rect shows that the clear didn't spill over; pixel (39, 23) is
            // cleared and (40, 23) is still opaque.
            ASSERT_EQ(qAlpha(cleared.pixel(x, y)), inside ? 0 : 255) << x << "," << y;
        }
}

TEST_F(OrvoRendererTest, KeepOnlyWithAnEmptySetEmptiesTheImageCacheOnly)
{
    mtl::TextureDescriptor descriptor;
    descriptor.width = 300;
    descriptor.height = 200;
    const mtl::TexturePtr texture = device->newTexture(descriptor);
    const OrvoImageKeyPtr key = OrvoImageKey::imageKeyWithData(QByteArray("image"));
    renderer->precacheImageTexture(texture, key);
    EXPECT_EQ(renderer->resourceContext()->imageTextureForKey(key), texture);
    // The cost is counted in bytes: 300 × 200 pixels at four bytes each make 240000.
    EXPECT_EQ(renderer->resourceContext()->imageCache().totalCost(), 240000u);
    const std::uint8_t frame[16] = {};
    renderer->coreVideoMetalTextureCache()->textureFromImage(frame, 8, 2, 2);
    renderer->keepOnlyImageTexturesForKeys({});
    EXPECT_EQ(renderer->resourceContext()->imageTextureForKey(key), nullptr);
    EXPECT_EQ(renderer->coreVideoMetalTextureCache()->numberOfCachedTextures(), 0u);
}
