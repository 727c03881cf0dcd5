#pragma once
// The paused preview of a movie that the movie preview scrubs through: it
// never plays, it seeks. The movie's bytes come through its KesVideoLoader
// (read in ranges, as a player would), so the movie never has to be a file,
// and are decoded by a KesMovieReader on a private serial worker made for
// each movie shown. A seek carries a tolerance before and after its time,
// within which the worker answers the frame it can give soonest: the frame
// already shown when it is close enough, else decoding forward from the
// frame shown when the time lies a little ahead, else a seek of its own.
// Its completion comes back to the main thread as a queued call, with the
// frame, so everything but the decoding happens there. The player layer
// shows the frame aspect-fit; videoRect is where the picture lies in it,
// and the observer hears every change of it. Made as a shared pointer; a
// completion arriving after the player has gone does nothing.

#include "platform/core/KesError.h"
#include "platform/imageio/CGImage.h"
#include "platform/layers/CALayer.h"

#include <QtCore/QSize>
#include <functional>
#include <memory>

class KesOperationQueue;
class KesVideoLoader;

class KesMoviePreviewPlayer : public std::enable_shared_from_this<KesMoviePreviewPlayer> {
public:
    // The seek tolerances, in seconds: while scrubbing, and back to the start.
    static constexpr double kScrubTolerance = 1.0 / 10;
    static constexpr double kReturnTolerance = 1.0 / 20;

    // nil (with the reader's error) when the bytes hold no readable movie.
    static std::shared_ptr<KesMoviePreviewPlayer> playerWithLoader(const std::shared_ptr<KesVideoLoader> &loader, KesError *error = nullptr);
    ~KesMoviePreviewPlayer();

    const std::shared_ptr<KesVideoLoader> &videoLoader() const { return m_loader; }
    double duration() const { return m_duration; }
    QSize pixelSize() const { return m_pixelSize; }

    // finished is false when the movie gave no frame; reached is the time
    // asked for. Called on the main thread, later.
    using SeekCompletion = std::function<void(bool finished, double reached)>;
    void seekToTime(double seconds, double toleranceBefore, double toleranceAfter, SeekCompletion completion);

    // The frame shown, and the time it starts at (nil and 0 before the first seek ends).
    const cg::ImagePtr &currentFrame() const { return m_frame; }
    double currentFrameTime() const { return m_frameTime; }

    const ca::LayerRef &playerLayer() const { return m_layer; }
    // The picture's rectangle in the player layer's bounds (aspect fit).
    cg::Rect videoRect() const;
    void setVideoRectObserver(std::function<void()> observer) { m_observer = std::move(observer); }
    // Sets the layer's frame; the video rect follows.
    void setPlayerLayerFrame(const cg::Rect &frame);

    // How many seeks reached the worker (a measure of the coalescing).
    int seeksStarted() const { return m_seeksStarted; }

    struct Worker;

private:
    KesMoviePreviewPlayer() = default;
    void showFrame(const cg::ImagePtr &frame, double time);

    std::shared_ptr<KesVideoLoader> m_loader;
    std::shared_ptr<KesOperationQueue> m_queue;
    std::shared_ptr<Worker> m_worker;
    double m_duration = 0;
    QSize m_pixelSize;
    cg::ImagePtr m_frame;
    double m_frameTime = 0;
    ca::LayerRef m_layer;
    std::function<void()> m_observer;
    int m_seeksStarted = 0;
};
