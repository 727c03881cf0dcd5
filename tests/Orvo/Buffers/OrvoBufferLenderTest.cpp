#include "Orvo/Buffers/OrvoBufferLender.h"

#include "KesLogCapture.h"
#include "KesTestGPU.h"
#include "KesTestSupport.h"
#include "OrvoBuffersTestSupport.h"

#include <algorithm>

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

// A borrow passes by the buffers it is told to while another of the kind is
// free, clean or dirty, and makes a new one when every free one is passed
// by; the usual choice holds among the others.
TEST_F(OrvoBufferLenderTest, BorrowsPassByTheBuffersNamedWhileAnotherFits)
{
    // Clean, used over 100 pixels, clean; returned in that order.
    const auto buffers = freeBuffers({OrvoIntegralRectNull(), OrvoIntegralRectMake(0, 0, 10, 10), OrvoIntegralRectNull()});
    struct Case {
        const char *name;
        bool dirty;
        std::vector<std::size_t> passedBy;
        int expected; // an index into buffers, or -1 for a new buffer
    };
    const Case cases[] = {
        {"clean, the first made passed by", false, {0}, 1},
        {"clean, the first two passed by", false, {0, 1}, 2},
        {"dirty, the dirtiest passed by", true, {1}, 0},
        {"clean, all passed by", false, {0, 1, 2}, -1},
        {"dirty, all passed by", true, {0, 1, 2}, -1},
    };
    std::vector<OrvoBufferPtr> madeAnew;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const OrvoBuffer *> passedBy;
        for (const std::size_t index : c.passedBy) passedBy.push_back(buffers[index].get());
        // All passed by: the ones made anew before too.
        if (c.expected < 0)
            for (const OrvoBufferPtr &buffer : madeAnew) passedBy.push_back(buffer.get());
        const std::uint64_t made = lender->numberOfAllocatedBuffers();
        const OrvoBufferPtr borrowed = lender->borrowColorBufferWithSize(size, 1, false, c.dirty, client, passedBy);
        ASSERT_NE(borrowed, nullptr);
        if (c.expected >= 0) {
            EXPECT_EQ(borrowed, buffers[std::size_t(c.expected)]);
            EXPECT_EQ(lender->numberOfAllocatedBuffers(), made);
        } else {
            EXPECT_TRUE(std::find(buffers.begin(), buffers.end(), borrowed) == buffers.end());
            EXPECT_EQ(lender->numberOfAllocatedBuffers(), made + 1);
            madeAnew.push_back(borrowed);
        }
        borrowed->setUsedRect(c.expected >= 0 ? buffers[std::size_t(c.expected)]->usedRect() : OrvoIntegralRectMake(0, 0, 20, 10));
        lender->returnBuffer(borrowed, client);
    }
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
