#include "Orvo/Device/OrvoContext.h"
#include "Orvo/Operations/OrvoCompositing.h"

#include "../Pipelines/OrvoRendererTestSupport.h"
#include "KesLogCapture.h"
#include "KesTestImageComparison.h"
#include "KesTestSupport.h"

#include <functional>
#include <limits>

using OrvoContextTest = OrvoRendererTest;


// An empty pass commits its command buffer, makes the zero buffers once and
// gives back everything else it borrowed; the next pass reuses them.
TEST_F(OrvoContextTest, AnEmptyPassCommitsAndBalancesItsBorrows)
{
    mtl::CommandBufferPtr commandBuffer;
    const std::uint64_t moment = renderer->resourceContext()->triangleCache().currentMoment();
    pass([&](OrvoContext &context) {
        commandBuffer = context.commandBuffer();
        EXPECT_EQ(commandBuffer->label(), "OrvoCommandBuffer");
        EXPECT_EQ(context.numberOfBorrowedBuffers(), 4); // two scratch, two zero buffers
        EXPECT_EQ(context.borrowedDirtyBuffers().size(), 2u);
        EXPECT_TRUE(OrvoIntegralRectEqual(context.zeroColorBuffer()->usedRect(), context.zeroColorBuffer()->totalRect()));
    });
    EXPECT_EQ(commandBuffer->status(), mtl::CommandBufferStatus::Completed);
    EXPECT_EQ(renderer->resourceContext()->triangleCache().currentMoment(), moment + 1);
    EXPECT_EQ(renderer->bufferLender()->numberOfBorrowedBuffersForClient(renderer), 2);
    const OrvoBuffer_ColorPtr zeroColor = renderer->zeroColorBuffer();
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(zeroColor->texture()), picture({})));
    EXPECT_EQ(readDepths(renderer->zeroDepthBuffer()), std::vector<float>(64 * 64, -std::numeric_limits<float>::infinity()));
    pass([](OrvoContext &) {});
    EXPECT_EQ(renderer->zeroColorBuffer(), zeroColor);
    EXPECT_EQ(renderer->bufferLender()->numberOfBorrowedBuffersForClient(renderer), 2);
    EXPECT_EQ(renderer->bufferLender()->numberOfAllocatedBuffers(), 4u);
}

// Small renders share an atlas texture and so one prefix render pass; each
// is copied into the target in the main command buffer, after the prefix.
TEST_F(OrvoContextTest, TwoRendersIntoOneAtlasTextureShareOnePrefixEncoder)
{
    const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({{QRect(0, 0, 64, 64), qRgba(0, 0, 255, 255)}}));
    pass([&](OrvoContext &context) {
        for (const auto &[rect, color] : {std::pair{OrvoIntegralRectMake(4, 4, 20, 12), OrvoFloat4Make(1, 0, 0, 1)},
                                          std::pair{OrvoIntegralRectMake(30, 40, 50, 60), OrvoFloat4Make(0, 0.5f, 0, 0.5f)}}) {
            // Named copies: clang 14 cannot capture a structured binding.
            const OrvoIntegralRect r = rect;
            const OrvoFloat4 c = color;
            context.render(QStringLiteral("operationRenderColor"), target, r,
                           [&](mtl::RenderCommandEncoder &encoder) { orvoTestDrawRect(encoder, r, c, renderer->size()); });
        }
        EXPECT_EQ(context.numberOfPrefixRenderCommandBuffers(), 1u);
        EXPECT_EQ(renderer->atlas()->bufferCount(), 1u);
    });
    // The copy writes the region as rendered (transparent where nothing was drawn).
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()),
                               picture({{QRect(0, 0, 64, 64), qRgba(0, 0, 255, 255)},
                                        {QRect(4, 4, 16, 8), qRgba(255, 0, 0, 255)},
                                        {QRect(30, 40, 20, 20), qRgba(0, 128, 0, 128)}}),
                               {.channelTolerance = 1}));
}

