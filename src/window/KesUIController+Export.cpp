// The window controller's Export items: what they export, the export panel,
// the check for files already there, writing the files and the export-again
// action that repeats the last export without a dialog.

#include "window/KesUIController.h"

#include "editor/KesUsageEvents.h"
#include "foundation/KesUserDefaults.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesTransitionModelMixer.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesAlert.h"
#include "platform/ui/KesMenuItems.h"
#include "window/KesExportPanel.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Paths cross between Qt and std::filesystem through QFile's file name encoding, and
// kesExportQtPath reverses it with decodeName. Use the two as a pair: another conversion on one
// side could turn a name with accented letters into a different file.
fs::path kesExportFsPath(const QString &path) { return fs::path(QFile::encodeName(path).toStdString()); }
QString kesExportQtPath(const fs::path &path) { return QFile::decodeName(QByteArray::fromStdString(path.string())); }

// Where a relative export name writes inside the directory. Names come from
// scene names, which a received document sets: a name with an empty, "." or
// ".." part (a leading "/" is an empty one), or one whose path leaves the
// directory through a symbolic link, has no place there (nullopt).
std::optional<fs::path> kesExportPathInDirectory(const QString &directory, const QString &name)
{
    // The split keeps empty parts, which the loop relies on: "icons/home.png" gives two good
    // parts, "a//b" has an empty one in the middle, and an empty name is a single empty part, so
    // it is refused too.
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QChar(0))) return std::nullopt;
    // Without a trailing "/", whose empty last part would match nothing.
    const fs::path base = kesExportFsPath(QDir::cleanPath(directory));
    std::error_code error;
    // weakly_canonical resolves the links in the part of the path that exists and tidies the rest
    // as text, so neither the directory nor the file has to exist yet.
    const fs::path root = fs::weakly_canonical(base, error);
    // An empty directory is refused, as the name would otherwise count from the working directory.
    if (error || directory.isEmpty()) return std::nullopt;
    fs::path file = base;
    for (const QString &part : parts) file /= kesExportFsPath(part);
    const fs::path resolved = fs::weakly_canonical(file, error);
    if (error) return std::nullopt;
    // The comparison goes part by part, not by characters. With root /home/out, the path
    // /home/out/icons/a.png uses up the whole root and is accepted, while /home/output/a.png
    // differs at "output" and is refused, though its text starts the same.
    const auto [rootEnd, resolvedRest] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    // The second test refuses a name that resolves to the directory itself, such as a link
    // pointing back to it.
    if (rootEnd != root.end() || resolvedRest == resolved.end()) return std::nullopt;
    // The path is returned with its links unresolved, so that the check for existing files sees a
    // link at that place rather than its target.
    return file;
}

// The directory as the alerts show it.
QString kesExportDirectoryPath(const QUrl &directory) { return directory.isLocalFile() ? directory.toLocalFile() : directory.toString(); }

// nullopt means no watermark at all, which differs from a watermark whose author text is empty.
std::optional<QString> kesExportPreferredWatermarkAuthor()
{
    if (!KesUserDefaults::exportsWatermark()) return std::nullopt;
    return KesUserDefaults::watermarkAuthor();
}

void kesExportShowFailure(QWidget *sheetWindow, const QString &message, const QString &text)
{
    const KesAlert alert{message, text, {QStringLiteral("OK")}, KesAlertStyle::Critical};
    KesInstalled<KesAlertPresenter>::current()->beginSheetModalForWindow(sheetWindow, alert, [](KesModalResponse) {});
}

