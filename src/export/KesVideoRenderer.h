#pragma once
// Turns a list of samples into a movie file. Between two samples the scene
// time, the overrides and the pointer are interpolated, so frames come at
// any rate; frame i shows video time i / frameRate, and there are
// frameRate × duration + 1 of them (truncated). Each frame is the scene
// rendered offscreen at the scene scale, optionally the average of several
// sub-frames spread over the frame's interval (motion blur), with a pointer
// cursor and a watermark band drawn over it, and is handed to the video
// encoder.
//
// The picture: the scene fills its top at the scene scale; with the
// watermark a band 20 points high (times the scale) lies below it. Its size
// keeps fractions; the encoder rounds each side up.
//
// Threads. Settings, begin and cancel are the main thread's. The rasterizer
// draws on the main thread only, so the encoder's frame provider, on the
// encoder's queue, asks the main thread for frame i and copies the finished
// picture into its buffer row by row at the buffer's own stride; frame i + 1
// is rendered while frame i is encoded, never more than two in flight. The
// main thread renders in the turns of its run loop that a waiting caller
// keeps going. Progress advances once per encoded frame, on the main thread.
//
// The end, on the main thread: a cancelled movie is deleted and the
// cancellation handler runs (the completion does not); a movie that could
// not be made (the writer failed, a frame could not be pictured) is deleted
// and the completion gets the error; otherwise the completion gets the file.
// Then the renderer is idle again and can export anew.

#include "export/KesVideoEncoder.h"
#include "export/KesVideoRendererSample.h"
#include "platform/core/KesError.h"
#include "platform/geometry/CGGeometry.h"
#include "platform/imageio/CGImage.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class KesContext;
class KesProgress;
class QTemporaryDir;
namespace cg {
class Context;
}
struct KesVideoRendererFrames;

enum KesRecordingCursorType : std::int64_t {
    KesRecordingCursorType_None = 0,
    KesRecordingCursorType_Arrow = 1, // the arrow in the record colour
    KesRecordingCursorType_Touch = 2, // the finger's touch spot
};

class KesVideoRenderer final : public std::enable_shared_from_this<KesVideoRenderer> {
public:
    // The movie's file, or the error that kept it from being made (the file
    // is gone then).
    using Completion = std::function<void(const QUrl &url, const std::optional<KesError> &error)>;
    using CancellationHandler = std::function<void()>;
    // Draws over a finished picture: the bitmap and the whole picture's
    // rectangle in pixels, origin bottom-left, y up.
    using CustomDrawing = std::function<void(cg::Context &bitmap, const cg::Rect &rect)>;
    // Pictures the scene at the scale in the context, the extent of the
    // scaled scene given (pixels), then calls the drawing; nullptr when it
    // cannot. Main thread.
    using FrameRasterizer = std::function<cg::ImagePtr(const KesScenePtr &scene, double scale, const KesContext &context, const cg::Rect &extent,
                                                       const CustomDrawing &drawing)>;
    // A rasterizer for pictures of the size (pixels) at the scale; an empty
    // function when there is no graphics device.
    using RasterizerMaker = std::function<FrameRasterizer(cg::Size pictureSize, double scale)>;
    // Writes the movie: pulls frames from the provider until it answers the
    // invalid time, then calls the completion (any thread).
    using EncoderStarter = std::function<void(const QUrl &url, cg::Size pictureSize, KesVideoEncoderFormat format,
                                              KesVideoEncoder::SampleProvider provider, KesVideoEncoder::CompletionHandler completion)>;

    static constexpr double watermarkHeight = 20;
    static constexpr double cursorPressDuration = 0.15;

    // A non-empty list in ascending sample time ("samples.count > 0").
    static std::shared_ptr<KesVideoRenderer> rendererWithSamples(KesVideoRendererSampleArray samples);
    explicit KesVideoRenderer(KesVideoRendererSampleArray samples);
    ~KesVideoRenderer();
    KesVideoRenderer(const KesVideoRenderer &) = delete;
    KesVideoRenderer &operator=(const KesVideoRenderer &) = delete;

    // ---- settings (locked while exporting: "!self.isExporting")
    bool includeWatermark() const { return m_includeWatermark; }
    void setIncludeWatermark(bool include);
    KesVideoEncoderFormat videoFormat() const { return m_videoFormat; }
    void setVideoFormat(KesVideoEncoderFormat format);
    double sceneScale() const { return m_sceneScale; }
    void setSceneScale(double scale);
    std::int64_t frameRate() const { return m_frameRate; }
    void setFrameRate(std::int64_t frameRate);
    const std::optional<QString> &watermarkAuthor() const { return m_watermarkAuthor; }
    void setWatermarkAuthor(const std::optional<QString> &author);
    KesRecordingCursorType cursorType() const { return m_cursorType; }
    void setCursorType(KesRecordingCursorType type);
    // Sub-frames per frame; 1 or less means none. Not locked.
    std::int64_t motionBlurFrames() const { return m_motionBlurFrames; }
    void setMotionBlurFrames(std::int64_t frames) { m_motionBlurFrames = frames; }
    // The sample time of video time 0: the first sample's.
    double referenceTime() const { return m_referenceTime; }
    // Where new movie files are made (a private folder of the caller's);
    // without one, the system's temporary folder.
    void setTemporaryFolder(std::shared_ptr<const QTemporaryDir> folder);
    // What pictures and encodes frames; the offscreen rasterizer and the
    // video encoder unless replaced (tests record through their own).
    void setRasterizerMaker(RasterizerMaker maker) { m_rasterizerMaker = std::move(maker); }
    void setEncoderStarter(EncoderStarter starter) { m_encoderStarter = std::move(starter); }