// Once the atlas goes on to another texture, the pass of the one before is
// handed to the device while the frame goes on, and that texture takes no
// more regions in this pass: a second pass on it would clear the bounds of
// its new regions, here spanning the first region, before the main command
// buffer had copied it out.
TEST_F(OrvoContextTest, AnAtlasTextureLeftBehindIsCommittedAndTakesNoMoreRegions)
{
    struct Render {
        OrvoIntegralRect rect;
        OrvoFloat4 color;
        QRgb rgb;
    };
    const Render renders[] = {
        {OrvoIntegralRectMake(0, 0, 40, 40), OrvoFloat4Make(1, 0, 0, 1), qRgba(255, 0, 0, 255)},
        {OrvoIntegralRectMake(10, 10, 50, 50), OrvoFloat4Make(0, 1, 0, 1), qRgba(0, 255, 0, 255)},
        {OrvoIntegralRectMake(0, 0, 20, 20), OrvoFloat4Make(0, 0, 1, 1), qRgba(0, 0, 255, 255)},
        {OrvoIntegralRectMake(30, 40, 60, 60), OrvoFloat4Make(1, 1, 0, 1), qRgba(255, 255, 0, 255)},
    };
    std::vector<OrvoBuffer_ColorPtr> targets;
    for (std::size_t i = 0; i < std::size(renders); ++i) targets.push_back(colorBufferHolding(picture({})));
    pass([&](OrvoContext &context) {
        for (std::size_t i = 0; i < std::size(renders); ++i) {
            const Render &r = renders[i];
            context.render(QStringLiteral("operationRenderColor"), targets[i], r.rect,
                           [&](mtl::RenderCommandEncoder &encoder) { orvoTestDrawRect(encoder, r.rect, r.color, renderer->size()); });
            // The first fills most of one texture; the second goes on to another.
            EXPECT_EQ(renderer->atlas()->bufferCount(), i == 0 ? 1u : 2u);
            EXPECT_EQ(renderer->atlas()->closedBufferCount(), i == 0 ? 0u : 1u);
            EXPECT_EQ(context.numberOfPrefixRenderCommandBuffers(), 1u);
        }
    });
    // The next pass starts with every texture open.
    pass([&](OrvoContext &) { EXPECT_EQ(renderer->atlas()->closedBufferCount(), 0u); });
    for (std::size_t i = 0; i < std::size(renders); ++i) {
        SCOPED_TRACE(i);
        const OrvoIntegralRect r = renders[i].rect;
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(targets[i]->texture()),
                                   picture({{QRect(r.minX, r.minY, OrvoIntegralRectWidth(r), OrvoIntegralRectHeight(r)), renders[i].rgb}})));
    }
}

// A pass clears every atlas region it renders into before its renders, so
// what an earlier pass left in the atlas never shows: here the whole atlas
// texture was red, and then 90 small renders (more regions than one clearing
// draw takes) each draw one pixel of their region; the rest of every region
// copies into the target transparent.
TEST_F(OrvoContextTest, EveryAtlasRegionIsClearedBeforeItsRender)
{
    const OrvoBuffer_ColorPtr first = colorBufferHolding(picture({}));
    pass([&](OrvoContext &context) {
        context.render(QStringLiteral("operationRenderColor"), first, OrvoIntegralRectMake(0, 0, 64, 64), [&](mtl::RenderCommandEncoder &encoder) {
            orvoTestDrawRect(encoder, OrvoIntegralRectMake(0, 0, 64, 64), OrvoFloat4Make(1, 0, 0, 1), renderer->size());
        });
        EXPECT_EQ(context.numberOfPrefixRenderCommandBuffers(), 1u);
    });
    const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({{QRect(0, 0, 64, 64), qRgba(0, 0, 255, 255)}}));
    QImage expected = picture({{QRect(0, 0, 64, 64), qRgba(0, 0, 255, 255)}});
    pass([&](OrvoContext &context) {
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 9; ++column) {
                const OrvoIntegralRect region = OrvoIntegralRectMake(column * 7, row * 6, column * 7 + 5, row * 6 + 5);
                const OrvoIntegralRect dot = OrvoIntegralRectMake(region.minX, region.minY, region.minX + 1, region.minY + 1);
                context.render(QStringLiteral("operationRenderColor"), target, region, [&](mtl::RenderCommandEncoder &encoder) {
                    orvoTestDrawRect(encoder, dot, OrvoFloat4Make(0, 1, 0, 1), renderer->size());
                });
                for (int y = region.minY; y < region.maxY; ++y)
                    for (int x = region.minX; x < region.maxX; ++x) expected.setPixel(x, y, qRgba(0, 0, 0, 0));
                expected.setPixel(dot.minX, dot.minY, qRgba(0, 255, 0, 255));
            }
        EXPECT_EQ(renderer->atlas()->bufferCount(), 1u);
    });
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), expected));
}

