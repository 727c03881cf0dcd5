#pragma once
// A video fill's movie made into frame textures, one frame per request, in
// three modes chosen by the pass's video quality: 0 the exact frame, decoded
// at once; 1 the frame of a seek, answering the last texture while no new one
// could be had and retrying a failed seek at most once per 1/30 s; 2 playback
// on the player's clock at the paint's speed, with its sound at the paint's
// volume. It also answers poster images, the duration and the pixel size.
// When no frame can be decoded (past the last one, damaged bytes) the player
// keeps the texture it had, or has none, and logs "Unable to gather video
// frame". Main thread only.

#include "Orvo/Device/KesVideoLoader.h"
#include "platform/audio/KesAudioOutput.h"
#include "platform/geometry/CGGeometry.h"
#include "platform/gpu/CVMetalTextureCache.h"
#include "platform/imageio/CGImage.h"
#include "platform/runloop/KesTimeSource.h"

#include <optional>

class KesMovieReader;
struct KesMovieFrame;

class KesVideoPlayer {
public:
    // The clock of playback and of the seek throttle; the system's when null.
    static std::shared_ptr<KesVideoPlayer> videoPlayerWithData(const QByteArray &data, const QString &uti, KesTimeSourcePtr clock = nullptr);
    KesVideoPlayer(const QByteArray &data, const QString &uti, KesTimeSourcePtr clock);
    ~KesVideoPlayer();
    KesVideoPlayer(const KesVideoPlayer &) = delete;
    KesVideoPlayer &operator=(const KesVideoPlayer &) = delete;

    // The renderer's entry point.
    mtl::TexturePtr textureForFrameAtTime(double time, double playbackSpeed, double volume, std::int64_t mode, cv::MetalTextureCache &textureCache);
    // Modes 0 (precise) and 1.
    mtl::TexturePtr textureForFrameAtTime(double time, cv::MetalTextureCache &textureCache, bool isPreciseButSlow);
    mtl::TexturePtr preciseButSlowTextureForFrameAtTime(double time, cv::MetalTextureCache &textureCache);
    void trySeekTimeTo(double time, cv::MetalTextureCache &textureCache);
    void playAtSpeed(double speed, double volume, double fromTime);
    mtl::TexturePtr playbackTextureWithTextureCache(cv::MetalTextureCache &textureCache);
    void stopPlayback();
    // The exact frame at the time truncated to sixtieths of a second.
    cg::ImagePtr copyCGImageAtTime(double seconds) const;

    bool hasTextureForCurrentTime() const { return m_hasTextureForCurrentTime; }
    bool isPlaying() const { return m_isPlaying; }
    double lastTextureTime() const { return m_lastTextureTime; }
    double duration() const { return m_duration; }
    // The first video track's pixel size; (0, 0) without one.
    cg::Size size() const { return m_size; }
    const QByteArray &data() const { return m_videoLoader->data(); }
    const KesVideoLoaderPtr &videoLoader() const { return m_videoLoader; }
    const mtl::TexturePtr &texture() const { return m_texture; }
    double lastSeekTime() const { return m_lastSeekTime; }
    double lastRequestedTime() const { return m_lastRequestedTime; }
    // The volume playback runs at (0 once stopped).
    double volume() const { return m_volume; }
    // How many seeks mode 1 and playback made, for tests and diagnostics.
    std::int64_t numberOfSeeks() const { return m_numberOfSeeks; }

private:
    bool takeFrame(const KesMovieFrame &frame, cv::MetalTextureCache &textureCache);

    KesVideoLoaderPtr m_videoLoader;
    KesTimeSourcePtr m_clock;
    std::shared_ptr<KesMovieReader> m_reader;
    bool m_hasTextureForCurrentTime = false;
    bool m_isPlaying = false;
    double m_lastTextureTime = 0;
    double m_duration = 0;
    cg::Size m_size{0, 0};
    mtl::TexturePtr m_texture;
    double m_lastSeekTime = -1e300;
    double m_lastRequestedTime = 0;
    std::optional<double> m_currentTime; // where the last seek left the movie
    std::int64_t m_numberOfSeeks = 0;
    // Playback: the movie time and clock time it started at, its speed and
    // volume, the next frame decoded ahead, and the sound.
    double m_playbackOrigin = 0;
    double m_clockOrigin = 0;
    double m_speed = 1;
    double m_volume = 0;
    std::unique_ptr<KesMovieFrame> m_nextFrame;
    std::unique_ptr<KesAudioStream> m_sound;
};

using KesVideoPlayerPtr = std::shared_ptr<KesVideoPlayer>;
