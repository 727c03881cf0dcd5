#pragma once
// A movie held in memory (MP4, QuickTime, M4V), read through FFmpeg: its
// length, its first video track's pixel size, the frame shown at a given time,
// its frames decoded forward from a seek (blue, green, red, alpha bytes,
// premultiplied) and its first audio stream as float samples in the format
// and at the speed the caller plays them. Only the bytes are read: the
// QuickTime/MPEG-4 demuxer is the only one used (nothing is probed), every
// further stream it asks for is refused, and each operation is bounded in
// time, so stored bytes can never make decoding reach the network or the disk.

#include "platform/core/KesError.h"
#include "platform/imageio/CGImage.h"

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <memory>
#include <optional>

inline const QString KesMediaErrorDomain = QStringLiteral("KesMediaErrorDomain");

// One decoded video frame: `height` rows of `bytesPerRow` bytes, each pixel
// blue, green, red, alpha, premultiplied.
struct KesMovieFrame {
    double time = 0; // when the frame starts to be shown, in seconds
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    QByteArray bytes;
};

class KesMovieReader {
public:
    // A reader over the movie bytes, or nullptr (with an error) when the bytes
    // hold no readable video stream. The type identifier is a hint only.
    static std::unique_ptr<KesMovieReader> movieReaderWithData(const QByteArray &data, const QString &uti, KesError *error = nullptr);
    // The same with a bound in seconds on opening and on each frame.
    static std::unique_ptr<KesMovieReader> movieReaderWithData(const QByteArray &data, const QString &uti, double timeLimit, KesError *error);
    static constexpr double defaultTimeLimit = 10;
    ~KesMovieReader();

    // The movie's length in seconds.
    double duration() const;
    // The frame displayed exactly at the time (the last frame that starts at
    // or before it; the first frame for times before it), or nullptr when no
    // frame can be made.
    cg::ImagePtr copyCGImageAtTime(double seconds, KesError *error = nullptr) const;
    // The pixel size of the first video track.
    QSize pixelSize() const;

    // Decoding forward: after a seek, the next frame is the one shown at the
    // time (as copyCGImageAtTime chooses it), then each later frame in turn;
    // nullopt past the last frame or when decoding fails (with an error).
    void seekToTime(double seconds);
    std::optional<KesMovieFrame> nextFrame(KesError *error = nullptr);

    // Sound: whether the movie has an audio stream that can be decoded, and
    // its samples from a time on, interleaved 32-bit floats at the sample
    // rate and channel count asked for; a speed above 1 plays them faster
    // (fewer samples for the same stretch of movie). startAudio answers false
    // (with an error) when there is no sound to play.
    bool hasAudio() const;
    bool startAudio(double seconds, int sampleRate, int channelCount, double speed, KesError *error = nullptr);
    // Up to `frameCount` sample frames of the stream started; fewer at its end,
    // none past it.
    QByteArray readAudio(int frameCount);

    struct Private;

private:
    explicit KesMovieReader(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