// With the atlas full, a render borrows a whole buffer and renders on the
// main command buffer, which is returned at once.
TEST_F(OrvoContextTest, ARenderWithoutAtlasRoomGoesToTheMainCommandBuffer)
{
    const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
    pass([&](OrvoContext &context) {
        const std::int64_t before = context.numberOfBorrowedBuffers();
        // Fill every atlas texture: each takes one whole-size region.
        for (std::uint64_t i = 0; i < renderer->atlas()->maxBufferCount(); ++i) {
            OrvoBuffer_ColorPtr buffer;
            OrvoIntegralRect rect;
            renderer->atlas()->addRect(OrvoIntegralRectMake(0, 0, 64, 64), &buffer, &rect);
            ASSERT_NE(buffer, nullptr);
        }
        const OrvoIntegralRect rect = OrvoIntegralRectMake(8, 8, 24, 24);
        context.render(QStringLiteral("operationRenderColorJitter"), target, rect,
                       [&](mtl::RenderCommandEncoder &encoder) { orvoTestDrawRect(encoder, rect, OrvoFloat4Make(0, 0, 1, 1), renderer->size()); });
        EXPECT_EQ(context.numberOfPrefixRenderCommandBuffers(), 0u);
        EXPECT_EQ(context.numberOfBorrowedBuffers(), before + 10);
    });
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), picture({{QRect(8, 8, 16, 16), qRgba(0, 0, 255, 255)}})));
}

TEST_F(OrvoContextTest, ComputeOutsideTheTargetCallsNothingAndLeavesTheUsedRect)
{
    const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
    target->setUsedRect(OrvoIntegralRectMake(1, 2, 3, 4));
    pass([&](OrvoContext &context) {
        bool called = false;
        const std::shared_ptr<mtl::CommandEncoder> encoderBefore = context.currentCommandEncoder();
        for (const OrvoIntegralRect rect : {OrvoIntegralRectMake(64, 0, 80, 10), OrvoIntegralRectMake(-20, -20, 0, 0), OrvoIntegralRectNull()}) {
            context.compute(QStringLiteral("operationFillRect"), target, rect, [&](OrvoKernelArguments &) { called = true; });
        }
        EXPECT_FALSE(called);
        EXPECT_EQ(context.currentCommandEncoder(), encoderBefore);
        // Inside, the dispatch covers the clipped rect and grows the used rect by it.
        context.compute(QStringLiteral("operationFillRect"), target, OrvoIntegralRectMake(60, 60, 70, 70), [&](OrvoKernelArguments &encoder) {
            called = true;
            encoder.setTexture(target->texture(), 0);
            OrvoKernelBytes().rect(OrvoIntegralRectMake(60, 60, 64, 64)).color(OrvoFloat4Make(1, 1, 1, 1)).setOn(encoder);
        });
        EXPECT_TRUE(called);
    });
    EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), OrvoIntegralRectMake(1, 2, 64, 64)));
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), picture({{QRect(60, 60, 4, 4), qRgba(255, 255, 255, 255)}})));
}

TEST_F(OrvoContextTest, ABufferBorrowedDirtyComesBackWholeAndOneBorrowedCleanAsItIs)
{
    pass([&](OrvoContext &context) {
        const OrvoBuffer_ColorPtr dirty = context.borrowDirtyColorBuffer();
        EXPECT_TRUE(OrvoIntegralRectIsNull(dirty->usedRect()));
        FILL_RECT(dirty, OrvoIntegralRectMake(0, 0, 5, 5), OrvoFloat4Make(1, 0, 0, 1), context);
        context.returnBuffer(dirty);
        EXPECT_TRUE(OrvoIntegralRectEqual(dirty->usedRect(), dirty->totalRect()));
        EXPECT_EQ(context.borrowedDirtyBuffers().count(dirty), 0u);

        // The next clean borrower gets it cleared, with a null used rect.
        const OrvoBuffer_ColorPtr clean = context.borrowColorBuffer();
        EXPECT_EQ(clean, dirty);
        EXPECT_TRUE(OrvoIntegralRectIsNull(clean->usedRect()));
        FILL_RECT(clean, OrvoIntegralRectMake(2, 2, 4, 4), OrvoFloat4Make(0, 1, 0, 1), context);
        context.returnBuffer(clean);
        EXPECT_TRUE(OrvoIntegralRectEqual(clean->usedRect(), OrvoIntegralRectMake(2, 2, 4, 4)));
        EXPECT_KES_ASSERTION(context.returnBuffer(nullptr), "buffer != nil");
    });
}

