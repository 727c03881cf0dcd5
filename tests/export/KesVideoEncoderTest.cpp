/*
 * Exercises the video encoder end to end: it writes small movies into temporary folders, then
 * checks the callbacks it received and the files left on disk. The shared encode helper starts an
 * encoder with a synthetic frame provider and blocks the test thread until the completion callback
 * releases a semaphore. Both callbacks record into an EncodingLog that the test owns, so the log
 * has to stay alive while callbacks can still run. Finished movies are read back through a probe.
 * Format lookups and precondition failures are checked by their exact assertion texts.
 */
#include "export/KesVideoEncoder.h"

#include "KesTestMovieProbe.h"
#include "KesTestSupport.h"
#include "platform/runloop/KesOperationQueue.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSemaphore>
#include <QtCore/QTemporaryDir>

#include <atomic>
#include <mutex>

namespace {

// What one movie's pulls and completion saw.
struct EncodingLog {
    // Guards indices and offQueue while pulls run. The counters are atomic instead, so that an
    // overlapping pull is noticed before it would wait on this lock.
    std::mutex mutex;
    std::vector<std::int64_t> indices;
    std::atomic<int> completions{0};
    std::atomic<int> concurrent{0};
    bool offQueue = false;
    bool overlapped = false;
    std::optional<KesError> error;
    // Released once per completion, after the error and the count are stored, so a test that has
    // acquired it can read both.
    QSemaphore done;
};

// Frames of a colour at times i / timescale until `frames`; `brokenAt`
// answers a time that does not grow.
void encode(KesVideoEncoder &encoder, EncodingLog &log, std::int64_t frames, std::int32_t timescale, std::int64_t brokenAt = -1)
{
    // The provider captures this shared pointer, so it can ask whether it runs on the queue
    // without reaching back into the encoder.
    const std::shared_ptr<KesOperationQueue> queue = encoder.queue();
    encoder.startEncodingWithSampleProvider(
        [&log, frames, timescale, brokenAt, queue](std::int64_t index, cv::PixelBuffer &buffer) {
            // fetch_add returns the count before this pull: 0 when no other is running, 1 or more
            // when one has not yet reached its fetch_sub.
            if (log.concurrent.fetch_add(1) != 0) log.overlapped = true;
            {
                const std::lock_guard<std::mutex> lock(log.mutex);
                log.indices.push_back(index);
                if (!queue->isCurrent()) log.offQueue = true;
            }
            unsigned char *p = buffer.baseAddress();
            // Four bytes make a pixel, and the third varies with the frame: index 3 gives 24 and
            // index 31 gives 248. From index 32 on the value wraps round to 0. A null base address
            // skips the fill.
            for (std::size_t i = 0; p && i < buffer.dataSize(); i += 4) p[i] = 0x20, p[i + 1] = 0x80, p[i + 2] = std::uint8_t(index * 8), p[i + 3] = 0xff;
            log.concurrent.fetch_sub(1);
            // The invalid time ends the movie, so `frames` of 3 takes four pulls: 0, 1 and 2
            // return times, and 3 ends it.
            if (index >= frames) return KesMediaTime::invalid();
            return KesMediaTime::make(index == brokenAt ? 0 : index, timescale);
        },
        [&log](const std::optional<KesError> &error) {
            log.error = error;
            ++log.completions;
            log.done.release();
        });
    // Waits at most two minutes. A fatal assertion leaves only this helper, so the calling test
    // goes on to its own checks after a timeout.
    ASSERT_TRUE(log.done.tryAcquire(1, 120000)) << "the movie never completed";
}

// The encoder's queue is a thread with an event loop of its own, which Qt
// gives only inside an application.
class VideoEncoder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QCoreApplication keeps references to argc and argv, so they are static to last as long
        // as the application does.
        static int argc = 1;
        static char name[] = "test_export";
        static char *argv[] = {name, nullptr};
        // The first test creates the application and later ones find it through instance().
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
};

QUrl fileIn(const QTemporaryDir &dir, const char *name) { return QUrl::fromLocalFile(dir.filePath(QString::fromUtf8(name))); }

} // namespace

