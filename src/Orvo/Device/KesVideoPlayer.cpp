/*
 * Decodes a movie through one reader and turns its frames into textures, either by seeking to a
 * requested time or by following a clock. The seeking and playing paths share that reader's
 * position, so whichever moves it also drops the frame decoded ahead and the remembered seek time.
 * Each decoded frame passes through takeFrame, which alone replaces the texture, so a failure
 * leaves the last picture in place. Playback has to be started before its textures are asked for,
 * because starting sets the origins that movie time is computed from.
 */
#include "Orvo/Device/KesVideoPlayer.h"

#include "foundation/KesMath.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/KesLog.h"
#include "platform/media/KesMovieReader.h"

#include <cmath>

namespace {

// Rounds down to a whole step of 1/timescale: 0.51 s at 60 is 30.6 steps, so 30/60 = 0.5 s.
double videoTruncated(double seconds, double timescale) { return std::floor(seconds * timescale) / timescale; }

} // namespace

std::shared_ptr<KesVideoPlayer> KesVideoPlayer::videoPlayerWithData(const QByteArray &data, const QString &uti, KesTimeSourcePtr clock)
{
    return std::make_shared<KesVideoPlayer>(data, uti, std::move(clock));
}

KesVideoPlayer::KesVideoPlayer(const QByteArray &data, const QString &uti, KesTimeSourcePtr clock)
    : m_videoLoader(KesVideoLoader::videoLoaderWithData(data, uti)), m_clock(clock ? std::move(clock) : KesSystemTimeSource::shared())
{
    KesError error;
    m_reader = KesMovieReader::movieReaderWithData(data, uti, &error);
    // Without a reader the duration and size stay 0, and the other methods test m_reader before
    // using it.
    if (!m_reader) {
        KesLog("Error: %@", error.message);
        return;
    }
    m_duration = m_reader->duration();
    const QSize pixels = m_reader->pixelSize();
    m_size = cg::Size{double(pixels.width()), double(pixels.height())};
}

KesVideoPlayer::~KesVideoPlayer()
{
    if (m_sound) m_sound->stop();
}

bool KesVideoPlayer::takeFrame(const KesMovieFrame &frame, cv::MetalTextureCache &textureCache)
{
    // Textures are of the track's size, rounded up; a frame of another size
    // (a damaged stream) is not shown.
    const auto width = std::uint32_t(KesCeil(m_size.width));
    const auto height = std::uint32_t(KesCeil(m_size.height));
    if (frame.width != int(width) || frame.height != int(height)) return false;
    KesError error;
    mtl::TexturePtr texture = textureCache.textureFromImage(frame.bytes.constData(), std::size_t(frame.bytesPerRow), width, height, &error);
    if (!texture) {
        KesLog("Unable to make a texture of a video frame: %@", error.message);
        return false;
    }
    m_texture = std::move(texture);
    return true;
}

mtl::TexturePtr KesVideoPlayer::textureForFrameAtTime(double time, double playbackSpeed, double volume, std::int64_t mode,
                                                      cv::MetalTextureCache &textureCache)
{
    mtl::TexturePtr result;
    if (mode == 2) {
        // A time earlier than the last request, as when a movie loops from 5.0 back to 0.2,
        // restarts playback there. Otherwise the time does not choose the picture; the clock does.
        if (!m_isPlaying || time < m_lastRequestedTime) playAtSpeed(playbackSpeed, volume, time);
        result = playbackTextureWithTextureCache(textureCache);
    } else {
        if (m_isPlaying) stopPlayback();
        result = textureForFrameAtTime(time, textureCache, mode == 0);
    }
    m_lastRequestedTime = time;
    return result;
}

mtl::TexturePtr KesVideoPlayer::textureForFrameAtTime(double time, cv::MetalTextureCache &textureCache, bool isPreciseButSlow)
{
    if (isPreciseButSlow) return preciseButSlowTextureForFrameAtTime(time, textureCache);
    // Steps of 1/120 s let nearby requests share one seek: 1.000 and 1.005 both become 1.0, which
    // trySeekTimeTo recognises as already shown.
    trySeekTimeTo(videoTruncated(time, 120), textureCache);
    // Possibly a frame of an earlier time; only a player that never had one
    // goes the exact way.
    if (m_texture) return m_texture;
    return preciseButSlowTextureForFrameAtTime(time, textureCache);
}

mtl::TexturePtr KesVideoPlayer::preciseButSlowTextureForFrameAtTime(double time, cv::MetalTextureCache &textureCache)
{
    // Stays at least 1/60 s before the end so that there is still a frame to read. With a duration
    // of 2.01 s, a request for 5 s becomes 1.993, then 119/60.
    const double start = videoTruncated(std::min(m_duration - 1.0 / 60, time), 60);
    bool taken = false;
    if (m_reader) {
        m_reader->seekToTime(start);
        KesError error;
        const std::optional<KesMovieFrame> frame = m_reader->nextFrame(&error);
        taken = frame && takeFrame(*frame, textureCache);
        // The next mode 1 request reads on from where this one left off.
        m_currentTime.reset();
        // The seek moved the shared reader, so a frame decoded ahead for playback no longer
        // precedes what it reads next.
        m_nextFrame.reset();
    }
    if (taken) {
        m_lastTextureTime = start;
    } else {
        KesLog("Unable to gather video frame");
    }
    return m_texture;
}