TEST_F(OrvoContextTest, MultisampledBufferSampleCountFollowsTheMode)
{
    for (const auto &[mode, count] : {std::pair{OrvoAntialiasingMultisample4x, 4u}, std::pair{OrvoAntialiasingMultisample8x, 8u}}) {
        const unsigned expected = count;
        OrvoContext::useWithRenderer(renderer, OrvoMatrixIdentity(), mode, 1, 0, true,
                                     [&](OrvoContext &context) { EXPECT_EQ(context.multisampledBufferSampleCount(), expected); });
    }
    OrvoContext::useWithRenderer(renderer, OrvoMatrixIdentity(), OrvoAntialiasingNone, 1, 0, true, [&](OrvoContext &context) {
        EXPECT_KES_ASSERTION(context.multisampledBufferSampleCount(), "Multisampled buffers are only supported");
    });
}

// A pass whose textures the device cannot make draws nothing and does not
// crash; a later pass that can make them draws.
TEST_F(OrvoContextTest, APassWithoutItsTexturesDrawsNothingAndTheNextTriesAgain)
{
    const std::int32_t tooLarge = std::int32_t(device->maxTextureSize()) + 1;
    renderer->setSize(OrvoSizeMake(tooLarge, 8));
    bool called = false;
    {
        KesLogCapture log;
        pass([&](OrvoContext &) { called = true; });
        EXPECT_TRUE(log.contains("Unable to render"));
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(renderer->bufferLender()->numberOfBorrowedBuffersForClient(renderer), 0);
    renderer->setSize(OrvoSizeMake(64, 64));
    pass([&](OrvoContext &) { called = true; });
    EXPECT_TRUE(called);
}

// Kernels of one function over the same textures in regions no later work
// touches run as one dispatch; work that overlaps what came between keeps
// its place. Each sequence draws the same pictures batched as recorded one
// kernel at a time in the order handed (red, green, blue fills and copies
// of a semi-transparent source, whose order shows in the overlaps).
TEST_F(OrvoContextTest, KernelsIntoDisjointRegionsRunAsOneDispatchAndOverlapsKeepTheirOrder)
{
    struct Buffers {
        OrvoBuffer_ColorPtr t, u, v, source;
    };
    const OrvoColor red = OrvoFloat4Make(1, 0, 0, 1), green = OrvoFloat4Make(0, 1, 0, 1), blue = OrvoFloat4Make(0, 0, 1, 1);
    struct Case {
        const char *name;
        std::function<void(const Buffers &, OrvoContext &)> steps;
        std::uint64_t dispatches; // batched
    };
    const std::vector<Case> cases = {
        {"four disjoint fills, one dispatch",
         [&](const Buffers &b, OrvoContext &c) {
             for (int i = 0; i < 4; ++i) FILL_RECT(b.t, OrvoIntegralRectMake(i * 16, i * 8, i * 16 + 10, i * 8 + 10), red, c);
         },
         1},
        {"a fill over one that a later one would have to pass",
         [&](const Buffers &b, OrvoContext &c) {
             FILL_RECT(b.t, OrvoIntegralRectMake(0, 0, 20, 20), red, c);
             FILL_RECT(b.t, OrvoIntegralRectMake(10, 10, 40, 40), green, c);
             // Disjoint from the red one but over the green: after it.
             FILL_RECT(b.t, OrvoIntegralRectMake(30, 30, 50, 50), blue, c);
             // Disjoint from all before: joins the first.
             FILL_RECT(b.t, OrvoIntegralRectMake(50, 0, 60, 10), blue, c);
         },
         3},
        {"a fill after a copy reads the old pixels",
         [&](const Buffers &b, OrvoContext &c) {
             FILL_RECT(b.t, OrvoIntegralRectMake(0, 0, 20, 20), red, c);
             FILL_RECT(b.u, OrvoIntegralRectMake(40, 40, 60, 60), green, c);
             // The copy reads t at (10, 10)–(30, 30) and writes u at (34, 2).
             COPY_RECT(b.u, OrvoIntegralRectMake(34, 2, 54, 22), b.t, OrvoIntegralRectMake(10, 10, 30, 30), c);
             // Writes what the copy read, away from the red fill: not
             // ahead of the copy into the red fill's dispatch.
             FILL_RECT(b.t, OrvoIntegralRectMake(20, 20, 40, 40), blue, c);
             // Writes where the copy wrote: not ahead of it either, but the
             // first green fill, away from the copy, moves after it and
             // takes this one in (the blue one cannot take the red fill
             // along: the copy reads the red one).
             FILL_RECT(b.u, OrvoIntegralRectMake(44, 12, 60, 30), green, c);
             // Touches nothing of the copy's: joins the first green fill.
             FILL_RECT(b.u, OrvoIntegralRectMake(0, 50, 10, 60), green, c);
         },
         3},
        {"blends of a source side by side and over each other, in order in one dispatch",
         [&](const Buffers &b, OrvoContext &c) {
             FILL_RECT(b.t, b.t->totalRect(), OrvoFloat4Make(0, 0, 0.5f, 0.5f), c);
             for (int i = 0; i < 3; ++i) BLEND(b.t, b.source, OrvoIntegralRectMake(i * 20, 0, i * 20 + 16, 16), c);
             BLEND(b.t, b.source, OrvoIntegralRectMake(8, 8, 48, 24), c);
             BLEND(b.t, b.source, OrvoIntegralRectMake(0, 40, 16, 60), c);
         },
         2},
        {"blends of two sources over each other in turn, scaled and not",
         [&](const Buffers &b, OrvoContext &c) {
             FILL_RECT(b.t, b.t->totalRect(), OrvoFloat4Make(0, 0, 0.5f, 0.5f), c);
             FILL_RECT(b.u, OrvoIntegralRectMake(0, 0, 64, 32), OrvoFloat4Make(0, 0.4f, 0, 0.4f), c);
             for (int i = 0; i < 4; ++i) {
                 const OrvoIntegralRect r = OrvoIntegralRectMake(i * 10, i * 6, i * 10 + 30, i * 6 + 30);
                 if (i % 2) BLEND_WITH_OPACITY(b.t, b.u, 0.6f, r, c);
                 else BLEND(b.t, b.source, r, c);
             }
             // Overwrites what a blend read: after it, and the blends after
             // it wait as well.
             FILL_RECT(b.u, OrvoIntegralRectMake(20, 20, 30, 30), blue, c);
             BLEND(b.t, b.u, OrvoIntegralRectMake(16, 16, 40, 40), c);
         },
         5},
        {"a copy waiting on a fill goes right after it, so a blend waiting on the copy joins the blend handed before the copy",
         [&](const Buffers &b, OrvoContext &c) {
             FILL_RECT(b.t, OrvoIntegralRectMake(0, 0, 20, 20), red, c);
             BLEND(b.v, b.t, OrvoIntegralRectMake(4, 4, 30, 30), c);
             // Reads the red fill too, touches nothing the blend writes.
             COPY_RECT(b.u, OrvoIntegralRectMake(0, 40, 20, 60), b.t, OrvoIntegralRectMake(0, 0, 20, 20), c);
             BLEND(b.v, b.u, OrvoIntegralRectMake(0, 36, 24, 60), c);
         },
         2},
        {"a blend handed before the copy a later blend waits on moves to after it and takes that blend in",
         [&](const Buffers &b, OrvoContext &c) {
             FILL_RECT(b.t, OrvoIntegralRectMake(0, 0, 20, 20), red, c);
             // Touches nothing of the fill's or the copy's.
             BLEND(b.v, b.source, OrvoIntegralRectMake(30, 30, 50, 50), c);
             COPY_RECT(b.u, OrvoIntegralRectMake(0, 40, 20, 60), b.t, OrvoIntegralRectMake(0, 0, 20, 20), c);
             BLEND(b.v, b.u, OrvoIntegralRectMake(0, 36, 24, 60), c);
             // Over both blends: after them, with them in order.
             BLEND(b.v, b.source, OrvoIntegralRectMake(10, 30, 40, 44), c);
         },
         2},
    };
    const QImage half = picture({{QRect(0, 0, 64, 64), qRgba(100, 40, 0, 128)}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage pictures[2][3];
        std::uint64_t dispatches[2] = {};
        for (const bool batched : {false, true}) {
            OrvoContext::setBatchesWork(batched);
            const Buffers b{colorBufferHolding(picture({})), colorBufferHolding(picture({})), colorBufferHolding(picture({})),
                            colorBufferHolding(half)};
            pass([&](OrvoContext &context) {
                const std::uint64_t before = context.numberOfDispatchesRecorded();
                c.steps(b, context);
                context.flushPendingWork();
                dispatches[batched] = context.numberOfDispatchesRecorded() - before;
            });
            pictures[batched][0] = kesReadTexture(b.t->texture());
            pictures[batched][1] = kesReadTexture(b.u->texture());
            pictures[batched][2] = kesReadTexture(b.v->texture());
        }
        OrvoContext::setBatchesWork(true);
        EXPECT_TRUE(kesImagesMatch(pictures[1][0], pictures[0][0]));
        EXPECT_TRUE(kesImagesMatch(pictures[1][1], pictures[0][1]));
        EXPECT_TRUE(kesImagesMatch(pictures[1][2], pictures[0][2]));
        EXPECT_EQ(dispatches[1], c.dispatches);
        EXPECT_GT(dispatches[0], c.dispatches);
    }
}
