#pragma once
// Writes one movie file through FFmpeg: one video stream of a given pixel
// size and time scale, fed BGRA pixel buffers with presentation times, then
// finished (the file complete) or cancelled (the file removed). Two formats:
// H.264 in MPEG-4 (libx264 at its defaults, yuv420p, an odd side padded by
// repeating the last column or row, since x264 needs even sides) and
// ProRes 4444 in QuickTime (prores_ks, yuv444p10le, alpha left opaque, the
// exact size). Colours are converted with the BT.709 matrix and tagged
// BT.709 (primaries, transfer, matrix); both containers put their index
// before the media (faststart).
//
// The writer only ever makes a new file: an existing one is left as it is
// and reported. The path is always opened as a plain file, so a name that
// reads like one of FFmpeg's protocols ("concat:…", "http:…") stays a file
// name. Every failure is a KesError, and any failure ends the movie with the
// partial file removed.

#include "platform/core/KesError.h"
#include "platform/media/CVPixelBuffer.h"

#include <QtCore/QString>
#include <QtCore/QSize>

#include <cstdint>
#include <memory>

class KesMovieWriter {
public:
    enum class Format { H264MPEG4, ProRes4444QuickTime };

    // A writer of a new file at the path (a frame's time counts units of
    // 1 / timeScale seconds), or nullptr with an error when the file exists,
    // its folder does not, or the encoder cannot start.
    static std::unique_ptr<KesMovieWriter> movieWriterAtPath(const QString &path, QSize pixelSize, int timeScale, Format format, KesError *error = nullptr);
    // Cancels an unfinished movie.
    ~KesMovieWriter();
    KesMovieWriter(const KesMovieWriter &) = delete;
    KesMovieWriter &operator=(const KesMovieWriter &) = delete;

    // The size frames are given at, and the size the file's pictures have
    // (H.264: each side rounded up to even).
    QSize pixelSize() const;
    QSize encodedSize() const;

    // Encodes the frame (BGRA of the writer's pixel size; its alpha is not
    // kept) shown from the time on; times must grow. false with an error,
    // the movie cancelled, when it cannot be appended.
    bool appendFrame(const cv::PixelBuffer &frame, std::int64_t presentationTime, KesError *error = nullptr);
    // Flushes the encoder and closes the file; false with an error (and the
    // file removed) when the movie cannot be completed.
    bool finish(KesError *error = nullptr);
    // Stops and removes the partial file.
    void cancel();
    bool isOpen() const;

    struct Private;

private:
    explicit KesMovieWriter(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
