/*
 * Feeds loading requests to a loader that serves a movie from memory, and checks the bytes
 * answered, the finished flag and the content information it fills in.
 */
#include "Orvo/Device/KesVideoLoader.h"

#include "KesTestSupport.h"

#include <gtest/gtest.h>

TEST(KesVideoLoader, ServesRangesClippedToTheData)
{
    const auto loader = KesVideoLoader::videoLoaderWithData(QByteArray(120, 'm'), QStringLiteral("public.mpeg-4"));
    struct Case {
        const char *name;
        qint64 offset, length;
        bool served;
        qsizetype answered;
    };
    // A range is cut at byte 120: offset 100 with length 50 answers 20 bytes. At or past the end
    // the request still finishes, with nothing in it; a length of 0 is declined and stays
    // unfinished.
    for (const Case &c : {Case{"inside", 0, 10, true, 10}, Case{"across the end", 100, 50, true, 20}, Case{"at the end", 120, 5, true, 0},
                          Case{"past the end", 500, 5, true, 0}, Case{"no bytes asked", 10, 0, false, 0}}) {
        SCOPED_TRACE(c.name);
        KesVideoLoadingRequest request;
        request.requestedOffset = c.offset;
        request.requestedLength = c.length;
        EXPECT_EQ(loader->shouldWaitForLoadingOfRequestedResource(request), c.served);
        EXPECT_EQ(request.respondedData.size(), c.answered);
        EXPECT_EQ(request.finished, c.served);
    }
    KesVideoLoadingRequest information;
    information.wantsContentInformation = true;
    // The information is filled in even though the answer is false.
    EXPECT_FALSE(loader->shouldWaitForLoadingOfRequestedResource(information));
    EXPECT_TRUE(information.byteRangeAccessSupported);
    EXPECT_EQ(information.contentType, QStringLiteral("public.mpeg-4"));
    EXPECT_EQ(information.contentLength, 120);
    EXPECT_KES_ASSERTION(KesVideoLoader::videoLoaderWithData(QByteArray(1, 'x'), QString()), "_UTI != nil");
}
