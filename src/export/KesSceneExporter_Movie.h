#pragma once
// The movie kinds: the scene's animation from 0 to its end as one movie,
// H.264 in an MPEG-4 file (kind 17, "mp4") or ProRes 4444 in a QuickTime
// movie (kind 18, "mov"). They hand the animation to the video renderer:
// two samples spanning it, the exporter's scale, frame rate and motion blur
// (16 sub-frames a frame when on), and a watermark band exactly when there
// is an author (an empty one gives the band without a name); exported
// animations show no pointer. They wait for the movie while the main run
// loop keeps turning, as the renderer's frames are drawn there.
//
// The movie stays on disk in a private folder of its own and is handed on
// as a file resource. A cancelled movie gives no resource; one the writer
// could not finish, or that cannot be read back, gives no resource and an
// error naming the file (never a truncated movie passed on as good).

#include "export/KesSceneExporter.h"
#include "export/KesVideoEncoder.h"
#include "export/KesVideoRenderer.h"

#include <QtCore/QUrl>

class KesSceneExporter_Movie : public KesSceneExporter {
public:
    using KesSceneExporter::KesSceneExporter;
    virtual KesVideoEncoderFormat videoFormat() const = 0;
    QString extension() const override { return KesVideoEncoderFormatGetFileExtension(videoFormat()); }

    // A new UUID with the extension, in the temporary folder.
    QUrl temporaryFileURL() const;
    // The renderer set up for the scene, its movie to be made in the folder;
    // nullptr, with an error, when the context cannot picture the scene.
    // The size type must be the scale ("self.sizeType ==
    // KesSceneExporterSizeType_Scale").
    KesVideoRendererPtr rendererForScene(const KesScene &scene, const KesSceneEvaluationContext &context,
                                         const std::shared_ptr<const class QTemporaryDir> &folder, KesError *error = nullptr) const;
    // Runs the renderer's export to its end, telling the delegate of its
    // frames and cancelling it when the delegate asks.
    KesSceneExporterResources resourcesFromRenderer(const KesVideoRendererPtr &renderer, const QString &name,
                                                    const std::shared_ptr<const class QTemporaryDir> &folder, KesSceneExporterDelegate *delegate,
                                                    KesError *error = nullptr) const;
    KesSceneExporterResources allResourcesForScene(const KesScene &scene, const KesSceneEvaluationContext &context, KesSceneExporterDelegate *delegate,
                                                   KesError *error = nullptr) const override;
};

class KesSceneExporter_MovieMP4 final : public KesSceneExporterKind<KesSceneExporter_MovieMP4, KesSceneExporter_Movie> {
public:
    using KesSceneExporterKind::KesSceneExporterKind;
    static constexpr std::int64_t classKind() { return KesSceneExportKind_MP4; }
    std::int64_t kind() const override { return classKind(); }
    KesVideoEncoderFormat videoFormat() const override { return KesVideoEncoderFormat_MP4; }
    QString className() const override { return QStringLiteral("KesSceneExporter_MovieMP4"); }
};

class KesSceneExporter_MovieProRes final : public KesSceneExporterKind<KesSceneExporter_MovieProRes, KesSceneExporter_Movie> {
public:
    using KesSceneExporterKind::KesSceneExporterKind;
    static constexpr std::int64_t classKind() { return KesSceneExportKind_ProRes; }
    std::int64_t kind() const override { return classKind(); }
    KesVideoEncoderFormat videoFormat() const override { return KesVideoEncoderFormat_ProRes; }
    QString className() const override { return QStringLiteral("KesSceneExporter_MovieProRes"); }
};
