/*
 * Checks how an atlas places rects in textures borrowed from its renderer's lender, and when those
 * textures go back. Requests go in through addRect, which answers a texture and the place inside
 * it. removeAllRects frees the room but leaves the textures with the atlas, while
 * removeUnusedBuffers or the atlas's end returns them. The lender's count for the renderer, its
 * client, shows what is still out.
 */
#include "Orvo/Buffers/OrvoAtlas.h"

#include "KesTestGPU.h"
#include "KesTestSupport.h"
#include "OrvoBuffersTestSupport.h"

namespace {

// The renderer is both the source of the texture size and the client the lender counts by; a new
// one for each test makes that count start at zero.
class OrvoAtlasTest : public KesGPUTest {
protected:
    void SetUp() override
    {
        KesGPUTest::SetUp();
        // Without a device there is nothing to build a lender on, so the renderer stays null.
        if (!device) return;
        renderer = std::make_shared<OrvoTestBufferOwner>(device, OrvoSizeMake(100, 100));
    }

    std::shared_ptr<OrvoTestBufferOwner> renderer;
};

} // namespace

TEST_F(OrvoAtlasTest, AFullAtlasAnswersNothingUntilItsRectsAreFreed)
{
    const OrvoAtlasPtr atlas = OrvoAtlas::atlasWithRenderer(renderer, 1);
    OrvoBuffer_ColorPtr buffer;
    OrvoIntegralRect rect;
    // The four numbers are edges, so this asks for 37 - 7 by 17 - 7, that is 30 by 10; the answer
    // keeps the size but not the position.
    atlas->addRect(OrvoIntegralRectMake(7, 7, 37, 17), &buffer, &rect);
    ASSERT_TRUE(buffer);
    EXPECT_TRUE(OrvoIntegralRectEqual(rect, OrvoIntegralRectMake(0, 0, 30, 10)));
    // The texture is a render target whose content is not defined.
    EXPECT_TRUE(buffer->texture()->usage() & mtl::TextureUsageRenderTarget);
    EXPECT_TRUE(OrvoIntegralRectEqual(buffer->usedRect(), buffer->totalRect()));
    EXPECT_EQ(renderer->bufferLender()->numberOfBorrowedBuffersForClient(renderer), 1);

    OrvoBuffer_ColorPtr none;
    // The 30 by 10 rect is still placed and the limit of one allows no second texture, so a
    // request for the whole area gets a null buffer and a null rect.
    atlas->addRect(OrvoIntegralRectMake(0, 0, 100, 100), &none, &rect);
    EXPECT_FALSE(none);
    EXPECT_TRUE(OrvoIntegralRectIsNull(rect));
    atlas->removeAllRects();
    OrvoBuffer_ColorPtr again;
    atlas->addRect(OrvoIntegralRectMake(0, 0, 100, 100), &again, &rect);
    EXPECT_EQ(again, buffer);
    EXPECT_TRUE(OrvoIntegralRectEqual(rect, OrvoIntegralRectMake(0, 0, 100, 100)));
    EXPECT_EQ(atlas->description(), QStringLiteral("(0\n  .\n  .\n)"));
    // A rect wider than the renderer, 101 against 100, fails an assertion, whereas mere lack of
    // room is answered with null.
    EXPECT_KES_ASSERTION(atlas->addRect(OrvoIntegralRectMake(0, 0, 101, 1), &none, &rect), "newRectSize.width <= self.renderer.size.width");
}

// Textures closed for the pass take no more rects, though they have room;
// freeing the rects opens them again.
TEST_F(OrvoAtlasTest, ClosedTexturesTakeNoRectsUntilTheRectsAreFreed)
{
    const OrvoAtlasPtr atlas = OrvoAtlas::atlasWithRenderer(renderer, 3);
    OrvoBuffer_ColorPtr first, second, small;
    OrvoIntegralRect rect;
    atlas->addRect(OrvoIntegralRectMake(0, 0, 60, 60), &first, &rect);
    // Two rects of 60 need 120 pixels along either side and a texture has 100, so each gets its
    // own.
    atlas->addRect(OrvoIntegralRectMake(0, 0, 60, 60), &second, &rect);
    ASSERT_TRUE(first && second);
    atlas->closeBuffersBefore(second);
    EXPECT_EQ(atlas->closedBufferCount(), 1u);
    // The first texture has 40 columns free beside its rect, but it is closed, so the small rect
    // joins the second.
    atlas->addRect(OrvoIntegralRectMake(0, 0, 10, 10), &small, &rect);
    EXPECT_EQ(small, second);
    // Closing never reopens: a texture further back leaves the count.
    atlas->closeBuffersBefore(first);
    EXPECT_EQ(atlas->closedBufferCount(), 1u);
    atlas->removeAllRects();
    EXPECT_EQ(atlas->closedBufferCount(), 0u);
    atlas->addRect(OrvoIntegralRectMake(0, 0, 10, 10), &small, &rect);
    EXPECT_EQ(small, first);
}

TEST_F(OrvoAtlasTest, TexturesWithoutRectsGoBackAfterThePass)
{
    const OrvoAtlasPtr atlas = OrvoAtlas::atlasWithRenderer(renderer, 10);
    OrvoBuffer_ColorPtr first, second;
    OrvoIntegralRect rect;
    atlas->addRect(OrvoIntegralRectMake(0, 0, 60, 60), &first, &rect);
    atlas->addRect(OrvoIntegralRectMake(0, 0, 60, 60), &second, &rect);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(atlas->bufferCount(), 2u);
    // The next pass needs one texture: the other goes back.
    atlas->removeAllRects();
    OrvoBuffer_ColorPtr used;
    // This must come between freeing the rects and removing unused textures: it puts a rect back
    // in the first texture, so that only the second is left without any.
    atlas->addRect(OrvoIntegralRectMake(0, 0, 10, 10), &used, &rect);
    EXPECT_EQ(used, first);
    atlas->removeUnusedBuffers();
    EXPECT_EQ(atlas->bufferCount(), 1u);
    EXPECT_EQ(atlas->allBuffers(), std::vector<OrvoBuffer_ColorPtr>{first});
    const OrvoBufferLenderPtr lender = renderer->bufferLender();
    EXPECT_EQ(lender->numberOfBorrowedBuffersForClient(renderer), 1);
    EXPECT_FALSE(lender->isBufferBorrowedToClient(second, renderer));
}

TEST_F(OrvoAtlasTest, AnAtlasGoneLeavesNothingLent)
{
    {
        // The block drops the test's handle on the atlas before the lender is asked again, with no
        // removeAllRects in between.
        const OrvoAtlasPtr atlas = OrvoAtlas::atlasWithRenderer(renderer, 10);
        OrvoBuffer_ColorPtr buffer;
        OrvoIntegralRect rect;
        atlas->addRect(OrvoIntegralRectMake(0, 0, 10, 10), &buffer, &rect);
        EXPECT_EQ(renderer->bufferLender()->numberOfBorrowedBuffersForClient(renderer), 1);
    }
    EXPECT_EQ(renderer->bufferLender()->numberOfBorrowedBuffersForClient(renderer), 0);
}