// The alert that asks before files already in the directory are replaced.
KesAlert kesExportConflictAlert(const QStringList &existing, const QString &directoryPath)
{
    KesAlert alert;
    alert.style = KesAlertStyle::Critical;
    // The order matters: the caller takes KesAlertFirstButtonReturn as consent, so Replace has to
    // stay first.
    alert.buttons = {QStringLiteral("Replace"), QStringLiteral("Cancel")};
    // One file is named, two to four are listed, and from five on only the count is shown. The
    // caller asks only when the list has entries; an empty one would fall into the middle case.
    if (existing.size() == 1) {
        alert.messageText = QStringLiteral("The file already exists.");
        alert.informativeText = QStringLiteral("The file \u201C%1\u201D already exists in directory \u201C%2\u201D. Do you want to replace it?")
                                    .arg(existing.front(), directoryPath);
    } else if (existing.size() <= 4) {
        alert.messageText = QStringLiteral("Files already exist.");
        // The join puts a closing and an opening quote between names, and the text supplies the
        // outermost two, so a.png and b.png each end up in their own quotes.
        alert.informativeText = QStringLiteral("The files \u201C%1\u201D already exist in directory \u201C%2\u201D. Do you want to replace them?")
                                    .arg(existing.join(QStringLiteral("\u201D, \u201C")), directoryPath);
    } else {
        alert.messageText = QStringLiteral("Files already exist.");
        alert.informativeText = QStringLiteral("The files already exist in directory \u201C%1\u201D. Do you want to replace %2 files?")
                                    .arg(directoryPath)
                                    .arg(existing.size());
    }
    return alert;
}

} // namespace

// The handlers hold this as a plain pointer, so the table they are added to must not outlive the
// controller.
void KesUIController::registerExportActions()
{
    addAction(QStringLiteral("exportSelectedScenes:"), [this](QObject *sender) { exportSelectedScenes(sender); });
    addAction(QStringLiteral("exportAgain:"), [this](QObject *sender) { exportAgain(sender); });
    addValidator(QStringLiteral("exportSelectedScenes_validateMenuItem:"),
                 [this](KesValidatedItem &item) { return exportSelectedScenesValidateMenuItem(item); });
    addValidator(QStringLiteral("exportAgain_validateMenuItem:"), [this](KesValidatedItem &item) { return exportAgainValidateMenuItem(item); });
}

// ---- what the Export items export

void KesUIController::exportSelectedScenes(QObject *sender)
{
    const auto *item = dynamic_cast<const QAction *>(sender);
    KES_ASSERT(item != nullptr, "Exporting needs a menu item whose tag is the export kind");
    // The tag travels unchanged as the export kind to the resources provider, and is kept for
    // Export Again.
    const qint64 kind = KesMenuItemTag(*item);
    const KesContextPtr current = context();
    const KesModelPtr model = current ? current->model() : nullptr;
    if (!model) return;
    // Selected scenes win over a selected transition. Both ways pass nullopt as the directory,
    // which makes exportScenes open the panel.
    const KesSceneArray selected = model->orderedSelectedScenes();
    if (!selected.empty()) {
        exportScenes(selected, std::nullopt, kind, current);
        return;
    }
    if (const auto transition = scenesOfSelectedTransition(current)) exportScenes(transition->first, std::nullopt, kind, transition->second);
}