void KesVideoPlayer::trySeekTimeTo(double time, cv::MetalTextureCache &textureCache)
{
    if (!m_reader) return;
    // The frame already shows the time.
    if (m_currentTime && *m_currentTime == time && m_hasTextureForCurrentTime) return;
    // While frames cannot be had, seeks are throttled to one per 1/30 s.
    const double now = m_clock->now();
    // The first seek passes because m_lastSeekTime starts at -1e300. After a success the flag is
    // true, and a new time seeks without waiting.
    if (!m_hasTextureForCurrentTime && now - m_lastSeekTime <= 1.0 / 30) return;
    m_lastSeekTime = now;
    ++m_numberOfSeeks;
    // Set before decoding, yet a failure does not count as shown: the flag below stays false, so
    // the same time is tried again.
    m_currentTime = time;
    m_nextFrame.reset();
    m_reader->seekToTime(time);
    KesError error;
    const std::optional<KesMovieFrame> frame = m_reader->nextFrame(&error);
    m_hasTextureForCurrentTime = frame && takeFrame(*frame, textureCache);
    if (m_hasTextureForCurrentTime) {
        m_lastTextureTime = frame->time;
    } else {
        KesLog("Unable to gather video frame");
    }
}

void KesVideoPlayer::playAtSpeed(double speed, double volume, double fromTime)
{
    m_isPlaying = true;
    m_volume = volume;
    m_speed = speed;
    m_playbackOrigin = videoTruncated(fromTime, 120);
    // Taken together with m_playbackOrigin: movie time is that origin plus the clock time elapsed
    // since here, times the speed.
    m_clockOrigin = m_clock->now();
    // Playback moves the reader, so a later trySeekTimeTo must seek even if it asks for the same
    // time as before.
    m_currentTime.reset();
    m_hasTextureForCurrentTime = false;
    m_nextFrame.reset();
    if (m_sound) m_sound->stop();
    m_sound.reset();
    // m_isPlaying is already true here, so later requests do not start over each time.
    if (!m_reader) return;
    ++m_numberOfSeeks;
    m_reader->seekToTime(m_playbackOrigin);
    // The sound plays with the pictures, from the same time at the same speed.
    if (m_reader->hasAudio() && speed > 0) {
        const std::shared_ptr<KesAudioOutput> output = KesInstalled<KesAudioOutput>::current();
        if (!output) return;
        const KesAudioFormat format = output->preferredFormat();
        if (m_reader->startAudio(m_playbackOrigin, format.sampleRate, format.channelCount, speed)) {
            // The callback holds the reader itself and not the player, so the reader lives as long
            // as the callback does.
            std::shared_ptr<KesMovieReader> reader = m_reader;
            m_sound = output->play(format, [reader](int frames) { return reader->readAudio(frames); }, volume);
        }
    }
}

mtl::TexturePtr KesVideoPlayer::playbackTextureWithTextureCache(cv::MetalTextureCache &textureCache)
{
    if (!m_reader) return m_texture;
    // Started at 2 s with speed 2, half a second on the clock later gives 3 s, and never more than
    // the duration.
    const double movieTime = std::min(m_playbackOrigin + (m_clock->now() - m_clockOrigin) * m_speed, m_duration);
    // Every frame that has started by now; the newest is shown.
    std::optional<KesMovieFrame> shown;
    while (true) {
        if (!m_nextFrame) {
            std::optional<KesMovieFrame> next = m_reader->nextFrame();
            if (!next) break;
            m_nextFrame = std::make_unique<KesMovieFrame>(std::move(*next));
        }
        // At movie time 1.0 with frames at 0.9, 0.95 and 1.02, the first two are taken in turn and
        // the third waits in m_nextFrame for a later call. The 1e-9 absorbs rounding.
        if (shown && m_nextFrame->time > movieTime + 1e-9) break;
        // A frame still ahead of the movie time is taken only when there is no texture at all, so
        // that something can be shown.
        if (!shown && m_nextFrame->time > movieTime + 1e-9 && m_texture) break;
        shown = std::move(*m_nextFrame);
        m_nextFrame.reset();
    }
    // Frames passed over in the loop never become textures; only the newest is converted.
    if (shown && takeFrame(*shown, textureCache)) m_lastTextureTime = shown->time;
    return m_texture;
}

void KesVideoPlayer::stopPlayback()
{
    // The texture and the reader stay, so the seeking modes can answer with the last played
    // picture until they have their own.
    m_isPlaying = false;
    if (m_volume != 0) m_volume = 0;
    if (m_sound) {
        m_sound->setVolume(0);
        m_sound->stop();
        m_sound.reset();
    }
}

cg::ImagePtr KesVideoPlayer::copyCGImageAtTime(double seconds) const
{
    return m_reader ? m_reader->copyCGImageAtTime(videoTruncated(seconds, 60)) : nullptr;
}
