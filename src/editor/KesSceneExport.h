#pragma once
// What the window needs of the export of scenes to files, as roles that the
// export subsystem implements: the resources provider that renders scenes
// into named file data, the progress of one export and the accessory view of
// the export panel. Each is made by a factory installed through
// KesInstalled<…>; nothing installed means no export (the window says so).

#include "editor/KesContext.h"
#include "platform/core/KesError.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

// The export kinds, carried by the Export menu items as their tags.
inline constexpr qint64 KesSceneExportKind_PNG = 1;
inline constexpr qint64 KesSceneExportKind_PDF = 4;
inline constexpr qint64 KesSceneExportKind_SVG = 5;
inline constexpr qint64 KesSceneExportKind_PNGSequence = 11;
inline constexpr qint64 KesSceneExportKind_AnimatedGIF = 12;
inline constexpr qint64 KesSceneExportKind_MP4 = 17;
inline constexpr qint64 KesSceneExportKind_ProRes = 18;
// The movie kinds, whose accessory view shows frame rate, motion blur and watermark.
inline constexpr bool KesSceneExportKindIsVideo(qint64 kind) { return kind == KesSceneExportKind_MP4 || kind == KesSceneExportKind_ProRes; }

// The contents of one exported file.
class KesExportResource {
public:
    virtual ~KesExportResource() = default;
    // Writes the whole file or leaves what was there untouched; false, with
    // the reason in `error` when given, when it could not.
    virtual bool writeToFileAtomically(const QString &path, QString *error = nullptr) const = 0;
};
using KesExportResourcePtr = std::shared_ptr<const KesExportResource>;

// Bytes written through QSaveFile.
class KesExportDataResource final : public KesExportResource {
public:
    explicit KesExportDataResource(QByteArray data) : m_data(std::move(data)) {}
    const QByteArray &data() const { return m_data; }
    bool writeToFileAtomically(const QString &path, QString *error = nullptr) const override;

private:
    QByteArray m_data;
};

// File names relative to the export folder, in the order they are written.
// A name may hold "/": its parts before the last are subfolders.
using KesExportResources = std::vector<std::pair<QString, KesExportResourcePtr>>;

// The progress of one export, in the order one export sends the messages:
// the resources provider's (scenes), each exporter's (frames), then the
// export command's (files).
class KesSceneExporterDelegate {
public:
    virtual ~KesSceneExporterDelegate() = default;
    virtual void willGenerateResourcesWithScenes(quint64 count) = 0;
    virtual void willExportSceneWithName(const QString &sceneName, quint64 exporterCount) = 0;
    virtual void willUseExporterWithFrames(quint64 count) = 0;
    // After each frame; the single-image kinds send it once.
    virtual void didGenerateFrameWithinExporter() = 0;
    // When an exporter is done, also when stopped by cancellation.
    virtual void didEndUsingExporter() = 0;
    virtual void didEndExportingScene() = 0;
    virtual void didEndGeneratingResources() = 0;
    virtual void willSaveResources(qint64 count) = 0;
    virtual void didSaveResource() = 0;
    // Finishes the progress and hides its panel; also after a failure or a cancellation.
    virtual void didEndSavingResources() = 0;
    // True once the user asked to stop.
    virtual bool exportShouldCancel() const = 0;
};
using KesSceneExporterDelegatePtr = std::shared_ptr<KesSceneExporterDelegate>;

class KesExportProgressControllerFactory {
public:
    virtual ~KesExportProgressControllerFactory() = default;
    // The progress of one export of the document whose window is given.
    virtual KesSceneExporterDelegatePtr exportProgressControllerForDocumentWindow(QWidget *documentWindow) = 0;
};

// The export panel's accessory view: its settings, preset before the panel
// shows and read when it ends with OK.
class KesExportAccessorySource {
public:
    virtual ~KesExportAccessorySource() = default;
    // The widget shown in the panel; owned by the accessory view.
    virtual QWidget *view() = 0;
    virtual void setShowsVideoSettings(bool shows) = 0;
    virtual double scale() const = 0;
    virtual void setScale(double scale) = 0;
    virtual qint64 frameRate() const = 0;
    virtual void setFrameRate(qint64 frameRate) = 0;
    virtual bool hasMotionBlur() const = 0;
    virtual void setHasMotionBlur(bool hasMotionBlur) = 0;
    virtual bool hasWatermark() const = 0;
    virtual QString watermarkAuthor() const = 0;
};
using KesExportAccessorySourcePtr = std::shared_ptr<KesExportAccessorySource>;

class KesExportAccessorySourceFactory {
public:
    virtual ~KesExportAccessorySourceFactory() = default;
    virtual KesExportAccessorySourcePtr loadExportAccessoryView() = 0;
};

// Renders scenes for one export kind.
class KesResourcesProvider {
public:
    virtual ~KesResourcesProvider() = default;
    // The relative names an export into the directory will write.
    virtual QStringList filenamesForDirectory(const QUrl &directory, const KesContextPtr &context) = 0;
    // The files, rendered at the settings; reports progress to the delegate
    // and stops when it asks to cancel. No watermark without an author.
    // When a file cannot be made there are none, and `error` (when given)
    // says why: its message the reason, its info the file's name.
    virtual KesExportResources resourcesForScale(double scale, qint64 frameRate, bool hasMotionBlur, const std::optional<QString> &watermarkAuthor,
                                                 KesError *error = nullptr) = 0;
};
using KesResourcesProviderPtr = std::shared_ptr<KesResourcesProvider>;

class KesResourcesProviderFactory {
public:
    virtual ~KesResourcesProviderFactory() = default;
    virtual KesResourcesProviderPtr sceneExporterResourcesProvider(const KesSceneArray &scenes, qint64 kind,
                                                                                const KesContextPtr &context,
                                                                                const KesSceneExporterDelegatePtr &delegate) = 0;
};