    // ---- state
    bool isExporting() const { return m_isExporting; }
    bool isCancelled() const { return m_isCancelled.load(); }
    const KesVideoRendererSampleArray &samples() const { return m_samples; }
    double videoDuration() const { return m_videoDuration; }
    // The first sample's scene's size without context; zero without that scene.
    cg::Size sceneSize() const { return m_sceneSize; }
    bool rendersCursor() const { return m_cursorType != KesRecordingCursorType_None; }
    // Pixels: scene × scale, plus the band's 20 × scale with the watermark.
    cg::Size pictureSize() const;
    std::int64_t frameCount() const;
    // The context of the last frame rendered (nullptr before the first).
    const std::shared_ptr<const KesContext> &context() const { return m_context; }
    std::int64_t lastSampleIndex() const { return m_lastSampleIndex; }

    // ---- exporting
    // Starts the export and returns at once. The progress has frameCount
    // total work and is finished when the export has ended. The scene size
    // must be positive.
    std::shared_ptr<KesProgress> beginExportWithCompletion(Completion completion);
    // While an export runs and is not cancelled yet: keeps the handler and
    // marks the export cancelled; otherwise nothing.
    void cancelExportWithCompletion(CancellationHandler handler);
    // A file URL not yet used: a new UUID with the format's extension.
    QUrl createFileURL() const;

    // ---- frames (main thread during an export)
    cg::ImagePtr blurredImageForFrameAtVideoTime(double t);
    cg::ImagePtr sharpImageForFrameAtVideoTime(double t);
    // The byte-wise average of pictures of one layout, rounded to nearest.
    cg::ImagePtr renderBlurredImageFromImages(const std::vector<cg::ImagePtr> &images);
    static cg::ImagePtr createImageFrom(const cg::Image &image, const QByteArray &data);
    // The index of the sample at or before the video time, resuming from
    // the last answer.
    std::int64_t indexOfSampleBeforeVideoTime(double t);
    // nullptr outside the list.
    KesVideoRendererSamplePtr sampleForIndex(std::int64_t index) const;
    // dt over the samples' gap, within [0, 1]: 0 for 0 / 0, 1 for more over 0.
    static double phaseBetweenSamples(const KesVideoRendererSample &s0, const KesVideoRendererSample &s1, double secondsSinceFirst);

    // ---- overlay (points, origin at the picture's bottom-left)
    void drawOverlayForSample(const KesVideoRendererSample &s0, const KesVideoRendererSample &s1, double phase, const cg::Rect &rect,
                              cg::Context &context) const;
    bool shouldRenderForSample(const KesVideoRendererSample &s0, const KesVideoRendererSample &s1) const;
    static double cursorAnimationProgressForSample(const KesVideoRendererSample &s0, const KesVideoRendererSample &s1, double phase);
    // The cursor's picture: its size in points and the drawing; nullptr for
    // no cursor.
    cg::ImagePtr imageForCursorIsPressed(bool isPressed, double animationProgress, cg::Size *pointSize) const;
    cg::Point hotSpotForCursor() const;
    // Where the cursor is drawn for the samples at the phase (points).
    cg::Rect cursorFrameForSample(const KesVideoRendererSample &s0, const KesVideoRendererSample &s1, double phase, cg::Size cursorSize) const;

private:
    void requireIdle() const;
    void renderFrameOnMainThread(std::int64_t index);
    void endExport(const QUrl &url, const std::optional<KesError> &error);

    bool m_includeWatermark = false;
    bool m_isExporting = false;
    std::atomic<bool> m_isCancelled{false};
    KesVideoRendererSampleArray m_samples;
    double m_videoDuration = 0;
    KesVideoEncoderFormat m_videoFormat = KesVideoEncoderFormat_MP4;
    double m_sceneScale = 1;
    std::int64_t m_frameRate = 60;
    std::int64_t m_motionBlurFrames = 1;
    std::optional<QString> m_watermarkAuthor;
    KesRecordingCursorType m_cursorType = KesRecordingCursorType_None;
    double m_referenceTime = 0;
    CancellationHandler m_cancellationHandler;
    std::shared_ptr<const KesContext> m_context;
    std::int64_t m_lastSampleIndex = 0;
    FrameRasterizer m_rasterizer;
    std::vector<float> m_motionBlurBuffer, m_imageUnpackBuffer;
    cg::Size m_sceneSize{0, 0};

    Completion m_completion;
    std::shared_ptr<KesProgress> m_progress;
    std::shared_ptr<KesVideoRendererFrames> m_frames;
    std::shared_ptr<const QTemporaryDir> m_temporaryFolder;
    RasterizerMaker m_rasterizerMaker;
    EncoderStarter m_encoderStarter;
};
using KesVideoRendererPtr = std::shared_ptr<KesVideoRenderer>;