TEST(VideoEncoderFormat, FormatsNameTheirFilesCodecsAndContainers)
{
    struct Case {
        KesVideoEncoderFormat format;
        const char *extension, *codec, *fileType;
    };
    for (const Case &c : {Case{KesVideoEncoderFormat_MP4, "mp4", "avc1", "public.mpeg-4"},
                          Case{KesVideoEncoderFormat_ProRes, "mov", "ap4h", "com.apple.quicktime-movie"}}) {
        EXPECT_EQ(KesVideoEncoderFormatGetFileExtension(c.format), QString::fromUtf8(c.extension));
        EXPECT_EQ(KesVideoEncoderFormatGetCodec(c.format), QString::fromUtf8(c.codec));
        EXPECT_EQ(KesVideoEncoderFormatGetFileType(c.format), QString::fromUtf8(c.fileType));
    }
    EXPECT_KES_ASSERTION(KesVideoEncoderFormatGetFileExtension(KesVideoEncoderFormat(2)), "format: Unexpected enum KesVideoEncoderFormat value of 2.");
    EXPECT_KES_ASSERTION(KesVideoEncoderFormatGetCodec(KesVideoEncoderFormat(-1)), "format: Unexpected enum KesVideoEncoderFormat value of -1.");
    EXPECT_KES_ASSERTION(KesVideoEncoderFormatGetFileType(KesVideoEncoderFormat(7)), "format: Unexpected enum KesVideoEncoderFormat value of 7.");
}

TEST_F(VideoEncoder, PreconditionsAreProgrammingErrors)
{
    QTemporaryDir dir;
    // Each of these constructions has a single bad argument, so the assertion text shows which
    // check fired. The width case uses 0, the boundary just outside the allowed range.
    EXPECT_KES_ASSERTION(KesVideoEncoder(QUrl(QStringLiteral("https://example.com/a.mp4")), {10, 10}, KesVideoEncoderFormat_MP4), "fileURL.isFileURL");
    EXPECT_KES_ASSERTION(KesVideoEncoder(fileIn(dir, "a.mp4"), {0, 10}, KesVideoEncoderFormat_MP4), "pictureSize.width > 0");
    EXPECT_KES_ASSERTION(KesVideoEncoder(fileIn(dir, "a.mp4"), {10, -1}, KesVideoEncoderFormat_MP4), "pictureSize.height > 0");
    KesVideoEncoder encoder(fileIn(dir, "once.mp4"), {16, 16}, KesVideoEncoderFormat_MP4);
    EncodingLog log;
    encode(encoder, log, 1, 60);
    // The helper has waited for the first movie to complete, so this second start meets a writer
    // that has left its initial status.
    EXPECT_KES_ASSERTION(encoder.startEncodingWithSampleProvider([](std::int64_t, cv::PixelBuffer &) { return KesMediaTime::invalid(); },
                                                                 [](const std::optional<KesError> &) {}),
                         "writer.status == AVAssetWriterStatusUnknown");
    EXPECT_TRUE(encoder.description().startsWith(QStringLiteral("<KesVideoEncoder: 0x")));
    EXPECT_EQ(encoder.queue()->name(), encoder.description());
}

