/*
 * Writes pictures pulled from a sample provider into a movie file, working on a serial queue.
 * Starting moves the provider and the completion into a shared encoding state, whose first
 * operation opens the writer. Its pulls then queue one another until the provider gives an invalid
 * time or the writer fails, and the completion receives either no error or the one that stopped
 * the work.
 */
#include "export/KesVideoEncoder.h"

#include "platform/core/KesAssert.h"
#include "platform/media/KesMovieWriter.h"
#include "platform/runloop/KesOperationQueue.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSize>

#include <cmath>

QString KesVideoEncoderFormatGetFileExtension(KesVideoEncoderFormat format)
{
    // Without a default case, a compiler with switch warnings on can point out a format added
    // later; a value outside the two reaches the failure below.
    switch (format) {
    case KesVideoEncoderFormat_MP4: return QStringLiteral("mp4");
    case KesVideoEncoderFormat_ProRes: return QStringLiteral("mov");
    }
    KES_FAIL_ENUM("format", "KesVideoEncoderFormat", format);
    return QString();
}

// Four-character codec codes: avc1 is H.264 and ap4h is ProRes 4444.
QString KesVideoEncoderFormatGetCodec(KesVideoEncoderFormat format)
{
    switch (format) {
    case KesVideoEncoderFormat_MP4: return QStringLiteral("avc1");
    case KesVideoEncoderFormat_ProRes: return QStringLiteral("ap4h");
    }
    KES_FAIL_ENUM("format", "KesVideoEncoderFormat", format);
    return QString();
}

QString KesVideoEncoderFormatGetFileType(KesVideoEncoderFormat format)
{
    switch (format) {
    case KesVideoEncoderFormat_MP4: return QStringLiteral("public.mpeg-4");
    case KesVideoEncoderFormat_ProRes: return QStringLiteral("com.apple.quicktime-movie");
    }
    KES_FAIL_ENUM("format", "KesVideoEncoderFormat", format);
    return QString();
}

namespace {

// One movie being written: what the queue's pulls hold between turns.
struct KesVideoEncoding : std::enable_shared_from_this<KesVideoEncoding> {
    std::shared_ptr<KesOperationQueue> queue;
    std::unique_ptr<KesMovieWriter> writer;
    cv::PixelBufferPtr buffer;
    KesVideoEncoder::SampleProvider provider;
    KesVideoEncoder::CompletionHandler completion;
    std::int64_t frameIndex = 0;

    void complete(const std::optional<KesError> &error)
    {
        // The writer is released before the handler runs, so it no longer holds the file when the
        // handler looks at it. The handler is moved out and cleared, so it can run only once.
        writer.reset();
        const auto done = std::move(completion);
        completion = nullptr;
        if (done) done(error);
    }

    // Up to a few frames, then the next pull is queued behind other work.
    void pull()
    {
        for (int i = 0; i < KesVideoEncoder::framesPerPull; ++i) {
            // The provider fills every pixel; the buffer is reused.
            buffer->lockBaseAddress();
            const KesMediaTime time = provider(frameIndex, *buffer);
            buffer->unlockBaseAddress();
            ++frameIndex;
            KesError error;
            // An invalid time is the provider's end mark: this buffer is not appended, and
            // finishing the file decides between success and an error.
            if (!time.isValid()) {
                complete(writer->finish(&error) ? std::nullopt : std::optional<KesError>(error));
                return;
            }
            // Converts the sample's time to ticks of the movie's timescale, to the nearest tick:
            // value 30 at timescale 60 becomes half of movieTimescale. Dividing as integers would
            // drop the fraction.
            const std::int64_t at = std::llround(double(time.value) * KesVideoEncoder::movieTimescale / double(time.timescale));
            if (!writer->appendFrame(*buffer, at, &error)) {
                complete(error);
                return;
            }
        }
        // The closure shares ownership of the state, which keeps it alive until the next pull.
        // After a completion no pull is queued.
        queue->addOperation([self = shared_from_this()] { self->pull(); });
    }
};

} // namespace

// A fractional size is rounded up to whole pixels, so 100.2 × 50 becomes 101 × 50 and the later
// casts to int cut nothing off.
KesVideoEncoder::KesVideoEncoder(const QUrl &fileURL, cg::Size pictureSize, KesVideoEncoderFormat format)
    : m_fileURL(fileURL), m_format(format), m_pictureSize{std::ceil(pictureSize.width), std::ceil(pictureSize.height)}
{
    KES_ASSERT_TEXT(fileURL.isLocalFile(), "fileURL.isFileURL");
    KES_ASSERT_TEXT(pictureSize.width > 0, "pictureSize.width > 0");
    KES_ASSERT_TEXT(pictureSize.height > 0, "pictureSize.height > 0");
    KesVideoEncoderFormatGetFileExtension(format); // a format outside the two fails here
    m_queue = KesOperationQueue::serialQueue(description());
}

KesVideoEncoder::~KesVideoEncoder() = default;

QString KesVideoEncoder::description() const
{
    return QStringLiteral("<KesVideoEncoder: 0x%1 '%2'>").arg(QString::number(quintptr(this), 16).toUpper(), QFileInfo(m_fileURL.toLocalFile()).fileName());
}

void KesVideoEncoder::startEncodingWithSampleProvider(SampleProvider provider, CompletionHandler completion)
{
    // An encoder writes one movie; a second start fails here.
    KES_ASSERT_TEXT(!m_started, "writer.status == AVAssetWriterStatusUnknown");
    m_started = true;
    auto encoding = std::make_shared<KesVideoEncoding>();
    encoding->queue = m_queue;
    encoding->provider = std::move(provider);
    encoding->completion = std::move(completion);
    const QSize size(int(m_pictureSize.width), int(m_pictureSize.height));
    const KesMovieWriter::Format format = m_format == KesVideoEncoderFormat_MP4 ? KesMovieWriter::Format::H264MPEG4 : KesMovieWriter::Format::ProRes4444QuickTime;
    const QString path = m_fileURL.toLocalFile();
    // The writer is opened on the queue, so a failure to open it reaches the completion like any
    // later error.
    m_queue->addOperation([encoding, path, size, format] {
        KesError error;
        encoding->writer = KesMovieWriter::movieWriterAtPath(path, size, movieTimescale, format, &error);
        if (!encoding->writer) return encoding->complete(error);
        // Four bytes a pixel give the row length: a width of 1920 makes 7680 bytes.
        encoding->buffer = std::make_shared<cv::PixelBuffer>(std::size_t(size.width()), std::size_t(size.height()), std::size_t(size.width()) * 4);
        encoding->pull();
    });
}
