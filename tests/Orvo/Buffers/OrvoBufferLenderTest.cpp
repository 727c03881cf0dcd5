#include "Orvo/Buffers/OrvoBufferLender.h"

#include "KesLogCapture.h"
#include "KesTestGPU.h"
#include "KesTestSupport.h"
#include "OrvoBuffersTestSupport.h"

namespace {

class OrvoBufferLenderTest : public KesGPUTest {
protected:
    void SetUp() override
    {
        KesGPUTest::SetUp();
        if (!device) return;
        lender = OrvoBufferLender::bufferLenderWithDevice(device);
        client = std::make_shared<OrvoTestBufferOwner>(device, size);
    }

    // Buffers of the size, borrowed and given back with the used rects, in order.
    std::vector<OrvoBufferPtr> freeBuffers(const std::vector<OrvoIntegralRect> &usedRects)
    {
        std::vector<OrvoBufferPtr> buffers;
        for (const OrvoIntegralRect &rect : usedRects) {
            buffers.push_back(lender->borrowColorBufferWithSize(size, 1, false, false, client));
            buffers.back()->setUsedRect(rect);
        }
        for (const OrvoBufferPtr &buffer : buffers) lender->returnBuffer(buffer, client);
        return buffers;
    }

    const OrvoSize size = OrvoSizeMake(20, 10);
    OrvoBufferLenderPtr lender;
    std::shared_ptr<OrvoTestBufferOwner> client;
};

} // namespace

// Clean borrowers take a wholly used buffer (the most to clear) last, and
// otherwise the one made first: the choice depends on which buffers are
// free, not on what they held.
TEST_F(OrvoBufferLenderTest, CleanBorrowersLeaveWhollyUsedBuffersAndTakeTheFirstMade)
{
    // Made whole, used over 100 pixels, clean; returned in that order.
    const auto buffers = freeBuffers({OrvoIntegralRectMake(0, 0, 20, 10), OrvoIntegralRectMake(0, 0, 10, 10), OrvoIntegralRectNull()});
    EXPECT_EQ(lender->borrowColorBufferWithSize(size, 1, false, false, client), buffers[1]);
    EXPECT_EQ(lender->borrowColorBufferWithSize(size, 1, false, false, client), buffers[2]);
    EXPECT_EQ(lender->borrowColorBufferWithSize(size, 1, false, false, client), buffers[0]);
    EXPECT_EQ(lender->numberOfAllocatedBuffers(), 3u);
}

TEST_F(OrvoBufferLenderTest, DirtyBorrowersTakeTheDirtiestAndLeaveCleanOnes)
{
    const auto buffers = freeBuffers({OrvoIntegralRectNull(), OrvoIntegralRectMake(0, 0, 10, 5), OrvoIntegralRectMake(0, 0, 20, 10)});
    EXPECT_EQ(lender->borrowColorBufferWithSize(size, 1, false, true, client), buffers[2]);
    EXPECT_EQ(lender->borrowColorBufferWithSize(size, 1, false, true, client), buffers[1]);
    EXPECT_EQ(lender->borrowColorBufferWithSize(size, 1, false, true, client), buffers[0]);
}

// The buffer returned last goes to the borrower after next when another is
// free: siblings drawn one after the other alternate between two sets of
// textures, so neighbours' work does not wait on each other and every
// second sibling's work runs together.
TEST_F(OrvoBufferLenderTest, TheBufferReturnedLastGoesToTheBorrowerAfterNext)
{
    const auto buffers = freeBuffers({OrvoIntegralRectNull(), OrvoIntegralRectNull()});
    for (const OrvoBufferPtr &expected : {buffers[0], buffers[1], buffers[0], buffers[1]}) {
        const OrvoBufferPtr borrowed = lender->borrowColorBufferWithSize(size, 1, false, false, client);
        EXPECT_EQ(borrowed, expected);
        lender->returnBuffer(borrowed, client);
    }
    // Alone free, it is lent at once.
    const OrvoBufferPtr held = lender->borrowColorBufferWithSize(size, 1, false, false, client);
    const OrvoBufferPtr other = lender->borrowColorBufferWithSize(size, 1, false, false, client);
    lender->returnBuffer(other, client);
    EXPECT_EQ(lender->borrowColorBufferWithSize(size, 1, false, false, client), other);
    EXPECT_EQ(lender->numberOfAllocatedBuffers(), 2u);
    lender->returnBuffer(held, client);
}

TEST_F(OrvoBufferLenderTest, ARequestNeverGetsAnotherKindOfTexture)
{
    freeBuffers({OrvoIntegralRectNull()});
    struct Case {
        const char *name;
        std::uint32_t samples;
        bool renderTarget;
    };
    std::uint64_t allocated = lender->numberOfAllocatedBuffers();
    for (const Case &c : {Case{"multisample", 4, true}, Case{"render target", 1, true}}) {
        SCOPED_TRACE(c.name);
        const OrvoBuffer_ColorPtr buffer = lender->borrowColorBufferWithSize(size, c.samples, c.renderTarget, false, client);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->texture()->sampleCount(), c.samples);
        EXPECT_TRUE(buffer->texture()->usage() & mtl::TextureUsageRenderTarget);
        EXPECT_EQ(lender->numberOfAllocatedBuffers(), ++allocated);
        // New textures hold undefined pixels: their whole rect is used.
        EXPECT_TRUE(OrvoIntegralRectEqual(buffer->usedRect(), buffer->totalRect()));
    }
    const OrvoBuffer_DepthPtr depth = lender->borrowDepthBufferWithSize(size, false, client);
    EXPECT_EQ(depth->texture()->pixelFormat(), mtl::PixelFormat::R32Float);
    EXPECT_EQ(lender->numberOfAllocatedBuffers(), ++allocated);
    // A plain single-sample borrow still finds the free one.
    lender->borrowColorBufferWithSize(size, 1, false, false, client);
    EXPECT_EQ(lender->numberOfAllocatedBuffers(), allocated);
}