// Turns the selected transition into scenes to export, paired with the context they must be
// rendered in, because mixed scenes belong to a model of their own and not to the document's. The
// given context must not be null. With no transition selected the effect is null, each cast gives
// null and the result is nullopt.
std::optional<std::pair<KesSceneArray, KesContextPtr>> KesUIController::scenesOfSelectedTransition(const KesContextPtr &context) const
{
    const KesModelPtr &model = context->model();
    const KesModelEffectSourcePtr effect = model->selectedTransitionEffect();
    if (const auto magicMove = std::dynamic_pointer_cast<const KesEffectTransition_MagicMove>(effect)) {
        const KesModelPtr mixed = KesTransitionModelMixer::transitionModelWithModel(model, *context);
        if (!mixed) return std::nullopt;
        // This context is built up from the empty one, with symbol animations switched off,
        // whereas the snapshot case below keeps the current context and swaps only the model.
        const KesContextPtr mixedContext = KesContext::emptyContext()->replacingModel(
            mixed, KesModelSettings::modelSettings()->replacingAllowsSymbolAnimations(false), KesEmptyInterfaceArray(), nullptr, context);
        return std::make_pair(mixed->scenes(), mixedContext);
    }
    if (const auto snapshot = std::dynamic_pointer_cast<const KesEffectTransition_Snapshot>(effect)) {
        // A transition left behind by a deleted scene has nothing to picture.
        const KesScenePtr source = model->sceneWithName(snapshot->sourceSceneName());
        const KesScenePtr target = model->sceneWithName(snapshot->targetSceneName());
        if (!source || !target) return std::nullopt;
        KesError error;
        // The remembered scale is used because the panel, where a scale can be chosen, opens only
        // after the scenes are known.
        const KesModelPtr mixed = KesTransitionModelMixer::transitionModelFromScene(source, target, *snapshot, m_lastExportScale, *context, &error);
        if (!mixed) {
            KesLog("Not exporting the snapshot transition: %@", error.info);
            return std::nullopt;
        }
        return std::make_pair(mixed->scenes(), context->replacingModel(mixed));
    }
    // An instant transition has no mixture: its target scene is exported as it stands, in the
    // document's own context.
    if (const auto instant = std::dynamic_pointer_cast<const KesEffectTransition_Instant>(effect)) {
        const KesScenePtr target = model->sceneWithName(instant->targetSceneName());
        if (!target) return std::nullopt;
        return std::make_pair(KesSceneArray{target}, context);
    }
    return std::nullopt;
}

// Any selected transition enables the item without a trial mix. Whether it yields scenes is
// settled in scenesOfSelectedTransition when the item is chosen.
bool KesUIController::exportSelectedScenesValidateMenuItem(KesValidatedItem &) const
{
    const KesContextPtr current = context();
    const KesModelPtr model = current ? current->model() : nullptr;
    return model && (!model->selectedScenes().empty() || model->selectedTransitionEffect() != nullptr);
}

void KesUIController::exportAgain(QObject *)
{
    // Before any export there is no folder: ask for one rather than write
    // into an empty path (the working directory).
    const std::optional<QUrl> directory = m_lastExportURL.isEmpty() ? std::nullopt : std::optional<QUrl>(m_lastExportURL);
    exportScenes(scenesEquivalentToLastExportedScenes(), directory, m_lastExportKind, context());
}

bool KesUIController::exportAgainValidateMenuItem(KesValidatedItem &) const
{
    return !m_lastExportURL.isEmpty() && !scenesEquivalentToLastExportedScenes().empty();
}

// The remembered scenes serve only for their IDs. The scenes themselves come from the current
// model, so exporting again writes them as they are now.
KesSceneArray KesUIController::scenesEquivalentToLastExportedScenes() const
{
    const KesContextPtr current = context();
    const KesModelPtr model = current ? current->model() : nullptr;
    if (!model || m_lastExportScenes.empty()) return {};
    std::vector<KesRedovovIDPtr> identities;
    identities.reserve(m_lastExportScenes.size());
    for (const KesScenePtr &scene : m_lastExportScenes) identities.push_back(scene->redovovID());
    return model->scenesWithIDs(identities);
}

// ---- the common road

