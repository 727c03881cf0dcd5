#pragma once
// A movie held in memory (MP4, QuickTime, M4V), read through FFmpeg: its
// length and the frame shown at a given time. Only the bytes are read: the
// QuickTime/MPEG-4 demuxer is the only one used (nothing is probed), every
// further stream it asks for is refused, and each operation is bounded in
// time, so stored bytes can never make decoding reach the network or the disk.

#include "platform/core/KesError.h"
#include "platform/imageio/CGImage.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>

inline const QString KesMediaErrorDomain = QStringLiteral("KesMediaErrorDomain");

class KesVideoPlayer {
public:
    // A player over the movie bytes, or nullptr (with an error) when the bytes
    // hold no readable video stream. The type identifier is a hint only.
    static std::unique_ptr<KesVideoPlayer> videoPlayerWithData(const QByteArray &data, const QString &uti, KesError *error = nullptr);
    // The same with a bound in seconds on opening and on each frame.
    static std::unique_ptr<KesVideoPlayer> videoPlayerWithData(const QByteArray &data, const QString &uti, double timeLimit, KesError *error);
    static constexpr double defaultTimeLimit = 10;
    ~KesVideoPlayer();

    // The movie's length in seconds.
    double duration() const;
    // The frame displayed exactly at the time (the last frame that starts at
    // or before it; the first frame for times before it), or nullptr when no
    // frame can be made.
    cg::ImagePtr copyCGImageAtTime(double seconds, KesError *error = nullptr) const;

    struct Private;

private:
    explicit KesVideoPlayer(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
