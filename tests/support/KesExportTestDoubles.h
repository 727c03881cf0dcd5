#pragma once
// The export suites' doubles: a delegate that writes down every message it
// hears (and cancels when told), a rasterizer that records the scene time
// and phase of every picture asked and answers a picture whose bytes say the
// scene time, and an encoder that records every frame handed to it (at a
// buffer stride wider than the picture's rows) and writes a small file.

#include "Orvo/Surfaces/OrvoUtilities+Images.h"
#include "editor/KesContext.h"
#include "editor/KesJointOverride.h"
#include "editor/KesSceneExport.h"
#include "export/KesVideoRenderer.h"
#include "platform/runloop/KesOperationQueue.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// The encoder's queue and the main queue need an application's event loops.
inline void kesEnsureExportTestApplication()
{
    static int argc = 1;
    static char name[] = "test_export";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

struct KesRecordingExportDelegate final : KesSceneExporterDelegate {
    QStringList calls;
    // Answers yes once this many frames were generated (-1: never) or once
    // this many scenes were announced.
    int cancelAfterFrames = -1;
    int cancelAtScene = -1;
    int frames = 0;
    int scenes = 0;
    void willGenerateResourcesWithScenes(quint64 count) override { calls << QStringLiteral("scenes %1").arg(count); }
    void willExportSceneWithName(const QString &name, quint64 count) override
    {
        ++scenes;
        calls << QStringLiteral("scene %1 %2").arg(name).arg(count);
    }
    void willUseExporterWithFrames(quint64 count) override { calls << QStringLiteral("frames %1").arg(count); }
    void didGenerateFrameWithinExporter() override
    {
        ++frames;
        calls << QStringLiteral("frame");
    }
    void didEndUsingExporter() override { calls << QStringLiteral("end exporter"); }
    void didEndExportingScene() override { calls << QStringLiteral("end scene"); }
    void didEndGeneratingResources() override { calls << QStringLiteral("end resources"); }
    void willSaveResources(qint64 count) override { calls << QStringLiteral("save %1").arg(count); }
    void didSaveResource() override { calls << QStringLiteral("saved"); }
    void didEndSavingResources() override { calls << QStringLiteral("end saving"); }
    bool exportShouldCancel() const override
    {
        return (cancelAfterFrames >= 0 && frames >= cancelAfterFrames) || (cancelAtScene >= 0 && scenes >= cancelAtScene);
    }
    int count(const QString &call) const { return int(calls.count(call)); }
};

// One picture asked of the rasterizer.
struct KesRecordedPicture {
    double sceneTime = 0;
    double phase = 0;
    cg::Rect extent;
};

struct KesRecordingFrameRasterizer {
    std::vector<KesRecordedPicture> pictures;
    bool fails = false;
    cg::Size madeFor{0, 0};

    // The byte k of the picture of scene time t.
    static unsigned char byteAt(std::size_t k, double t) { return static_cast<unsigned char>((k * 7 + std::size_t(std::lround(t * 960))) & 0xFF); }

    KesVideoRenderer::RasterizerMaker maker()
    {
        return [this](cg::Size pictureSize, double) -> KesVideoRenderer::FrameRasterizer {
            madeFor = pictureSize;
            return [this](const KesScenePtr &scene, double, const KesContext &context, const cg::Rect &extent, const KesVideoRenderer::CustomDrawing &) {
                const double t = context.settings()->timeForSceneName(scene->name());
                const auto *override = dynamic_cast<const KesInterpolatedOverride *>(context.override().get());
                pictures.push_back({t, override ? override->phase() : -1, extent});
                if (fails) return cg::ImagePtr();
                const int w = int(std::ceil(extent.size.width)), h = int(std::ceil(extent.size.height));
                QByteArray bytes(qsizetype(w) * h * 4, '\0');
                for (qsizetype k = 0; k < bytes.size(); ++k) bytes[k] = char(byteAt(std::size_t(k), t));
                return KesCGImageCreateWithRGBAData(bytes, WDMRGBSpace_SRGB, OrvoBitmapInfoBGRAPremultiplied, cg::Size{double(w), double(h)});
            };
        };
    }
};

// One frame the encoder was handed: its time and its rows (the padding of
// the wider stride cut off, and checked untouched).
struct KesRecordedFrame {
    KesMediaTime time;
    QByteArray rows;
    bool paddingUntouched = true;
};

struct KesRecordingEncoder {
    static constexpr std::size_t stridePadding = 12;
    std::shared_ptr<KesOperationQueue> queue = KesOperationQueue::serialQueue(QStringLiteral("recording encoder"));
    std::mutex mutex;
    std::vector<KesRecordedFrame> frames;
    cg::Size size{0, 0};
    QString path;
    std::optional<KesError> failWith;
    std::atomic<bool> encoding{false};

    // The encoding asks the main thread for each frame: a test that ends
    // early (a failed assertion) serves the main thread until it is done,
    // instead of waiting for the queue's thread while that thread waits for it.
    ~KesRecordingEncoder()
    {
        while (encoding) {
            QCoreApplication::processEvents();
            KesRunLoop::main().runUntilIdle();
            QThread::msleep(1);
        }
    }

    KesVideoRenderer::EncoderStarter starter()
    {
        return [this](const QUrl &url, cg::Size pictureSize, KesVideoEncoderFormat, KesVideoEncoder::SampleProvider provider,
                      KesVideoEncoder::CompletionHandler completion) {
            size = pictureSize;
            path = url.toLocalFile();
            encoding = true;
            queue->addOperation([this, pictureSize, provider, completion] {
                const std::size_t w = std::size_t(std::ceil(pictureSize.width)), h = std::size_t(std::ceil(pictureSize.height));
                for (std::int64_t i = 0;; ++i) {
                    cv::PixelBuffer buffer(w, h, w * 4 + stridePadding);
                    buffer.lockBaseAddress();
                    const KesMediaTime time = provider(i, buffer);
                    buffer.unlockBaseAddress();
                    if (!time.isValid()) break;
                    KesRecordedFrame frame{time, {}, true};
                    for (std::size_t row = 0; row < h; ++row) {
                        frame.rows.append(buffer.bytes().mid(qsizetype(row * buffer.bytesPerRow()), qsizetype(w * 4)));
                        for (std::size_t p = 0; p < stridePadding; ++p)
                            if (buffer.bytes()[qsizetype(row * buffer.bytesPerRow() + w * 4 + p)] != 0) frame.paddingUntouched = false;
                    }
                    const std::lock_guard<std::mutex> lock(mutex);
                    frames.push_back(std::move(frame));
                }
                {
                    // Closed before the completion: the exporter reads the
                    // file back as soon as it hears of it.
                    QFile file(path);
                    if (file.open(QIODevice::WriteOnly)) file.write("movie");
                }
                completion(failWith);
                encoding = false;
            });
        };
    }
};