void KesUIController::exportScenes(const KesSceneArray &scenes, const std::optional<QUrl> &directory, qint64 kind, const KesContextPtr &context)
{
    // Kind and scenes are remembered as soon as an export is asked for, but the folder only in
    // exportMultipleFilesToDirectory. Cancelling the panel therefore changes the first two and
    // leaves the folder alone.
    m_lastExportKind = kind;
    m_lastExportScenes = scenes;
    QWidget *sheetWindow = m_parts.document ? m_parts.document->windowForSheet() : nullptr;

    const auto providers = KesInstalled<KesResourcesProviderFactory>::current();
    if (!providers) {
        // Nothing renders scenes into files yet: say so rather than write nothing silently.
        const KesAlert alert{QStringLiteral("Export is not available."),
                             QStringLiteral("This version of Tirra cannot render scenes into files yet. Nothing has been written."),
                             {QStringLiteral("OK")},
                             KesAlertStyle::Informational};
        KesInstalled<KesAlertPresenter>::current()->beginSheetModalForWindow(sheetWindow, alert, [](KesModalResponse) {});
        return;
    }
    const auto progressControllers = KesInstalled<KesExportProgressControllerFactory>::current();
    // Progress is optional and may be null, so each later use tests it. The same object goes to
    // the provider and then to the saving loop.
    const KesSceneExporterDelegatePtr progress =
        progressControllers ? progressControllers->exportProgressControllerForDocumentWindow(sheetWindow) : nullptr;
    const KesResourcesProviderPtr provider = providers->sceneExporterResourcesProvider(scenes, kind, context, progress);
    if (!provider) return;

    // A known directory skips the panel and the question about existing files. Scale, frame rate
    // and motion blur are those of the last export, while the watermark comes from the user
    // defaults.
    if (directory) {
        KesError failure;
        const KesExportResources resources = provider->resourcesForScale(m_lastExportScale, m_lastExportFrameRate, m_lastExportMotionBlur,
                                                                         kesExportPreferredWatermarkAuthor(), &failure);
        exportMultipleFilesToDirectory(*directory, resources, progress, failure);
        return;
    }
    exportDialogWithResourcesProvider(provider, KesSceneExportKindIsVideo(kind), progress);
}

void KesUIController::exportDialogWithResourcesProvider(const KesResourcesProviderPtr &provider, bool showVideoSettings,
                                                        const KesSceneExporterDelegatePtr &progress)
{
    const auto accessoryViews = KesInstalled<KesExportAccessorySourceFactory>::current();
    const KesExportAccessorySourcePtr accessory = accessoryViews ? accessoryViews->loadExportAccessoryView() : nullptr;
    if (accessory) {
        accessory->setShowsVideoSettings(showVideoSettings);
        accessory->setScale(m_lastExportScale);
        accessory->setFrameRate(m_lastExportFrameRate);
        accessory->setHasMotionBlur(m_lastExportMotionBlur);
    }
    QWidget *sheetWindow = m_parts.document ? m_parts.document->windowForSheet() : nullptr;
    // The panel gets a plain pointer to the accessory, which the local variable keeps alive during
    // the call. On cancel the method returns before any setting is copied back.
    const std::optional<QUrl> chosen = KesInstalled<KesExportPanel>::current()->chooseExportDirectory(sheetWindow, accessory.get());
    if (!chosen) return;

    std::optional<QString> author = kesExportPreferredWatermarkAuthor();
    if (accessory) {
        m_lastExportScale = accessory->scale();
        m_lastExportFrameRate = accessory->frameRate();
        m_lastExportMotionBlur = accessory->hasMotionBlur();
        // With an accessory its own watermark choice replaces the default completely, also when it
        // is switched off.
        author = accessory->hasWatermark() ? std::optional<QString>(accessory->watermarkAuthor()) : std::nullopt;
    }
    const QUrl directory = *chosen;
    const QString directoryPath = kesExportDirectoryPath(directory);
    QStringList existing;
    for (const QString &name : provider->filenamesForDirectory(directory, context())) {
        // A name with no place in the directory is left out of the question here; the writing loop
        // reports it when it gets there.
        const std::optional<fs::path> path = kesExportPathInDirectory(directoryPath, name);
        std::error_code error;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // an existing file. If the status cannot be read, the file counts as absent.
        if (path && fs::exists(fs::symlink_status(*path, error))) existing << name;
    }

    const std::weak_ptr<KesUIController> weakMe = weak_from_this();
    // The answer may arrive after this method has returned, so everything is captured by value and
    // the controller only weakly: if it is gone, nothing is written. The author is captured
    // because no member keeps it; the other settings are read from the controller when this runs.
    const auto write = [weakMe, provider, progress, directory, author] {
        const auto me = weakMe.lock();
        if (!me) return;
        KesError failure;
        const KesExportResources resources =
            provider->resourcesForScale(me->m_lastExportScale, me->m_lastExportFrameRate, me->m_lastExportMotionBlur, author, &failure);
        me->exportMultipleFilesToDirectory(directory, resources, progress, failure);
    };
    if (existing.isEmpty()) {
        write();
        return;
    }
    KesInstalled<KesAlertPresenter>::current()->beginSheetModalForWindow(sheetWindow, kesExportConflictAlert(existing, directoryPath),
                                                                         [write](KesModalResponse response) {
                                                                             // Any other answer writes nothing and leaves the
                                                                             // last export folder unchanged, though the settings
                                                                             // from the panel are already remembered.
                                                                             if (response == KesAlertFirstButtonReturn) write();
                                                                         });
}