TEST_F(OrvoBufferLenderTest, CountsGoDownOnReturnButAllocationsNever)
{
    const OrvoBufferPtr a = lender->borrowColorBufferWithSize(size, 1, false, false, client);
    const OrvoBufferPtr b = lender->borrowDepthBufferWithSize(size, true, client);
    EXPECT_EQ(lender->numberOfBorrowedBuffersForClient(client), 2);
    EXPECT_TRUE(lender->isBufferBorrowedToClient(a, client));
    lender->returnBuffer(a, client);
    EXPECT_EQ(lender->numberOfBorrowedBuffersForClient(client), 1);
    EXPECT_FALSE(lender->isBufferBorrowedToClient(a, client));
    EXPECT_EQ(lender->numberOfAllocatedBuffers(), 2u);
    EXPECT_EQ(lender->description(), QStringLiteral("<OrvoBufferLender allocated: 2>"));
    // A buffer around a drawable is neither pooled nor counted.
    const mtl::TexturePtr drawable = device->newTexture({mtl::TextureType::Type2D, mtl::PixelFormat::BGRA8Unorm, 8, 8, 1, 1, mtl::TextureUsageRenderTarget});
    const OrvoBuffer_ColorPtr wrapped = lender->colorBufferWithDrawable(drawable);
    EXPECT_TRUE(OrvoIntegralRectIsNull(wrapped->usedRect()));
    EXPECT_EQ(lender->numberOfAllocatedBuffers(), 2u);
    EXPECT_EQ(lender->numberOfBorrowedBuffersForClient(client), 1);
    // Another client holds nothing.
    EXPECT_EQ(lender->numberOfBorrowedBuffersForClient(std::make_shared<OrvoTestBufferOwner>(device, size)), 0);
}

TEST_F(OrvoBufferLenderTest, ProgrammingErrorsFailTheirAssertions)
{
    const OrvoBufferPtr buffer = lender->borrowColorBufferWithSize(size, 1, false, false, client);
    const auto stranger = std::make_shared<OrvoTestBufferOwner>(device, size);
    EXPECT_KES_ASSERTION(lender->returnBuffer(buffer, stranger), "[[self.borrowedBuffers objectForKey: client] containsObject: buffer]");
    EXPECT_KES_ASSERTION(lender->returnBuffer(nullptr, client), "buffer != nil");
    EXPECT_KES_ASSERTION(buffer->setUsedRect(OrvoIntegralRectMake(5, 5, 21, 6)), "OrvoIntegralRectIntersection(usedRect, self.totalRect), usedRect)");
    buffer->setUsedRect(OrvoIntegralRectMake(5, 5, 20, 10));
    EXPECT_KES_ASSERTION(OrvoBuffer_Color::bufferWithTexture(lender->borrowDepthBufferWithSize(size, false, client)->texture(), OrvoIntegralRectNull()),
                         "texture.pixelFormat == MTLPixelFormatBGRA8Unorm");
    EXPECT_KES_ASSERTION(OrvoBuffer_Depth::bufferWithTexture(buffer->texture(), OrvoIntegralRectNull()), "texture.pixelFormat == MTLPixelFormatR32Float");
}

// A texture the device cannot make is logged and lent to nobody; the next
// borrow of a size it can make succeeds.
TEST_F(OrvoBufferLenderTest, ATextureTheDeviceCannotMakeIsLoggedAndNothingIsLent)
{
    KesLogCapture log;
    const OrvoSize tooLarge = OrvoSizeMake(std::int32_t(device->maxTextureSize()) + 1, 4);
    EXPECT_FALSE(lender->borrowColorBufferWithSize(tooLarge, 1, false, false, client));
    EXPECT_FALSE(lender->borrowDepthBufferWithSize(OrvoSizeMake(0, 4), false, client));
    EXPECT_TRUE(log.contains("Unable to create a colour texture"));
    EXPECT_TRUE(log.contains("Unable to create a depth texture"));
    EXPECT_EQ(lender->numberOfAllocatedBuffers(), 0u);
    EXPECT_EQ(lender->numberOfBorrowedBuffersForClient(client), 0);
    EXPECT_TRUE(lender->borrowColorBufferWithSize(size, 1, false, false, client));
}

TEST(OrvoSizeValue, BoxesAndReadsBack)
{
    const ns::ValuePtr boxed = OrvoSizeToValue(OrvoSizeMake(300, 200));
    EXPECT_EQ(boxed->objCType(), QStringLiteral("{?=ii}"));
    EXPECT_TRUE(OrvoSizeEqual(OrvoSizeFromValue(boxed), OrvoSizeMake(300, 200)));
    EXPECT_TRUE(OrvoSizeEqual(OrvoSizeFromValue(nullptr), OrvoSizeMake(0, 0)));
    EXPECT_TRUE(OrvoSizeEqual(OrvoSizeFromValue(ns::Value::valueWithBytes(nullptr, 0, QStringLiteral("{?=ii}"))), OrvoSizeMake(0, 0)));
}
