#pragma once
// What the export command asks for one export: the file names the export
// will write (so it can warn before replacing) and then the files. The
// provider picks the exporter of each scene by the export kind (the one
// switch from kinds to exporter classes) and runs the exporters in order,
// telling the delegate of scenes and exporters and polling it for
// cancellation before each exporter. A cancelled export answers no files;
// so does one where a file could not be made, with the error. Files of the
// same name replace earlier ones: the later scene's wins. Main thread.

#include "editor/KesSceneExport.h"
#include "export/KesSceneExporter.h"

class KesSceneExporterResourcesProvider final : public KesResourcesProvider {
public:
    KesSceneExporterResourcesProvider(KesSceneArray scenes, qint64 kind, KesContextPtr context, KesSceneExporterDelegatePtr delegate);
    static std::shared_ptr<KesSceneExporterResourcesProvider> sceneExporterResourcesProvider(KesSceneArray scenes, qint64 kind, KesContextPtr context,
                                                                                           KesSceneExporterDelegatePtr delegate);

    const KesSceneArray &scenes() const { return m_scenes; }
    const KesContextPtr &context() const { return m_context; }
    const KesSceneExporterDelegatePtr &delegate() const { return m_delegate; }
    qint64 kind() const { return m_kind; }

    // The kind's exporter: PNG, PDF, the sequence and the GIF at the scale
    // with the defaults (60 frames a second, no blur, no watermark); the
    // movies with the frame rate, blur and author as well. Any other kind is
    // a programming error ("Export kind not handled: %ld").
    KesSceneExporterPtr sceneExporterWithScale(double scale, qint64 frameRate, bool hasMotionBlur, const std::optional<QString> &watermarkAuthor) const;
    std::vector<KesSceneExporterPtr> exportersForScene(const KesScene &scene, double scale, qint64 frameRate, bool hasMotionBlur,
                                                       const std::optional<QString> &watermarkAuthor) const;

    // Every scene's file names in order, at scale 1 (the names do not
    // depend on the settings), read in the provider's own context: the one
    // its scenes belong to (a transition's scenes are not the document's).
    QStringList filenamesForDirectory(const QUrl &directory, const KesContextPtr &context) override;
    KesExportResources resourcesForScale(double scale, qint64 frameRate, bool hasMotionBlur, const std::optional<QString> &watermarkAuthor,
                                         KesError *error = nullptr) override;

private:
    KesSceneArray m_scenes;
    KesContextPtr m_context;
    KesSceneExporterDelegatePtr m_delegate;
    qint64 m_kind;
};