void KesUIController::exportMultipleFilesToDirectory(const QUrl &directory, const KesExportResources &resources,
                                                     const KesSceneExporterDelegatePtr &progress, const KesError &failure)
{
    // The folder was chosen: Export Again writes there, also after a failure.
    m_lastExportURL = directory;
    if (!failure.isNull()) {
        // A file that could not be made (a movie the writer could not
        // finish, a picture too large): nothing of the export is written,
        // not even the files that could be made.
        KesLog("Export failed: %@", failure.message);
        // A total of zero still opens the saving phase, so that didEndSavingResources below has
        // its matching start.
        if (progress) progress->willSaveResources(0);
        QWidget *window = m_parts.document ? m_parts.document->windowForSheet() : nullptr;
        kesExportShowFailure(window, QStringLiteral("Unable to create file."),
                             QStringLiteral("It was not possible to create file \u201C%1\u201D. Export has been aborted.").arg(failure.info));
        if (progress) progress->didEndSavingResources();
        return;
    }
    ns::Array::Storage extensions;
    extensions.reserve(resources.size());
    // One entry per file, repeats included: two PNG files and a movie give three entries. The
    // suffix is what follows the last dot, so "home.2x.png" gives "png".
    for (const auto &[name, resource] : resources) extensions.push_back(ns::String::string(QFileInfo(name).suffix()));
    KesSendUsageEvent(QStringLiteral("export"),
                      ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("extensions")), ns::Array::arrayWithObjects(extensions)}}));

    if (progress) progress->willSaveResources(static_cast<qint64>(resources.size()));
    QWidget *sheetWindow = m_parts.document ? m_parts.document->windowForSheet() : nullptr;
    const QString directoryPath = kesExportDirectoryPath(directory);
    // The first failure ends the loop and files already written stay. Each way out is a break, not
    // a return, so that didEndSavingResources still runs after it.
    for (const auto &[name, resource] : resources) {
        // Cancelling is looked at between files, so a file being written is finished first.
        if (progress && progress->exportShouldCancel()) break;
        const std::optional<fs::path> path = kesExportPathInDirectory(directoryPath, name);
        if (!path) {
            kesExportShowFailure(sheetWindow, QStringLiteral("Unable to create file."),
                                 QStringLiteral("It was not possible to create file \u201C%1\u201D. Export has been aborted.").arg(name));
            break;
        }
        // A name such as "icons/home.png" needs its folder made first. A folder that already
        // exists is no error for create_directories.
        if (name.contains(QLatin1Char('/'))) {
            std::error_code error;
            const fs::path folder = path->parent_path();
            fs::create_directories(folder, error);
            if (error || !fs::is_directory(folder)) {
                kesExportShowFailure(
                    sheetWindow, QStringLiteral("Unable to create directory."),
                    QStringLiteral("It was not possible to create directory \u201C%1\u201D. Export has been aborted.").arg(kesExportQtPath(folder)));
                break;
            }
        }
        const QString filePath = kesExportQtPath(*path);
        // A missing resource is treated like a failed write, and didSaveResource is reached only
        // after a file has been written.
        if (!resource || !resource->writeToFileAtomically(filePath)) {
            kesExportShowFailure(sheetWindow, QStringLiteral("Unable to create file."),
                                 QStringLiteral("It was not possible to create file \u201C%1\u201D. Export has been aborted.").arg(filePath));
            break;
        }
        if (progress) progress->didSaveResource();
    }
    if (progress) progress->didEndSavingResources();
}
