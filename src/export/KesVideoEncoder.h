#pragma once
// Movies leave the application in two formats: H.264 in an MPEG-4 file and
// ProRes 4444 in a QuickTime movie. KesVideoEncoder writes one movie file
// through the platform's movie writer, pulling frames from a caller's sample
// provider on a serial queue of its own until the provider answers an
// invalid time; then the movie is finished and the completion runs once.
// Frames are BGRA pixel buffers of the picture size; times are rational
// (a value counted in 1 / timescale seconds).
//
// A writer that cannot start, a frame that cannot be appended or a failed
// finish ends the movie too: the completion runs once with the error and
// the partial file is removed.

#include "platform/core/KesError.h"
#include "platform/geometry/CGGeometry.h"
#include "platform/media/CVPixelBuffer.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class KesOperationQueue;

enum KesVideoEncoderFormat : std::int64_t {
    KesVideoEncoderFormat_MP4 = 0,
    KesVideoEncoderFormat_ProRes = 1,
};

// "mp4" / "mov".
QString KesVideoEncoderFormatGetFileExtension(KesVideoEncoderFormat format);
// The codec's four-character code in the file: "avc1" (H.264) / "ap4h" (ProRes 4444).
QString KesVideoEncoderFormatGetCodec(KesVideoEncoderFormat format);
// The container's type identifier: "public.mpeg-4" / "com.apple.quicktime-movie".
QString KesVideoEncoderFormatGetFileType(KesVideoEncoderFormat format);

// A presentation time; invalid says the movie is complete.
struct KesMediaTime {
    std::int64_t value = 0;
    std::int32_t timescale = 0;
    bool isValid() const { return timescale > 0; }
    static KesMediaTime make(std::int64_t value, std::int32_t timescale) { return {value, timescale}; }
    static KesMediaTime invalid() { return {}; }
};

class KesVideoEncoder {
public:
    // Fills the buffer with frame `index` (0, 1, 2 … in order, one call at a
    // time on the encoder's queue) and answers its time, or the invalid time
    // when the movie is complete (that buffer is dropped).
    using SampleProvider = std::function<KesMediaTime(std::int64_t index, cv::PixelBuffer &buffer)>;
    // Runs once on the encoder's queue after the file is closed, with the
    // error when the movie could not be written.
    using CompletionHandler = std::function<void(const std::optional<KesError> &error)>;

    // The URL must be a file URL ("fileURL.isFileURL") of a file that does
    // not exist yet; each side above 0 ("pictureSize.width > 0", "….height
    // > 0") and rounded up to whole pixels.
    KesVideoEncoder(const QUrl &fileURL, cg::Size pictureSize, KesVideoEncoderFormat format);
    ~KesVideoEncoder();
    KesVideoEncoder(const KesVideoEncoder &) = delete;
    KesVideoEncoder &operator=(const KesVideoEncoder &) = delete;

    const QUrl &fileURL() const { return m_fileURL; }
    KesVideoEncoderFormat format() const { return m_format; }
    cg::Size pictureSize() const { return m_pictureSize; }
    const std::shared_ptr<KesOperationQueue> &queue() const { return m_queue; }
    // "<KesVideoEncoder: 0x… 'file name'>", also the queue's label.
    QString description() const;

    // Starts the movie and returns at once. An encoder writes one movie: a
    // second start fails "writer.status == AVAssetWriterStatusUnknown".
    // The pulls hold everything they need, so the movie completes even when
    // nobody keeps the encoder.
    void startEncodingWithSampleProvider(SampleProvider provider, CompletionHandler completion);

    // Times are kept at the 1/600 s grid (every common frame rate divides it).
    static constexpr std::int32_t movieTimescale = 600;
    // Frames pulled in one turn of the queue before it lets other work in.
    static constexpr int framesPerPull = 8;

private:
    QUrl m_fileURL;
    KesVideoEncoderFormat m_format;
    cg::Size m_pictureSize;
    std::shared_ptr<KesOperationQueue> m_queue;
    bool m_started = false;
};