// Movies as the tools read them back, with the frames pulled in order, one
// at a time on the encoder's queue, across many pulls.
TEST_F(VideoEncoder, MoviesAreWrittenFrameByFrame)
{
    struct Case {
        const char *name;
        KesVideoEncoderFormat format;
        cg::Size size;
        std::int64_t frames;
        std::int32_t timescale;
        const char *codec, *pixelFormat;
        int width, height;
    };
    // FFmpeg's decoder reads ProRes 4444 out as 12 bits a component.
    for (const Case &c : {Case{"odd.mov", KesVideoEncoderFormat_ProRes, {100.2, 50.5}, 3, 60, "prores", "yuv444p12le", 101, 51},
                          Case{"odd.mp4", KesVideoEncoderFormat_MP4, {100.2, 50.5}, 3, 60, "h264", "yuv420p", 102, 52},
                          Case{"tall.mp4", KesVideoEncoderFormat_MP4, {750, 1334}, 31, 30, "h264", "yuv420p", 750, 1334}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        auto encoder = std::make_unique<KesVideoEncoder>(fileIn(dir, c.name), c.size, c.format);
        EXPECT_EQ(encoder->pictureSize().width, std::ceil(c.size.width));
        EXPECT_EQ(encoder->pictureSize().height, std::ceil(c.size.height));
        EncodingLog log;
        encode(*encoder, log, c.frames, c.timescale);
        // Destroys the encoder while the log still exists, so the count below also covers anything
        // its destruction might call.
        encoder.reset();
        EXPECT_EQ(log.completions.load(), 1);
        EXPECT_FALSE(log.error) << log.error->message.toStdString();
        EXPECT_FALSE(log.offQueue);
        EXPECT_FALSE(log.overlapped);
        // One more than the frame count, for the pull that answers invalid: 31 frames expect
        // indices 0 to 31.
        std::vector<std::int64_t> expected(std::size_t(c.frames + 1));
        for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = std::int64_t(i);
        EXPECT_EQ(log.indices, expected) << "0, 1, 2 … and the call that ends the movie";

        const KesTestMovieProbe probe = KesProbeTestMovie(dir.filePath(QString::fromUtf8(c.name)));
        ASSERT_TRUE(probe.ok) << probe.message.toStdString();
        EXPECT_EQ(probe.codec, QString::fromUtf8(c.codec));
        EXPECT_EQ(probe.pixelFormat, QString::fromUtf8(c.pixelFormat));
        EXPECT_EQ(QSize(probe.width, probe.height), QSize(c.width, c.height));
        EXPECT_EQ(probe.frames, c.frames);
        // Joining the three tags checks them in one comparison.
        EXPECT_EQ(probe.primaries + probe.transfer + probe.matrix, QStringLiteral("bt709bt709bt709"));
        EXPECT_TRUE(probe.indexFirst);
    }
}

// A provider that answers invalid at once makes a movie without frames.
TEST_F(VideoEncoder, AMovieCanHaveNoFrames)
{
    QTemporaryDir dir;
    // Declared outside the block so that it outlives the encoder.
    EncodingLog log;
    {
        KesVideoEncoder encoder(fileIn(dir, "empty.mp4"), {64, 48}, KesVideoEncoderFormat_MP4);
        encode(encoder, log, 0, 60);
    }
    EXPECT_EQ(log.completions.load(), 1);
    EXPECT_FALSE(log.error);
    EXPECT_EQ(log.indices, std::vector<std::int64_t>{0});
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("empty.mp4"))));
    EXPECT_EQ(KesProbeTestMovie(dir.filePath(QStringLiteral("empty.mp4"))).frames, 0);
}

// A movie that cannot be written completes once with the error, and leaves no file.
TEST_F(VideoEncoder, FailuresCompleteOnceWithTheError)
{
    QTemporaryDir dir;
    QFile existing(dir.filePath(QStringLiteral("taken.mp4")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // Known content lets the test tell an untouched file from one that was replaced or truncated.
    existing.write("mine");
    existing.close();
    struct Case {
        const char *name;
        QString path;
        std::int64_t brokenAt;
        const char *message;
    };
    // With brokenAt 12, pulls 0 to 11 give times up to 11/60 and the next gives 0, so the failure
    // comes after frames were accepted. The value -1 matches no index.
    for (const Case &c : {Case{"a folder that does not exist", dir.filePath(QStringLiteral("none/a.mp4")), -1, "cannot be created"},
                          Case{"an existing file", existing.fileName(), -1, "already exists"},
                          Case{"a frame that cannot be appended", dir.filePath(QStringLiteral("broken.mp4")), 12, "does not follow"}}) {
        SCOPED_TRACE(c.name);
        KesVideoEncoder encoder(QUrl::fromLocalFile(c.path), {32, 32}, KesVideoEncoderFormat_MP4);
        EncodingLog log;
        encode(encoder, log, 30, 60, c.brokenAt);
        EXPECT_EQ(log.completions.load(), 1);
        // Fatal, because the next line dereferences the error.
        ASSERT_TRUE(log.error);
        EXPECT_TRUE(log.error->message.contains(QString::fromUtf8(c.message))) << log.error->message.toStdString();
        // The file that was there first must survive byte for byte; the other paths must hold
        // nothing, even after a partly written movie.
        if (c.path == existing.fileName()) {
            QFile kept(c.path);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("mine"));
        } else {
            EXPECT_FALSE(QFile::exists(c.path));
        }
    }
}
